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

// Circles of radius 10 mm, 30 mm apart, `colonnes` to a row. pattesTous: a
// tab on every n-th sequence (0: none); choisisTous: every n-th sequence
// selected (0: none).
inline void CerclesEnGrille(int sequences, int pointsParSequence, int colonnes, int pattesTous,
                            int choisisTous) {
    TraceInitial.clear();
    TraceInitial.reserve(size_t(sequences) * size_t(pointsParSequence));
    TableSequences.clear();
    TraceDecale.clear();
    QString code = QStringLiteral("-1");
    for (int s = 0; s < sequences; ++s) {
        code = Module_Sequence::CodeSuivant(code);
        const Code2 c(code);
        const float cx = float(s % colonnes) * 30, cy = float(s / colonnes) * 30;
        for (int i = 0; i < pointsParSequence; ++i) {
            const double a = 2 * M_PI * (i % (pointsParSequence - 1)) / (pointsParSequence - 1);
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

inline void GrandDessin(int pattesTous = 0, int choisisTous = 0, int sequences = kSequences,
                        int points = kPointsParSequence) {
    CerclesEnGrille(sequences, points, 50, pattesTous, choisisTous);
}

}  // namespace kubench
