// Flattening of arcs, Bézier curves and B-splines into points no farther
// than the chord tolerance from the true curve.
#include <algorithm>
#include <cmath>

#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra::Interne {

int segmentsArc(double rayon, double balayage, double tol) {
    double b = std::abs(balayage);
    if (!(b > 0) || !std::isfinite(b)) return 1;
    // Ten times the coordinate limit: refused for its coordinates or all but
    // straight, so no need to make a million points of it.
    if (!(rayon < 10 * limitePour(tol))) return 1;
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

bool dansLimite(P2 p, double limite) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= limite && std::abs(p.y) <= limite;
}

}  // namespace

bool arcDansLimites(const Affine& M, P2 c, double r, double a0, double balayage, double tol) {
    const double limite = limitePour(tol);
    auto pt = [&](double a) { return M({c.x + r * std::cos(a), c.y + r * std::sin(a)}); };
    if (!dansLimite(pt(a0), limite) || !dansLimite(pt(a0 + balayage), limite)) return false;
    // X and Y reach their extremes where their derivatives vanish: at the
    // angles of (M.a, M.c) and (M.b, M.d), and half a turn further.
    const double debut = std::min(a0, a0 + balayage), b = std::abs(balayage);
    if (!std::isfinite(debut) || !std::isfinite(b)) return false;
    for (double a : {std::atan2(M.c, M.a), std::atan2(M.d, M.b)})
        for (double e : {a, a + M_PI}) {
            double dans = std::fmod(e - debut, 2 * M_PI);
            if (dans < 0) dans += 2 * M_PI;
            if ((dans <= b || b >= 2 * M_PI) && !dansLimite(pt(e), limite)) return false;
        }
    return true;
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
        newton_.resize(size_t(p) + 1);
        for (int i = 0; i <= std::min(p, DEGRE_NEWTON); ++i) noeud_[i] = double(i) / p;
    }

    // On span k (U[k] <= u <= U[k+1]).
    P2 eval(double u, size_t k) {
        if (k == k_ && p_ == 3) {
            // The cubic, most of all: Horner's steps below, unrolled; on a
            // span of weight 1 throughout, the weight's own steps give 1.
            const Homogene* n = newton_.data();
            const double t = (u - u0_) / du_;
            const double f2 = t - noeud_[2], f1 = t - noeud_[1], f0 = t - noeud_[0];
            double x = n[2].x + f2 * n[3].x, y = n[2].y + f2 * n[3].y;
            x = n[1].x + f1 * x, y = n[1].y + f1 * y;
            x = n[0].x + f0 * x, y = n[0].y + f0 * y;
            if (poids1_) return {x, y};
            double w = n[2].w + f2 * n[3].w;
            w = n[1].w + f1 * w;
            w = n[0].w + f0 * w;
            return projete({x, y, w});
        }
        return evalLent(u, k);
    }

