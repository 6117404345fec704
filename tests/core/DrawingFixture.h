#pragma once
// Small drawings for the tests of the drawing model.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/Drawing.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"

namespace kutest {

// Two lists of offset records with the same codes and the same points, bit
// for bit.
inline ::testing::AssertionResult MemesDecalages(const std::vector<SequenceDecalee>& a,
                                                const std::vector<SequenceDecalee>& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " records against " << b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].Code == b[i].Code)) return ::testing::AssertionFailure() << "record " << i << ": another code";
        if (a[i].Points.size() != b[i].Points.size() ||
            std::memcmp(a[i].Points.data(), b[i].Points.data(), a[i].Points.size() * sizeof(PointTrace)) != 0)
            return ::testing::AssertionFailure() << "record " << i << ": other points";
    }
    return ::testing::AssertionSuccess();
}

struct P {
    float x, y;
    const char* code;
    const char* pc = "PD";
};

// Replaces the drawing by these points, with no attributes and no offsets.
template <typename Points>
inline void DessinDe(const Points& pts) {
    TraceInitial.clear();
    for (const P& p : pts) {
        PointTrace t;
        t.X = p.x;
        t.Y = p.y;
        t.CodePoint = Code2(p.pc);
        t.CodeSequence = Code2(p.code);
        TraceInitial.push_back(t);
    }
    NbPoints = static_cast<int32_t>(TraceInitial.size());
    TableSequences.clear();
    TraceDecale.clear();
    PointSelX = PointSelY = 0;
    Module_Sequence::TraceModifiee();
}
inline void Dessin(std::initializer_list<P> pts) { DessinDe(pts); }

// One attribute record per run, in drawing order; `selection` lists the codes to select.
inline void Attributs(std::initializer_list<const char*> selection = {}) {
    TableSequences.clear();
    for (const auto& pl : Module_Sequence::Plages()) {
        AttributsSequence a;
        a.Code = pl.code;
        for (const char* s : selection)
            if (Code2(s) == pl.code) a.Selection = -1;
        TableSequences.push_back(a);
    }
}

// "x,y code; x,y code; ..." of the drawing, to compare whole drawings at once.
// The coordinates are written with a point whatever the desktop's locale.
inline std::string Texte() {
    auto g = [](float v) {
        char b[32];
        const auto r = std::to_chars(b, b + sizeof b, double(v), std::chars_format::general, 6);
        return std::string(b, r.ptr);
    };
    std::string s;
    for (int32_t i = 0; i < NbPoints; ++i) {
        const PointTrace& p = TraceInitial[i];
        if (i) s += "; ";
        s += g(p.X) + ',' + g(p.Y) + ' ' + p.CodeSequence.str().toStdString();
    }
    return s;
}

}  // namespace kutest
