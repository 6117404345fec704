// The drawing being read, the chaining of separate pieces into contours, the
// sequence codes and the file helpers shared by the readers.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Tranches.h"
#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra::Interne {

// ---------------------------------------------------------------- Affine

double Affine::etirement() const {
    // Largest singular value of [[a c][b d]].
    double s1 = a * a + b * b + c * c + d * d;
    double det = a * d - b * c;
    double disc = std::sqrt(std::max(0.0, s1 * s1 / 4 - det * det));
    return std::sqrt(s1 / 2 + disc);
}

Affine Affine::inverse() const {
    double det = a * d - b * c;
    Affine r{d / det, -b / det, -c / det, a / det, 0, 0};
    r.e = -(r.a * e + r.c * f);
    r.f = -(r.b * e + r.d * f);
    return r;
}

// ---------------------------------------------------------------- Dessin

void TableauPoints::grandit() {
    if (blocs_.size() == 1 && premier_ < BLOC) {
        const size_t n = size_t(fin_ - blocs_[0]), cap = std::min(2 * premier_, BLOC);
        PF* b = static_cast<PF*>(::operator new(cap * sizeof(PF)));
        std::memcpy(b, blocs_[0], n * sizeof(PF));
        ::operator delete(blocs_[0]);
        blocs_[0] = b;
        premier_ = cap;
        fin_ = b + n;
        limite_ = b + cap;
        return;
    }
    const size_t cap = blocs_.empty() ? 256 : BLOC;
    blocs_.reserve(blocs_.size() + 1);
    PF* b = static_cast<PF*>(::operator new(cap * sizeof(PF)));
    blocs_.push_back(b);
    if (blocs_.size() == 1) premier_ = cap;
    fin_ = b;
    limite_ = b + cap;
}

void TableauPoints::tronque(size_t n) {
    if (n >= size()) return;
    // Blocks left: at least the first.
    const size_t garde = n == 0 ? 1 : ((n - 1) >> BITS) + 1;
    while (blocs_.size() > garde) {
        ::operator delete(blocs_.back());
        blocs_.pop_back();
    }
    PF* b = blocs_.back();
    fin_ = b + (n - ((garde - 1) << BITS));
    limite_ = b + (garde == 1 ? premier_ : BLOC);
}

void Dessin::commence(P2 p) {
    if (enCours_) termine();
    runs_.push_back({uint32_t(pts_.size()), 1, false, false});
    pts_.push_back(p);
    enCours_ = true;
}

void Dessin::termine(bool ferme) {
    if (!enCours_) return;
    enCours_ = false;
    Run& r = runs_.back();
    r.n = uint32_t(pts_.size() - r.debut);
    if (r.n < 2) {
        pts_.tronque(r.debut);
        runs_.pop_back();
        return;
    }
    if (ferme) {
        PF p0 = pts_[r.debut];
        if (pts_.back().x != p0.x || pts_.back().y != p0.y) {
            pts_.push_back(p0);
            r.n++;
        }
        r.ferme = true;
    }
}

void Dessin::trou(P2 p) {
    if (enCours_) termine();
    runs_.push_back({uint32_t(pts_.size()), 2, false, true});
    pts_.push_back(p);
    pts_.push_back(p);
}

void Dessin::brut(const P2* p, size_t n) {
    if (enCours_) termine();
    if (n == 0) return;
    runs_.push_back({uint32_t(pts_.size()), uint32_t(n), false, false, true});
    for (size_t i = 0; i < n; ++i) pts_.push_back(p[i]);
}

void Dessin::polygone(const std::vector<P2>& p, bool ferme) {
    if (p.empty()) return;
    commence(p[0]);
    for (size_t i = 1; i < p.size(); ++i) ajoute(p[i]);
    termine(ferme);
}

void Dessin::echelle(double s) {
    if (s == 1.0) return;
    pts_.tranches(0, pts_.size(), [s](PF* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            p[i].x = float(double(p[i].x) * s);
            p[i].y = float(double(p[i].y) * s);
        }
    });
}