private:
    P2 evalLent(double u, size_t k) {
        if (p_ > DEGRE_NEWTON) return projete(deBoor(u, k));
        // Within one span the curve is a polynomial of degree p in homogeneous
        // coordinates: once the span is known, Newton's form through p + 1 of
        // its points gives each point for a few products, where de Boor's
        // scheme divides at every step (the flattening evaluates a span
        // thousands of times).
        if (k != k_) {
            k_ = k;
            u0_ = U_[k];
            du_ = U_[k + 1] - U_[k];
            for (int i = 0; i <= p_; ++i) newton_[i] = deBoor(u0_ + du_ * i / p_, k);
            for (int j = 1; j <= p_; ++j)
                for (int i = p_; i >= j; --i) {
                    const double h = double(j) / p_;
                    Homogene& n = newton_[i];
                    const Homogene& m = newton_[i - 1];
                    n = {(n.x - m.x) / h, (n.y - m.y) / h, (n.w - m.w) / h};
                }
            poids1_ = newton_[0].w == 1.0;
            for (int i = 1; i <= p_; ++i) poids1_ = poids1_ && newton_[i].w == 0.0;
        }
        const double t = (u - u0_) / du_;
        const Homogene* n = newton_.data();
        double x = n[p_].x, y = n[p_].y, w = n[p_].w;
        for (int i = p_ - 1; i >= 0; --i) {
            const double f = t - noeud_[i];
            x = n[i].x + f * x;
            y = n[i].y + f * y;
            w = n[i].w + f * w;
        }
        return projete({x, y, w});
    }

    static constexpr int DEGRE_NEWTON = 5;
    // The weight of a plain B-spline stays exactly 1 through de Boor's and
    // Newton's steps ((1 - a) + a rounds to 1): no division then.
    static P2 projete(const Homogene& h) {
        if (h.w == 1.0) return {h.x, h.y};
        return {h.x / h.w, h.y / h.w};
    }

    Homogene deBoor(double u, size_t k) {
        for (int j = 0; j <= p_; ++j) d_[j] = H_[j + k - p_];
        for (int r = 1; r <= p_; ++r)
            for (int j = p_; j >= r; --j) {
                double den = U_[j + 1 + k - r] - U_[j + k - p_];
                double al = den > 0 ? (u - U_[j + k - p_]) / den : 0.0;
                d_[j] = {(1 - al) * d_[j - 1].x + al * d_[j].x, (1 - al) * d_[j - 1].y + al * d_[j].y,
                         (1 - al) * d_[j - 1].w + al * d_[j].w};
            }
        return d_[p_];
    }

    int p_;
    const std::vector<double>& U_;
    std::vector<Homogene> H_;
    std::vector<Homogene> d_;
    // Newton's coefficients of the span k_, over t = (u - u0_) / du_ at the
    // nodes 0, 1/p, ..., 1.
    size_t k_ = SIZE_MAX;
    double u0_ = 0, du_ = 1;
    std::vector<Homogene> newton_;
    bool poids1_ = false;  // the weight is 1 all over the span k_
    double noeud_[DEGRE_NEWTON + 1] = {};  // i / p
};

// Pieces of a curve whose middle lies d from its chord: halving it divides
// that distance by about four, until it is within the tolerance (at most
// `max`, a power of two).
double piecesEstimees(double d, double tol, double max) {
    if (!(d > tol)) return 1;
    return std::min(std::exp2(std::ceil(std::log2(std::sqrt(d / tol)))), max);
}

// Cuts a part of span k, from (u0, a) to (u1, b), in halves until each
// piece's middle lies within tol of its chord, and gives the points after a.
// The pieces are cut one depth at a time, left to right: the points of a
// depth do not wait for one another as they would down a recursion, which
// flattening a long curve spends most of its time on.
class Decoupe {
public:
    void coupe(Sortie& s, Nurbs& c, size_t k, double u0, P2 a, double u1, P2 b, double tol) {
        if (v_.size() < 2) v_.resize(2);
        v_[0] = {u0, a, true};
        v_[1] = {u1, b, false};
        size_t nv = 2;
        for (int prof = 0;; ++prof) {
            bool reste = false;
            // Each piece gives at most two bounds; written field by field,
            // as a whole bound built aside would be copied through memory.
            if (w_.size() < 2 * nv) w_.resize(2 * nv);
            Borne* w = w_.data();
            size_t nw = 0;
            for (size_t i = 0; i + 1 < nv; ++i) {
                const Borne& g = v_[i];
                w[nw].u = g.u;
                w[nw].p = g.p;
                if (!g.ouvert || prof >= 16) {
                    w[nw++].ouvert = false;
                    continue;
                }
                const Borne& d = v_[i + 1];
                // Within tol of the chord, without a square root.
                const double dx = d.p.x - g.p.x, dy = d.p.y - g.p.y, l2 = dx * dx + dy * dy;
                auto proche = [&](P2 m) {
                    const double cx = (m.x - g.p.x) * dy - (m.y - g.p.y) * dx;
                    return l2 > 1e-300 ? cx * cx <= tol * tol * l2 : distanceDroite(m, g.p, d.p) <= tol;
                };
                const double um = (g.u + d.u) / 2;
                const P2 m = c.eval(um, k);
                // An S crosses its chord near the middle: while the piece is
                // long, its quarters are looked at too (deeper, an S is far
                // below the tolerance).
                const bool fini = proche(m) && (prof >= 6 || (proche(c.eval((g.u + um) / 2, k)) &&
                                                              proche(c.eval((um + d.u) / 2, k))));
                w[nw++].ouvert = !fini;
                if (!fini) {
                    w[nw].u = um;
                    w[nw].p = m;
                    w[nw++].ouvert = true;
                    reste = true;
                }
            }
            w[nw++] = v_[nv - 1];
            v_.swap(w_);
            nv = nw;
            if (!reste) break;
        }
        lot_.resize(nv - 1);
        for (size_t i = 1; i < nv; ++i) lot_[i - 1] = v_[i].p;
        s.points(lot_.data(), lot_.size());
    }

private:
    struct Borne {
        double u;
        P2 p;
        bool ouvert;  // the piece from here to the next is still to be looked at
    };
    // The bounds of the pieces at one depth, and at the next.
    std::vector<Borne> v_, w_;
    std::vector<P2> lot_;
};

}  // namespace

