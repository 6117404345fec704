// Tool-offset paths of one sequence, on Clipper.
//
// Clipper gives the offset outline; what a cutting path needs on top of it is
// done here: the side (outwards / left of travel for a positive distance,
// whatever the contour's orientation), the start at the image of the input's
// first point, the input's direction of travel, exact closing, one-sided
// offsets of open paths, attachment tabs carried onto vertices of the path,
// and the passes of a pocket.
#include <fcntl.h>
#include <poll.h>
#include <polyclipping/clipper.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/Tranches.h"
#include "platform/geometry/CodesDecalage.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

constexpr double kEchelle = 10000.0;  // Clipper units per mm (0.1 micrometre)
constexpr double kAccroche = 1e-3;    // mm: an image this close to a vertex is that vertex
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kPassesMax = 20000;     // a pocket needing more passes is refused

std::function<bool()> gVeille;

// False when the watch asks the computation to stop.
bool Veiller() { return !gVeille || gVeille(); }

struct P2 {
    double x = 0;
    double y = 0;
};
inline P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.y + b.y}; }
inline P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.y - b.y}; }
inline P2 operator*(double k, P2 a) { return {k * a.x, k * a.y}; }
inline double Dot(P2 a, P2 b) { return a.x * b.x + a.y * b.y; }
inline double Cross(P2 a, P2 b) { return a.x * b.y - a.y * b.x; }
inline double Norme2(P2 a) { return Dot(a, a); }

IntPoint VersClipper(P2 p) { return IntPoint(cInt(std::llround(p.x * kEchelle)), cInt(std::llround(p.y * kEchelle))); }
P2 DeClipper(const IntPoint& p) { return {double(p.X) / kEchelle, double(p.Y) / kEchelle}; }

// One piece of the result. A closed piece holds its vertices without the
// closing copy of the first.
struct Morceau {
    std::vector<P2> pts;
    std::vector<char> patte;  // attachment tab on this vertex
    bool ferme = true;
};

// Twice the signed area (positive anticlockwise, Y upwards).
double AireDouble(const std::vector<P2>& anneau) {
    double a = 0;
    const size_t m = anneau.size();
    for (size_t i = 0; i < m; ++i) a += Cross(anneau[i], anneau[(i + 1) % m]);
    return a;
}

// Nearest point of a segment: parameter t in [0, 1] and squared distance.
double ProjeteSegment(P2 p, P2 a, P2 b, double& t) {
    const P2 ab = b - a;
    const double l2 = Norme2(ab);
    t = l2 > 0 ? std::clamp(Dot(p - a, ab) / l2, 0.0, 1.0) : 0.0;
    return Norme2(p - (a + t * ab));
}

// ---- Nearest point of a polyline, with a grid of its segments ----

// Segments a-b and c-d meet (touching included).
bool SeCoupent(P2 a, P2 b, P2 c, P2 d) {
    const double o1 = Cross(b - a, c - a), o2 = Cross(b - a, d - a);
    const double o3 = Cross(d - c, a - c), o4 = Cross(d - c, b - c);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
    double t;
    return ProjeteSegment(c, a, b, t) == 0 || ProjeteSegment(d, a, b, t) == 0 || ProjeteSegment(a, c, d, t) == 0 ||
           ProjeteSegment(b, c, d, t) == 0;
}

class IndexSegments {
public:
    // The segments of a polyline, from each point to the next, less those
    // marked in `absent` (where one ring of a set ends and the next begins).
    explicit IndexSegments(const std::vector<P2>& pts, std::vector<char> absent = {})
        : pts_(pts), absent_(std::move(absent)) {
        const size_t nseg = pts.size() > 1 ? pts.size() - 1 : 0;
        absent_.resize(nseg, 0);
        double x0 = kInf, y0 = kInf, x1 = -kInf, y1 = -kInf;
        for (const P2& p : pts) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        const double w = x1 - x0, h = y1 - y0;
        // About four cells per segment at most, and never finer than 1 µm.
        cellule_ = std::max({std::sqrt(w * h / (4.0 * std::max<size_t>(nseg, 1))), (w + h) / 4096.0, 1e-3});
        ox_ = x0, oy_ = y0;
        nx_ = int(w / cellule_) + 1, ny_ = int(h / cellule_) + 1;
        cases_.assign(size_t(nx_) * ny_, {});
        for (size_t s = 0; s < nseg; ++s) {
            if (absent_[s]) continue;
            const P2 a = pts[s], b = pts[s + 1];
            const double l = std::sqrt(Norme2(b - a));
            const int pas = int(l / (cellule_ * 0.5)) + 1;
            int derniere = -1;
            for (int k = 0; k <= pas; ++k) {
                const P2 q = a + (double(k) / pas) * (b - a);
                const int c = Case(q);
                if (c != derniere) cases_[size_t(c)].push_back(int(s)), derniere = c;
            }
        }
    }

    // Nearest segment to p; looks within `rayon` first, then everywhere.
    // Returns the squared distance; seg and t tell where.
    double PlusProche(P2 p, double rayon, int& seg, double& t) const {
        double best = kInf;
        seg = -1;
        t = 0;
        const int r = int(rayon / cellule_) + 1;
        const int cx = std::clamp(int((p.x - ox_) / cellule_), -1, nx_), cy = std::clamp(int((p.y - oy_) / cellule_), -1, ny_);
        for (int j = std::max(cy - r, 0); j <= std::min(cy + r, ny_ - 1); ++j)
            for (int i = std::max(cx - r, 0); i <= std::min(cx + r, nx_ - 1); ++i)
                for (int s : cases_[size_t(j) * nx_ + i]) Essai(p, s, best, seg, t);
        if (best > rayon * rayon || seg < 0)
            for (int s = 0; s + 1 < int(pts_.size()); ++s) Essai(p, s, best, seg, t);
        return best;
    }

    // The direction of the lines nearest to p: the sum of the unit vectors
    // of every segment at the least distance (within 1 nm), so that a line
    // drawn there both ways has none. Zero when there is no segment.
    P2 Direction(P2 p, double rayon) const {
        int seg;
        double t;
        const double best = PlusProche(p, rayon, seg, t);
        if (seg < 0) return {};
        const double lim = std::sqrt(best) + 1e-6;
        P2 somme{};
        auto ajouter = [&](int s) {
            double u;
            if (absent_[size_t(s)] || ProjeteSegment(p, pts_[size_t(s)], pts_[size_t(s) + 1], u) > lim * lim) return;
            const P2 d = pts_[size_t(s) + 1] - pts_[size_t(s)];
            const double l = std::sqrt(Norme2(d));
            if (l > 0) somme = somme + (1.0 / l) * d;
        };
        const int r = int(lim / cellule_) + 2;
        const int cx = int(std::floor((p.x - ox_) / cellule_)), cy = int(std::floor((p.y - oy_) / cellule_));
        std::vector<int> vus;
        for (int j = std::max(cy - r, 0); j <= std::min(cy + r, ny_ - 1); ++j)
            for (int i = std::max(cx - r, 0); i <= std::min(cx + r, nx_ - 1); ++i)
                for (int s : cases_[size_t(j) * nx_ + i]) vus.push_back(s);
        std::sort(vus.begin(), vus.end());
        vus.erase(std::unique(vus.begin(), vus.end()), vus.end());
        for (int s : vus) ajouter(s);
        return somme;
    }

    // The segments that may come within `rayon` of the segment a-b, each
    // once (and a few further ones). The walk along a-b meets a segment many
    // times over (it is entered in every cell it crosses, and the cells near
    // a long a-b are visited again at each step): a mark per segment keeps
    // each once.
    void Voisins(P2 a, P2 b, double rayon, std::vector<int>& sortie) const {
        sortie.clear();
        if (vus_.size() != absent_.size()) vus_.assign(absent_.size(), 0);
        if (++tour_ == 0) std::fill(vus_.begin(), vus_.end(), 0), tour_ = 1;
        LeLong(a, b, 1.0, int(rayon / cellule_) + 2, [&](int s) {
            if (!absent_[size_t(s)] && vus_[size_t(s)] != tour_) vus_[size_t(s)] = tour_, sortie.push_back(s);
            return false;
        });
    }

    // Some segment lies nearer to p than `mini`.
    bool PlusPresQue(P2 p, double mini) const {
        const int r = int(mini / cellule_) + 2;
        const int cx = int(std::floor((p.x - ox_) / cellule_)), cy = int(std::floor((p.y - oy_) / cellule_));
        for (int j = std::max(cy - r, 0); j <= std::min(cy + r, ny_ - 1); ++j)
            for (int i = std::max(cx - r, 0); i <= std::min(cx + r, nx_ - 1); ++i)
                for (int s : cases_[size_t(j) * nx_ + i]) {
                    double u;
                    if (ProjeteSegment(p, pts_[size_t(s)], pts_[size_t(s) + 1], u) < mini * mini) return true;
                }
        return false;
    }

