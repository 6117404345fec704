// Flattening of arcs, Bézier curves and B-splines into points no farther
// than the chord tolerance from the true curve.
#include <algorithm>
#include <cmath>

#include "platform/geometry/Lecture.h"

namespace Mekadra::Interne {

int segmentsArc(double rayon, double balayage, double tol) {
    double b = std::abs(balayage);
    if (!(b > 0) || !std::isfinite(b)) return 1;
    // Beyond the coordinates a drawing may have: refused later, so no need
    // to make a million points of it.
    if (!(rayon < 1e10)) return 1;
    double n;
    if (!(rayon > tol)) {
        n = std::ceil(b / (2 * M_PI / 3));
    } else {
        double demi = std::acos(1.0 - tol / rayon);
        n = std::ceil(b / (2 * demi));
    }
    if (!(n >= 1)) return 1;
    return int(std::min(n, 1e6));
}

namespace {

double distanceDroite(P2 p, P2 a, P2 b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double l = std::hypot(dx, dy);
    if (l < 1e-300) return std::hypot(p.x - a.x, p.y - a.y);
    return std::abs((p.x - a.x) * dy - (p.y - a.y) * dx) / l;
}

void bezierRec(Sortie& s, P2 p0, P2 p1, P2 p2, P2 p3, double tol, int prof) {
    double d = std::max(distanceDroite(p1, p0, p3), distanceDroite(p2, p0, p3));
    if (prof >= 20 || d * 0.75 <= tol) {
        s.point(p3);
        return;
    }
    P2 a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2},
        c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
    P2 ab{(a.x + b.x) / 2, (a.y + b.y) / 2}, bc{(b.x + c.x) / 2, (b.y + c.y) / 2};
    P2 m{(ab.x + bc.x) / 2, (ab.y + bc.y) / 2};
    bezierRec(s, p0, a, ab, m, tol, prof + 1);
    bezierRec(s, m, bc, c, p3, tol, prof + 1);
}

struct Homogene {
    double x, y, w;
};

class Nurbs {
public:
    Nurbs(int p, const std::vector<double>& U, const std::vector<P2>& P, const std::vector<double>& W)
        : p_(p), U_(U) {
        H_.reserve(P.size());
        for (size_t i = 0; i < P.size(); ++i) {
            double w = W.empty() ? 1.0 : W[i];
            H_.push_back({P[i].x * w, P[i].y * w, w});
        }
        d_.resize(size_t(p) + 1);
    }

    P2 eval(double u, size_t k) {
        for (int j = 0; j <= p_; ++j) d_[j] = H_[j + k - p_];
        for (int r = 1; r <= p_; ++r)
            for (int j = p_; j >= r; --j) {
                double den = U_[j + 1 + k - r] - U_[j + k - p_];
                double al = den > 0 ? (u - U_[j + k - p_]) / den : 0.0;
                d_[j] = {(1 - al) * d_[j - 1].x + al * d_[j].x, (1 - al) * d_[j - 1].y + al * d_[j].y,
                         (1 - al) * d_[j - 1].w + al * d_[j].w};
            }
        const Homogene& h = d_[p_];
        return {h.x / h.w, h.y / h.w};
    }

private:
    int p_;
    const std::vector<double>& U_;
    std::vector<Homogene> H_;
    std::vector<Homogene> d_;
};

void splineRec(Sortie& s, Nurbs& c, size_t k, double u0, P2 a, double u1, P2 b, double tol, int prof) {
    double um = (u0 + u1) / 2;
    P2 m = c.eval(um, k);
    if (prof >= 16 || distanceDroite(m, a, b) <= tol) {
        s.point(b);
        return;
    }
    splineRec(s, c, k, u0, a, um, m, tol, prof + 1);
    splineRec(s, c, k, um, m, u1, b, tol, prof + 1);
}

}  // namespace

void bezier(Sortie& s, P2 p0, P2 p1, P2 p2, P2 p3, double tol) { bezierRec(s, p0, p1, p2, p3, tol, 0); }

void bspline(Sortie& s, int degre, const std::vector<double>& U, const std::vector<P2>& ctrl,
             const std::vector<double>& poids, double tol) {
    size_t n = ctrl.size();
    if (n == 0) return;
    if (degre < 1 || n < size_t(degre) + 1 || U.size() != n + size_t(degre) + 1) {
        for (const P2& p : ctrl) s.point(p);
        return;
    }
    Nurbs c(degre, U, ctrl, poids);
    bool premier = true;
    for (size_t k = size_t(degre); k < n; ++k) {
        double u0 = U[k], u1 = U[k + 1];
        if (!(u1 > u0)) continue;
        // A few pieces per span first, so that an S within one span is seen.
        const int parts = degre >= 2 ? 4 : 1;
        P2 a = c.eval(u0, k);
        if (premier) {
            s.point(a);
            premier = false;
        }
        for (int i = 0; i < parts; ++i) {
            double ua = u0 + (u1 - u0) * i / parts;
            double ub = i + 1 == parts ? u1 : u0 + (u1 - u0) * (i + 1) / parts;
            P2 b = c.eval(ub, k);
            splineRec(s, c, k, ua, a, ub, b, tol, 0);
            a = b;
        }
    }
}

}  // namespace Mekadra::Interne
