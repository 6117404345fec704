#pragma once
// The large drawing the benchmarks measure on: 2,000 circles of 50 points
// (100,000 points) laid out on a grid, with their attribute records; or as
// many circles of as many points as a benchmark asks for.
#include <QString>
#include <cmath>

#include "core/Drawing.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"

namespace kubench {

constexpr int kSequences = 2000;
constexpr int kPointsParSequence = 50;

// pattesTous: a tab on every n-th sequence (0: none); choisisTous: every n-th
// sequence selected (0: none); then as many circles of as many points.
inline void GrandDessin(int pattesTous = 0, int choisisTous = 0, int sequences = kSequences,
                        int points = kPointsParSequence) {
    TraceInitial.clear();
    TraceInitial.reserve(size_t(sequences) * size_t(points));
    TableSequences.clear();
    TraceDecale.clear();
    QString code = QStringLiteral("-1");
    for (int s = 0; s < sequences; ++s) {
        code = Module_Sequence::CodeSuivant(code);
        const Code2 c(code);
        const float cx = float(s % 50) * 30, cy = float(s / 50) * 30;
        for (int i = 0; i < points; ++i) {
            const double a = 2 * M_PI * (i % (points - 1)) / (points - 1);
            PointTrace p;
            p.X = cx + float(10 * std::cos(a));
            p.Y = cy + float(10 * std::sin(a));
            p.CodePoint = (pattesTous && s % pattesTous == 0 && i == 20) ? CODE_PC : CODE_PD;
            p.CodeSequence = c;
            TraceInitial.push_back(p);
        }
        AttributsSequence at;
        at.Code = c;
        at.Selection = (choisisTous && s % choisisTous == 0) ? -1 : 0;
        TableSequences.push_back(at);
    }
    NbPoints = static_cast<int32_t>(TraceInitial.size());
    Module_Sequence::TraceModifiee();
}

}  // namespace kubench
