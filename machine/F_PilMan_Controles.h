#pragma once
// The small controls of the manual control window: its timers (which tests
// step by hand), the key faces of the mode squares, the speed arrows, the
// labels drawn as buttons, and the veil on which a key flash is drawn.
// Everything is drawn with QPainter; there is no picture file.
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace Module_PilMan {

// A timer as the window uses it: an interval, an enabled flag, a handler.
// Interval 0 stops it. When Manuel() is set (tests) the flag and the
// interval are kept but nothing fires by itself: the test calls the handler.
class Minuterie : public QObject {
public:
    Minuterie(const QString& nom, int intervalle, QObject* parent);
    bool Enabled() const { return actif_; }
    void SetEnabled(bool actif);
    int Interval() const { return intervalle_; }
    void SetInterval(int ms);
    // The handler run at each tick.
    std::function<void()> Timer;

    static void DefinirManuel(bool manuel);
    static bool Manuel();

private:
    void Armer();
    QTimer minuterie_;
    bool actif_ = false;
    int intervalle_ = 0;
};

// A mode square (a key face): plain or highlighted. Its height in twips is
// the window's business; the window sets its pixel geometry from it.
class Carre : public QWidget {
public:
    Carre(int index, const QString& touche, const QString& symbole, bool allume, QWidget* parent);
    int Index() const { return index_; }
    bool Allume() const { return allume_; }
    // Height in twips (0 to 795).
    float HauteurTwips = 795;
    // Height of the whole face in pixels: a lower square shows its top part.
    int HauteurPleinePx = 0;
    std::function<void(int index)> Click;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int index_;
    QString touche_, symbole_;
    bool allume_;
};

// A speed arrow: "-" (index 0) or "+" (index 1).
class Fleche : public QWidget {
public:
    Fleche(int index, QWidget* parent);
    std::function<void(int index)> MouseDown;
    std::function<void(int index)> MouseUp;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int index_;
    bool enfoncee_ = false;
};

// A label drawn as a button face, with a click and a highlight.
class Etiquette : public QLabel {
public:
    Etiquette(const QString& texte, QWidget* parent);
    std::function<void()> Click;
    void Surligner(bool oui);
    bool Surlignee() const { return surlignee_; }
    // Text colour (red + 256 green + 65536 blue).
    void CouleurTexte(int32_t rgb);
    int32_t CouleurTexteLue() const { return couleur_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void Style();
    bool surlignee_ = false;
    int32_t couleur_ = 0xFFFFFF;
};

// The transient layer above every control: a key flash is a white circle
// drawn here until the next repaint of the window.
class Voile : public QWidget {
public:
    explicit Voile(QWidget* parent);
    // Circle centre and radius in pixels; none when the radius is 0.
    void Cercle(QPointF centre, double rayon);
    void Effacer();
    bool Visible() const { return rayon_ > 0; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPointF centre_;
    double rayon_ = 0;
};

}  // namespace Module_PilMan
