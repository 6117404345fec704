#pragma once
// Window geometry kept in the settings is in twips (1/1440 inch), whatever
// the screen: a twip is 1/15 pixel at 96 dots per inch. These routines turn
// it into pixels through the logical resolution of the window's screen, and
// keep and restore a window's placement under keys named after the window
// (name + "_Left", "_Top", "_Width", "_Height", "_Max").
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

// The saved placement of window `nom` with these defaults (twips).
Placement LirePlacement(const QString& nom, const Placement& defaut);

// Applies the saved placement to the window, brought onto the screen that
// holds its top-left corner (the primary screen when none does); maximises
// it when "_Max" is -1. Returns the placement applied, in pixels.
QRect RestaurerPlacement(QWidget* fenetre, const QString& nom, const Placement& defaut);

// Writes "_Left", "_Top", "_Width", "_Height" when the window is neither
// minimised nor maximised; with `avecMax` also "_Max" ("-1" maximised, else "0").
void MemoriserPlacement(const QWidget* fenetre, const QString& nom, bool avecMax);

}  // namespace Ecran
