// Flattening of arcs, Bézier curves and B-splines into points on the true
// curve, the whole curve no farther than the chord tolerance from the
// segments between them.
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

// Distance from p to the segment [a, b]: a curve that turns back beyond its
// chord is not flat, however close it runs to the chord's line.
double distanceSegment(P2 p, P2 a, P2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double px = p.x - a.x, py = p.y - a.y;
    const double t = l2 > 1e-300 ? std::clamp((px * dx + py * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

P2 milieu(P2 a, P2 b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// A cubic lies within 0.75 times the farthest of its two inner control
// points from its chord segment: each point of the curve is its control
// points' weighted mean, and moving the inner ones onto the segment (the
// nearest point of it) moves the curve by at most that much, the inner
// weights adding up to 3t(1 - t) <= 0.75, onto a curve that lies on the
// segment.
double ecartCubique(P2 p0, P2 p1, P2 p2, P2 p3) {
    return 0.75 * std::max(distanceSegment(p1, p0, p3), distanceSegment(p2, p0, p3));
}

// Whether q lies within sqrt(lim2) of the segment [a, b]: the same measure
// squared, without a division, as the cutting asks it for every piece.
bool pres(P2 q, P2 a, P2 b, double lim2) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double px = q.x - a.x, py = q.y - a.y, pv = px * dx + py * dy;
    if (pv <= 0 || !(l2 > 1e-300)) return px * px + py * py <= lim2;
    if (pv >= l2) {
        const double ex = q.x - b.x, ey = q.y - b.y;
        return ex * ex + ey * ey <= lim2;
    }
    const double c = px * dy - py * dx;
    return c * c <= lim2 * l2;
}

// Halves the cubic p until each piece lies within the tolerance of its
// chord (lim2: the square of the tolerance over 0.75) or is `profMax`
// halvings deep, and gives each piece's end to f, in order; stops when f
// says false.
template <class F>
bool cubique(const P2* p, double lim2, int prof, int profMax, F& f) {
    if (prof >= profMax || (pres(p[1], p[0], p[3], lim2) && pres(p[2], p[0], p[3], lim2))) return f(p[3]);
    const P2 a = milieu(p[0], p[1]), b = milieu(p[1], p[2]), c = milieu(p[2], p[3]);
    const P2 ab = milieu(a, b), bc = milieu(b, c), m = milieu(ab, bc);
    const P2 g[4] = {p[0], a, ab, m}, d[4] = {m, bc, c, p[3]};
    return cubique(g, lim2, prof + 1, profMax, f) && cubique(d, lim2, prof + 1, profMax, f);
}

struct Homogene {
    double x, y, w;
};
Homogene entre(const Homogene& a, const Homogene& b, double t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.w + t * (b.w - a.w)};
}
P2 projete(const Homogene& h) {
    if (h.w == 1.0) return {h.x, h.y};
    return {h.x / h.w, h.y / h.w};
}

// Pieces of a curve whose control points lie d from its chord: halving it
// divides that distance by about four, until it is within the tolerance (at
// most `max`, a power of two).
double piecesEstimees(double d, double tol, double max) {
    if (!(d > tol)) return 1;
    return std::min(std::exp2(std::ceil(std::log2(std::sqrt(d / tol)))), max);
}

// A B-spline span by span, each span in its Bézier form: the curve lies in
// the hull of a piece's control points, so that a piece whose control points
// all lie near enough to its chord segment is flat wherever the curve runs,
// hairpins and loops included; the others are halved by de Casteljau.
class Empans {
public:
    Empans(int p, const std::vector<double>& U, const std::vector<P2>& P, const std::vector<double>& W, double tol)
        : p_(size_t(p)), U_(U) {
        H_.reserve(P.size());
        for (size_t i = 0; i < P.size(); ++i) {
            double w = W.empty() ? 1.0 : W[i];
            H_.push_back({P[i].x * w, P[i].y * w, w});
        }
        d_.resize(p_ + 1);
        // A point of a plain piece is its control points' mean with inner
        // weights adding up to at most 1 - 2^(1-p) (at its middle); with
        // weights, at most 1.
        facteur_ = W.empty() ? 1.0 - std::ldexp(1.0, 1 - p) : 1.0;
        limite2_ = facteur_ > 0 ? (tol / facteur_) * (tol / facteur_) : HUGE_VAL;
        cubiqueSimple_ = p == 3 && W.empty();
    }

    // The control points of span k (U[k] < U[k+1]), p + 1 of them in b:
    // the blossoms of the span's ends repeated. The knot differences are
    // the same for every blossom: divided once.
    void bezier(size_t k, Homogene* b) {
        const double u0 = U_[k], u1 = U_[k + 1];
        inv_.resize((p_ + 1) * (p_ + 1));
        for (size_t r = 1; r <= p_; ++r)
            for (size_t j = p_; j >= r; --j) {
                const double den = U_[j + 1 + k - r] - U_[j + k - p_];
                inv_[r * (p_ + 1) + j] = den > 0 ? 1 / den : 0.0;
            }
        for (size_t i = 0; i <= p_; ++i) {
            for (size_t j = 0; j <= p_; ++j) d_[j] = H_[j + k - p_];
            for (size_t r = 1; r <= p_; ++r) {
                const double u = r <= p_ - i ? u0 : u1;
                for (size_t j = p_; j >= r; --j)
                    d_[j] = entre(d_[j - 1], d_[j], (u - U_[j + k - p_]) * inv_[r * (p_ + 1) + j]);
            }
            b[i] = d_[p_];
        }
    }

    // The pieces the piece b needs, from its quarters: the first halvings
    // of a wide turn bring its control points nearer by less than four.
    double pieces(const Homogene* b, double tol) {
        const size_t n = p_ + 1;
        quarts_.assign(4 * n, Homogene{});
        Homogene* q = quarts_.data();
        std::copy(b, b + n, q + 2 * n);
        moitie(q + 2 * n, q);
        std::copy(q + 2 * n, q + 3 * n, q + 3 * n);
        moitie(q + 3 * n, q + 2 * n);
        std::copy(q, q + n, q + n);
        moitie(q + n, q);
        double t = 0;
        for (int i = 0; i < 4; ++i) t += piecesEstimees(facteur_ * std::sqrt(ecart2(q + i * n)), tol, 1 << 22);
        return t;
    }

    // Gives the points of the piece b after its first, each piece within the
    // tolerance of its chord. False when the output filled up.
    bool coupe(Sortie& s, Homogene* b) {
        plein_ = false;
        lot_.clear();
        if (cubiqueSimple_) {
            // A plain cubic, most of all: in the plane, without weights.
            const P2 p[4] = {projete(b[0]), projete(b[1]), projete(b[2]), projete(b[3])};
            auto garde = [&](P2 q) {
                lot_.push_back(q);
                if (lot_.size() >= 4096 && !vide(s)) plein_ = true;
                return !plein_;
            };
            cubique(p, limite2_, 0, PROFONDEUR, garde);
        } else {
            coupe(s, b, 0);
        }
        return !plein_ && vide(s);
    }

private:
    static constexpr size_t PILE = 16;  // control points a piece keeps on the stack
    static constexpr int PROFONDEUR = 24;  // halvings of a span at the most

    // The largest squared distance of an inner control point to the chord
    // segment.
    double ecart2(const Homogene* b) const {
        const P2 a = projete(b[0]), z = projete(b[p_]);
        const double dx = z.x - a.x, dy = z.y - a.y, l2 = dx * dx + dy * dy;
        double pire = 0;
        for (size_t i = 1; i < p_; ++i) {
            const P2 q = projete(b[i]);
            const double px = q.x - a.x, py = q.y - a.y, pv = px * dx + py * dy;
            double d2;
            if (pv <= 0 || !(l2 > 1e-300)) {
                d2 = px * px + py * py;
            } else if (pv >= l2) {
                const double ex = q.x - z.x, ey = q.y - z.y;
                d2 = ex * ex + ey * ey;
            } else {
                const double c = px * dy - py * dx;
                d2 = c * c / l2;
            }
            pire = std::max(pire, d2);
        }
        return pire;
    }

    // Whether every inner control point lies within the limit of the chord
    // segment.
    bool plat(const Homogene* b) const {
        const P2 a = projete(b[0]), z = projete(b[p_]);
        for (size_t i = 1; i < p_; ++i)
            if (!pres(projete(b[i]), a, z, limite2_)) return false;
        return true;
    }

    // Halves the piece c by de Casteljau: its left half goes to g (p + 1
    // points), its right half stays in c.
    void moitie(Homogene* c, Homogene* g) const {
        if (p_ == 3) {
            // The cubic, most of all, unrolled.
            const Homogene a = entre(c[0], c[1], 0.5), b = entre(c[1], c[2], 0.5), d = entre(c[2], c[3], 0.5);
            const Homogene ab = entre(a, b, 0.5), bd = entre(b, d, 0.5), m = entre(ab, bd, 0.5);
            g[0] = c[0], g[1] = a, g[2] = ab, g[3] = m;
            c[0] = m, c[1] = bd, c[2] = d;
            return;
        }
        for (size_t i = 0; i <= p_; ++i) {
            g[i] = c[0];
            for (size_t j = 0; j + i < p_; ++j) c[j] = entre(c[j], c[j + 1], 0.5);
        }
    }

    void coupe(Sortie& s, Homogene* c, int prof) {
        if (plein_) return;
        if (prof >= PROFONDEUR || plat(c)) {
            lot_.push_back(projete(c[p_]));
            if (lot_.size() >= 4096 && !vide(s)) plein_ = true;
            return;
        }
        Homogene pile[PILE];
        std::vector<Homogene> tas;
        Homogene* g = pile;
        if (p_ + 1 > PILE) {
            tas.resize(p_ + 1);
            g = tas.data();
        }
        moitie(c, g);
        coupe(s, g, prof + 1);
        coupe(s, c, prof + 1);
    }

    bool vide(Sortie& s) {
        if (lot_.size() > s.place()) return false;
        s.points(lot_.data(), lot_.size());
        lot_.clear();
        return true;
    }

    size_t p_;
    const std::vector<double>& U_;
    std::vector<Homogene> H_, d_, quarts_;
    std::vector<double> inv_;
    std::vector<P2> lot_;
    double facteur_ = 1, limite2_ = 0;
    bool plein_ = false, cubiqueSimple_ = false;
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
    if (piecesEstimees(ecartCubique(p0, p1, p2, p3), tol, 1 << 20) > double(s.place())) return ERR_TROP_DE_POINTS;
    const P2 p[4] = {p0, p1, p2, p3};
    auto donne = [&](P2 q) {
        s.point(q);
        return true;
    };
    cubique(p, (tol / 0.75) * (tol / 0.75), 0, 20, donne);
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
    Empans c(degre, U, ctrl, poids, tol);
    // Span by span, a few thousand at a time: the pieces they need are
    // counted before any is cut, so that a spline of a few hundred spans
    // that needs a hundred million points is refused at once.
    const size_t m = size_t(degre) + 1, lot = 4096;
    std::vector<Homogene> b;
    std::vector<size_t> empans;
    double pieces = 0;
    bool premier = true;
    for (size_t k0 = size_t(degre); k0 < n; k0 += lot) {
        const size_t k1 = std::min(n, k0 + lot);
        empans.clear();
        for (size_t k = k0; k < k1; ++k)
            if (U[k + 1] > U[k]) empans.push_back(k);
        b.resize(empans.size() * m);
        for (size_t i = 0; i < empans.size(); ++i) {
            c.bezier(empans[i], &b[i * m]);
            pieces += c.pieces(&b[i * m], tol);
        }
        if (pieces > double(s.place())) return ERR_TROP_DE_POINTS;
        for (size_t i = 0; i < empans.size(); ++i) {
            if (premier) {
                s.point(projete(b[0]));
                premier = false;
            }
            if (!c.coupe(s, &b[i * m])) return ERR_TROP_DE_POINTS;
        }
        // What is cut is out: the pieces still to come count against what
        // is left.
        pieces = 0;
    }
    return 0;
}

}  // namespace Mekadra::Interne