    // Some segment meets the segment a-b. A segment is entered in the cells
    // of points sampled every half cell along it, so where two segments
    // meet, the cells of their samples nearest to that point are at most
    // two apart.
    bool Coupe(P2 a, P2 b) const {
        return LeLong(a, b, 0.5, 2, [&](int s) { return SeCoupent(a, b, pts_[size_t(s)], pts_[size_t(s) + 1]); });
    }

private:
    // Hands f every segment entered in the cells within `r` cells of those of
    // points sampled along a-b (every `finesse` cell), until f returns true.
    template <class F>
    bool LeLong(P2 a, P2 b, double finesse, int r, F&& f) const {
        const int pas = int(std::sqrt(Norme2(b - a)) / (cellule_ * finesse)) + 1;
        int di = std::numeric_limits<int>::min(), dj = di;
        for (int k = 0; k <= pas; ++k) {
            const P2 q = a + (double(k) / pas) * (b - a);
            const int ci = int(std::floor((q.x - ox_) / cellule_)), cj = int(std::floor((q.y - oy_) / cellule_));
            if (ci == di && cj == dj) continue;
            di = ci, dj = cj;
            for (int j = std::max(cj - r, 0); j <= std::min(cj + r, ny_ - 1); ++j)
                for (int i = std::max(ci - r, 0); i <= std::min(ci + r, nx_ - 1); ++i)
                    for (int s : cases_[size_t(j) * nx_ + i])
                        if (f(s)) return true;
        }
        return false;
    }
    void Essai(P2 p, int s, double& best, int& seg, double& t) const {
        if (absent_[size_t(s)]) return;
        double u;
        const double d2 = ProjeteSegment(p, pts_[size_t(s)], pts_[size_t(s) + 1], u);
        if (d2 < best || (d2 == best && s < seg)) best = d2, seg = s, t = u;
    }
    int Case(P2 q) const {
        const int i = std::clamp(int((q.x - ox_) / cellule_), 0, nx_ - 1);
        const int j = std::clamp(int((q.y - oy_) / cellule_), 0, ny_ - 1);
        return j * nx_ + i;
    }

    const std::vector<P2>& pts_;
    std::vector<char> absent_;
    double cellule_ = 1, ox_ = 0, oy_ = 0;
    int nx_ = 1, ny_ = 1;
    std::vector<std::vector<int>> cases_;
    mutable std::vector<uint32_t> vus_;  // Voisins: the walk that last met each segment
    mutable uint32_t tour_ = 0;
};

// ---- Images of input points on the result ----

struct Projection {
    int morceau = -1;
    int seg = -1;
    double t = 0;
    double d2 = kInf;
};

Projection PlusProcheMorceaux(const std::vector<Morceau>& ms, size_t nbMorceaux, P2 p) {
    Projection best;
    for (size_t k = 0; k < nbMorceaux; ++k) {
        const auto& v = ms[k].pts;
        const size_t m = v.size();
        const size_t nseg = ms[k].ferme ? m : (m ? m - 1 : 0);
        for (size_t s = 0; s < nseg; ++s) {
            double t;
            const double d2 = ProjeteSegment(p, v[s], v[(s + 1) % m], t);
            if (d2 < best.d2) best = {int(k), int(s), t, d2};
        }
    }
    return best;
}

// Makes the projected point a vertex of its piece (reusing a vertex within
// kAccroche) and returns its index.
int InsererSommet(Morceau& m, const Projection& pr) {
    const size_t n = m.pts.size();
    const P2 a = m.pts[size_t(pr.seg)], b = m.pts[(size_t(pr.seg) + 1) % n];
    const P2 q = a + pr.t * (b - a);
    if (Norme2(q - a) <= kAccroche * kAccroche) return pr.seg;
    if (Norme2(q - b) <= kAccroche * kAccroche) return int((size_t(pr.seg) + 1) % n);
    m.pts.insert(m.pts.begin() + pr.seg + 1, q);
    m.patte.insert(m.patte.begin() + pr.seg + 1, 0);
    return pr.seg + 1;
}

void Tourner(Morceau& m, int debut) {
    std::rotate(m.pts.begin(), m.pts.begin() + debut, m.pts.end());
    std::rotate(m.patte.begin(), m.patte.begin() + debut, m.patte.end());
}

void Inverser(Morceau& m) {
    std::reverse(m.pts.begin(), m.pts.end());
    std::reverse(m.patte.begin(), m.patte.end());
}

// Reverses a closed piece but keeps its first vertex first.
void InverserFerme(Morceau& m) {
    Inverser(m);
    Tourner(m, int(m.pts.size()) - 1);
}

// The unit normal at vertex i of a polyline (closed: a ring without its
// closing copy): the mean of the normals of the segments on either side,
// skipping segments of zero length. `gauche`: left of travel; otherwise the
// right. Zero when no segment has a length.
P2 NormaleSommet(const std::vector<P2>& v, bool ferme, size_t i, bool gauche) {
    const size_t m = v.size();
    auto normale = [&](P2 a, P2 b) {
        const P2 d = b - a;
        const double l = std::sqrt(Norme2(d));
        if (l == 0) return P2{};
        return gauche ? P2{-d.y / l, d.x / l} : P2{d.y / l, -d.x / l};
    };
    P2 avant{}, apres{};
    if (ferme || i > 0) avant = normale(v[(i + m - 1) % m], v[i]);
    if (ferme || i + 1 < m) apres = normale(v[i], v[(i + 1) % m]);
    P2 s = avant + apres;
    const double l = std::sqrt(Norme2(s));
    if (l < 1e-9) return Norme2(apres) > 0 ? apres : avant;  // a spike turning back: take one side
    return (1.0 / l) * s;
}

// Clipper may leave slivers of one or two vertices: no tool can follow them.
void RetirerPlats(Paths& ps) {
    ps.erase(std::remove_if(ps.begin(), ps.end(), [](const Path& p) { return p.size() < 3; }), ps.end());
}

// The union of rings under a fill rule, without slivers.
bool Unir(const Paths& anneaux, ClipperLib::PolyFillType regle, Paths& sortie) {
    try {
        ClipperLib::Clipper c;
        c.AddPaths(anneaux, ClipperLib::ptSubject, true);
        c.Execute(ClipperLib::ctUnion, sortie, regle, regle);
    } catch (...) {
        return false;
    }
    RetirerPlats(sortie);
    return true;
}

// How long a union of rings would take, roughly: the number of edges times
// the number of edges that a horizontal line crosses, on average over a few
// lines (Clipper sweeps along Y and works on every edge a line crosses).
double CoutUnion(const Paths& anneaux) {
    cInt y0 = std::numeric_limits<cInt>::max(), y1 = std::numeric_limits<cInt>::min();
    size_t n = 0;
    for (const Path& a : anneaux)
        for (const IntPoint& q : a) y0 = std::min(y0, q.Y), y1 = std::max(y1, q.Y), ++n;
    if (n == 0 || y1 <= y0) return 0;
    constexpr int kLignes = 32;
    double traverses = 0;
    for (const Path& a : anneaux)
        for (size_t i = 0; i < a.size(); ++i) {
            const cInt ya = a[i].Y, yb = a[(i + 1) % a.size()].Y;
            // Lines at y0 + (k + 1/2) (y1 - y0) / kLignes between ya and yb.
            const double ka = (double(std::min(ya, yb)) - double(y0)) * kLignes / double(y1 - y0) - 0.5;
            const double kb = (double(std::max(ya, yb)) - double(y0)) * kLignes / double(y1 - y0) - 0.5;
            traverses += std::max(0.0, std::floor(kb) - std::ceil(ka) + 1);
        }
    return double(n) * traverses / kLignes;
}

// Writes all the bytes, whatever the pipe takes at a time.
bool EcrireTout(int fd, const void* donnees, size_t taille) {
    const char* p = static_cast<const char*>(donnees);
    while (taille > 0) {
        const ssize_t k = ::write(fd, p, taille);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k, taille -= size_t(k);
    }
    return true;
}