namespace {

struct Morceau {
    uint32_t run;
    bool inverse;
};

// Index of the ends of the open runs on a grid of cells 32 times the
// joining tolerance. Each end is filed in every cell that its reach (the
// tolerance round it) touches, one to four, so that the ends near an end are
// all in the one cell that holds its point; cells that large leave only one
// end in eight near enough to an edge to reach a second cell. Each cell's
// ends sit together, by run and then start before end, and the cells are
// numbered as the runs first reach them: the look-ups of a drawing whose
// pieces follow one another in the file walk through memory in order,
// whatever its size. The building keeps to a few tables, each written and
// read in order, beside the hash table of the cells: a large drawing's
// index is far bigger than the caches.
class IndexExtremites {
public:
    IndexExtremites(const TableauPoints& pts, const std::vector<Dessin::Run>& runs, double tol)
        : pts_(pts), runs_(runs), tol_(tol), parCellule_(1 / (32 * tol)), propre_(2 * runs.size(), 0) {
        size_t bouts = 0;
        for (const auto& r : runs) bouts += ouvert(r) ? 2 : 0;
        // The cells that each end reaches in turn, its own first (marked):
        // the one table the passes share, written and read in order.
        std::vector<uint32_t> cellules;
        cellules.reserve(4 * bouts);
        // The cells are numbered as they are met; the table is made larger
        // when they fill more than three quarters of it, which pieces that
        // meet at their ends (two ends to a cell) never do.
        size_t taille = 16;
        while (taille < bouts * 3 / 4) taille *= 2;
        for (bool plein = true; plein; taille *= 2) {
            std::vector<Case> table(taille, Case{0, VIDE});
            plein = !numerote(table, cellules);
        }
        // debut_ holds the count of each cell one place on: its sums give
        // where each cell's ends start, and then, moved on by the filling,
        // where each ends, so that one more shift gives the starts again.
        for (size_t c = 1; c < debut_.size(); ++c) debut_[c] += debut_[c - 1];
        e_.resize(cellules.size());
        uint32_t e = 0;
        for (size_t j = 0; j < cellules.size(); ++j) {
            if (cellules[j] & PROPRE) {
                // The next end of an open run.
                e = j == 0 ? 0 : e + 1;
                while (!ouvert(runs[e >> 1])) e += 2;
            }
            e_[debut_[cellules[j] & ~PROPRE]++] = e;
        }
        for (size_t c = debut_.size() - 1; c > 0; --c) debut_[c] = debut_[c - 1];
        debut_[0] = 0;
    }

    // The unused run with the lowest index that has an end within the
    // tolerance of the end of run `de` (its last point when `deFin`, else
    // its first); `fin` tells which end was found. False when there is none.
    bool cherche(uint32_t de, bool deFin, const std::vector<char>& utilise, uint32_t& run, bool& fin) {
        const auto& r0 = runs_[de];
        const P2 p = pts_[deFin ? r0.debut + r0.n - 1 : r0.debut];
        const uint32_t c = propre_[2 * size_t(de) + deFin];
        const size_t f = debut_[c + 1];
        for (size_t i = vivant(debut_[c], utilise); i < f; i = vivant(i + 1, utilise)) {
            const uint32_t e = e_[i];
            const auto& r = runs_[e >> 1];
            if (proches(p, pts_[e & 1 ? r.debut + r.n - 1 : r.debut], tol_)) {
                run = e >> 1;
                fin = e & 1;
                return true;
            }
        }
        return false;
    }

private:
    // A place of the hash table: the high half of the cell's hash (the low
    // half chose the place) and the cell's number.
    struct Case {
        uint32_t cle;
        uint32_t cellule;
    };
    static constexpr uint32_t VIDE = UINT32_MAX;
    // The mark of an end's own cell among the cells it reaches.
    static constexpr uint32_t PROPRE = 0x80000000u;
    // The mark of an entry of e_ that is a jump over entries of used runs.
    static constexpr uint32_t SAUT = 0x80000000u;
    // Cells, entries (at most four an end) and ends all stay below the marks.
    static_assert(8 * MAX_POINTS < SAUT);

