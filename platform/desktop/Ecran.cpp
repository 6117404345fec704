/*
 * Converts window geometry between twips and pixels, and applies or reads back a placement. Each
 * conversion picks a screen for the window and uses its logical resolution, separately per axis.
 * Applying a placement converts it, finds the screen under its corner and clamps the rectangle
 * there before touching the window.
 */
#include "platform/desktop/Ecran.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace Ecran {
namespace {

const QScreen* EcranDe(const QWidget* f) {
    if (f) {
        // The native handle is null until the window has been created; the widget's own screen
        // then serves.
        if (const QWindow* w = f->window()->windowHandle())
            if (w->screen()) return w->screen();
        if (f->screen()) return f->screen();
    }
    return QGuiApplication::primaryScreen();
}

// 96 dpi gives 1440 / 96 = 15 and 144 dpi gives 10. A resolution of 1 or less falls back to 15,
// which also avoids dividing by zero.
double Tpp(double dpi) { return dpi > 1.0 ? 1440.0 / dpi : 15.0; }

}  // namespace

double TwipsParPixelX(const QWidget* f) {
    const QScreen* e = EcranDe(f);
    return e ? Tpp(e->logicalDotsPerInchX()) : 15.0;
}
double TwipsParPixelY(const QWidget* f) {
    const QScreen* e = EcranDe(f);
    return e ? Tpp(e->logicalDotsPerInchY()) : 15.0;
}
int TwipsVersPixelsX(double t, const QWidget* f) { return int(std::lround(t / TwipsParPixelX(f))); }
int TwipsVersPixelsY(double t, const QWidget* f) { return int(std::lround(t / TwipsParPixelY(f))); }
double PixelsVersTwipsX(int p, const QWidget* f) { return p * TwipsParPixelX(f); }
double PixelsVersTwipsY(int p, const QWidget* f) { return p * TwipsParPixelY(f); }

QRect Borner(const QRect& voulu, const QRect& ecran, const QSize& mini) {
    if (!ecran.isValid()) return voulu;
    // std::clamp needs its low bound not above its high one, so a minimum larger than the screen
    // gives way: minimum 1000 on a screen of 800 yields 800.
    const int l = std::clamp(voulu.width(), std::min(mini.width(), ecran.width()), ecran.width());
    const int h = std::clamp(voulu.height(), std::min(mini.height(), ecran.height()), ecran.height());
    // The size is settled first, so the upper bound cannot fall below the left edge. On a screen
    // from 0 to 1920, a window 800 wide asked for at 1500 lands at 1120.
    const int x = std::clamp(voulu.x(), ecran.left(), ecran.left() + ecran.width() - l);
    const int y = std::clamp(voulu.y(), ecran.top(), ecran.top() + ecran.height() - h);
    return QRect(x, y, l, h);
}

QRect AppliquerPlacement(QWidget* f, const Placement& p) {
    const QPoint coin(TwipsVersPixelsX(p.gauche, f), TwipsVersPixelsY(p.haut, f));
    const QScreen* e = QGuiApplication::screenAt(coin);
    if (!e) e = QGuiApplication::primaryScreen();
    QRect r(coin, QSize(TwipsVersPixelsX(p.largeur, f), TwipsVersPixelsY(p.hauteur, f)));
    if (e) r = Borner(r, e->availableGeometry(), f->minimumSizeHint().expandedTo(f->minimumSize()));
    f->move(r.topLeft());
    f->resize(r.size());
    // Set after the normal geometry, which is what the window returns to when it leaves the
    // maximised state.
    if (p.maximise) f->setWindowState(f->windowState() | Qt::WindowMaximized);
    return r;
}

bool PlacementActuel(const QWidget* f, Placement* p) {
    const Qt::WindowStates etat = f->windowState();
    // Written even when the result is false; the four measures are then left untouched.
    p->maximise = etat & Qt::WindowMaximized;
    if (etat & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return false;
    const QPoint pos = f->pos();
    p->gauche = PixelsVersTwipsX(pos.x(), f);
    p->haut = PixelsVersTwipsY(pos.y(), f);
    p->largeur = PixelsVersTwipsX(f->width(), f);
    p->hauteur = PixelsVersTwipsY(f->height(), f);
    return true;
}

}  // namespace Ecran
