/*
 * Edits the shared drawing in place: order of sequences, starting points, deleted points,
 * position. The work rests on runs, stretches of consecutive points with the same sequence code,
 * which Passages finds afresh from the first NbPoints entries of TraceInitial. Reordering and
 * rotating rewrite the same number of points, so only a deletion changes NbPoints. Moving runs
 * also reorders TableSequences, so that the attributes follow the drawing. The text readers at the
 * end serve the input boxes and touch no drawing data.
 */
#include "main_window/Edition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/Geometry.h"
#include "core/Numbers.h"
#include "core/SequenceAttributes.h"

namespace Module_Edition {

namespace {

// The points of the drawing that are in use.
int32_t Taille() { return std::clamp<int32_t>(NbPoints, 0, int32_t(TraceInitial.size())); }

}  // namespace

std::vector<Passage> Passages() {
    std::vector<Passage> p;
    const int32_t n = Taille();
    for (int32_t i = 0; i < n; ++i) {
        const Code2& c = TraceInitial[size_t(i)].CodeSequence;
        // A code that comes back later opens a new run: codes A A B A give A (0, 2), B (2, 1) and
        // A (3, 1).
        if (p.empty() || p.back().code != c) p.push_back({i, 0, c});
        ++p.back().longueur;
    }
    return p;
}

std::vector<Code2> OrdreDesSequences() {
    std::vector<Code2> l;
    for (const Passage& p : Passages()) l.push_back(p.code);
    return l;
}

bool DeplacerDansOrdre(int16_t index) {
    std::vector<Passage> runs = Passages();
    if (runs.empty()) return false;
    const size_t n = runs.size();
    // A selected run already at the edge refuses the whole move, so the other selected runs stay
    // put too.
    if (index == 0 && Module_Sequence::EstSelectionne(runs.front().code)) return false;
    if (index != 0 && Module_Sequence::EstSelectionne(runs.back().code)) return false;
    // Each selected run changes places with its neighbour. A run keeps its
    // place until its own turn comes (the walk goes the way the runs move),
    // so a block of selected runs moves as one.
    bool bouge = false;
    if (index == 0) {
        // With B and C selected in A B C D, k = 1 gives B A C D and k = 2 gives B C A D.
        for (size_t k = 1; k < n; ++k)
            if (Module_Sequence::EstSelectionne(runs[k].code)) std::swap(runs[k - 1], runs[k]), bouge = true;
    } else {
        // The body starts at n - 2, the last run that has a neighbour after it, and does not run
        // at all for a single run.
        for (size_t k = n - 1; k-- > 0;)
            if (Module_Sequence::EstSelectionne(runs[k].code)) std::swap(runs[k], runs[k + 1]), bouge = true;
    }
    if (!bouge) return false;
    // The runs still hold their old start indices, so the points are gathered in a separate buffer
    // before TraceInitial is overwritten.
    std::vector<PointTrace> nouveau;
    nouveau.reserve(size_t(Taille()));
    for (const Passage& p : runs)
        nouveau.insert(nouveau.end(), TraceInitial.begin() + p.debut, TraceInitial.begin() + p.debut + p.longueur);
    std::copy(nouveau.begin(), nouveau.end(), TraceInitial.begin());
    Module_Sequence::TraceModifiee();
    OrdonnerAttributs();
    return true;
}

// Each run claims the first record of its code not yet taken, so several records with one code
// keep their relative order. Records no run claims go to the end in their old order and none is
// lost: runs B, A with a table A, X, B give B, A, X.
void OrdonnerAttributs() {
    std::vector<AttributsSequence> ordonnes;
    ordonnes.reserve(TableSequences.size());
    std::vector<bool> pris(TableSequences.size(), false);
    for (const Code2& c : OrdreDesSequences()) {
        for (size_t r = 0; r < TableSequences.size(); ++r) {
            if (pris[r] || TableSequences[r].Code != c) continue;
            pris[r] = true;
            ordonnes.push_back(TableSequences[r]);
            break;
        }
    }
    for (size_t r = 0; r < TableSequences.size(); ++r)
        if (!pris[r]) ordonnes.push_back(TableSequences[r]);
    TableSequences = std::move(ordonnes);
}

bool SupprimerPoint(int32_t i, Code2& code, int32_t& longueurAvant) {
    if (i < 0 || i >= Taille()) return false;
    code = TraceInitial[size_t(i)].CodeSequence;
    // The length is taken before the erase, since the caller is given the sequence as it was with
    // the point.
    const int32_t f = Module_Sequence::DebutSequence(code);
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    longueurAvant = f < 0 ? 0 : Module_Sequence::EncombrementSequence(f, x0, x1, y0, y1);
    // Drops entries beyond the points in use, so that the vector's size can serve as NbPoints
    // after the erase.
    TraceInitial.resize(size_t(Taille()));
    TraceInitial.erase(TraceInitial.begin() + i);
    NbPoints = int32_t(TraceInitial.size());
    Module_Sequence::TraceModifiee();
    return true;
}

// The ends must match exactly, without tolerance. A run of one point counts as closed.
bool SequenceFermee(int32_t debut, int32_t n) {
    if (n < 1 || debut < 0 || debut + n > Taille()) return false;
    const PointTrace& a = TraceInitial[size_t(debut)];
    const PointTrace& b = TraceInitial[size_t(debut + n - 1)];
    return a.X == b.X && a.Y == b.Y;
}

namespace {

// Rewrites the closed run (f, n) so that it starts at b (f < b < f + n): the
// points b .. f + n - 2, then f .. b - 1, then the new first point again.
void Tourner(int32_t f, int32_t n, int32_t b) {
    std::vector<PointTrace> run;
    run.reserve(size_t(n));
    // Stops before the closing point, which only repeats the first: P0 P1 P2 P3 P0 with b at P2
    // becomes P2 P3 P0 P1 P2, still n points.
    run.insert(run.end(), TraceInitial.begin() + b, TraceInitial.begin() + f + n - 1);
    run.insert(run.end(), TraceInitial.begin() + f, TraceInitial.begin() + b);
    run.push_back(run.front());
    std::copy(run.begin(), run.end(), TraceInitial.begin() + f);
}

}  // namespace

Depart ChangerDepart(int32_t i, Code2* code) {
    if (i < 0 || i >= Taille()) return Depart::Invalide;
    const Code2 c = TraceInitial[size_t(i)].CodeSequence;
    if (code) *code = c;
    const int32_t f = Module_Sequence::DebutSequence(c);
    // Comes before the closed test, so the first point of an open sequence is reported as already
    // first.
    if (i == f) return Depart::DejaPremier;
    const int32_t n = Module_Sequence::LongueurSequence(f);
    if (f < 0 || i < f || i >= f + n) return Depart::Invalide;
    if (!SequenceFermee(f, n)) return Depart::Ouverte;
    // The last point repeats the first: starting at i, the run is i .. l,
    // then f + 1 .. i - 1, then i again.
    std::vector<PointTrace> run;
    run.reserve(size_t(n));
    // Unlike Tourner, this keeps the old closing point and drops the old first one, so the point
    // codes of the closing record survive. P0 P1 P2 P3 P4 with i at P2 becomes P2 P3 P4 P1 P2.
    run.insert(run.end(), TraceInitial.begin() + i, TraceInitial.begin() + f + n);
    run.insert(run.end(), TraceInitial.begin() + f + 1, TraceInitial.begin() + i);
    run.push_back(run.front());
    std::copy(run.begin(), run.end(), TraceInitial.begin() + f);
    Module_Sequence::TraceModifiee();
    return Depart::Change;
}

bool ContientPattes() {
    const int32_t n = Taille();
    for (int32_t i = 0; i < n; ++i) {
        const Code2& c = TraceInitial[size_t(i)].CodePoint;
        if (c == CODE_PC || c == CODE_PE) return true;
    }
    return false;
}

// Walks the runs in drawing order, and starts each closed one at its point nearest to the
// reference left by the run before. Tab marks become CODE_PD first. The result counts only the
// runs rotated, not the marks replaced.
int32_t OptimiserDeparts() {
    const int32_t taille = Taille();
    for (int32_t i = 0; i < taille; ++i) {
        Code2& c = TraceInitial[size_t(i)].CodePoint;
        if (c == CODE_PC || c == CODE_PE) c = CODE_PD;
    }
    int32_t changees = 0;
    PointTrace r;  // the reference, from (0, 0)
    // This list stays valid during the loop, because Tourner keeps every run's place and length.
    for (const Passage& p : Passages()) {
        int32_t b = -1;
        double meilleure = 1e15;
        for (int32_t j = p.debut; j < p.debut + p.longueur; ++j) {
            const double d = Module1::Distance(r, TraceInitial[size_t(j)]);
            // The strict comparison keeps the earliest of equal distances, so the closing point of
            // a closed run cannot win over its first point.
            if (d < meilleure) {
                meilleure = d;
                b = j;
            }
        }
        if (b < 0) continue;
        // The reference moves on even when the run is open or already starts at its nearest point.
        r = TraceInitial[size_t(b)];
        if (b == p.debut || !SequenceFermee(p.debut, p.longueur)) continue;
        Tourner(p.debut, p.longueur, b);
        ++changees;
    }
    if (changees > 0) Module_Sequence::TraceModifiee();
    return changees;
}

void Recaler(double x, double y) {
    Module_Sequence::EncombrementTout(Xmin, Xmax, Ymin, Ymax, true);
    const int32_t n = Taille();
    for (int32_t i = 0; i < n; ++i) {
        PointTrace& p = TraceInitial[size_t(i)];
        // Puts the lower corner of the extents at (x, y): with Xmin = 10 and x = 0, a point at 12
        // goes to 2.
        p.X = float((double(p.X) - Xmin) + x);
        p.Y = float((double(p.Y) - Ymin) + y);
    }
}

// The point at (sx, sy) becomes (0, 0), the same shift that DecalerPosition applies to the card.
void DecalerDessin(float sx, float sy) {
    const int32_t n = Taille();
    for (int32_t i = 0; i < n; ++i) {
        PointTrace& p = TraceInitial[size_t(i)];
        p.X -= sx;
        p.Y -= sy;
    }
}

bool ValeurBoite(const QString& texte, double& valeur, const QLocale& locale) {
    QString t = texte.trimmed();
    const QString separateur = locale.decimalPoint();
    // Lets a point be typed where the locale uses another separator: with a decimal comma, "2.5"
    // is read as "2,5".
    if (separateur != QLatin1String(".")) t.replace(QLatin1Char('.'), separateur);
    double v = 0;
    if (!Nombres::LireNombreLocale(t, locale, &v) || !std::isfinite(v)) return false;
    valeur = v;
    return true;
}

bool AngleRotation(const QString& texte, int16_t index, double& angle, const QLocale& locale) {
    double degres = 0;
    if (!ValeurBoite(texte, degres, locale)) return false;
    const double a = degres * std::numbers::pi / 180.0;
    // Index 0 keeps the typed sign and any other index reverses it: "90" gives about 1.5708 or
    // -1.5708 radians.
    angle = index == 0 ? a : -a;
    return true;
}

}  // namespace Module_Edition