    // The cell of a coordinate (within the limits, far inside an int64_t):
    // a product and a floor without a call, since every end is met here.
    int64_t cellule(double v) const {
        const double c = v * parCellule_;
        const int64_t i = int64_t(c);
        return i - (c < double(i) ? 1 : 0);
    }
    // Two cells of one hash share their number: a collision only costs
    // distance tests.
    static uint64_t hache(int64_t cx, int64_t cy) {
        uint64_t h = uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ (uint64_t(cy) + 0x632BE59BD9B4E019ull);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 29);
    }
    // Writes from h on the hashes of the cells within a little more than
    // the tolerance of q, so that rounding never leaves out one that the
    // distance test reaches; the cell of q itself first. Returns how many.
    uint8_t couvre(P2 q, uint64_t* h) const {
        const double mx = tol_ * (1 + 1e-12) + std::abs(q.x) * 1e-15;
        const double my = tol_ * (1 + 1e-12) + std::abs(q.y) * 1e-15;
        const int64_t px = cellule(q.x), py = cellule(q.y);
        const int64_t x0 = cellule(q.x - mx), x1 = cellule(q.x + mx);
        const int64_t y0 = cellule(q.y - my), y1 = cellule(q.y + my);
        h[0] = hache(px, py);
        uint8_t n = 1;
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy)
                if (cx != px || cy != py) h[n++] = hache(cx, cy);
        return n;
    }
    static bool ouvert(const Dessin::Run& r) { return !(r.ferme || r.trou || r.brut); }

    // The hashes of the cells that each end of an open run reaches, its own
    // first. Working them out is most of the building's arithmetic: threads
    // share it, each over its own stretch of the runs.
    struct Portee {
        std::vector<uint64_t> h;
        std::vector<uint8_t> nb;     // how many hashes each end has
        std::vector<uint32_t> bout;  // 2 x run, + 1 for its end point
    };
    // Fills p with the hashes of the runs [de, a), one stretch a thread.
    void portees(size_t de, size_t a, std::vector<Portee>& p) const {
        Tranches::Partager(p.size(), [&](size_t k) {
            Portee& q = p[k];
            q.h.clear();
            q.nb.clear();
            q.bout.clear();
            const size_t d = de + (a - de) * k / p.size(), f = de + (a - de) * (k + 1) / p.size();
            // Two ends a run, most of them in one cell.
            q.h.reserve(3 * (f - d));
            q.nb.reserve(2 * (f - d));
            q.bout.reserve(2 * (f - d));
            uint64_t h[4];
            for (size_t i = d; i < f; ++i) {
                const auto& r = runs_[i];
                if (!ouvert(r)) continue;
                for (uint32_t fin = 0; fin < 2; ++fin) {
                    const uint8_t n = couvre(pts_[fin ? r.debut + r.n - 1 : r.debut], h);
                    q.h.insert(q.h.end(), h, h + n);
                    q.nb.push_back(n);
                    q.bout.push_back(uint32_t(2 * i + fin));
                }
            }
        });
    }

    // Numbers the cells that the ends reach, in `cellules`, with their
    // counts in debut_ and the own cell of each end in propre_. False when
    // the table fills beyond three quarters: it is to be made larger.
    bool numerote(std::vector<Case>& table, std::vector<uint32_t>& cellules) {
        const size_t masque = table.size() - 1;
        cellules.clear();
        debut_.clear();
        debut_.reserve(table.size() * 3 / 4 + 2);
        debut_.push_back(0);
        // The runs go by rounds whose hashes are worked out together, in
        // tables that each round uses again: large rounds, since each starts
        // its threads anew, but bounded, and so are the tables.
        constexpr size_t TOUR = 1 << 20;
        std::vector<Portee> p(Tranches::NbFils(std::min(TOUR, runs_.size()), 16384));
        // The places in the table are asked for this far ahead of their
        // use: the table of a large drawing is far bigger than the caches.
        constexpr size_t AVANCE = 64;
        uint64_t hPrec[4];  // the previous end's cells
        uint32_t cPrec[4], cCour[4];
        size_t nbPrec = 0;
        for (size_t de = 0; de < runs_.size(); de += TOUR) {
            portees(de, std::min(de + TOUR, runs_.size()), p);
            for (const Portee& q : p) {
                const uint64_t* hs = q.h.data();
                for (size_t j = 0; j < std::min(AVANCE, q.h.size()); ++j) __builtin_prefetch(&table[hs[j] & masque]);
                for (size_t k = 0, j = 0; k < q.nb.size(); j += q.nb[k++]) {
                    const size_t nb = q.nb[k];
                    for (size_t a = 0; a < nb; ++a) {
                        if (j + a + AVANCE < q.h.size()) __builtin_prefetch(&table[hs[j + a + AVANCE] & masque]);
                        const uint64_t h = hs[j + a];
                        // The two ends that meet at a joint reach the same cells.
                        uint32_t c = VIDE;
                        for (size_t b = 0; b < nbPrec; ++b)
                            if (hPrec[b] == h) c = cPrec[b];
                        if (c == VIDE) c = place(table, masque, h, uint32_t(debut_.size() - 1));
                        if (c == debut_.size() - 1) debut_.push_back(0);
                        ++debut_[c + 1];
                        cellules.push_back(a == 0 ? c | PROPRE : c);
                        if (a == 0) propre_[q.bout[k]] = c;
                        cCour[a] = c;
                    }
                    std::copy(hs + j, hs + j + nb, hPrec);
                    std::copy(cCour, cCour + nb, cPrec);
                    nbPrec = nb;
                    if (4 * (debut_.size() - 1) > 3 * table.size()) return false;
                }
            }
        }
        return true;
    }
    // The number of the cell of hash h, which becomes `nouvelle` when the
    // table does not have it yet.
    static uint32_t place(std::vector<Case>& table, size_t masque, uint64_t h, uint32_t nouvelle) {
        const uint32_t cle = uint32_t(h >> 32);
        for (size_t i = h & masque;; i = (i + 1) & masque) {
            Case& c = table[i];
            if (c.cellule == VIDE) {
                c = {cle, nouvelle};
                return nouvelle;
            }
            if (c.cle == cle) return c.cellule;
        }
    }
    // The first entry from i on whose run is still free; the entries of used
    // runs are jumped over once and for all, so that many ends in one cell
    // do not make the joining quadratic: such an entry becomes a jump (SAUT
    // and where to go on), which never leads past an entry still free.
    size_t vivant(size_t i, const std::vector<char>& utilise) {
        auto suivant = [&](size_t k) { return e_[k] & SAUT ? e_[k] & ~SAUT : k + 1; };
        size_t r = i;
        while (r < e_.size() && (e_[r] & SAUT || utilise[e_[r] >> 1])) r = suivant(r);
        while (i != r) {
            const size_t s = suivant(i);
            e_[i] = uint32_t(r) | SAUT;
            i = s;
        }
        return r;
    }

    const TableauPoints& pts_;
    const std::vector<Dessin::Run>& runs_;
    double tol_, parCellule_;  // cells per mm
    std::vector<uint32_t> propre_;  // the cell of each run's start and end point
    std::vector<uint32_t> debut_;   // the ends of cell c: e_[debut_[c]] to e_[debut_[c + 1]]
    std::vector<uint32_t> e_;       // 2 x run, + 1 for its end point; or a jump
};

