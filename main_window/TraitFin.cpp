#include "main_window/TraitFin.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <utility>

namespace Module_Vue {

namespace {

struct Cible {
    uchar* bits;
    qsizetype ligne;  // bytes per line
    int l, h;
    uint32_t r, g, b;

    // Blends the colour into pixel (x, y) with the coverage a (0 .. 256).
    inline void Poser(int x, int y, int a) const {
        if (unsigned(x) >= unsigned(l) || unsigned(y) >= unsigned(h) || a <= 0) return;
        QRgb* p = reinterpret_cast<QRgb*>(bits + y * ligne) + x;
        if (a >= 256) {
            *p = 0xFF000000u | (r << 16) | (g << 8) | b;
            return;
        }
        const uint32_t d = *p;
        const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
        const uint32_t nr = dr + ((int(r) - int(dr)) * a >> 8);
        const uint32_t ng = dg + ((int(g) - int(dg)) * a >> 8);
        const uint32_t nb = db + ((int(b) - int(db)) * a >> 8);
        *p = 0xFF000000u | (nr << 16) | (ng << 8) | nb;
    }
};

// floor and ceil of a value well inside the range of int, without a call
// into the maths library.
inline int Plancher(double v) {
    const int i = int(v);
    return i > v ? i - 1 : i;
}
inline int Plafond(double v) {
    const int i = int(v);
    return i < v ? i + 1 : i;
}

// Liang-Barsky: the part of a-b inside [x0, x1] x [y0, y1]; false when none.
bool Decouper(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1) {
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    const double nax = ax + t0 * dx, nay = ay + t0 * dy;
    bx = ax + t1 * dx;
    by = ay + t1 * dy;
    ax = nax;
    ay = nay;
    return true;
}

// One segment, Wu's way: along the major axis every pixel column (or row)
// gets two pixels whose coverages share the distance to the line. The
// segment covers [a, b) along its major axis, so the next segment of a
// polyline starts where this one stops; the last one covers [a, b].
void Segment(const Cible& c, double ax, double ay, double bx, double by, bool dernier) {
    // Pixel centres at whole numbers from here on.
    ax -= 0.5;
    ay -= 0.5;
    bx -= 0.5;
    by -= 0.5;
    const bool raide = std::fabs(by - ay) > std::fabs(bx - ax);
    if (raide) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    const double dx = bx - ax, dy = by - ay;
    if (dx == 0 && dy == 0) return;
    const double pente = dy / dx;  // |pente| <= 1
    // The columns whose centre lies on the segment, from a included to b
    // excluded (included for the last segment of a polyline).
    int i0, i1;  // i0 <= i < i1
    if (dx > 0) {
        i0 = Plafond(ax);
        i1 = dernier ? Plancher(bx) + 1 : Plafond(bx);
    } else {
        i0 = dernier ? Plafond(bx) : Plancher(bx) + 1;
        i1 = Plancher(ax) + 1;
    }
    for (int i = i0; i < i1; ++i) {
        const double y = ay + (i - ax) * pente;
        const int j = Plancher(y);
        const int couverture = int((y - j) * 256.0 + 0.5);
        if (raide) {
            c.Poser(j, i, 256 - couverture);
            c.Poser(j + 1, i, couverture);
        } else {
            c.Poser(i, j, 256 - couverture);
            c.Poser(i, j + 1, couverture);
        }
    }
}

}  // namespace

void PolyligneFine(QImage& image, const QPointF* points, size_t n, QRgb couleur) {
    if (n < 2 || image.isNull() || image.depth() != 32) return;
    const Cible c{image.bits(), image.bytesPerLine(), image.width(), image.height(), uint32_t(qRed(couleur)),
                  uint32_t(qGreen(couleur)), uint32_t(qBlue(couleur))};
    // A margin of two pixels keeps the clipped ends out of sight.
    const double x0 = -2, y0 = -2, x1 = c.l + 2, y1 = c.h + 2;
    for (size_t k = 1; k < n; ++k) {
        double ax = points[k - 1].x(), ay = points[k - 1].y(), bx = points[k].x(), by = points[k].y();
        // Most segments lie inside; the others are cut to the image (which
        // also leaves out infinities and NaN, which no comparison lets in).
        const bool dedans = ax >= x0 && ax <= x1 && bx >= x0 && bx <= x1 && ay >= y0 && ay <= y1 && by >= y0 &&
                            by <= y1;
        if (!dedans) {
            if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) continue;
            if (!Decouper(ax, ay, bx, by, x0, y0, x1, y1)) continue;
        }
        Segment(c, ax, ay, bx, by, k + 1 == n);
    }
}

}  // namespace Module_Vue