// A union that the watch can stop. Clipper cannot be interrupted in the
// middle of a call, and the union of a contour that crosses itself
// thousands of times lasts minutes: such a union runs in a child process,
// which only computes and hands its result back through a pipe, while the
// watch is asked every 50 ms; when it asks to stop, the child is killed.
// Smaller unions, or without a watch, run here.
bool UnirArretable(const Paths& anneaux, ClipperLib::PolyFillType regle, Paths& sortie) {
    constexpr double kCoutEnfant = 2e6;  // about a second of Clipper's work
    if (!gVeille || CoutUnion(anneaux) < kCoutEnfant) return Unir(anneaux, regle, sortie);
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC) != 0) return Unir(anneaux, regle, sortie);
    const pid_t enfant = ::fork();
    if (enfant < 0) {
        ::close(tube[0]);
        ::close(tube[1]);
        return Unir(anneaux, regle, sortie);
    }
    if (enfant == 0) {
        ::close(tube[0]);
        Paths res;
        bool ok = false;
        try {
            ok = Unir(anneaux, regle, res);
        } catch (...) {
        }
        uint64_t nb = res.size();
        ok = ok && EcrireTout(tube[1], &nb, sizeof nb);
        for (size_t i = 0; ok && i < res.size(); ++i) {
            const uint64_t m = res[i].size();
            ok = EcrireTout(tube[1], &m, sizeof m) && EcrireTout(tube[1], res[i].data(), m * sizeof(IntPoint));
        }
        ::_exit(ok ? 0 : 1);
    }
    ::close(tube[1]);
    std::vector<char> octets;
    bool arrete = false;
    for (;;) {
        pollfd p{tube[0], POLLIN, 0};
        const int r = ::poll(&p, 1, 50);
        if (r > 0) {
            char tampon[1 << 16];
            const ssize_t k = ::read(tube[0], tampon, sizeof tampon);
            if (k > 0) {
                octets.insert(octets.end(), tampon, tampon + k);
                continue;
            }
            if (k < 0 && errno == EINTR) continue;
            break;  // the end of the child's result, or an error
        }
        if (r < 0 && errno != EINTR) break;
        if (!Veiller()) {
            arrete = true;
            ::kill(enfant, SIGKILL);
            break;
        }
    }
    ::close(tube[0]);
    int statut = 0;
    while (::waitpid(enfant, &statut, 0) < 0 && errno == EINTR) {
    }
    if (arrete || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0) return false;
    // The result, checked against its own counts.
    size_t pos = 0;
    auto lire = [&](void* dest, size_t taille) {
        if (octets.size() - pos < taille) return false;
        std::memcpy(dest, octets.data() + pos, taille);
        pos += taille;
        return true;
    };
    uint64_t nb = 0;
    if (!lire(&nb, sizeof nb) || nb > octets.size()) return false;
    Paths res(nb);
    for (Path& q : res) {
        uint64_t m = 0;
        if (!lire(&m, sizeof m) || m > octets.size() / sizeof(IntPoint)) return false;
        q.resize(m);
        if (!lire(q.data(), m * sizeof(IntPoint))) return false;
    }
    if (pos != octets.size()) return false;
    sortie.swap(res);
    return true;
}

// The chord depth aimed at: one unit is kept for the rounding of the
// vertices to whole units.
double ProfondeurCorde(double tolArc) { return std::max(tolArc - 1.0 / kEchelle, 0.5 / kEchelle); }

// The arc tolerance to hand Clipper (in its units) so that no chord of a
// round join of radius `distance` (mm) lies deeper than `tolArc` (mm) inside
// the arc. Clipper rounds a join's number of steps to the nearest whole
// number and closes the arc with one last chord, which can then span up to
// one and a half steps: asked for the tolerance itself, its chords sink up to
// 2.25 times deeper, which at the small radii of a vinyl blade is most of the
// distance. Asking for the depth of a step two thirds as wide holds it; one
// unit is kept for the rounding of the vertices to whole units.
double ToleranceClipper(double distance, double tolArc) {
    const double r = std::fabs(distance);
    const double tol = ProfondeurCorde(tolArc);
    if (r <= tol) return tol * kEchelle;  // no chord of such an arc is deeper than its radius
    const double demiAngle = std::acos(1.0 - tol / r) / 1.5;
    return std::max(r * (1.0 - std::cos(demiAngle)) * kEchelle, 1e-3);
}

// A disc of radius `rayon` (mm) around c, anticlockwise, whose chords lie no
// deeper than `tolArc` inside the circle. Clipper's disc around a one-point
// path has a whole number of steps and closes with a chord that can span two
// of them, twice as deep as the others.
Path Disque(const IntPoint& c, double rayon, double tolArc) {
    const double r = std::fabs(rayon), tol = ProfondeurCorde(tolArc);
    const int n = r <= tol ? 4 : std::max(4, int(std::ceil(M_PI / std::acos(1.0 - tol / r))));
    Path d;
    d.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        d.emplace_back(c.X + cInt(std::llround(r * std::cos(a) * kEchelle)), c.Y + cInt(std::llround(r * std::sin(a) * kEchelle)));
    }
    return d;
}

bool Offset(const Paths& entree, ClipperLib::EndType fin, double delta, double tolArc, Paths& sortie) {
    try {
        ClipperLib::ClipperOffset co(2.0, ToleranceClipper(delta, tolArc));
        co.AddPaths(entree, ClipperLib::jtRound, fin);
        co.Execute(sortie, delta * kEchelle);
    } catch (...) {
        return false;
    }
    RetirerPlats(sortie);
    return true;
}

// Inward offset by `distance` (mm) of the rings of a region as Clipper
// gives them (outer rings anticlockwise, holes clockwise: the region on the
// left of every ring), for the passes of a pocket. The raw outline is built
// here and Clipper's union under the positive rule keeps what it winds
// around, as Clipper's own offset does; but where the offset lines of two
// neighbouring edges meet within what is left of both, the outline turns at
// that point instead of going back to the vertex. On a finely divided curve
// Clipper's way adds, at every vertex, a spike as long as the distance
// across dozens of others, and its union then spends its time on their
// crossings.
bool RetraitAnneaux(const Paths& anneaux, double distance, double tolArc, Paths& sortie) {
    const double delta = distance * kEchelle;
    const double tol = ProfondeurCorde(tolArc);
    const double pasArc = distance <= tol ? M_PI / 2 : 2.0 * std::acos(1.0 - tol / distance);
    Paths brut;
    for (const Path& a : anneaux) {
        // Vertices without repeats.
        std::vector<P2> v;
        v.reserve(a.size());
        for (const IntPoint& q : a) {
            const P2 p{double(q.X), double(q.Y)};
            if (v.empty() || p.x != v.back().x || p.y != v.back().y) v.push_back(p);
        }
        while (v.size() > 1 && v.back().x == v.front().x && v.back().y == v.front().y) v.pop_back();
        // Clipper's rounding of its vertices to whole units leaves kinks of
        // a unit or so that turn the offset lines of tiny edges anywhere:
        // where they cannot meet, the outline goes back to the vertex, and
        // on a finely divided line each such spike crosses hundreds of
        // others. A vertex is dropped when it and every vertex dropped since
        // the last one kept lie within a tenth of the chord depth of the
        // segment that replaces them, so that no part of the ring moves
        // further than that.
        {
            const double ecart = 0.1 * tol * kEchelle;
            const double ecart2 = std::max(ecart * ecart, 0.25);
            constexpr size_t kSautMax = 64;  // vertices dropped in a row, to stay linear
            std::vector<P2> w;
            w.reserve(v.size());
            size_t dernier = 0;  // index in v of the last vertex kept
            for (size_t i = 0; i < v.size(); ++i) {
                if (!w.empty() && i + 1 < v.size() && i - dernier <= kSautMax) {
                    bool proche = true;
                    for (size_t j = dernier + 1; j <= i && proche; ++j) {
                        double t;
                        proche = ProjeteSegment(v[j], w.back(), v[i + 1], t) <= ecart2;
                    }
                    if (proche) continue;
                }
                dernier = i;
                w.push_back(v[i]);
            }
            v.swap(w);
        }
        const size_t m = v.size();
        if (m < 3) continue;
        std::vector<P2> dir(m), nrm(m);
        std::vector<double> lg(m);
        for (size_t i = 0; i < m; ++i) {
            const P2 d = v[(i + 1) % m] - v[i];
            lg[i] = std::sqrt(Norme2(d));
            dir[i] = (1.0 / lg[i]) * d;
            nrm[i] = {-dir[i].y, dir[i].x};
        }
        Path out;
        out.reserve(m + 16);
        auto pousser = [&](P2 p) { out.emplace_back(cInt(std::llround(p.x)), cInt(std::llround(p.y))); };
        double debut = 0;  // where along the edge leaving the current vertex its offset begins (0 to 1)
        for (size_t j = 0; j < m; ++j) {
            const size_t k = (j + m - 1) % m;
            const P2 p = v[j];
            const double sinA = Cross(dir[k], dir[j]), cosA = Dot(dir[k], dir[j]);
            const double debutK = debut;
            debut = 0;
            if (std::fabs(sinA * delta) < 1.0 && cosA > 0) {  // straight on, within a unit
                pousser(p + delta * nrm[k]);
                continue;
            }
            if (sinA > 0) {
                // Turning towards the region: the two offset lines cross.
                // The first vertex keeps the spike, so that the offset of
                // the last edge runs to its end.
                if (j > 0) {
                    const P2 w = delta * (nrm[j] - nrm[k]);
                    const double ak = Cross(w, dir[j]) / sinA, bj = Cross(w, dir[k]) / sinA;
                    const double tk = 1.0 + ak / lg[k], tj = bj / lg[j];
                    if (std::isfinite(tk) && std::isfinite(tj) && tk >= debutK && tk <= 1.0 && tj >= 0.0 && tj <= 1.0) {
                        pousser(p + delta * nrm[k] + ak * dir[k]);
                        debut = tj;
                        continue;
                    }
                }
                pousser(p + delta * nrm[k]);
                pousser(p);
                pousser(p + delta * nrm[j]);
                continue;
            }
            // Turning away from the region (or straight back): an arc around
            // the vertex, clockwise from one normal to the other.
            const double angle = std::atan2(std::fabs(sinA), cosA);
            const int n = std::max(1, int(std::ceil(angle / pasArc)));
            pousser(p + delta * nrm[k]);
            for (int i = 1; i < n; ++i) {
                const double b = -angle * i / n;
                const P2 r{nrm[k].x * std::cos(b) - nrm[k].y * std::sin(b), nrm[k].x * std::sin(b) + nrm[k].y * std::cos(b)};
                pousser(p + delta * r);
            }
            pousser(p + delta * nrm[j]);
        }
        brut.push_back(std::move(out));
    }
    return Unir(brut, ClipperLib::pftPositive, sortie);
}

