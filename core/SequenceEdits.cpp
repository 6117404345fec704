/*
 * Edits the drawing's points in TraceInitial, for one sequence by code or for the whole selection.
 * PourChaqueSelection turns the records selected in TableSequences into a start and length in the
 * array, and each selection edit works on those runs. Edits that keep the number of points leave
 * the index alone. Those that change it call AjusterTaille before resizing, then set NbPoints from
 * the array and tell the index through IndexDecaler or IndexPerime.
 */
#include "core/SequenceEdits.h"

#include <algorithm>
#include <cmath>

#include "core/Drawing.h"
#include "core/DrawingIndex.h"
#include "core/SequenceAttributes.h"

namespace Module_Sequence {

namespace {

// The drawing's unused blank point (no drawing) is dropped before an edit
// that changes the number of points, so that the array keeps NbPoints points.
void AjusterTaille() {
    // NbPoints 0 beside one blank point empties the array; NbPoints 5 with 3 points stored becomes
    // 3.
    const int64_t n = std::clamp<int64_t>(NbPoints, 0, static_cast<int64_t>(TraceInitial.size()));
    if (static_cast<int64_t>(TraceInitial.size()) != n) TraceInitial.resize(static_cast<size_t>(n));
    NbPoints = static_cast<int32_t>(n);
}

// Calls f(code, start, length) for every selected record whose code has points.
template <class F>
void PourChaqueSelection(F&& f) {
    for (size_t r = 0; r < TableSequences.size(); ++r) {
        if (TableSequences[r].Selection == 0) continue;
        const Code2 code = TableSequences[r].Code;
        const int32_t s = DebutSequence(code);
        if (s < 0) continue;
        const int32_t n = LongueurSequence(s);
        if (n > 0) f(code, s, n);
    }
}

void EffacerPointSelectionne() {
    PointSelX = 0.0f;
    PointSelY = 0.0f;
}

}  // namespace

void InverserSequence(const Code2& code) {
    const int32_t s = DebutSequence(code);
    if (s < 0) return;
    const int32_t n = LongueurSequence(s);
    if (n > 1) std::reverse(TraceInitial.begin() + s, TraceInitial.begin() + s + n);
}

void InsererPoint(int32_t k, const PointTrace& p) {
    AjusterTaille();
    if (k < 0 || k > NbPoints) return;
    // Which run grows, if the point joins one; decided before the array moves.
    int32_t debutPlage = -1;
    for (const Plage& pl : Plages()) {
        if (pl.code != p.CodeSequence) continue;
        // Both ends count: a run at 10 with 5 points takes k from 10 to 15, where 15 is just past
        // its last point.
        if (k >= pl.debut && k <= pl.debut + pl.longueur) {
            debutPlage = pl.debut;
            break;
        }
    }
    TraceInitial.insert(TraceInitial.begin() + k, p);
    NbPoints = static_cast<int32_t>(TraceInitial.size());
    if (debutPlage >= 0)
        detail::IndexDecaler(debutPlage, 1);
    else
        detail::IndexPerime();
}

void RemplacerSequence(const Code2& code, const std::vector<PointTrace>& points) {
    const int32_t s = DebutSequence(code);
    if (s < 0) return;
    detail::RemplacerPlage(s, LongueurSequence(s), points, code);
}

void DeplacerSelection(int16_t axe, float delta) {
    if (axe == 1 || axe == 3) {
        PourChaqueSelection([&](const Code2&, int32_t s, int32_t n) {
            PointTrace* p = TraceInitial.data() + s;
            if (axe == 1)
                for (int32_t i = 0; i < n; ++i) p[i].X += delta;
            else
                for (int32_t i = 0; i < n; ++i) p[i].Y += delta;
        });
    }
    EffacerPointSelectionne();
}

// Centre of the box around the selection, not the mean of its points: X of 0, 0 and 10 gives 5.
PointTrace CentreSelection() {
    bool premier = true;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    PourChaqueSelection([&](const Code2&, int32_t s, int32_t n) {
        const PointTrace* p = TraceInitial.data() + s;
        int32_t i = 0;
        if (premier) {
            x0 = x1 = p[0].X;
            y0 = y1 = p[0].Y;
            premier = false;
            i = 1;
        }
        for (; i < n; ++i) {
            x0 = p[i].X < x0 ? p[i].X : x0;
            x1 = p[i].X > x1 ? p[i].X : x1;
            y0 = p[i].Y < y0 ? p[i].Y : y0;
            y1 = p[i].Y > y1 ? p[i].Y : y1;
        }
    });
    PointTrace c;
    c.CodePoint = Code2();
    c.CodeSequence = Code2();
    if (premier) return c;
    c.X = (x1 + x0) / 2.0f;
    c.Y = (y1 + y0) / 2.0f;
    return c;
}

void TournerSelection(double angle) {
    // Taken once, before any point moves, so that all selected sequences turn about one centre.
    // The angle is in radians; a quarter turn about (5, 5) takes (7, 5) to (5, 7).
    const PointTrace c = CentreSelection();
    const double ca = std::cos(angle), sa = std::sin(angle);
    const double cx = c.X, cy = c.Y;
    PourChaqueSelection([&](const Code2&, int32_t s, int32_t n) {
        PointTrace* p = TraceInitial.data() + s;
        for (int32_t i = 0; i < n; ++i) {
            const double x = p[i].X - cx, y = p[i].Y - cy;
            p[i].X = static_cast<float>(x * ca - y * sa + cx);
            p[i].Y = static_cast<float>(x * sa + y * ca + cy);
        }
    });
    EffacerPointSelectionne();
}

// Scales about the centre: with kx 2 and a centre at 5, X 7 becomes 9. A negative factor mirrors
// the points but keeps their order, unlike MiroirSelection.
void DimensionSelection(float kx, float ky) {
    const PointTrace c = CentreSelection();
    const double cx = c.X, cy = c.Y;
    PourChaqueSelection([&](const Code2&, int32_t s, int32_t n) {
        PointTrace* p = TraceInitial.data() + s;
        for (int32_t i = 0; i < n; ++i) {
            p[i].X = static_cast<float>((p[i].X - cx) * double(kx) + cx);
            p[i].Y = static_cast<float>((p[i].Y - cy) * double(ky) + cy);
        }
    });
    EffacerPointSelectionne();
}

void FermerSelection() {
    // Every run to close, by start, found first; then one pass rebuilds the
    // array, so that closing thousands of runs stays linear.
    std::vector<std::pair<int32_t, int32_t>> fins;  // (index just past the run, its start)
    PourChaqueSelection([&](const Code2&, int32_t s, int32_t n) {
        const PointTrace& a = TraceInitial[s];
        const PointTrace& b = TraceInitial[s + n - 1];
        if (a.X != b.X || a.Y != b.Y) fins.emplace_back(s + n, s);
    });
    if (fins.empty()) return;
    // The table's order need not be the array's, and the copy below only moves forward. Two
    // selected records with one code report the same run twice; unique keeps it from being closed
    // twice.
    std::sort(fins.begin(), fins.end());
    fins.erase(std::unique(fins.begin(), fins.end()), fins.end());
    AjusterTaille();
    std::vector<PointTrace> nouveau;
    nouveau.reserve(TraceInitial.size() + fins.size());
    int32_t depuis = 0;
    // Starts and ends are indices into the old array, which stays unchanged until the swap. Runs
    // of 3 and 4 points give (3, 0) and (7, 3): points 0 to 2, a copy of 0, points 3 to 6, a copy
    // of 3.
    for (const auto& [fin, debut] : fins) {
        nouveau.insert(nouveau.end(), TraceInitial.begin() + depuis, TraceInitial.begin() + fin);
        nouveau.push_back(TraceInitial[debut]);
        depuis = fin;
    }
    nouveau.insert(nouveau.end(), TraceInitial.begin() + depuis, TraceInitial.end());
    TraceInitial.swap(nouveau);
    NbPoints = static_cast<int32_t>(TraceInitial.size());
    detail::IndexPerime();
}

void MiroirSelection(bool miroirY) {
    const PointTrace c = CentreSelection();
    const float deuxCx = 2.0f * c.X, deuxCy = 2.0f * c.Y;
    PourChaqueSelection([&](const Code2&, int32_t s, int32_t n) {
        PointTrace* p = TraceInitial.data() + s;
        if (miroirY)
            for (int32_t i = 0; i < n; ++i) p[i].Y = deuxCy - p[i].Y;
        else
            for (int32_t i = 0; i < n; ++i) p[i].X = deuxCx - p[i].X;
        // A mirror turns a clockwise contour anticlockwise; reversing the points restores the
        // direction.
        std::reverse(p, p + n);
    });
    EffacerPointSelectionne();
}

}  // namespace Module_Sequence