bool dansLimites(P2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= LIMITE_COORD &&
           std::abs(p.y) <= LIMITE_COORD;
}

// Fills the result with pieces of runs, checking each point against the
// limits and widening the bounds on the way: the one pass over the points.
struct Copie {
    std::vector<PointTrace>& res;
    float x0 = std::numeric_limits<float>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
    bool dedans = true;

    explicit Copie(std::vector<PointTrace>& r) : res(r) {}

    // The points [de, a) of the drawing, in order.
    void morceau(const TableauPoints& pts, size_t de, size_t a, Code2 sequence) {
        pts.tranches(de, a, [&](const PF* p, size_t n) { tranche(p, n, 1, sequence); });
    }
    // The same from a - 1 down to de.
    void arebours(const TableauPoints& pts, size_t de, size_t a, Code2 sequence) {
        pts.tranchesArebours(de, a, [&](const PF* p, size_t n) { tranche(p, n, -1, sequence); });
    }

    // The n points from p on, forwards (pas 1) or from the last (pas -1).
    void tranche(const PF* p, size_t n, std::ptrdiff_t pas, Code2 sequence) {
        const Code2 pd = CODE_PD;
        // Float limits: each is a float, and NaN and infinities fail them.
        const float lim = float(LIMITE_COORD);
        float bx0 = x0, bx1 = x1, by0 = y0, by1 = y1;
        bool ok = dedans;
        std::ptrdiff_t j = pas > 0 ? 0 : std::ptrdiff_t(n) - 1;
        while (n > 0) {
            // By slices that stay in the cache from their clearing by resize
            // to their filling.
            const size_t m = std::min<size_t>(n, 4096);
            const size_t o = res.size();
            res.resize(o + m);
            PointTrace* w = res.data() + o;
            for (size_t i = 0; i < m; ++i, j += pas) {
                const float x = p[j].x, y = p[j].y;
                ok &= std::abs(x) <= lim;
                ok &= std::abs(y) <= lim;
                bx0 = std::min(bx0, x);
                bx1 = std::max(bx1, x);
                by0 = std::min(by0, y);
                by1 = std::max(by1, y);
                w[i].X = x;
                w[i].Y = y;
                w[i].CodePoint = pd;
                w[i].CodeSequence = sequence;
            }
            n -= m;
        }
        x0 = bx0, x1 = bx1, y0 = by0, y1 = by1;
        dedans = ok;
    }
};

}  // namespace

