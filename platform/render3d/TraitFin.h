#pragma once
// Antialiased lines drawn straight into a 32-bit image, for the many lines
// of a large drawing: an order of magnitude cheaper than the general
// painter. Pixel (i, j) covers [i, i+1) x [j, j+1); a point on a pixel's
// centre is (i + 0.5, j + 0.5), so a horizontal line one pixel wide through
// pixel centres covers exactly one row.
#include <QPointF>
#include <QRgb>
#include <cstddef>
#include <limits>

class QImage;

namespace Module_Vue {

struct Trait {
    QRgb couleur = 0;           // alpha ignored
    double echelle = 1.0;       // the points times this give device pixels
    double epaisseur = 1.0;     // device pixels across the line
    const double* motif = nullptr;  // dash pattern: lengths on, off, on, ... (device pixels); null: solid
    int nbMotif = 0;
};

// The polyline through the n points on an image of format RGB32 or
// ARGB32_Premultiplied. The parts outside the image are left out.
// Consecutive segments share their joint without drawing it twice; a dash
// pattern runs on from one segment to the next, from the first point.
// Only rows [ligneDe, ligneA) are touched, each pixel exactly as a call
// over the whole image would leave it: threads that each own a band of rows
// can draw the same polylines into one image at once.
void PolyligneFine(QImage& image, const QPointF* points, size_t n, const Trait& trait, int ligneDe = 0,
                   int ligneA = std::numeric_limits<int>::max());
// The same for points given as pairs of floats (x, y) in another unit:
// point k is (xy[2k] * facteur + decalage, xy[2k+1] * facteur + decalage)
// in the unit of `points` above.
void PolyligneFine(QImage& image, const float* xy, size_t n, double facteur, double decalage, const Trait& trait,
                   int ligneDe = 0, int ligneA = std::numeric_limits<int>::max());

}  // namespace Module_Vue