// The union under the non-zero rule of outlines that each cover what they
// wind around once: united a few at a time, then those unions two by two.
// One union of all of them at once merges them into one output ring piece
// after piece, walking that ring to its lowest point every time.
bool UnirParGroupes(const Paths& anneaux, Paths& sortie) {
    constexpr size_t kGroupe = 16;
    if (anneaux.size() <= kGroupe) return UnirArretable(anneaux, ClipperLib::pftNonZero, sortie);
    std::vector<Paths> niveau;
    for (size_t a = 0; a < anneaux.size(); a += kGroupe) {
        Paths u;
        const auto debut = anneaux.begin() + long(a), fin = anneaux.begin() + long(std::min(a + kGroupe, anneaux.size()));
        if (!Veiller() || !UnirArretable(Paths(debut, fin), ClipperLib::pftNonZero, u)) return false;
        niveau.push_back(std::move(u));
    }
    while (niveau.size() > 1) {
        std::vector<Paths> suivant;
        for (size_t i = 0; i < niveau.size(); i += 2) {
            if (i + 1 == niveau.size()) {
                suivant.push_back(std::move(niveau[i]));
                continue;
            }
            Paths deux = std::move(niveau[i]);
            deux.insert(deux.end(), niveau[i + 1].begin(), niveau[i + 1].end());
            Paths u;
            if (!Veiller() || !UnirArretable(deux, ClipperLib::pftNonZero, u)) return false;
            suivant.push_back(std::move(u));
        }
        niveau.swap(suivant);
    }
    sortie = std::move(niveau.front());
    return true;
}

// What of the layer between two passes of a pocket (inside `passe`, outside
// `suivante`) lies further than `portee` from both: where a step longer than
// the tool's radius jumps over a strip too narrow for the next pass, or the
// next pass vanishes. Every point of it lies within the step less `portee`
// of its own outline, so a pass along that outline clears it.
bool ResteCouche(const Paths& passe, const Paths& suivante, double portee, double tolArc, Paths& reste) {
    Paths couche = passe;
    for (const Path& p : suivante) couche.emplace_back(p.rbegin(), p.rend());  // holes in the layer
    Paths u;
    if (!RetraitAnneaux(couche, portee, tolArc, u)) return false;
    reste.insert(reste.end(), u.begin(), u.end());
    return true;
}

// Two-sided outline of a path that ends where it starts (so its outline has
// no ends). Clipper's cost grows with the square of a path's length when its
// segments are short against the distance, so a long path is offset in
// stretches whose outlines, with a disc at every joint between stretches
// (the round join there), are then united.
bool OutlineBoucle(const Path& chemin, double distance, double tolArc, Paths& sortie) {
    constexpr size_t kTroncon = 128;  // segments per stretch
    if (chemin.size() <= 2 * kTroncon) return Offset({chemin}, ClipperLib::etOpenRound, distance, tolArc, sortie);
    Paths tout;
    tout.push_back(Disque(chemin.front(), distance, tolArc));
    for (size_t a = 0; a + 1 < chemin.size(); a += kTroncon) {
        const size_t b = std::min(a + kTroncon, chemin.size() - 1);
        Paths morceau;
        if (!Veiller() || !Offset({Path(chemin.begin() + long(a), chemin.begin() + long(b) + 1)}, ClipperLib::etOpenButt, distance,
                    tolArc, morceau))
            return false;
        tout.insert(tout.end(), morceau.begin(), morceau.end());
        if (b + 1 < chemin.size()) tout.push_back(Disque(chemin[b], distance, tolArc));
    }
    return UnirParGroupes(tout, sortie);
}

std::vector<Morceau> Anneaux(const Paths& ps) {
    std::vector<Morceau> ms;
    ms.reserve(ps.size());
    for (const Path& p : ps) {
        Morceau m;
        m.pts.reserve(p.size() + 4);
        for (const IntPoint& q : p) m.pts.push_back(DeClipper(q));
        m.patte.assign(m.pts.size(), 0);
        ms.push_back(std::move(m));
    }
    return ms;
}

// Greedy cutting order of closed pieces [debut, fin): each next piece is the
// one with a vertex nearest to where the tool is, started at that vertex.
void OrdonnerAnneaux(std::vector<Morceau>& ms, size_t debut, size_t fin, P2 outil) {
    for (size_t k = debut; k < fin; ++k) {
        size_t bestM = k;
        int bestV = 0;
        double best = kInf;
        for (size_t j = k; j < fin; ++j)
            for (size_t v = 0; v < ms[j].pts.size(); ++v) {
                const double d2 = Norme2(ms[j].pts[v] - outil);
                if (d2 < best) best = d2, bestM = j, bestV = int(v);
            }
        std::swap(ms[k], ms[bestM]);
        Tourner(ms[k], bestV);
        outil = ms[k].pts.front();
    }
}

// Where along a-b (t in [0, 1]) the point a + t (b - a) lies nearer than
// `rayon` to the segment c-e: the open interval (t0, t1), false when there
// is none. The points that near a segment form a convex region (a band
// along it and a disc at each end), so they meet a line in one interval.
bool DansCapsule(P2 a, P2 b, P2 c, P2 e, double rayon, double& t0, double& t1) {
    const P2 u = b - a;
    double lo = kInf, hi = -kInf;
    auto disque = [&](P2 o) {
        const P2 w = a - o;
        const double A = Norme2(u), B = Dot(u, w), C = Norme2(w) - rayon * rayon;
        if (A == 0) {
            if (C < 0) lo = std::min(lo, 0.0), hi = std::max(hi, 1.0);
            return;
        }
        const double disc = B * B - A * C;
        if (disc <= 0) return;
        const double rd = std::sqrt(disc);
        lo = std::min(lo, (-B - rd) / A), hi = std::max(hi, (-B + rd) / A);
    };
    disque(c);
    disque(e);
    const P2 w = e - c;
    const double l = std::sqrt(Norme2(w));
    if (l > 0) {
        // The band: 0 < x < l and |y| < rayon in the frame of c-e, each a
        // half-line in t.
        const P2 x{w.x / l, w.y / l};
        const double x0 = Dot(a - c, x), dx = Dot(u, x), y0 = Cross(x, a - c), dy = Cross(x, u);
        double b0 = -kInf, b1 = kInf;
        auto borne = [&](double v0, double dv, double min, double max) {  // min < v0 + t dv < max
            if (dv == 0) {
                if (!(v0 > min && v0 < max)) b0 = kInf;
                return;
            }
            double s0 = (min - v0) / dv, s1 = (max - v0) / dv;
            if (s0 > s1) std::swap(s0, s1);
            b0 = std::max(b0, s0), b1 = std::min(b1, s1);
        };
        borne(x0, dx, 0, l);
        borne(y0, dy, -rayon, rayon);
        if (b0 < b1) lo = std::min(lo, b0), hi = std::max(hi, b1);
    }
    t0 = std::max(lo, 0.0), t1 = std::min(hi, 1.0);
    return t0 < t1;
}

