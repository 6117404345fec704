#pragma once
// Thin antialiased lines drawn straight into a 32-bit image, for the many
// one-pixel solid lines of a large drawing: an order of magnitude cheaper
// than the general painter. Pixel (i, j) covers [i, i+1) x [j, j+1); a point
// on a pixel's centre is (i + 0.5, j + 0.5), so a horizontal line through
// pixel centres covers exactly one row.
#include <QPointF>
#include <QRgb>
#include <cstddef>

class QImage;

namespace Module_Vue {

// The polyline through the n points (device pixels) in colour c (alpha
// ignored) on an image of format RGB32 or ARGB32_Premultiplied. The parts
// outside the image are left out. Consecutive segments share their joint
// without drawing it twice.
void PolyligneFine(QImage& image, const QPointF* points, size_t n, QRgb c);

}  // namespace Module_Vue
