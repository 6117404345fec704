#pragma once
// What the drawing readers share: the drawing being built (runs of points in
// mm, in double precision until the end), curve flattening, the sequence-code
// generator and the file mapping. Not part of the library's interface.
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QFile>

#include "platform/geometry/PointTrace.h"

namespace Mekadra::Interne {

// Chord tolerance of every flattened curve, mm: finer than any of the
// machines can cut, and no finer.
inline constexpr double TOLERANCE_CORDE = 0.01;
// Ends of separate DXF entities closer than this are joined, mm.
inline constexpr double TOLERANCE_JONCTION = 0.01;
// Coordinates beyond this (mm) are refused: 1000 km.
inline constexpr double LIMITE_COORD = 1e9;
// Points a drawing may hold before it is refused as too large.
inline constexpr size_t MAX_POINTS = 20'000'000;

struct P2 {
    double x = 0, y = 0;
};
// A point as the drawing keeps it: single precision, as the result will be,
// which halves the memory of a large drawing.
struct PF {
    float x = 0, y = 0;
    PF() = default;
    PF(P2 p) : x(float(p.x)), y(float(p.y)) {}
    operator P2() const { return {x, y}; }
};
inline bool proches(P2 a, P2 b, double tol) { return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol; }

// Affine map x' = a*x + c*y + e, y' = b*x + d*y + f (PostScript order).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    P2 operator()(P2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    P2 lineaire(P2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // this after o: (this ∘ o)(p) = this(o(p))
    Affine apres(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine echelle(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotation(double rad) {
        double c = std::cos(rad), s = std::sin(rad);
        return {c, s, -s, c, 0, 0};
    }
    // Largest stretch of the linear part, to size the segments of a curve
    // drawn through this map.
    double etirement() const;
    bool inversible() const { return std::abs(a * d - b * c) > 1e-300; }
    Affine inverse() const;
};

// The points of a drawing, in blocks of BLOC points: it grows without
// copying what it holds and touches no more memory than its points take (a
// drawing may hold tens of millions). The first block grows from a few
// points, so that a small drawing takes little.
class TableauPoints {
public:
    static constexpr unsigned BITS = 16;
    static constexpr size_t BLOC = size_t(1) << BITS;

    TableauPoints() = default;
    TableauPoints(const TableauPoints&) = delete;
    TableauPoints& operator=(const TableauPoints&) = delete;
    ~TableauPoints() {
        for (PF* b : blocs_) ::operator delete(b);
    }

    size_t size() const { return blocs_.empty() ? 0 : ((blocs_.size() - 1) << BITS) + size_t(fin_ - blocs_.back()); }
    PF& operator[](size_t i) { return blocs_[i >> BITS][i & (BLOC - 1)]; }
    const PF& operator[](size_t i) const { return blocs_[i >> BITS][i & (BLOC - 1)]; }
    // The last point; the table is not empty.
    const PF& back() const { return fin_[-1]; }
    void push_back(PF q) {
        if (fin_ == limite_) grandit();
        *fin_++ = q;
    }
    // Keeps the first n points.
    void tronque(size_t n);
    // f(p, n) on each stretch of points in one block, [de, a) in order.
    template <class F>
    void tranches(size_t de, size_t a, F&& f) const {
        while (de < a) {
            const size_t dans = de & (BLOC - 1), n = std::min(a - de, BLOC - dans);
            f(blocs_[de >> BITS] + dans, n);
            de += n;
        }
    }
    // The same stretches, the last first.
    template <class F>
    void tranchesArebours(size_t de, size_t a, F&& f) const {
        while (a > de) {
            const size_t dans = (a - 1) & (BLOC - 1), n = std::min(a - de, dans + 1);
            f(blocs_[(a - 1) >> BITS] + dans + 1 - n, n);
            a -= n;
        }
    }
    template <class F>
    void tranches(size_t de, size_t a, F&& f) {
        std::as_const(*this).tranches(de, a, [&](const PF* p, size_t n) { f(const_cast<PF*>(p), n); });
    }

private:
    void grandit();

    std::vector<PF*> blocs_;  // all full but the last, which is not empty
    PF* fin_ = nullptr;
    PF* limite_ = nullptr;
    size_t premier_ = 0;  // room of the first block
};

// The drawing being read: runs of points, each open or closed.
class Dessin {
public:
    struct Run {
        uint32_t debut = 0, n = 0;
        bool ferme = false;
        bool trou = false;  // a drill hole: two identical points, never merged
        bool brut = false;  // kept exactly as read: no joining, no closing
    };

    // Starts a run at p (ends any open run first).
    void commence(P2 p);
    // Adds a point to the run being built (skipping exact repeats). Inline:
    // curves give it tens of millions of points.
    void ajoute(P2 p) {
        if (!enCours_) {
            commence(p);
            return;
        }
        const PF q(p);
        const PF& d = pts_.back();
        if (d.x == q.x && d.y == q.y) return;
        pts_.push_back(q);
    }
    // Ends the run being built; `ferme` makes its last point its first.
    void termine(bool ferme = false);
    bool enCours() const { return enCours_; }
    P2 dernier() const { return pts_.back(); }
    // A drill hole or a DXF point: a run of two identical points.
    void trou(P2 p);
    // A run kept exactly as given, repeated points and single points included.
    void brut(const P2* p, size_t n);
    // Whole polygon as one run.
    void polygone(const std::vector<P2>& p, bool ferme);

    size_t nbPoints() const { return pts_.size(); }
    bool tropGrand() const { return pts_.size() > MAX_POINTS; }
    // Points the drawing can still take.
    size_t place() const { return pts_.size() < MAX_POINTS ? MAX_POINTS - pts_.size() : 0; }
    // Multiplies every point by s (unit conversion at the end).
    void echelle(double s);

    // Chains open runs whose ends meet (DXF entities), then fills `out` with
    // "PD" points and a new sequence code per run, and the bounds. Returns the
    // point count or a negative error number; `out` is untouched on error.
    int32_t versPoints(std::vector<PointTrace>& out, float& xmin, float& xmax, float& ymin, float& ymax,
                       bool chainer);
    // The contours versPoints found, also when there were too many.
    size_t nbContours() const { return contours_; }

private:
    TableauPoints pts_;
    // The run being built counts its points when it ends.
    std::vector<Run> runs_;
    bool enCours_ = false;
    size_t contours_ = 0;
};

// Flattening, each point handed to `point` (the first point of a Bézier
// curve is not given again: the caller already has it): every point lies on
// the curve, and the whole curve within the tolerance of the segments. Tolerances are in the
// units of the points given, and so is the coordinate limit that the
// flattening checks before it cuts anything: every reader gives the chord
// tolerance of its units (TOLERANCE_CORDE converted), and the limit is
// LIMITE_COORD converted the same way.
struct Sortie {
    virtual void point(P2 p) = 0;
    // Many points in a row, as a long curve gives them.
    virtual void points(const P2* p, size_t n) {
        for (size_t i = 0; i < n; ++i) point(p[i]);
    }
    // How many more points the output can take: a curve that needs far
    // more is refused before it is cut, and the cutting stops when it is 0.
    virtual size_t place() const { return SIZE_MAX; }
    virtual ~Sortie() = default;
};
// The coordinate limit in the units of a tolerance.
inline double limitePour(double tol) { return LIMITE_COORD * (tol / TOLERANCE_CORDE); }
// Segments for a sweep (radians) of a circle of radius r.
int segmentsArc(double rayon, double balayage, double tol);
// Whether the arc of centre c and radius r from angle a0 over `balayage`
// (radians), drawn through M, stays within the coordinate limit (in the
// units of tol): to be asked before it is cut into segments.
bool arcDansLimites(const Affine& M, P2 c, double r, double a0, double balayage, double tol);
// The flattenings return 0, ERR_HORS_LIMITES when a control point lies
// beyond the coordinate limit, or ERR_TROP_DE_POINTS when the output cannot
// take the points the curve needs.
// A curve refused for its coordinates gives its control points as they are,
// so that a caller that reads on still meets them in the drawing's check.
// Cubic Bézier from p0 (not given again) to p3.
int32_t bezier(Sortie& s, P2 p0, P2 p1, P2 p2, P2 p3, double tol);
// Rational or plain B-spline, control points already in the output space,
// weights (when given) positive. Gives every point including the first.
int32_t bspline(Sortie& s, int degre, const std::vector<double>& noeuds, const std::vector<P2>& ctrl,
                const std::vector<double>& poids, double tol);

// Sequence codes in their generation order " A" .. " Z", " a" .. " z", "AA",
// ..., the left character then running through the printable characters of
// Windows-1252. Returns false when none is left.
class Codes {
public:
    bool suivant(Code2& code);

private:
    int gauche_ = 0, droite_ = -1;
};
// Number of codes the generator can give.
int nbCodesMax();

// A whole file mapped in memory (or read, when it cannot be mapped).
class Source {
public:
    // 0 or ERR_OUVERTURE.
    int32_t ouvre(const QString& chemin);
    std::string_view texte() const { return vue_; }

private:
    QFile f_;
    QByteArray copie_;
    std::string_view vue_;
};

// Lines of a text in any of CR LF, LF, CR.
class Lignes {
public:
    explicit Lignes(std::string_view t) : p_(t.data()), fin_(t.data() + t.size()) {}
    bool suivante(std::string_view& l);
    size_t numero() const { return n_; }

private:
    const char* p_;
    const char* fin_;
    size_t n_ = 0;
};
std::string_view sansBlancs(std::string_view s);
// A decimal number with '.' (or ',' when virgule) taking the whole text.
bool nombre(std::string_view s, double& v, bool virgule = false);
std::string majuscules(std::string_view s);

// What the reader that failed adds to its error number for the user (the
// plotter command it cannot read), or empty; Mekadra::DetailErreur gives it.
extern thread_local std::string detailErreur;

// Readers: fill the drawing, return 0 or a negative error number.
int32_t lireDxf(std::string_view t, Dessin& d);
int32_t lireHpgl(std::string_view t, Dessin& d);
int32_t lirePercage(std::string_view t, Dessin& d);
int32_t lireEps(std::string_view t, Dessin& d);
int32_t lireDat(std::string_view t, Dessin& d);

// Writers. On failure *raison (when given) receives the system's error number (errno).
int32_t ecrireDat(const std::vector<PointTrace>& p, const QString& chemin, const QString& entete,
                  int* raison = nullptr);
int32_t ecrireDxf(const std::vector<PointTrace>& p, const QString& chemin, const QString& entete,
                  int* raison = nullptr);

}  // namespace Mekadra::Interne