// The one-sided offset of an open path: the offset of each segment on the
// chosen side, and the arc around each vertex where the path turns away from
// that side (or straight back), each cut where it comes nearer than the
// distance to any drawn line, the path's own ends included; what is left is
// chained in the path's order and direction, a new piece wherever something
// was cut away. The ends are square: nothing goes round them. Every point of
// the chosen side where the tool has room thus gets its path, and no path
// comes nearer to a line than the distance.
std::vector<Morceau> CoteOuvert(const std::vector<P2>& chemin, double distance, double tolArc) {
    constexpr double kCorde = 1e-4;  // mm: an arc whose chord lies no deeper is drawn as that chord
    // A line drawn back over itself is straight only to the points' own
    // precision (single, a couple of units of their last digit): an offset
    // that near the distance from another line keeps its path. Two ends
    // this close, or a thousandth of a millimetre, are one point of a piece.
    double echelle = 0;
    for (const P2& p : chemin) echelle = std::max({echelle, std::fabs(p.x), std::fabs(p.y)});
    const double marge = std::max(1e-6, 2.5e-7 * echelle);
    const double kJoint = std::max(kAccroche, 20 * marge);
    const double r = std::fabs(distance);
    const double sens = distance > 0 ? 1.0 : -1.0;  // left of travel, or right
    const size_t nseg = chemin.size() - 1;
    std::vector<P2> dir(nseg), nrm(nseg);
    for (size_t i = 0; i < nseg; ++i) {
        const P2 d = chemin[i + 1] - chemin[i];
        dir[i] = (1.0 / std::sqrt(Norme2(d))) * d;
        nrm[i] = sens * P2{-dir[i].y, dir[i].x};
    }
    // Where the path turns towards the side, the offsets of the two segments
    // cross: each ends there.
    std::vector<double> debut(nseg, 0.0), fin(nseg, 1.0);
    for (size_t i = 0; i + 1 < nseg; ++i) {
        if (Cross(dir[i], dir[i + 1]) * sens <= 0) continue;
        const P2 a = chemin[i] + r * nrm[i], u = chemin[i + 1] - chemin[i];
        const P2 b = chemin[i + 1] + r * nrm[i + 1], w = chemin[i + 2] - chemin[i + 1];
        const double den = Cross(u, w);
        if (den == 0) continue;
        const double t = Cross(b - a, w) / den, s = Cross(b - a, u) / den;
        if (t > debut[i] && t <= 1.0 && s >= 0.0 && s < 1.0) fin[i] = t, debut[i + 1] = s;
    }

    const IndexSegments index(chemin);
    std::vector<Morceau> res;
    Morceau cour;
    cour.ferme = false;
    double longueur = 0;
    auto terminer = [&]() {
        if (cour.pts.size() >= 2 && longueur >= kAccroche) {
            // Round the inside of a loop the piece ends where it started.
            if (cour.pts.size() > 3 && Norme2(cour.pts.back() - cour.pts.front()) <= kJoint * kJoint)
                cour.pts.pop_back(), cour.ferme = true;
            cour.patte.assign(cour.pts.size(), 0);
            res.push_back(std::move(cour));
        }
        cour = Morceau{};
        cour.ferme = false;
        longueur = 0;
    };
    // Appends a stretch from p; a new piece when p is not where the last ended.
    auto suivre = [&](P2 p, const std::vector<P2>& suite) {
        if (!cour.pts.empty() && Norme2(p - cour.pts.back()) > kJoint * kJoint) terminer();
        if (cour.pts.empty()) cour.pts.push_back(p);
        for (const P2& q : suite)
            if (Norme2(q - cour.pts.back()) > 0) {
                longueur += std::sqrt(Norme2(q - cour.pts.back()));
                cour.pts.push_back(q);
            }
    };

    // The offset of segment i, less what lies nearer than the distance
    // (less the margin, so that an offset lying at the distance from another
    // line, where a line is drawn twice, is kept).
    std::vector<int> voisins;
    std::vector<std::pair<double, double>> coupes;
    auto ligne = [&](size_t i) {
        const P2 u = chemin[i + 1] - chemin[i], o = chemin[i] + r * nrm[i];
        const P2 a = o + debut[i] * u, b = o + fin[i] * u;
        if (!(Norme2(b - a) > 0)) return;
        const double rayon = r - marge;
        index.Voisins(a, b, rayon, voisins);
        coupes.clear();
        for (int sg : voisins) {
            double t0, t1;
            if (size_t(sg) != i && DansCapsule(a, b, chemin[size_t(sg)], chemin[size_t(sg) + 1], rayon, t0, t1))
                coupes.push_back({t0, t1});
        }
        std::sort(coupes.begin(), coupes.end());
        double t = 0;
        size_t c = 0;
        while (t < 1.0) {
            while (c < coupes.size() && coupes[c].first <= t) t = std::max(t, coupes[c++].second);
            if (t >= 1.0) break;
            const double t1 = c < coupes.size() ? coupes[c].first : 1.0;
            suivre(a + t * (b - a), {a + t1 * (b - a)});
            t = t1;
        }
    };

    // The arc round vertex i + 1 from one segment's normal to the next,
    // turning against the side (clockwise on the left), through `angle`.
    // Its points lie exactly at the distance from the vertex, so they are
    // measured on the circle itself, strictly: a line that ends at that
    // vertex too (within the margin), or runs through it, leaves the arc
    // where it touches it only. What is kept is drawn round the circle, each side touching it,
    // each corner at most the tolerance outside, so that the path never
    // comes nearer than the distance.
    const double tol = ProfondeurCorde(tolArc);
    const double pasArc = r <= tol ? M_PI / 2 : 2.0 * std::acos(r / (r + tol));
    auto arc = [&](size_t i, double angle) {
        const P2 v = chemin[i + 1];
        auto point = [&](double u, double rayon) {
            const double b = -sens * u;
            return v + rayon * P2{nrm[i].x * std::cos(b) - nrm[i].y * std::sin(b),
                                  nrm[i].x * std::sin(b) + nrm[i].y * std::cos(b)};
        };
        index.Voisins(v, v, 2 * r, voisins);
        // A segment 2r or further from the vertex lies r or further from
        // every point of the arc: it can take none of it. Most arcs, on a
        // long path, have no other segment that near and are drawn whole
        // without sampling.
        voisins.erase(std::remove_if(voisins.begin(), voisins.end(),
                              [&](int sg) {
                                  double t;
                                  return size_t(sg) == i || size_t(sg) == i + 1 ||
                                         ProjeteSegment(v, chemin[size_t(sg)], chemin[size_t(sg) + 1], t) >= 4 * r * r;
                              }),
                voisins.end());
        auto libre = [&](double u) {
            const P2 q = point(u, r);
            for (int sg : voisins) {
                const P2 c = chemin[size_t(sg)], e = chemin[size_t(sg) + 1];
                const P2 w = e - c;
                const double l2 = Norme2(w), x = Dot(q - c, w), y = Cross(w, q - c);
                if (x > 0 && x < l2 && y * y < r * r * l2) return false;
                if (Norme2(c - v) > marge * marge && Norme2(q - c) < r * r) return false;
                if (Norme2(e - v) > marge * marge && Norme2(q - e) < r * r) return false;
            }
            return true;
        };
        auto frontiere = [&](double dedans, double dehors) {  // the last free angle between the two
            for (int k = 0; k < 50; ++k) {
                const double m = 0.5 * (dedans + dehors);
                (libre(m) ? dedans : dehors) = m;
            }
            return dedans;
        };
        auto tracer = [&](double u0, double u1) {
            if (!(u1 > u0)) return;
            if (r * (1.0 - std::cos((u1 - u0) / 2)) <= kCorde) {  // the chord itself, on a finely divided curve
                suivre(point(u0, r), {point(u1, r)});
                return;
            }
            const int k = std::max(1, int(std::ceil((u1 - u0) / pasArc)));
            const double h = (u1 - u0) / k, coin = r / std::cos(h / 2);
            std::vector<P2> suite;
            for (int j = 0; j < k; ++j) suite.push_back(point(u0 + (j + 0.5) * h, coin));
            suite.push_back(point(u1, r));
            suivre(point(u0, r), suite);
        };
        if (voisins.empty()) {
            tracer(0, angle);
            return;
        }
        // Sampled finer than the arc is drawn (and every 0.01 mm at least),
        // the bounds of what is free found between the samples.
        const int m = std::max(4 * int(std::ceil(angle / pasArc)), int(std::ceil(angle * r / 0.01))) + 1;
        double prec = 0;
        bool precLibre = libre(0);
        double debutLibre = 0;
        for (int j = 1; j <= m; ++j) {
            const double u = angle * j / m;
            const bool l = libre(u);
            if (l && !precLibre) debutLibre = frontiere(u, prec);
            if (!l && precLibre) tracer(debutLibre, frontiere(prec, u));
            prec = u, precLibre = l;
        }
        if (precLibre) tracer(debutLibre, angle);
    };

    for (size_t i = 0; i < nseg; ++i) {
        ligne(i);
        if (i + 1 == nseg) break;
        const double c = Cross(dir[i], dir[i + 1]) * sens, d = Dot(dir[i], dir[i + 1]);
        if (c > 0 || (c == 0 && d > 0)) continue;
        arc(i, c == 0 ? M_PI : std::atan2(-c, d));  // a U-turn goes round the tip
    }
    terminer();
    return res;
}

// ---- Contours that cross themselves ----
//
// The sign of the area of a contour that crosses itself (a bowtie, a loop
// drawn over itself) tells nothing of which side of each part is out: the
// contour is taken as the region it encloses under the non-zero rule. Its
// outward offset is what lies at the distance or more from that region and
// from every drawn line; its inward offset is what of the region lies at the
// distance or more from every drawn line, inner crossings included, so that
// the tool never cuts into a neighbouring lobe.

