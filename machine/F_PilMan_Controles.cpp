// The small controls of the manual control window, drawn with QPainter.
#include "machine/F_PilMan_Controles.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Module_PilMan {

namespace {

// One flag shared by all Minuterie objects. It is returned by reference so that DefinirManuel can
// write it through the same function that reads it.
bool& ManuelGlobal() {
    static bool m = false;
    return m;
}

// The lowest byte is red, then green, then blue: 0xFF8000 gives red 0, green 128, blue 255. This
// is the reverse of Qt's own QRgb order.
QColor Couleur(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

}  // namespace

// ---- Minuterie ----

Minuterie::Minuterie(const QString& nom, int intervalle, QObject* parent) : QObject(parent), intervalle_(intervalle) {
    setObjectName(nom);
    minuterie_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&minuterie_, &QTimer::timeout, this, [this] {
        // Timer may be left unset, so it is tested before the call; actif_ is tested again at the
        // moment of the tick.
        if (actif_ && Timer) Timer();
    });
}

void Minuterie::SetEnabled(bool actif) {
    // The request is kept even when Armer cannot start the timer. Enabled with an interval of 0,
    // it stays stopped until SetInterval gives a positive value.
    actif_ = actif;
    Armer();
}

void Minuterie::SetInterval(int ms) {
    // A negative interval counts as 0. Since 0 also clears actif_, a later positive interval alone
    // does not restart the timer: SetEnabled(true) is needed again.
    intervalle_ = ms < 0 ? 0 : ms;
    // As the platform's timers: an interval of 0 stops the timer.
    if (intervalle_ == 0) actif_ = false;
    Armer();
}

void Minuterie::Armer() {
    // Starting a running QTimer restarts its countdown, so each call that arms it puts the next
    // tick a full interval away.
    if (actif_ && intervalle_ > 0 && !ManuelGlobal()) minuterie_.start(intervalle_);
    else minuterie_.stop();
}

// Only the flag changes here. A timer already running takes it into account at its next SetEnabled
// or SetInterval.
void Minuterie::DefinirManuel(bool manuel) { ManuelGlobal() = manuel; }
bool Minuterie::Manuel() { return ManuelGlobal(); }

// ---- Carre ----

Carre::Carre(int index, const QString& touche, const QString& symbole, bool allume, QWidget* parent)
    : QWidget(parent), index_(index), touche_(touche), symbole_(symbole), allume_(allume) {
    setObjectName(QStringLiteral("Carre_%1").arg(index));
    setProperty("Index", index);
    setCursor(Qt::PointingHandCursor);
}

