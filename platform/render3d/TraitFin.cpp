#include "platform/render3d/TraitFin.h"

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
    int y0, y1;  // the rows drawn: [y0, y1), inside [0, h)

    // Blends the colour into pixel (x, y) with the coverage a (0 .. 256).
    inline void Poser(int x, int y, int a) const {
        if (unsigned(x) >= unsigned(l) || y < y0 || y >= y1 || a <= 0) return;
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
    // Pixel i along the major axis, j across it.
    template <bool Raide>
    inline void PoserAxes(int i, int j, int a) const {
        if constexpr (Raide) Poser(j, i, a);
        else Poser(i, j, a);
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
// t0 and t1 receive where the kept part starts and ends along a-b.
bool Decouper(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1,
              double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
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

// Where a dash pattern stands: on or off at a length along the polyline.
struct Tirets {
    const double* motif = nullptr;
    int n = 0;
    double periode = 0;

    bool Encre(double s) const {
        double p = s - Plancher(s / periode) * periode;
        for (int k = 0; k < n; ++k) {
            if (p < motif[k]) return (k & 1) == 0;
            p -= motif[k];
        }
        return false;
    }
};

// One segment, Wu's way: along the major axis every pixel column (or row)
// inks the pixels across it by their share of the line's band. The segment
// covers [a, b) along its major axis, so the next segment of a polyline
// starts where this one stops; the last one covers [a, b]. `s0` is the
// length along the polyline at a, `ds` the length per column.
template <bool Raide>
void Segment(const Cible& c, double ax, double ay, double bx, double by, bool dernier, double epaisseur,
             const Tirets* tirets, double s0, double ds) {
    const double dx = bx - ax, dy = by - ay;
    // The columns whose centre lies on the segment.
    int i0, i1;  // i0 <= i < i1
    if (dx > 0) {
        i0 = Plafond(ax);
        i1 = dernier ? Plancher(bx) + 1 : Plafond(bx);
    } else {
        i0 = dernier ? Plafond(bx) : Plancher(bx) + 1;
        i1 = Plancher(ax) + 1;
    }
    // A steep segment's columns are rows: those outside the rows drawn go.
    if constexpr (Raide) {
        i0 = std::max(i0, c.y0);
        i1 = std::min(i1, c.y1);
    }
    // A segment shorter than a pixel often crosses no column centre.
    if (i0 >= i1) return;
    const double pente = dy / dx;  // |pente| <= 1
    const double demi = epaisseur / 2;
    for (int i = i0; i < i1; ++i) {
        // Pattern edges fall on column centres; a quarter pixel on keeps
        // rounding from choosing the side.
        if (tirets && !tirets->Encre(s0 + std::fabs(i - ax) * ds + 0.25)) continue;
        const double y = ay + (i - ax) * pente;
        if (epaisseur <= 1.0) {
            const int j = Plancher(y);
            const int couverture = int((y - j) * 256.0 + 0.5);
            c.PoserAxes<Raide>(i, j, 256 - couverture);
            c.PoserAxes<Raide>(i, j + 1, couverture);
            continue;
        }
        // Wider: the band [y - e/2, y + e/2]; pixel j covers [j - 1/2, j + 1/2).
        const double bas = y - demi, haut = y + demi;
        const int jb = Plancher(bas + 0.5), jh = Plancher(haut + 0.5);
        if (jb == jh) {
            c.PoserAxes<Raide>(i, jb, int((haut - bas) * 256.0 + 0.5));
            continue;
        }
        c.PoserAxes<Raide>(i, jb, int((jb + 0.5 - bas) * 256.0 + 0.5));
        for (int j = jb + 1; j < jh; ++j) c.PoserAxes<Raide>(i, j, 256);
        c.PoserAxes<Raide>(i, jh, int((haut - (jh - 0.5)) * 256.0 + 0.5));
    }
}

}  // namespace

namespace {

// Point k of the polyline, in device pixels: `point(k, x, y)`.
template <typename Point>
void Polyligne(QImage& image, const Point& point, size_t n, const Trait& trait, int ligneDe, int ligneA) {
    if (n < 2 || image.isNull() || image.depth() != 32 || !(trait.echelle > 0)) return;
    const Cible c{image.bits(),
                  image.bytesPerLine(),
                  image.width(),
                  image.height(),
                  uint32_t(qRed(trait.couleur)),
                  uint32_t(qGreen(trait.couleur)),
                  uint32_t(qBlue(trait.couleur)),
                  std::max(0, ligneDe),
                  std::min(image.height(), ligneA)};
    if (c.y0 >= c.y1) return;
    const bool bande = c.y0 > 0 || c.y1 < c.h;
    const double epaisseur = std::max(1.0, trait.epaisseur);
    Tirets tirets;
    if (trait.motif && trait.nbMotif > 0) {
        tirets.motif = trait.motif;
        tirets.n = trait.nbMotif;
        for (int k = 0; k < trait.nbMotif; ++k) tirets.periode += std::max(0.0, trait.motif[k]);
    }
    const Tirets* pt = tirets.periode > 0 ? &tirets : nullptr;

    // A margin beyond the line's width keeps the clipped ends out of sight.
    const double m = 2 + epaisseur;
    const double x0 = -m, y0 = -m, x1 = c.l + m, y1 = c.h + m;
    double longueur = 0;  // along the polyline, device pixels, at the segment's start
    double px, py;  // the point before, device pixels
    point(0, px, py);
    for (size_t k = 1; k < n; ++k) {
        double ax = px, ay = py, bx, by;
        point(k, bx, by);
        px = bx;
        py = by;
        const double l = pt ? std::hypot(bx - ax, by - ay) : 0.0;
        // Length along the line per pixel of its major axis (kept by the cut).
        const double ds = pt ? l / std::max(std::fabs(bx - ax), std::fabs(by - ay)) : 0.0;
        double s0 = longueur;
        if (pt) longueur += l;
        // Most segments lie inside; the others are cut to the image (which
        // also leaves out infinities and NaN, which no comparison lets in).
        const bool dedans = ax >= x0 && ax <= x1 && bx >= x0 && bx <= x1 && ay >= y0 && ay <= y1 && by >= y0 &&
                            by <= y1;
        if (!dedans) {
            if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) continue;
            double t0, t1;
            if (!Decouper(ax, ay, bx, by, x0, y0, x1, y1, t0, t1)) continue;
            s0 += t0 * l;
        }
        // Pixel centres at whole numbers from here on.
        ax -= 0.5;
        ay -= 0.5;
        bx -= 0.5;
        by -= 0.5;
        const double dx = bx - ax, dy = by - ay;
        if (dx == 0 && dy == 0) continue;
        // A segment that inks no row of the band (its width and a pixel of
        // rounding either side) is left to the other bands.
        if (bande && (std::max(ay, by) + m < c.y0 || std::min(ay, by) - m >= c.y1)) continue;
        const bool dernier = k + 1 == n;
        if (std::fabs(dy) > std::fabs(dx)) Segment<true>(c, ay, ax, by, bx, dernier, epaisseur, pt, s0, ds);
        else Segment<false>(c, ax, ay, bx, by, dernier, epaisseur, pt, s0, ds);
    }
}

}  // namespace

void PolyligneFine(QImage& image, const QPointF* points, size_t n, const Trait& trait, int ligneDe, int ligneA) {
    const double e = trait.echelle;
    Polyligne(
        image,
        [=](size_t k, double& x, double& y) {
            x = points[k].x() * e;
            y = points[k].y() * e;
        },
        n, trait, ligneDe, ligneA);
}

void PolyligneFine(QImage& image, const float* xy, size_t n, double facteur, double decalage, const Trait& trait,
                   int ligneDe, int ligneA) {
    const double e = trait.echelle;
    Polyligne(
        image,
        [=](size_t k, double& x, double& y) {
            x = (double(xy[2 * k]) * facteur + decalage) * e;
            y = (double(xy[2 * k + 1]) * facteur + decalage) * e;
        },
        n, trait, ligneDe, ligneA);
}

}  // namespace Module_Vue