int Signe(__int128 v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

int Orientation3(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    return Signe(__int128(b.X - a.X) * (c.Y - a.Y) - __int128(b.Y - a.Y) * (c.X - a.X));
}

// c, collinear with a-b, lies on the segment a-b.
bool SurSegment(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    return std::min(a.X, b.X) <= c.X && c.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= c.Y &&
           c.Y <= std::max(a.Y, b.Y);
}

bool SegmentsSeTouchent(const IntPoint& p1, const IntPoint& p2, const IntPoint& q1, const IntPoint& q2) {
    const int o1 = Orientation3(p1, p2, q1), o2 = Orientation3(p1, p2, q2);
    const int o3 = Orientation3(q1, q2, p1), o4 = Orientation3(q1, q2, p2);
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;
    return (o1 == 0 && SurSegment(p1, p2, q1)) || (o2 == 0 && SurSegment(p1, p2, q2)) ||
           (o3 == 0 && SurSegment(q1, q2, p1)) || (o4 == 0 && SurSegment(q1, q2, p2));
}

// Two segments i and j of a ring meet other than at the one vertex that
// neighbours share: neighbours meet elsewhere only when the path turns
// straight back over itself.
bool SeRencontrent(const Path& a, size_t i, size_t j) {
    const size_t n = a.size();
    const IntPoint &p1 = a[i], &p2 = a[(i + 1) % n], &q1 = a[j], &q2 = a[(j + 1) % n];
    if ((i + 1) % n == j || (j + 1) % n == i) {
        const IntPoint& o = (i + 1) % n == j ? p1 : q1;  // the ends away from the shared vertex
        const IntPoint& e = (i + 1) % n == j ? q2 : p2;
        const IntPoint& m = (i + 1) % n == j ? p2 : q2;
        return Orientation3(o, m, e) == 0 && __int128(m.X - o.X) * (e.X - m.X) + __int128(m.Y - o.Y) * (e.Y - m.Y) < 0;
    }
    return SegmentsSeTouchent(p1, p2, q1, q2);
}

enum class Rencontre { Non, Oui, Inconnu };

// A sweep along Y for a place where a ring (without repeated vertices) meets
// itself. Unknown when too many segments overlap in Y to look cheaply.
Rencontre BalayageY(const Path& a) {
    const size_t n = a.size();
    struct Seg {
        cInt y0, y1, x0, x1;
        size_t i;
    };
    std::vector<Seg> segs(n);
    for (size_t i = 0; i < n; ++i) {
        const IntPoint &p = a[i], &q = a[(i + 1) % n];
        segs[i] = {std::min(p.Y, q.Y), std::max(p.Y, q.Y), std::min(p.X, q.X), std::max(p.X, q.X), i};
    }
    std::sort(segs.begin(), segs.end(), [](const Seg& s, const Seg& t) { return s.y0 < t.y0; });
    std::vector<const Seg*> actifs;
    size_t budget = 64 * n + 1024;
    for (const Seg& s : segs) {
        actifs.erase(std::remove_if(actifs.begin(), actifs.end(), [&](const Seg* t) { return t->y1 < s.y0; }),
                     actifs.end());
        for (const Seg* t : actifs) {
            if (--budget == 0) return Rencontre::Inconnu;
            if (t->x1 < s.x0 || s.x1 < t->x0) continue;
            if (SeRencontrent(a, t->i, s.i)) return Rencontre::Oui;
        }
        actifs.push_back(&s);
    }
    return Rencontre::Non;
}

// The same question on a grid: each segment is entered in the cells around
// the points sampled along it (every point of the segment lies in one of
// them), so two segments that meet share a cell.
bool GrilleSeRencontre(const Path& a) {
    const size_t n = a.size();
    cInt x0 = a[0].X, x1 = a[0].X, y0 = a[0].Y, y1 = a[0].Y;
    double longueur = 0;
    for (size_t i = 0; i < n; ++i) {
        x0 = std::min(x0, a[i].X), x1 = std::max(x1, a[i].X), y0 = std::min(y0, a[i].Y), y1 = std::max(y1, a[i].Y);
        longueur += std::hypot(double(a[(i + 1) % n].X - a[i].X), double(a[(i + 1) % n].Y - a[i].Y));
    }
    const double w = double(x1 - x0), h = double(y1 - y0);
    const double cellule = std::max({longueur / double(n), std::sqrt(w * h / (4.0 * double(n))), 1.0});
    const int nx = int(w / cellule) + 1, ny = int(h / cellule) + 1;
    std::vector<std::vector<uint32_t>> cases(size_t(nx) * size_t(ny));
    for (size_t s = 0; s < n; ++s) {
        const IntPoint &p = a[s], &q = a[(s + 1) % n];
        const double l = std::hypot(double(q.X - p.X), double(q.Y - p.Y));
        const int pas = int(l / (cellule * 0.5)) + 1;
        int di = -1, dj = -1;
        for (int k = 0; k <= pas; ++k) {
            const double t = double(k) / pas;
            const int ci = int((double(p.X - x0) + t * double(q.X - p.X)) / cellule);
            const int cj = int((double(p.Y - y0) + t * double(q.Y - p.Y)) / cellule);
            if (ci == di && cj == dj) continue;
            di = ci, dj = cj;
            for (int j = std::max(cj - 1, 0); j <= std::min(cj + 1, ny - 1); ++j)
                for (int i = std::max(ci - 1, 0); i <= std::min(ci + 1, nx - 1); ++i) {
                    auto& c = cases[size_t(j) * size_t(nx) + size_t(i)];
                    if (c.empty() || c.back() != s) c.push_back(uint32_t(s));
                }
        }
    }
    for (const auto& c : cases)
        for (size_t u = 0; u < c.size(); ++u)
            for (size_t w2 = u + 1; w2 < c.size(); ++w2)
                if (c[u] != c[w2] && SeRencontrent(a, c[u], c[w2])) return true;
    return false;
}

// True when a ring (without repeated vertices) meets itself anywhere other
// than at the vertex two neighbouring segments share: it crosses or touches
// itself, runs over itself, or turns straight back (a spur).
bool SeCroise(const Path& a) {
    if (a.size() < 3) return true;
    switch (BalayageY(a)) {
        case Rencontre::Non: return false;
        case Rencontre::Oui: return true;
        case Rencontre::Inconnu: break;
    }
    return GrilleSeRencontre(a);
}

// Offset of a self-crossing contour: the band of half-width |distance|
// around the drawn lines, added to the region outwards (a positive
// distance), taken from it inwards. The lines that enclose nothing (a spur,
// a line drawn back over itself) are kept clear of as the others are.
bool PasseCroise(const Paths& region, const Path& boucle, double distance, double tolArc, Paths& sortie) {
    Paths bande;
    if (!OutlineBoucle(boucle, std::fabs(distance), tolArc, bande)) return false;
    try {
        ClipperLib::Clipper c;
        c.AddPaths(region, ClipperLib::ptSubject, true);
        c.AddPaths(bande, ClipperLib::ptClip, true);
        c.Execute(distance > 0 ? ClipperLib::ctUnion : ClipperLib::ctDifference, sortie, ClipperLib::pftNonZero,
                  ClipperLib::pftNonZero);
    } catch (...) {
        return false;
    }
    RetirerPlats(sortie);
    return true;
}

// The points of a pass below which a thread would cost more than its share
// of the checks (each a search of a grid of segments).
constexpr size_t kPointsParFil = 4096;

// True when no segment of the pieces comes nearer to the drawn lines than
// the distance less the tolerance. Two segments that do not meet are
// nearest at an end of one of them: the path's vertices are measured to the
// lines, the lines' vertices to the path, and any meeting fails.
bool AssezLoin(const std::vector<Morceau>& ms, size_t debut, size_t fin, const IndexSegments& index,
               const std::vector<P2>& boucle, double distance, double tolArc) {
    const double mini = std::max(distance - tolArc - 2.0 / kEchelle, 0.0);
    std::vector<P2> chemin;
    std::vector<char> absent;
    for (size_t k = debut; k < fin; ++k) {
        const auto& pts = ms[k].pts;
        if (pts.empty()) continue;
        if (!chemin.empty()) absent.resize(chemin.size(), 0), absent.back() = 1;  // from one piece to the next
        chemin.insert(chemin.end(), pts.begin(), pts.end());
        if (ms[k].ferme) chemin.push_back(pts.front());
    }
    // Each test only reads the indexes: a long pass is shared between a few
    // threads, and fails when any of them finds a point too near.
    const auto unPres = [mini](const std::vector<P2>& points, const IndexSegments& lignes) {
        return Tranches::ParTranches(
            points.size(),
            [&](size_t de, size_t a) {
                for (size_t i = de; i < a; ++i)
                    if (lignes.PlusPresQue(points[i], mini)) return true;
                return false;
            },
            kPointsParFil);
    };
    if (unPres(chemin, index)) return false;
    if (chemin.size() < 2) return true;
    absent.resize(chemin.size() - 1, 0);
    const IndexSegments indexChemin(chemin, absent);
    if (unPres(boucle, indexChemin)) return false;
    return !Tranches::ParTranches(
        chemin.size() - 1,
        [&](size_t de, size_t a) {
            for (size_t s = de; s < a; ++s)
                if (!absent[s] && index.Coupe(chemin[s], chemin[s + 1])) return true;
            return false;
        },
        kPointsParFil);
}

// How far a closed piece runs the way the drawn lines next to it run: a
// vote of its segments weighted by their lengths, negative when it runs
// against them. The segments' shares are found by a few threads on a long
// piece and added up in their order, so the sum is that of one thread.
double Sens(const Morceau& m, const IndexSegments& index, double distance) {
    const size_t n = m.pts.size();
    std::vector<double> parts(n);
    Tranches::ParTranches(
        n,
        [&](size_t de, size_t a) {
            for (size_t i = de; i < a; ++i) {
                const P2 p = m.pts[i], q = m.pts[(i + 1) % n];
                parts[i] = Dot(q - p, index.Direction(0.5 * (p + q), distance * 1.5 + 1e-3));
            }
            return false;
        },
        kPointsParFil);
    double vote = 0;
    for (const double v : parts) vote += v;
    return vote;
}

// The closed pieces [debut, fin) as one polyline, each with its closing
// point; the segments from one piece to the next are marked absent.
void Enchainer(const std::vector<Morceau>& ms, size_t debut, size_t fin, std::vector<P2>& chemin,
               std::vector<char>& absent) {
    chemin.clear();
    absent.clear();
    for (size_t k = debut; k < fin; ++k) {
        if (ms[k].pts.empty()) continue;
        if (!chemin.empty()) absent.resize(chemin.size(), 0), absent.back() = 1;
        chemin.insert(chemin.end(), ms[k].pts.begin(), ms[k].pts.end());
        chemin.push_back(ms[k].pts.front());
    }
    absent.resize(chemin.size() > 1 ? chemin.size() - 1 : 0, 0);
}

// A further pass of a pocket [debut, fin) lies inside the region of the
// pass before it [debPrec, finPrec), whose rings are as Clipper gives them
// (the region on the left of each): no segment of the one meets the other,
// and a vertex of each ring winds inside. The region of a pass holds no
// drawn line and lies farther from them than the pass itself, which was
// checked against them; so every pass is known to keep clear of the lines
// at a cost that does not grow with its depth.
bool DansLaPrecedente(const std::vector<Morceau>& ms, size_t debPrec, size_t finPrec, size_t debut, size_t fin) {
    std::vector<P2> prec;
    std::vector<char> absent;
    Enchainer(ms, debPrec, finPrec, prec, absent);
    if (prec.size() < 2) return debut == fin;
    const IndexSegments index(prec, absent);
    struct Boite {
        double x0, y0, x1, y1;
        size_t debut, fin;  // its segments in prec
    };
    std::vector<Boite> boites;
    for (size_t s = 0; s + 1 < prec.size();) {
        Boite b{kInf, kInf, -kInf, -kInf, s, s};
        while (b.fin + 1 < prec.size() && !absent[b.fin]) {
            const P2 p = prec[b.fin];
            b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y), b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
            ++b.fin;
        }
        boites.push_back(b);
        s = b.fin + 1;
    }
    for (size_t k = debut; k < fin; ++k) {
        const auto& pts = ms[k].pts;
        const size_t n = pts.size();
        if (n == 0) continue;
        if (!Veiller()) return false;
        for (size_t i = 0; i < n; ++i)
            if (index.Coupe(pts[i], pts[(i + 1) % n])) return false;
        const P2 p = pts.front();
        int tours = 0;
        for (const Boite& b : boites) {
            if (p.x < b.x0 || p.x > b.x1 || p.y < b.y0 || p.y > b.y1) continue;
            for (size_t s = b.debut; s < b.fin; ++s) {
                const P2 a = prec[s], c = prec[s + 1];
                if (a.y <= p.y) {
                    if (c.y > p.y && Cross(c - a, p - a) > 0) ++tours;
                } else if (c.y <= p.y && Cross(c - a, p - a) < 0) {
                    --tours;
                }
            }
        }
        if (tours <= 0) return false;
    }
    return true;
}