int32_t Dessin::versPoints(std::vector<PointTrace>& out, float& xmin, float& xmax, float& ymin, float& ymax,
                           bool chainer) {
    if (enCours_) termine();
    if (pts_.size() > MAX_POINTS) return ERR_TROP_DE_POINTS;
    // Every point is checked against the limits as it is copied, in the
    // one pass over the points; a drawing refused before that for its
    // contours is checked here, the limits coming first.
    auto horsLimites = [&] {
        bool hors = false;
        pts_.tranches(0, pts_.size(), [&](const PF* p, size_t n) { hors = hors || !std::all_of(p, p + n, dansLimites); });
        return hors;
    };
    // The joining below puts the runs' ends on a grid: an end beyond the
    // limits (up to infinity) has no cell. The file is refused for it anyway.
    for (const Run& r : runs_)
        if (r.n > 0 && (!dansLimites(pts_[r.debut]) || !dansLimites(pts_[r.debut + r.n - 1]))) return ERR_HORS_LIMITES;

    // Contours as lists of pieces, in the order of their first piece.
    std::vector<Morceau> ordre;
    std::vector<uint32_t> debutContour;  // index into ordre
    std::vector<char> fermeContour;
    ordre.reserve(runs_.size());
    auto debutRun = [&](const Morceau& m) {
        const Run& r = runs_[m.run];
        return pts_[m.inverse ? r.debut + r.n - 1 : r.debut];
    };
    auto finRun = [&](const Morceau& m) {
        const Run& r = runs_[m.run];
        return pts_[m.inverse ? r.debut : r.debut + r.n - 1];
    };

    if (!chainer) {
        for (uint32_t i = 0; i < runs_.size(); ++i) {
            debutContour.push_back(uint32_t(ordre.size()));
            ordre.push_back({i, false});
            const Run& r = runs_[i];
            fermeContour.push_back(r.ferme || (!r.trou && !r.brut && r.n >= 3 &&
                                                proches(pts_[r.debut], pts_[r.debut + r.n - 1], TOLERANCE_JONCTION)));
        }
    } else {
        IndexExtremites index(pts_, runs_, TOLERANCE_JONCTION);
        std::vector<char> utilise(runs_.size(), 0);
        std::vector<Morceau> avant, apres;
        for (uint32_t i = 0; i < runs_.size(); ++i) {
            if (utilise[i]) continue;
            utilise[i] = 1;
            const Run& r0 = runs_[i];
            debutContour.push_back(uint32_t(ordre.size()));
            if (r0.ferme || r0.trou || r0.brut) {
                ordre.push_back({i, false});
                fermeContour.push_back(r0.ferme);
                continue;
            }
            avant.clear();
            apres.clear();
            apres.push_back({i, false});
            P2 debut = pts_[r0.debut], fin = pts_[r0.debut + r0.n - 1];
            // The runs whose ends these are, and which of their ends.
            uint32_t runDebut = i, runFin = i;
            bool debutEstFin = false, finEstFin = true;
            size_t nb = r0.n;
            auto boucle = [&] { return nb >= 3 && proches(debut, fin, TOLERANCE_JONCTION); };
            bool ferme = boucle();
            uint32_t c;
            bool parFin;
            while (!ferme && index.cherche(runFin, finEstFin, utilise, c, parFin)) {
                utilise[c] = 1;
                Morceau m{c, parFin};
                apres.push_back(m);
                fin = finRun(m);
                runFin = c;
                finEstFin = !parFin;
                nb += runs_[c].n - 1;
                ferme = boucle();
            }
            while (!ferme && index.cherche(runDebut, debutEstFin, utilise, c, parFin)) {
                utilise[c] = 1;
                Morceau m{c, !parFin};
                avant.push_back(m);
                debut = debutRun(m);
                runDebut = c;
                debutEstFin = !parFin;
                nb += runs_[c].n - 1;
                ferme = boucle();
            }
            ordre.insert(ordre.end(), avant.rbegin(), avant.rend());
            ordre.insert(ordre.end(), apres.begin(), apres.end());
            fermeContour.push_back(ferme);
        }
    }

    contours_ = debutContour.size();
    if (debutContour.size() > size_t(nbCodesMax())) return horsLimites() ? ERR_HORS_LIMITES : ERR_TROP_DE_CONTOURS;

    size_t total = 0;
    for (size_t k = 0; k < debutContour.size(); ++k) {
        size_t fin = k + 1 < debutContour.size() ? debutContour[k + 1] : ordre.size();
        for (size_t j = debutContour[k]; j < fin; ++j) total += runs_[ordre[j].run].n - (j > debutContour[k] ? 1 : 0);
    }
    if (total > size_t(std::numeric_limits<int32_t>::max()) || total > MAX_POINTS) return ERR_TROP_DE_POINTS;

    std::vector<PointTrace> res;
    res.reserve(total);
    Copie copie(res);
    Codes codes;
    Code2 code;
    for (size_t k = 0; k < debutContour.size(); ++k) {
        codes.suivant(code);
        const size_t fin = k + 1 < debutContour.size() ? debutContour[k + 1] : ordre.size();
        const size_t premier = res.size();
        for (size_t j = debutContour[k]; j < fin; ++j) {
            const Morceau& m = ordre[j];
            const Run& r = runs_[m.run];
            // The first point of a piece after the first is where the last
            // one ended; the last point of a closed contour becomes its first.
            const uint32_t de = j > debutContour[k] ? 1 : 0;
            const bool boucle = fermeContour[k] && j + 1 == fin;
            const uint32_t a = boucle ? r.n - 1 : r.n;
            const size_t premierPt = r.debut, dernierPt = r.debut + r.n - 1;
            // The points left out are ends of runs, checked before the joining.
            if (m.inverse)
                copie.arebours(pts_, dernierPt + 1 - a, dernierPt + 1 - de, code);
            else
                copie.morceau(pts_, premierPt + de, premierPt + a, code);
        }
        if (fermeContour[k]) res.push_back(res[premier]);
    }
    if (!copie.dedans) return ERR_HORS_LIMITES;
    if (!res.empty()) {
        xmin = copie.x0;
        xmax = copie.x1;
        ymin = copie.y0;
        ymax = copie.y1;
    }
    out.swap(res);
    return int32_t(out.size());
}