void Carre::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With HauteurPleinePx set, the face keeps its full-height layout while the widget is shorter,
    // so the bottom is cut off instead of the drawing being squeezed.
    const int hp = HauteurPleinePx > 0 ? HauteurPleinePx : height();
    const QRectF face(1.5, 1.5, width() - 3.0, hp - 3.0);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    if (allume_) {
        g.setColorAt(0, QColor(255, 226, 110));
        g.setColorAt(1, QColor(224, 150, 0));
    } else {
        g.setColorAt(0, QColor(104, 112, 122));
        g.setColorAt(1, QColor(52, 57, 64));
    }
    p.setPen(QPen(allume_ ? QColor(140, 90, 0) : QColor(24, 26, 30), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(face, 5, 5);
    // The key's name small at the top, what the mode does large below it.
    QFont f = font();
    // Integer division with a floor, since a pixel size must be above 0: hp = 53 gives 8 here and
    // 20 for the symbol below.
    f.setPixelSize(std::max(7, hp / 6));
    p.setFont(f);
    p.setPen(allume_ ? QColor(60, 35, 0) : QColor(200, 210, 220));
    p.drawText(face.adjusted(4, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop, touche_);
    f.setPixelSize(std::max(9, int(hp / 2.6)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(allume_ ? QColor(40, 20, 0) : QColor(240, 244, 248));
    // Lowering only the top edge by hp/6 moves the centred symbol down by hp/12, away from the
    // key's name.
    p.drawText(face.adjusted(0, hp / 6.0, 0, 0), Qt::AlignCenter, symbole_);
}

void Carre::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && Click) Click(index_);
}

// ---- Fleche ----

Fleche::Fleche(int index, QWidget* parent) : QWidget(parent), index_(index) {
    setObjectName(QStringLiteral("Img_Fleche_%1").arg(index));
    setProperty("Index", index);
    setCursor(Qt::PointingHandCursor);
}

void Fleche::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    // A broad arrow pointing outwards: left for slower, right for faster.
    QPainterPath f;
    // m is the margin around the arrow and pointe the length of its head. With w = 40 and h = 30,
    // the left arrow's tip is at x = 3.6 and its head ends at x = 21.6.
    const double m = h * 0.12, pointe = w * 0.45;
    if (index_ == 0) {
        f.moveTo(m, h / 2);
        f.lineTo(m + pointe, m);
        f.lineTo(m + pointe, h * 0.3);
        f.lineTo(w - m, h * 0.3);
        f.lineTo(w - m, h * 0.7);
        f.lineTo(m + pointe, h * 0.7);
        f.lineTo(m + pointe, h - m);
    } else {
        // Mirror image of the left arrow: each x becomes w - x, and the heights stay the same.
        f.moveTo(w - m, h / 2);
        f.lineTo(w - m - pointe, m);
        f.lineTo(w - m - pointe, h * 0.3);
        f.lineTo(m, h * 0.3);
        f.lineTo(m, h * 0.7);
        f.lineTo(w - m - pointe, h * 0.7);
        f.lineTo(w - m - pointe, h - m);
    }
    f.closeSubpath();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, enfoncee_ ? QColor(255, 230, 120) : QColor(150, 230, 255));
    g.setColorAt(1, enfoncee_ ? QColor(220, 160, 0) : QColor(20, 120, 190));
    p.setPen(QPen(QColor(10, 40, 70), 1.5));
    p.setBrush(g);
    p.drawPath(f);
    QFont fo = font();
    fo.setBold(true);
    fo.setPixelSize(std::max(8, int(h * 0.32)));
    p.setFont(fo);
    p.setPen(Qt::white);
    // The sign is centred on a box moved towards the shaft, 0.4w to 0.9w for the left arrow and
    // 0.1w to 0.6w for the right one.
    const QRectF texte = index_ == 0 ? QRectF(w * 0.4, 0, w * 0.5, h) : QRectF(w * 0.1, 0, w * 0.5, h);
    p.drawText(texte, Qt::AlignCenter, index_ == 0 ? QStringLiteral("\u2212") : QStringLiteral("+"));
}

void Fleche::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The pressed state is set before the callback runs. Qt sends the release to the widget that
    // took the press, even when the pointer has left it, so MouseUp still follows.
    enfoncee_ = true;
    update();
    if (MouseDown) MouseDown(index_);
}

void Fleche::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    enfoncee_ = false;
    update();
    if (MouseUp) MouseUp(index_);
}

// ---- Etiquette ----

Etiquette::Etiquette(const QString& texte, QWidget* parent) : QLabel(texte, parent) {
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    Style();
}

void Etiquette::Surligner(bool oui) {
    // Setting a style sheet makes Qt restyle the label, so an unchanged state returns early.
    if (surlignee_ == oui) return;
    surlignee_ = oui;
    Style();
}

void Etiquette::CouleurTexte(int32_t rgb) {
    // While the label is highlighted its text stays black; the new colour is kept and appears once
    // the highlight is removed.
    couleur_ = rgb;
    Style();
}

void Etiquette::Style() {
    const QColor c = Couleur(couleur_);
    if (surlignee_) {
        setStyleSheet(QStringLiteral("QLabel { color: rgb(0,0,0); font-weight: bold; border: 1px solid #303030;"
                                     " border-radius: 4px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                     " stop:0 #fff9c0, stop:1 #f0c000); }"));
    } else {
        setStyleSheet(QStringLiteral("QLabel { color: rgb(%1,%2,%3); font-weight: bold; border: 1px solid #101214;"
                                     " border-radius: 4px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                     " stop:0 #5c636c, stop:1 #2a2e33); }")
                          .arg(c.red())
                          .arg(c.green())
                          .arg(c.blue()));
    }
}

void Etiquette::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && Click) Click();
}

// ---- Voile ----

Voile::Voile(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Voile"));
    // Mouse presses pass through to the controls under this layer, and without a system background
    // they stay visible.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void Voile::Cercle(QPointF centre, double rayon) {
    // The centre and radius are in this widget's own pixels. A radius of 0 or less means that
    // nothing is drawn.
    centre_ = centre;
    rayon_ = rayon;
    update();
}

void Voile::Effacer() {
    if (rayon_ <= 0) return;
    rayon_ = 0;
    update();
}

void Voile::paintEvent(QPaintEvent*) {
    if (rayon_ <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre_, rayon_, rayon_);
}

}  // namespace Module_PilMan
