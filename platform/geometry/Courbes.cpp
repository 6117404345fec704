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

void bezierRec(Sortie& s, P2 p0, P2 p1, P2 p2, P2 p3, double tol, int prof) {
    if (prof >= 20 || ecartCubique(p0, p1, p2, p3) <= tol) {
        s.point(p3);
        return;
    }
    P2 a = milieu(p0, p1), b = milieu(p1, p2), c = milieu(p2, p3);
    P2 ab = milieu(a, b), bc = milieu(b, c);
    P2 m = milieu(ab, bc);
    bezierRec(s, p0, a, ab, m, tol, prof + 1);
    bezierRec(s, m, bc, c, p3, tol, prof + 1);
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
    Empans(int p, const std::vector<double>& U, const std::vector<P2>& P, const std::vector<double>& W)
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
    }

    // The control points of span k (U[k] < U[k+1]), p + 1 of them in b:
    // the blossoms of the span's ends repeated.
    void bezier(size_t k, Homogene* b) {
        const double u0 = U_[k], u1 = U_[k + 1];
        for (size_t i = 0; i <= p_; ++i) {
            for (size_t j = 0; j <= p_; ++j) d_[j] = H_[j + k - p_];
            for (size_t r = 1; r <= p_; ++r) {
                const double u = r <= p_ - i ? u0 : u1;
                for (size_t j = p_; j >= r; --j) {
                    const double g = U_[j + k - p_], den = U_[j + 1 + k - r] - g;
                    d_[j] = entre(d_[j - 1], d_[j], den > 0 ? (u - g) / den : 0.0);
                }
            }
            b[i] = d_[p_];
        }
    }

    // How far the piece of control points b may stray from its chord.
    double ecart(const Homogene* b) const {
        const P2 a = projete(b[0]), z = projete(b[p_]);
        double d = 0;
        for (size_t i = 1; i < p_; ++i) d = std::max(d, distanceSegment(projete(b[i]), a, z));
        return facteur_ * d;
    }

    // Halves the piece c by de Casteljau: its left half goes to g (p + 1
    // points), its right half stays in c.
    void moitie(Homogene* c, Homogene* g) const {
        for (size_t i = 0; i <= p_; ++i) {
            g[i] = c[0];
            for (size_t j = 0; j + i < p_; ++j) c[j] = entre(c[j], c[j + 1], 0.5);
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
        for (int i = 0; i < 4; ++i) t += piecesEstimees(ecart(q + i * n), tol, 1 << 22);
        return t;
    }

    // Gives the points of the piece b after its first, each piece within tol
    // of its chord. False when the output filled up.
    bool coupe(Sortie& s, const Homogene* b, double tol) {
        const size_t n = p_ + 1;
        pile_.assign(b, b + n);
        profs_.assign(1, 0);
        lot_.clear();
        while (!profs_.empty()) {
            const int prof = profs_.back();
            Homogene* c = pile_.data() + pile_.size() - n;
            if (prof >= 24 || ecart(c) <= tol) {
                lot_.push_back(projete(c[p_]));
                pile_.resize(pile_.size() - n);
                profs_.pop_back();
                if (lot_.size() >= 4096 && !vide(s)) return false;
                continue;
            }
            // The right half stays below the left one, so that the points
            // come out in order.
            gauche_.resize(n);
            moitie(c, gauche_.data());
            profs_.back() = prof + 1;
            pile_.insert(pile_.end(), gauche_.begin(), gauche_.end());
            profs_.push_back(prof + 1);
        }
        return vide(s);
    }

private:
    bool vide(Sortie& s) {
        if (lot_.size() > s.place()) return false;
        s.points(lot_.data(), lot_.size());
        lot_.clear();
        return true;
    }

    size_t p_;
    const std::vector<double>& U_;
    std::vector<Homogene> H_, d_, pile_, gauche_, quarts_;
    std::vector<int> profs_;
    std::vector<P2> lot_;
    double facteur_ = 1;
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
    Empans c(degre, U, ctrl, poids);
    std::vector<Homogene> b(size_t(degre) + 1);
    // The pieces the whole curve needs, before cutting anything: a spline of
    // a few hundred spans can need a hundred million.
    double pieces = 0;
    for (size_t k = size_t(degre); k < n; ++k) {
        if (!(U[k + 1] > U[k])) continue;
        c.bezier(k, b.data());
        pieces += c.pieces(b.data(), tol);
    }
    if (pieces > double(s.place())) return ERR_TROP_DE_POINTS;
    bool premier = true;
    for (size_t k = size_t(degre); k < n; ++k) {
        if (!(U[k + 1] > U[k])) continue;
        c.bezier(k, b.data());
        if (premier) {
            s.point(projete(b[0]));
            premier = false;
        }
        if (!c.coupe(s, b.data(), tol)) return ERR_TROP_DE_POINTS;
    }
    return 0;
}

}  // namespace Mekadra::Interne