namespace Module_Sequence::detail {

// The n points from s must lie inside the array, and points must not be TraceInitial itself, which
// is resized before the copy. With s 10 and n 4, six new points open two places at 14; three erase
// the point at 13.
void RemplacerPlage(int32_t s, int32_t n, const std::vector<PointTrace>& points, const Code2& code) {
    AjusterTaille();
    const int64_t m = static_cast<int64_t>(points.size());
    if (m > n)
        TraceInitial.insert(TraceInitial.begin() + s + n, static_cast<size_t>(m - n), PointTrace{});
    else if (m < n)
        TraceInitial.erase(TraceInitial.begin() + s + m, TraceInitial.begin() + s + n);
    std::copy(points.begin(), points.end(), TraceInitial.begin() + s);
    NbPoints = static_cast<int32_t>(TraceInitial.size());
    // all_of is true for an empty list, so m > 0 is needed: a run with no points left, or with
    // points of another code, cannot be reported as the same run with a new length.
    const bool memeCode = m > 0 && std::all_of(points.begin(), points.end(),
                                               [&](const PointTrace& p) { return p.CodeSequence == code; });
    if (memeCode)
        IndexDecaler(s, static_cast<int32_t>(m - n));
    else
        IndexPerime();
}

}  // namespace Module_Sequence::detail