double Longueur(const Morceau& m) {
    double l = 0;
    const size_t n = m.pts.size();
    for (size_t i = 0; i < n; ++i) l += std::sqrt(Norme2(m.pts[(i + 1) % n] - m.pts[i]));
    return l;
}

bool PointValide(const PointTrace& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

}  // namespace

int32_t DecalSequence(std::vector<PointTrace>& points, float tolerance, float distance, int32_t mode, bool poche) {
    const size_t n = points.size();
    if (n == 0 || !std::isfinite(distance)) return 0;
    if (!std::all_of(points.begin(), points.end(), PointValide)) return 0;
    if (distance == 0.0f) return int32_t(n);
    if (n < 2) return 0;
    // 100 % or more would give passes a step of 0 (or backwards).
    if (poche && mode >= 100) return 0;
    if (!Veiller()) return 0;

    const double tolArc = std::max(std::isfinite(tolerance) && tolerance > 0 ? double(tolerance) : 0.01, 1.0 / kEchelle);
    const double d = distance;
    const bool ferme = points.front().X == points.back().X && points.front().Y == points.back().Y;

    // Vertices without repeats (and, for a closed contour, without the
    // closing copy); the tabs as input positions.
    std::vector<P2> v;
    v.reserve(n);
    std::vector<size_t> sommetDe(n, 0);  // input index -> vertex index
    IntPoint derniere;
    for (size_t i = 0; i < n; ++i) {
        const P2 p{points[i].X, points[i].Y};
        const IntPoint q = VersClipper(p);
        if (v.empty() || !(q == derniere)) v.push_back(p), derniere = q;
        sommetDe[i] = v.size() - 1;
    }
    if (ferme && v.size() > 1 && VersClipper(v.back()) == VersClipper(v.front())) {
        v.pop_back();
        for (auto& s : sommetDe)
            if (s == v.size()) s = 0;
    }
    // Clipper sweeps along Y: its cost grows with the number of edges that a
    // horizontal line crosses, so a path longer in X than in Y is worked on
    // turned a quarter turn (exactly, and keeping orientations), then turned back.
    double x0 = kInf, x1 = -kInf, y0 = kInf, y1 = -kInf;
    for (const P2& p : v) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    const bool tourne = x1 - x0 > y1 - y0;
    if (tourne)
        for (P2& p : v) p = {-p.y, p.x};

    std::vector<size_t> pattes;
    for (size_t i = 0; i < n; ++i)
        if (points[i].CodePoint == CODE_PC && !(ferme && i == n - 1)) pattes.push_back(i);

    const double aire = ferme ? AireDouble(v) : 0.0;
    const bool direct = aire >= 0;  // the input runs anticlockwise (or has no area)
    std::vector<Morceau> ms;
    size_t nbPremier = 0;  // pieces of the first pass (they get the start and the tabs)
    auto image = [&](size_t sommet, double dist) {
        // Closed: outward normal; open: left normal. The distance's sign does the rest.
        const P2 nrm = NormaleSommet(v, ferme, sommet, ferme ? !direct : true);
        return v[sommet] + dist * nrm;
    };
    const double distImage = (poche && ferme) ? -std::fabs(d) : d;
    std::vector<size_t> bornes;  // end of each further pocket pass in ms
    bool croise = false;         // a closed contour that crosses itself
    std::vector<P2> boucle;      // its drawn lines, closed, and their index
    std::unique_ptr<IndexSegments> indexBoucle;
    std::vector<double> distances;  // of each piece from the contour
    double pas = 0;                 // between the passes of a pocket

    if (!ferme) {
        if (v.size() < 2) return 0;
        ms = CoteOuvert(v, d, tolArc);
        nbPremier = ms.size();
        // As a self-crossing contour's, the path is measured against every
        // drawn line, the path's ends included.
        if (!AssezLoin(ms, 0, ms.size(), IndexSegments(v), v, std::fabs(d), tolArc)) return 0;
    } else if (v.size() < 3) {
        // A closed contour without area: only an outward offset exists, the
        // outline around it.
        if (d < 0 || poche) return 0;
        Path chemin;
        for (const P2& p : v) chemin.push_back(VersClipper(p));
        Paths contour;
        if (!Offset({chemin}, ClipperLib::etOpenRound, d, tolArc, contour)) return 0;
        ms = Anneaux(contour);
        nbPremier = ms.size();
    } else {
        Path anneau;
        anneau.reserve(v.size());
        for (const P2& p : v) anneau.push_back(VersClipper(p));
        Paths region;
        croise = SeCroise(anneau);
        if (croise && !UnirArretable({anneau}, ClipperLib::pftNonZero, region)) return 0;  // the region it encloses
        if (!Veiller()) return 0;
        if (croise) {
            boucle = v;
            boucle.push_back(v.front());
            indexBoucle = std::make_unique<IndexSegments>(boucle);
            anneau.push_back(anneau.front());
        }
        // A self-crossing contour's passes are checked against every drawn
        // line.
        // A further pass of a pocket is checked against the pass before it.
        auto garder = [&](const Paths& sortie, double dist, size_t debPrec = 0, size_t finPrec = 0) {
            const size_t avant = ms.size();
            auto suite = Anneaux(sortie);
            for (auto& m : suite) ms.push_back(std::move(m));
            distances.resize(ms.size(), dist);
            if (!croise) return true;
            if (finPrec > debPrec) return DansLaPrecedente(ms, debPrec, finPrec, avant, ms.size());
            return AssezLoin(ms, avant, ms.size(), *indexBoucle, boucle, dist, tolArc);
        };
        // A pocket's passes always go inwards; the first one leaves the tool
        // on the contour, each further one a step further in.
        const double r = std::fabs(d);
        const double d1 = poche ? -r : d;
        Paths sortie;
        const bool ok = croise ? PasseCroise(region, anneau, d1, tolArc, sortie)
                               : Offset({anneau}, ClipperLib::etClosedPolygon, d1, tolArc, sortie);
        if (!ok || !Veiller() || !garder(sortie, r) || !Veiller()) return 0;
        nbPremier = ms.size();
        if (poche) {
            // Each pass is the previous one moved in by the step: what lies
            // a step inside what lies at a distance inside the contour lies
            // at the sum of both. Offsetting the contour itself costs more
            // with every pass, Clipper's work growing with the distance
            // against the length of the segments.
            pas = 2.0 * r * (100 - mode) / 100.0;
            // Where a pass turns around a vertex of the one before, the
            // depth of its chords adds to what that one already lacked:
            // half the tolerance each keeps the sum within it.
            const double tolPasse = tolArc / 2;
            // A step longer than the radius can leave a ridge between two
            // passes, or a post inside the last one: what lies further than
            // the radius (and half the tolerance) from both passes of a
            // layer gets a last pass of its own. A step within the radius
            // leaves nothing.
            const double portee = r + tolPasse;
            Paths reste;
            size_t debPrec = 0;
            for (int k = 1; !sortie.empty(); ++k) {
                if (k > kPassesMax || !Veiller()) return 0;
                Paths suivante;
                if (!RetraitAnneaux(sortie, pas, tolPasse, suivante)) return 0;
                if (pas > portee && !ResteCouche(sortie, suivante, portee, tolPasse, reste)) return 0;
                sortie.swap(suivante);
                const size_t finPrec = ms.size();
                if (!garder(sortie, r + k * pas, debPrec, finPrec)) return 0;
                debPrec = finPrec;
                if (!sortie.empty()) bornes.push_back(ms.size());
            }
            if (!reste.empty()) {
                if (!garder(reste, r)) return 0;
                bornes.push_back(ms.size());
            }
        }
    }
    if (ms.empty() || nbPremier == 0) return 0;

    // Where a point of the contour falls on the first pass. A self-crossing
    // contour has no one outward side: of the two points at the distance
    // across the contour, the one nearer to the path is taken.
    auto projection = [&](size_t sommet) {
        if (!croise) return PlusProcheMorceaux(ms, nbPremier, image(sommet, distImage));
        const P2 nrm = std::fabs(distImage) * NormaleSommet(v, true, sommet, true);
        const Projection a = PlusProcheMorceaux(ms, nbPremier, v[sommet] + nrm);
        const Projection b = PlusProcheMorceaux(ms, nbPremier, v[sommet] - nrm);
        return a.d2 <= b.d2 ? a : b;
    };

    if (ferme && croise) {
        // Each piece runs the way the drawn lines beside it run, the one
        // that starts the path as well: the direction of the contour at its
        // first point only settles a piece that has lines beside it running
        // both ways in equal length.
        const Projection pr = projection(sommetDe[0]);
        if (pr.morceau < 0) return 0;
        Morceau& m0 = ms[size_t(pr.morceau)];
        Tourner(m0, InsererSommet(m0, pr));
        // A further pass of a pocket runs the way the pass before it runs
        // beside it: every ring as Clipper gives it runs with the rings of
        // the pass before it next to it, so it is turned round exactly when
        // they were, by their vote at a few of its vertices. That looks no
        // further than a step, whatever the depth.
        std::vector<char> inverse(ms.size(), 0);  // turned round against Clipper's way
        std::vector<P2> prec;
        std::vector<char> absent;
        std::vector<size_t> morceauDe;  // piece of each segment of prec
        std::unique_ptr<IndexSegments> indexPrec;
        size_t debPasse = 0, finPasse = nbPremier;
        auto borne = bornes.begin();
        for (size_t k = 0; k < ms.size(); ++k) {
            if (!Veiller()) return 0;
            if (k == finPasse) {
                Enchainer(ms, debPasse, finPasse, prec, absent);
                morceauDe.clear();
                for (size_t j = debPasse; j < finPasse; ++j)
                    if (!ms[j].pts.empty()) morceauDe.insert(morceauDe.end(), ms[j].pts.size() + 1, j);
                indexPrec = std::make_unique<IndexSegments>(prec, absent);
                debPasse = finPasse;
                finPasse = borne != bornes.end() ? *borne++ : ms.size();
            }
            if (indexPrec) {
                const auto& pts = ms[k].pts;
                constexpr size_t kEchantillons = 16;
                int vote = 0, voisins = 0;
                for (size_t e = 0; e < kEchantillons && e < pts.size(); ++e) {
                    int seg;
                    double t;
                    indexPrec->PlusProche(pts[e * pts.size() / std::min(kEchantillons, pts.size())], 1.5 * pas + 1e-3,
                                          seg, t);
                    if (seg >= 0) vote += inverse[morceauDe[size_t(seg)]] ? 1 : -1, ++voisins;
                }
                if (vote > 0) InverserFerme(ms[k]), inverse[k] = 1;
                // A clearing pass of what the passes left can lie away from
                // the pass before it: the drawn lines settle it then.
                if (voisins > 0) continue;
            }
            const double sens = Sens(ms[k], *indexBoucle, distances[k]);
            const bool egal = std::fabs(sens) <= 1e-9 * Longueur(ms[k]);  // the rounding of a symmetric vote
            if (!egal && sens < 0) InverserFerme(ms[k]), inverse[k] = 1;
            if (egal && int(k) == pr.morceau) {
                const size_t s0 = sommetDe[0], nv = v.size();
                const P2 tangente = v[(s0 + 1) % nv] - v[(s0 + nv - 1) % nv];
                if (Dot(m0.pts[1 % m0.pts.size()] - m0.pts.back(), tangente) < 0) InverserFerme(m0), inverse[k] = 1;
            }
        }
        std::swap(ms[0], ms[size_t(pr.morceau)]);
        OrdonnerAnneaux(ms, 1, nbPremier, ms[0].pts.front());
        size_t deb = nbPremier;
        for (size_t fin : bornes) {
            OrdonnerAnneaux(ms, deb, fin, ms[deb - 1].pts.front());
            deb = fin;
        }
    } else if (ferme) {
        // Clipper gives outer rings anticlockwise and holes clockwise; an
        // input that runs clockwise gets all of them the other way round.
        if (!direct)
            for (auto& m : ms) InverserFerme(m);
        const Projection pr = PlusProcheMorceaux(ms, nbPremier, image(sommetDe[0], distImage));
        if (pr.morceau < 0) return 0;
        Morceau& m0 = ms[size_t(pr.morceau)];
        Tourner(m0, InsererSommet(m0, pr));
        std::swap(ms[0], ms[size_t(pr.morceau)]);
        OrdonnerAnneaux(ms, 1, nbPremier, ms[0].pts.front());
        size_t deb = nbPremier;
        for (size_t fin : bornes) {
            OrdonnerAnneaux(ms, deb, fin, ms[deb - 1].pts.front());
            deb = fin;
        }
    }

    // Attachment tabs onto the first pass.
    for (size_t i : pattes) {
        const Projection pr = projection(sommetDe[i]);
        if (pr.morceau < 0) continue;
        Morceau& m = ms[size_t(pr.morceau)];
        m.patte[size_t(InsererSommet(m, pr))] = 1;
    }

    size_t total = 0;
    for (const auto& m : ms) total += m.pts.size() + (m.ferme ? 1 : 0);
    if (ms.size() > size_t(NbCodesOrdinaux())) return 0;
    std::vector<PointTrace> res;
    res.reserve(total);
    for (size_t k = 0; k < ms.size(); ++k) {
        Code2 code;
        CodeOrdinal(int32_t(k + 1), code);
        const Morceau& m = ms[k];
        for (size_t i = 0; i < m.pts.size(); ++i) {
            const P2 q = tourne ? P2{m.pts[i].y, -m.pts[i].x} : m.pts[i];
            res.push_back({float(q.x), float(q.y), m.patte[i] ? CODE_PC : CODE_PD, code});
        }
        if (m.ferme) res.push_back(res[res.size() - m.pts.size()]);
    }
    points.swap(res);
    return int32_t(points.size());
}

