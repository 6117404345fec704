#pragma once
// The program's own pictures, drawn in code: the application icon and the
// icon of its project files.
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace Bureau {

// Square application icon of `taille` pixels: a cut contour and the tool on
// a dark blue tile.
QImage IconeProgramme(int taille);

// Square icon of a project file: a sheet with a folded corner and the contour.
QImage IconeDocument(int taille);

// The application icon in the usual sizes, for windows.
QIcon IconeFenetre();

// A picture to draw on, `taille` in device-independent pixels, filled with
// `fond`: sharp on a high-density screen (`ratio` 0 takes the application's).
QPixmap PixmapVierge(QSize taille, const QColor& fond, qreal ratio = 0);

}  // namespace Bureau