// ---------------------------------------------------------------- Codes

namespace {

// Unicode of the Windows-1252 bytes 0x80..0x9F; 0 where the code page has none.
const char16_t CP1252_80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const std::vector<char16_t>& gauches() {
    static const std::vector<char16_t> g = [] {
        std::vector<char16_t> v{u' '};
        for (char16_t c = u'A'; c <= u'Z'; ++c) v.push_back(c);
        for (char16_t c = u'a'; c <= u'~'; ++c) v.push_back(c);  // a..z then { | } ~
        for (int b = 0x80; b <= 0xFF; ++b) {
            // No-break space and soft hyphen would not survive a text editor.
            if (b == 0xA0 || b == 0xAD) continue;
            char16_t u = b < 0xA0 ? CP1252_80[b - 0x80] : char16_t(b);
            if (u) v.push_back(u);
        }
        return v;
    }();
    return g;
}

const std::vector<char16_t>& droites() {
    static const std::vector<char16_t> d = [] {
        std::vector<char16_t> v;
        for (char16_t c = u'A'; c <= u'Z'; ++c) v.push_back(c);
        for (char16_t c = u'a'; c <= u'z'; ++c) v.push_back(c);
        return v;
    }();
    return d;
}

}  // namespace

int nbCodesMax() { return int(gauches().size() * droites().size()); }