void DefinirVeilleDecalage(std::function<bool()> veille) { gVeille = std::move(veille); }

// ---- Piece codes ----

namespace {

struct Alphabet {
    std::vector<char16_t> tous, lettres;  // every usable character; those that are not digits
    Alphabet() {
        for (char16_t c = 0x21; c <= 0x7E; ++c)
            if (c != u',') tous.push_back(c);
        for (char16_t c = 0xA1; c <= 0xFF; ++c)
            if (c != 0xAD) tous.push_back(c);
        for (char16_t c : tous)
            if (c < u'0' || c > u'9') lettres.push_back(c);
    }
};

const Alphabet& LeAlphabet() {
    static const Alphabet a;
    return a;
}

}  // namespace

int32_t NbCodesOrdinaux() {
    const Alphabet& a = LeAlphabet();
    const int32_t t = int32_t(a.tous.size()), l = int32_t(a.lettres.size());
    return 99 + l * t + 10 * l;
}

bool CodeOrdinal(int32_t k, Code2& code) {
    if (k < 1 || k > NbCodesOrdinaux()) return false;
    if (k < 100) {
        code = Code2(char16_t(u'0' + k / 10), char16_t(u'0' + k % 10));
        return true;
    }
    const Alphabet& a = LeAlphabet();
    const int32_t t = int32_t(a.tous.size()), l = int32_t(a.lettres.size());
    int32_t m = k - 100;
    if (m < l * t) {
        code = Code2(a.lettres[size_t(m / t)], a.tous[size_t(m % t)]);
    } else {
        m -= l * t;
        code = Code2(char16_t(u'0' + m / l), a.lettres[size_t(m % l)]);
    }
    return true;
}

}  // namespace Mekadra