int32_t bezier(Sortie& s, P2 p0, P2 p1, P2 p2, P2 p3, double tol) {
    // A curve beyond the limit would be cut into a million pieces before
    // the drawing is refused for its coordinates.
    const double limite = limitePour(tol);
    if (!dansLimite(p0, limite) || !dansLimite(p1, limite) || !dansLimite(p2, limite) || !dansLimite(p3, limite)) {
        s.point(p1);
        s.point(p2);
        s.point(p3);
        return ERR_HORS_LIMITES;
    }
    // Each halving divides the distance of the control points to the chord
    // by about four: the pieces the curve needs, known before cutting.
    const double d = std::max(distanceDroite(p1, p0, p3), distanceDroite(p2, p0, p3));
    if (piecesEstimees(0.75 * d, tol, 1 << 20) > double(s.place())) return ERR_TROP_DE_POINTS;
    bezierRec(s, p0, p1, p2, p3, tol, 0);
    return 0;
}

int32_t bspline(Sortie& s, int degre, const std::vector<double>& U, const std::vector<P2>& ctrl,
                const std::vector<double>& poids, double tol) {
    size_t n = ctrl.size();
    if (n == 0) return 0;
    const double limite = limitePour(tol);
    for (const P2& p : ctrl)
        if (!dansLimite(p, limite)) {
            for (const P2& q : ctrl) s.point(q);
            return ERR_HORS_LIMITES;
        }
    if (degre < 1 || n < size_t(degre) + 1 || U.size() != n + size_t(degre) + 1) {
        for (const P2& p : ctrl) s.point(p);
        return 0;
    }
    Nurbs c(degre, U, ctrl, poids);
    // A few parts per span first, so that an S within one span is seen; f
    // gets each part with its ends.
    const int parts = degre >= 2 ? 4 : 1;
    auto parcours = [&](auto&& f) {
        for (size_t k = size_t(degre); k < n; ++k) {
            double u0 = U[k], u1 = U[k + 1];
            if (!(u1 > u0)) continue;
            P2 a = c.eval(u0, k);
            for (int i = 0; i < parts; ++i) {
                double ua = u0 + (u1 - u0) * i / parts;
                double ub = i + 1 == parts ? u1 : u0 + (u1 - u0) * (i + 1) / parts;
                P2 b = c.eval(ub, k);
                if (!f(k, ua, a, ub, b, i == 0)) return false;
                a = b;
            }
        }
        return true;
    };
    // The pieces the whole curve needs, from the middle of each part, before
    // cutting anything: a spline of a few hundred spans can need a hundred
    // million.
    double pieces = 0;
    parcours([&](size_t k, double ua, P2 a, double ub, P2 b, bool) {
        pieces += piecesEstimees(distanceDroite(c.eval((ua + ub) / 2, k), a, b), tol, 1 << 16);
        return true;
    });
    if (pieces > double(s.place())) return ERR_TROP_DE_POINTS;
    Decoupe decoupe;
    bool premier = true;
    bool fini = parcours([&](size_t k, double ua, P2 a, double ub, P2 b, bool debutEmpan) {
        if (premier) {
            s.point(a);
            premier = false;
        }
        // Stopped as soon as the output is full, when the estimate was short.
        if (debutEmpan && s.place() == 0) return false;
        decoupe.coupe(s, c, k, ua, a, ub, b, tol);
        return true;
    });
    return fini ? 0 : ERR_TROP_DE_POINTS;
}

}  // namespace Mekadra::Interne
