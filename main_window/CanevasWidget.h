#pragma once
// The main window's canvas PB1: a widget that is a Canevas. The persistent
// image is a bitmap at the screen's device pixels, so lines stay sharp on
// high-density screens; the overlay is a short list of shapes painted over it.
// Consecutive connected lines of one pen are gathered into one polyline,
// which keeps a redraw of a large drawing fast.
//
// Mouse events are passed on in twips from the top-left corner, with the
// buttons (1 left, 2 right, 4 middle) and the shift state (1 Shift, 2 Ctrl,
// 4 Alt).
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "main_window/Canevas.h"

class CanevasWidget : public QWidget, public Canevas {
    Q_OBJECT
public:
    explicit CanevasWidget(QWidget* parent = nullptr);
    ~CanevasWidget() override;

    // ---- Canevas ----
    void Ligne(float x1, float y1, float x2, float y2, int32_t couleur) override;
    void Polyligne(const float* xy, size_t n, int32_t couleur) override;
    void Rectangle(float x1, float y1, float x2, float y2, int32_t couleur) override;
    void Cercle(float x, float y, float rayon, int32_t couleur) override;
    void Imprimer(const QString& texte) override;
    void Effacer() override;
    void Rafraichir() override;
    float LargeurTexte(const QString& texte) const override;
    float HauteurTexte(const QString& texte) const override;
    float LargeurZone() const override;
    float HauteurZone() const override;
    float TwipsParPixel() const override { return twipsParPixel_; }

    // Finishes pending drawing into the image (the next paint does it too).
    void Terminer();
    // The persistent image as it stands (tests, screenshots).
    QImage Image();
    // Number of shapes in the overlay (a polyline being gathered counts).
    int NbSurcouche() {
        if (!lotPersistant_) ViderLot();
        return int(surcouche_.size());
    }

    // The canvas's own pointers: the target of the tab mode and the hand of
    // the pan, drawn by the program.
    static QCursor CurseurCible();
    static QCursor CurseurMain();

    // Called when the image had to be made again at another pixel density
    // (the window moved to another screen): the owner redraws.
    std::function<void()> SurImagePerdue;

signals:
    void SourisEnfoncee(int bouton, int maj, float x, float y);
    void SourisDeplacee(int boutons, int maj, float x, float y);
    void SourisRelachee(int bouton, int maj, float x, float y);
    void DoubleClic();
    // Wheel turned by `crans` notches (120 = one notch, positive away from the user).
    void Molette(int crans, int maj, float x, float y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct ClePlume {
        int32_t couleur = -1;
        StyleTrait style = StyleTrait::Plein;
        int largeur = 1;
        bool operator==(const ClePlume& o) const {
            return couleur == o.couleur && style == o.style && largeur == o.largeur;
        }
    };
    struct Forme {
        enum Type { Polyligne, Rect, Cercle, Texte } type;
        QPolygonF points;  // polyline
        QRectF rect;       // rectangle, circle box, text position in topLeft
        QPen plume;
        QBrush brosse;
        QString texte;
    };

    // A polyline (n >= 2 points of lot_ from `debut`) or a circle (n == 0,
    // cercles_[debut]) of the image, waiting to be drawn with those before
    // and after it.
    struct Commande {
        size_t debut = 0;
        uint32_t n = 0;
        QRgb couleur = 0;
        float epaisseur = 1;  // device pixels
        StyleTrait style = StyleTrait::Plein;
        double pixelsParTwip = 1;
    };
    struct CercleEnAttente {
        QRectF boite;
        QPen plume;
        QBrush brosse;
    };

    QPointF Px(float x, float y) const;
    // The dash pattern of a style (lengths on, off, ... in pen widths) and
    // its length; 0 for a solid line.
    static int Motif(StyleTrait style, const double** motif);
    double Densite() const;
    QPen Plume(const ClePlume& cle) const;
    ClePlume CleCourante(int32_t couleur) const;
    QPainter& Peintre();
    void ViderLot();
    bool LotVide() const { return lot_.size() == 2 * debutLot_; }
    void PeindreAttente();
    // Drops the shapes waiting, and their points.
    void OublierAttente();
    void MettreAJourTout();
    void Ajouter(Forme&& f);
    void EffacerSurcouche();
    void NouvelleImage(bool garder);
    void MettreAJourMetrique();
    QRectF Bornes(const Forme& f) const;
    void Peindre(QPainter& p, const Forme& f) const;
    float Twips(double px) const { return float(px * twipsParPixel_); }

    QImage image_;
    QPainter peintre_;
    std::vector<Forme> surcouche_;
    QRectF bornesSurcouche_;
    // The points of the image's polylines still waiting (before debutLot_),
    // then those of the polyline being gathered, in twips, x then y of each;
    // keeps its storage from one redraw to the next.
    std::vector<float> lot_;
    size_t debutLot_ = 0;  // in points
    std::vector<Commande> attente_;
    std::vector<std::pair<float, float>> rangees_;  // the rows each command may ink, device pixels
    std::vector<CercleEnAttente> cercles_;
    ClePlume cleLot_;
    bool lotPersistant_ = true;
    bool enPeinture_ = false;
    bool miseAJourDemandee_ = false;  // a paint of the whole canvas is on its way
    float finX_ = 0, finY_ = 0;  // end of the polyline being gathered, twips
    float twipsParPixel_ = 15.0f;
    double pixelsParTwip_ = 1.0 / 15.0;
    QFont police_;
    double ascent_ = 0, hauteurLigne_ = 0;
};
