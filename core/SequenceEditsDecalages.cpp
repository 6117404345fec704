// The edits that also maintain the offset paths and the extents.
#include <algorithm>
#include <unordered_set>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/DrawingIndex.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "core/SequenceEdits.h"

namespace Module_Sequence {

void SupprimerSelection() {
    if (TraceInitial.size() == 1) return;

    std::unordered_set<uint32_t> choisis;
    for (const AttributsSequence& a : TableSequences)
        if (a.Selection != 0) choisis.insert(a.Code.key());
    auto estChoisi = [&](const Code2& c) { return choisis.count(c.key()) != 0; };

    std::erase_if(TraceDecale, [&](const SequenceDecalee& r) { return estChoisi(r.Code); });

    // One pass over the points: every run of a selected sequence goes (its
    // code looked up once per run).
    const size_t n = std::min(size_t(std::max(NbPoints, 0)), TraceInitial.size());
    size_t ecrit = 0;
    bool choisi = false;
    Code2 precedent;
    for (size_t i = 0; i < n; ++i) {
        if (i == 0 || TraceInitial[i].CodeSequence != precedent) {
            precedent = TraceInitial[i].CodeSequence;
            choisi = estChoisi(precedent);
        }
        if (choisi) continue;
        if (ecrit != i) TraceInitial[ecrit] = TraceInitial[i];
        ++ecrit;
    }
    TraceInitial.resize(ecrit);
    NbPoints = static_cast<int32_t>(ecrit);
    if (NbPoints == 0) TraceInitial.assign(1, PointTrace{});
    detail::IndexPerime();

    std::erase_if(TableSequences, [](const AttributsSequence& a) { return a.Selection != 0; });
    if (TableSequences.empty())
        TableSequences.assign(1, AttributsSequence{Code2(), 0, 0, 0, 0, 0});
    else
        TableSequences.front().Selection = -1;

    // The drawing and its offset paths together start at 0, 0.
    Module1::CalculEncombrement(true);
    const float dx = Xmin, dy = Ymin;
    // Undoing the delete brings the drawing back where it was: its offsets
    // as they are before the move are kept for it.
    if (dx != 0 || dy != 0) Module1::MemoriserAvantDeplacement();
    for (PointTrace& p : TraceInitial) {
        p.X -= dx;
        p.Y -= dy;
    }
    for (SequenceDecalee& r : TraceDecale) {
        for (PointTrace& p : r.Points) {
            p.X -= dx;
            p.Y -= dy;
        }
    }
    Xmax -= Xmin;
    Ymax -= Ymin;
    Xmin = 0;
    Ymin = 0;
    PointSelX = 0.0f;
    PointSelY = 0.0f;
}

void RotationSelection(double angle) {
    TournerSelection(angle);
    std::vector<Code2> codes;
    for (const AttributsSequence& a : TableSequences)
        if (a.Selection != 0 && DebutSequence(a.Code) >= 0) codes.push_back(a.Code);
    Module1::CalculDecalage(codes);
}

}  // namespace Module_Sequence
