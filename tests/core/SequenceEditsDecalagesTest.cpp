/*
 * Checks that edits of the selected sequences keep the computed offset paths in TraceDecale in
 * step with the points. Each test builds a drawing with Dessin, selects codes with Attributs,
 * fills TraceDecale by hand, runs one edit and then reads the shared state back. That state is
 * global, so a test sets up its own drawing, selection and offsets before the edit.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "core/Decalages.h"
#include "core/DrawingFixture.h"
#include "core/SequenceEdits.h"

using namespace Module_Sequence;
using kutest::Attributs;
using kutest::Dessin;
using kutest::Texte;

namespace {

// Builds one offset path by hand. The points carry the code 01 and not the sequence's own, so the
// link to the sequence lies in r.Code.
SequenceDecalee Decalage(const char* code, std::initializer_list<std::pair<float, float>> pts) {
    SequenceDecalee r;
    r.Code = Code2(code);
    for (auto [x, y] : pts) {
        PointTrace p;
        p.X = x;
        p.Y = y;
        p.CodeSequence = Code2("01");
        r.Points.push_back(p);
    }
    return r;
}

// Writes the table in its own order, each code followed by x when selected or by a dot when not: "
// Ax C." means A selected, C not.
std::string Selection() {
    std::string s;
    for (const auto& a : TableSequences) s += a.Code.str().toStdString() + (a.Selection ? "x" : ".");
    return s;
}

}  // namespace

TEST(SequenceEditsDecalages, SupprimerSelectionShiftsWhatRemainsTo00) {
    Dessin({{10, 10, " A"}, {20, 10, " A"}, {5, 5, " B"}, {6, 6, " B"}, {30, 12, " C"}, {31, 14, " C"}});
    Attributs({" B"});
    TraceDecale = {Decalage(" A", {{9, 8}, {21, 8}}), Decalage(" B", {{0, 0}}), Decalage(" C", {{29, 11}})};
    PointSelX = PointSelY = 7;
    SupprimerSelection();
    // The lowest X is the offset point 9, the lowest Y the offset point 8.
    EXPECT_EQ(Texte(), "1,2  A; 11,2  A; 21,4  C; 22,6  C");
    ASSERT_EQ(TraceDecale.size(), 2u);
    EXPECT_EQ(TraceDecale[0].Code, Code2(" A"));
    EXPECT_EQ(TraceDecale[0].Points[0].X, 0);
    EXPECT_EQ(TraceDecale[0].Points[0].Y, 0);
    EXPECT_EQ(TraceDecale[1].Code, Code2(" C"));
    // The selected row B is gone, and the first row left has taken over the selection.
    EXPECT_EQ(Selection(), " Ax C.");
    EXPECT_EQ(Xmin, 0);
    EXPECT_EQ(Ymin, 0);
    // Both maxima come from the last point of C: 31 - 9 = 22 and 14 - 8 = 6. The offsets of A
    // reach only 21 - 9 = 12.
    EXPECT_EQ(Xmax, 22);
    EXPECT_EQ(Ymax, 6);
    EXPECT_EQ(PointSelX, 0);
    EXPECT_EQ(DebutSequence(Code2(" C")), 2);
    EXPECT_EQ(DebutSequence(Code2(" B")), -1);
}

TEST(SequenceEditsDecalages, SupprimerSelectionEdgeCases) {
    // Everything selected: no points, one blank point, no offsets, the blank table.
    Dessin({{1, 1, " A"}, {2, 2, " A"}, {3, 3, " B"}});
    Attributs({" A", " B"});
    TraceDecale = {Decalage(" A", {{1, 1}})};
    SupprimerSelection();
    EXPECT_EQ(NbPoints, 0);
    ASSERT_EQ(TraceInitial.size(), 1u);
    EXPECT_TRUE(TraceInitial[0].CodeSequence.isNull());
    EXPECT_TRUE(TraceDecale.empty());
    ASSERT_EQ(TableSequences.size(), 1u);
    EXPECT_TRUE(TableSequences[0].Code.isNull());
    EXPECT_EQ(TableSequences[0].Selection, 0);

    // A single point: nothing happens.
    Dessin({{4, 4, " A"}});
    Attributs({" A"});
    SupprimerSelection();
    EXPECT_EQ(NbPoints, 1);
    EXPECT_EQ(TableSequences.size(), 1u);

    // A selected record whose code has no points is dropped without harm.
    Dessin({{4, 4, " A"}, {5, 6, " A"}});
    Attributs();
    // Q is selected but owns no point, while A is not selected. A must survive, shifted by its own
    // minimum (4,4), so that (5,6) becomes (1,2).
    TableSequences.push_back(AttributsSequence{Code2(" Q"), 0, 0, -1, 1, -1});
    SupprimerSelection();
    EXPECT_EQ(Texte(), "0,0  A; 1,2  A");
    EXPECT_EQ(Selection(), " Ax");
}

// A quarter turn about the centre (5,5) takes (0,0) to (10,0). The offset path of A starts as one
// stale point and must come back with four, one for each turned point.
TEST(SequenceEditsDecalages, RotationSelectionRecomputesTheOffsets) {
    Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {0, 10, " A"}, {50, 50, " B"}, {60, 50, " B"}});
    Attributs({" A"});
    for (auto& a : TableSequences) a.Decal = 2;  // the path is the points themselves
    TraceDecale = {Decalage(" A", {{0, 0}}), Decalage(" B", {{50, 50}, {60, 50}})};
    PointSelX = 1;
    RotationSelection(std::numbers::pi / 2);
    EXPECT_EQ(Texte(), "10,0  A; 10,10  A; 0,10  A; 0,0  A; 50,50  B; 60,50  B");
    ASSERT_EQ(TraceDecale.size(), 2u);
    EXPECT_EQ(TraceDecale[0].Code, Code2(" A"));
    ASSERT_EQ(TraceDecale[0].Points.size(), 4u);
    EXPECT_EQ(TraceDecale[0].Points[0].X, 10);
    EXPECT_EQ(TraceDecale[0].Points[3].Y, 0);
    EXPECT_EQ(TraceDecale[1].Points.size(), 2u);  // B was not selected: untouched
    EXPECT_EQ(PointSelX, 0);
}
