#pragma once
// Window geometry kept in the settings is in twips (1/1440 inch), whatever
// the screen: a twip is 1/15 pixel at 96 dots per inch. These routines turn
// it into pixels through the logical resolution of the window's screen, and
// put a placement in twips onto a window or read it back. Reading and
// writing it in the settings is core/PlacementFenetre.h.
#include <QRect>
#include <QString>

class QScreen;
class QWidget;

namespace Ecran {

// Twips per pixel on the screen of the window (the primary screen when the
// window is null or has none yet), per axis.
double TwipsParPixelX(const QWidget* fenetre = nullptr);
double TwipsParPixelY(const QWidget* fenetre = nullptr);

int TwipsVersPixelsX(double twips, const QWidget* fenetre = nullptr);
int TwipsVersPixelsY(double twips, const QWidget* fenetre = nullptr);
double PixelsVersTwipsX(int pixels, const QWidget* fenetre = nullptr);
double PixelsVersTwipsY(int pixels, const QWidget* fenetre = nullptr);

// A placement (pixels) brought onto the screen area: never larger than it,
// never smaller than `mini`, and moved so that the whole window lies on it.
QRect Borner(const QRect& voulu, const QRect& ecran, const QSize& mini = QSize(1, 1));

struct Placement {
    double gauche = 0, haut = 0, largeur = 0, hauteur = 0;  // twips
    bool maximise = false;
};

// Applies the placement to the window, brought onto the screen that holds
// its top-left corner (the primary screen when none does); maximises it when
// asked. Returns the placement applied, in pixels.
QRect AppliquerPlacement(QWidget* fenetre, const Placement& p);

// The window's placement now (twips) and whether it is maximised. False when
// it is minimised, maximised or full screen: its position and size are then
// not the ones to keep.
bool PlacementActuel(const QWidget* fenetre, Placement* p);

}  // namespace Ecran