bool Codes::suivant(Code2& code) {
    if (++droite_ >= int(droites().size())) {
        droite_ = 0;
        ++gauche_;
    }
    if (gauche_ >= int(gauches().size())) return false;
    code = Code2(gauches()[gauche_], droites()[droite_]);
    return true;
}

// ---------------------------------------------------------------- files

int32_t Source::ouvre(const QString& chemin) {
    f_.setFileName(chemin);
    if (!f_.open(QIODevice::ReadOnly)) return ERR_OUVERTURE;
    qint64 n = f_.size();
    if (n == 0) {
        vue_ = {};
        return 0;
    }
    if (uchar* m = f_.map(0, n)) {
        vue_ = std::string_view(reinterpret_cast<const char*>(m), size_t(n));
        return 0;
    }
    copie_ = f_.readAll();
    if (f_.error() != QFileDevice::NoError) return ERR_OUVERTURE;
    vue_ = std::string_view(copie_.constData(), size_t(copie_.size()));
    return 0;
}

bool Lignes::suivante(std::string_view& l) {
    if (p_ >= fin_) return false;
    const char* d = p_;
    const char* q = d;
    while (q < fin_ && *q != '\n' && *q != '\r') ++q;
    l = std::string_view(d, size_t(q - d));
    if (q < fin_ && *q == '\r') {
        ++q;
        if (q < fin_ && *q == '\n') ++q;
    } else if (q < fin_) {
        ++q;
    }
    p_ = q;
    ++n_;
    return true;
}

std::string_view sansBlancs(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\0')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\0' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

bool nombre(std::string_view s, double& v, bool virgule) {
    if (s.empty()) return false;
    char tampon[64];
    const char* d = s.data();
    size_t n = s.size();
    if (s[0] == '+') {
        ++d;
        --n;
    }
    if (virgule && s.find(',') != std::string_view::npos) {
        if (n >= sizeof tampon) return false;
        for (size_t i = 0; i < n; ++i) tampon[i] = d[i] == ',' ? '.' : d[i];
        d = tampon;
    }
    if (n == 0) return false;
    // Letters other than an exponent (nan, inf) are not numbers here.
    for (size_t i = 0; i < n; ++i) {
        char c = d[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    }
    auto r = std::from_chars(d, d + n, v);
    return r.ec == std::errc() && r.ptr == d + n && std::isfinite(v);
}

std::string majuscules(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return r;
}

}  // namespace Mekadra::Interne
