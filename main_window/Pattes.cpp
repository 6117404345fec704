/*
 * Adds and removes tabs by editing the points of the shared TraceInitial. Both operations look for
 * the candidate nearest to p, a segment or an existing tab, and then hold its distance against
 * twice DistancePatte. Adding inserts a CODE_PC point; removing recodes one to CODE_PD and cleans
 * its sequence through NettoyerSequence.
 */
#include "main_window/Pattes.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/Drawing.h"
#include "core/Geometry.h"
#include "core/Reglages.h"
#include "core/SequenceEdits.h"
#include "platform/geometry/Mekadra.h"

namespace Module_Vue {

namespace {

// Bounds the scans by both the counter and the storage: a negative NbPoints counts as 0, and 12
// with 10 points stored gives 10.
int32_t NbPointsDessin() {
    return int32_t(std::min<int64_t>(std::max(NbPoints, 0), int64_t(TraceInitial.size())));
}

// The sequence of the point at `debut` cleaned with the tolerance; kept as
// it was when the library gives no point, or more than it had.
void NettoyerSequence(const Code2& code, float tolerance) {
    const int32_t debut = Module_Sequence::DebutSequence(code);
    if (debut < 0) return;
    const int32_t n = Module_Sequence::LongueurSequence(debut);
    if (n < 2) return;
    // The cleaning runs on a copy, so the drawing stays untouched until the result has passed the
    // checks below.
    std::vector<PointTrace> travail(TraceInitial.begin() + debut, TraceInitial.begin() + debut + n);
    const int32_t m = Mekadra::NettoyageFichier(travail, tolerance);
    if (m < 2 || m > n || size_t(m) > travail.size()) return;
    travail.resize(size_t(m));
    // Every point put back must carry the code of its sequence, whatever the cleaning left in that
    // field.
    for (PointTrace& p : travail) p.CodeSequence = code;
    Module_Sequence::RemplacerSequence(code, travail);
}

}  // namespace

// A tab width of 6 and a tool radius of 1.5 give 4.5, so both operations reach 9 mm from the
// mouse.
double DistancePatte() { return LargeurEncoche / 2 + RayonFraise; }

Patte AjouterPatte(const PointTrace& p) {
    const double t = DistancePatte();
    const int32_t n = NbPointsDessin();
    double meilleure = std::numeric_limits<double>::infinity();
    int32_t k = -1;
    PointTrace pied;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const PointTrace& a = TraceInitial[size_t(i)];
        const PointTrace& b = TraceInitial[size_t(i) + 1];
        // The line from one sequence to the next is travel, not a contour.
        if (a.CodeSequence != b.CodeSequence) continue;
        PointTrace q;
        const double d = Module1::DistancePointSegment(p, a, b, q);
        // The strict comparison keeps the earlier segment when two are equally near, as at a
        // shared corner.
        if (d < meilleure) {
            meilleure = d;
            k = i;
            pied = q;
        }
    }
    // The empty result carries the default verdict Ignoree, unlike the refusals below, which name
    // the sequence.
    if (k < 0 || !(meilleure <= 2 * t)) return {};

    const Code2 code = TraceInitial[size_t(k)].CodeSequence;
    const int32_t debut = Module_Sequence::DebutSequence(code);
    const int32_t longueur = Module_Sequence::LongueurSequence(debut);
    if (debut < 0 || longueur < 1) return {ResultatPatte::Refusee, code};
    // Measured from p itself, not from its foot on the segment.
    if (Module1::Distance(p, TraceInitial[size_t(debut)]) < t ||
        Module1::Distance(p, TraceInitial[size_t(debut + longueur - 1)]) < t)
        return {ResultatPatte::Refusee, code};
    for (int32_t i = debut; i < debut + longueur; ++i) {
        const PointTrace& q = TraceInitial[size_t(i)];
        if (q.CodePoint == CODE_PC && Module1::Distance(p, q) < LargeurEncoche) return {ResultatPatte::Refusee, code};
    }

    PointTrace patte;
    patte.X = pied.X;
    patte.Y = pied.Y;
    patte.CodePoint = CODE_PC;
    patte.CodeSequence = code;
    // k is the start of the segment, so index k + 1 puts the tab between its two ends.
    Module_Sequence::InsererPoint(k + 1, patte);
    return {ResultatPatte::Ajoutee, code};
}

Patte RetirerPatte(const PointTrace& p) {
    const double t = DistancePatte();
    const int32_t n = NbPointsDessin();
    double meilleure = std::numeric_limits<double>::infinity();
    int32_t k = -1;
    for (int32_t i = 0; i < n; ++i) {
        const PointTrace& q = TraceInitial[size_t(i)];
        if (q.CodePoint != CODE_PC) continue;
        // Distance2 serves only to rank the tabs; the limit of 2 * t is tested with Distance.
        const double d = Module1::Distance2(q, p);
        if (d < meilleure) {
            meilleure = d;
            k = i;
        }
    }
    if (k < 0) return {ResultatPatte::Refusee, {}};
    const Code2 code = TraceInitial[size_t(k)].CodeSequence;
    if (Module1::Distance(TraceInitial[size_t(k)], p) > 2 * t) return {ResultatPatte::Refusee, code};
    // Recoded before the cleaning, whose copy must already hold an ordinary point here. If the
    // cleaning gives up, the tab is still removed.
    TraceInitial[size_t(k)].CodePoint = CODE_PD;
    Module_Sequence::TraceModifiee();
    NettoyerSequence(code, 0.01f);
    return {ResultatPatte::Retiree, code};
}

}  // namespace Module_Vue
