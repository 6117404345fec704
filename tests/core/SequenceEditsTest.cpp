/*
 * Checks the edits that work on whole sequences or on the selection: reversing, inserting,
 * replacing, moving, turning, scaling, mirroring and closing. The drawing lives in globals,
 * TraceInitial with its count NbPoints, and Texte turns it into one line that is compared with the
 * expected points. Edits that change the number of points are also followed by
 * IndexConformeAuxPoints, which compares the lookups DebutSequence and LongueurSequence with a
 * direct scan. A test that appends to TraceInitial itself must set NbPoints again before it calls
 * an edit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "core/DrawingFixture.h"
#include "core/SequenceEdits.h"

using namespace Module_Sequence;
using kutest::Attributs;
using kutest::Dessin;
using kutest::Texte;

namespace {

PointTrace Pt(float x, float y, const char* code) {
    PointTrace p;
    p.X = x;
    p.Y = y;
    p.CodePoint = Code2("PD");
    p.CodeSequence = Code2(code);
    return p;
}

// Every run found through the index must match a plain scan of the points.
void IndexConformeAuxPoints() {
    // Only the first point of a run is examined; j then moves one past its end, so the run length
    // is j - i.
    for (int32_t i = 0; i < NbPoints; ++i) {
        const Code2 c = TraceInitial[i].CodeSequence;
        if (i > 0 && TraceInitial[i - 1].CodeSequence == c) continue;
        int32_t j = i;
        while (j < NbPoints && TraceInitial[j].CodeSequence == c) ++j;
        // Searches from the very start and not from i, because a code may own several runs and
        // DebutSequence must give the first one. The search ends at i at the latest.
        int32_t premier = 0;
        while (TraceInitial[premier].CodeSequence != c) ++premier;
        EXPECT_EQ(DebutSequence(c), premier) << c.str().toStdString();
        EXPECT_EQ(LongueurSequence(i), j - i) << c.str().toStdString();
    }
    EXPECT_EQ(static_cast<size_t>(NbPoints), TraceInitial.size());
}

}  // namespace

// Odd, even and single-point runs are reversed between two neighbours, Z and B, which must stay in
// place.
TEST(SequenceEdits, InverserSequence) {
    struct {
        int n;
        const char* apres;
    } cas[] = {
        {5, "0,0  Z; 5,0  A; 4,0  A; 3,0  A; 2,0  A; 1,0  A; 6,0  B"},
        {4, "0,0  Z; 4,0  A; 3,0  A; 2,0  A; 1,0  A; 6,0  B"},
        {1, "0,0  Z; 1,0  A; 6,0  B"},
    };
    for (const auto& c : cas) {
        Dessin({{0, 0, " Z"}});
        for (int i = 1; i <= c.n; ++i) TraceInitial.push_back(Pt(float(i), 0, " A"));
        TraceInitial.push_back(Pt(6, 0, " B"));
        NbPoints = static_cast<int32_t>(TraceInitial.size());
        // Marks the first point of the run. After the reversal it is the last one, at index n, and
        // must still carry its mark.
        TraceInitial[1].CodePoint = Code2("PC");
        InverserSequence(Code2(" A"));
        EXPECT_EQ(Texte(), c.apres);
        EXPECT_EQ(TraceInitial[c.n].CodePoint, Code2("PC"));  // points keep their own codes
    }
}

// Inserts within a run, at the end, at the front and across a run, and checks the lookups after
// each insertion.
TEST(SequenceEdits, InsererPointKeepsTheIndexInStep) {
    Dessin({{0, 0, " A"}, {1, 0, " A"}, {2, 0, " B"}, {3, 0, " C"}});
    // Looks C up before the first insertion, so the later answers must follow the shift and not
    // repeat this 3.
    ASSERT_EQ(DebutSequence(Code2(" C")), 3);
    InsererPoint(1, Pt(0.5f, 0, " A"));  // inside A
    EXPECT_EQ(Texte(), "0,0  A; 0.5,0  A; 1,0  A; 2,0  B; 3,0  C");
    IndexConformeAuxPoints();
    InsererPoint(5, Pt(4, 0, " C"));  // at the end
    IndexConformeAuxPoints();
    InsererPoint(0, Pt(-1, 0, " Q"));  // a new run at the front
    EXPECT_EQ(NbPoints, 7);
    IndexConformeAuxPoints();
    // Splits A into two runs around R. The lookup of A must still give the first run, and each
    // part must report its own length.
    InsererPoint(2, Pt(7, 7, " R"));  // a new code inside A
    IndexConformeAuxPoints();
    InsererPoint(99, Pt(0, 0, " Q"));  // outside: ignored
    EXPECT_EQ(NbPoints, 8);
}

// Three points of B are replaced by more, as many or fewer, so that the points of C behind them
// move back, stay or move forward.
TEST(SequenceEdits, RemplacerSequence) {
    struct {
        int m;
        const char* apres;
    } cas[] = {
        {5, "0,0  A; 10,0  B; 11,0  B; 12,0  B; 13,0  B; 14,0  B; 9,0  C; 9,1  C"},
        {3, "0,0  A; 10,0  B; 11,0  B; 12,0  B; 9,0  C; 9,1  C"},
        {1, "0,0  A; 10,0  B; 9,0  C; 9,1  C"},
    };
    for (const auto& c : cas) {
        Dessin({{0, 0, " A"}, {1, 0, " B"}, {2, 0, " B"}, {3, 0, " B"}, {9, 0, " C"}, {9, 1, " C"}});
        ASSERT_EQ(DebutSequence(Code2(" C")), 4);
        std::vector<PointTrace> pts;
        for (int i = 0; i < c.m; ++i) pts.push_back(Pt(float(10 + i), 0, " B"));
        RemplacerSequence(Code2(" B"), pts);
        EXPECT_EQ(Texte(), c.apres);
        // Six points at first, less the three of B, plus the m new ones: 8, 6 or 4.
        EXPECT_EQ(NbPoints, 6 + c.m - 3);
        IndexConformeAuxPoints();
    }
    // Points that carry another code make a run of their own.
    Dessin({{0, 0, " A"}, {1, 0, " B"}, {9, 0, " C"}});
    RemplacerSequence(Code2(" B"), {Pt(5, 5, " X"), Pt(6, 6, " X")});
    EXPECT_EQ(DebutSequence(Code2(" B")), -1);
    EXPECT_EQ(DebutSequence(Code2(" X")), 1);
    IndexConformeAuxPoints();
}

// Runs each transform on the same drawing. Z and B are not selected and must not move, and
// PointSelX and PointSelY must fall back to 0, even for axis 2, which moves nothing.
TEST(SequenceEdits, TransformsOfTheSelection) {
    const double pi = std::numbers::pi;
    // Scaling by 2 in X takes 10 to 5 + 2 * 5 = 15 and 0 to -5. A mirror also reverses the order
    // of the points: with false, X is flipped, giving (0,0), (0,10), (10,10), which is then read
    // backwards. The reversal keeps the direction of travel round the shape, which a mirror alone
    // would turn over.
    struct {
        const char* nom;
        std::function<void()> op;
        const char* apres;
    } cas[] = {
        {"move X", [] { DeplacerSelection(1, 2.5f); }, "0,0  Z; 12.5,0  A; 12.5,10  A; 2.5,10  A; 50,50  B"},
        {"move Y", [] { DeplacerSelection(3, -1); }, "0,0  Z; 10,-1  A; 10,9  A; 0,9  A; 50,50  B"},
        {"move axis 2", [] { DeplacerSelection(2, 7); }, "0,0  Z; 10,0  A; 10,10  A; 0,10  A; 50,50  B"},
        // Centre of the selection (5, 5).
        {"rotate", [pi] { TournerSelection(pi / 2); }, "0,0  Z; 10,10  A; 0,10  A; 0,0  A; 50,50  B"},
        {"scale", [] { DimensionSelection(2, 1); }, "0,0  Z; 15,0  A; 15,10  A; -5,10  A; 50,50  B"},
        {"mirror X", [] { MiroirSelection(false); }, "0,0  Z; 10,10  A; 0,10  A; 0,0  A; 50,50  B"},
        {"mirror Y", [] { MiroirSelection(true); }, "0,0  Z; 0,0  A; 10,0  A; 10,10  A; 50,50  B"},
    };
    for (const auto& c : cas) {  // only " A" is selected
        Dessin({{0, 0, " Z"}, {10, 0, " A"}, {10, 10, " A"}, {0, 10, " A"}, {50, 50, " B"}});
        Attributs({" A"});
        PointSelX = PointSelY = 3;
        c.op();
        EXPECT_EQ(Texte(), c.apres) << c.nom;
        EXPECT_EQ(PointSelX, 0) << c.nom;
        EXPECT_EQ(PointSelY, 0) << c.nom;
    }
}

TEST(SequenceEdits, SpecExamplesOfRotationScaleAndMirror) {
    Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {0, 10, " A"}});
    Attributs({" A"});
    TournerSelection(std::numbers::pi / 2);
    EXPECT_EQ(Texte(), "10,0  A; 10,10  A; 0,10  A; 0,0  A");

    Dessin({{0, 0, " A"}, {10, 0, " A"}});
    Attributs({" A"});
    DimensionSelection(2, 1);
    EXPECT_EQ(Texte(), "-5,0  A; 15,0  A");

    Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 5, " A"}});
    Attributs({" A"});
    // The centre is the middle of the bounding box, (0 + 10) / 2 and (0 + 5) / 2, and not the mean
    // of the points, whose X would be about 6.67.
    const PointTrace c = CentreSelection();
    EXPECT_EQ(c.X, 5);
    EXPECT_EQ(c.Y, 2.5f);
    MiroirSelection(false);
    EXPECT_EQ(Texte(), "0,5  A; 0,0  A; 10,0  A");
}

// The box spans all selected sequences together: A and C reach from -6 to 4 in X and from 0 to 8
// in Y, which gives (-1, 4). B lies outside and is not selected, so it must not count.
TEST(SequenceEdits, CentreSelection) {
    Dessin({{0, 0, " A"}, {4, 2, " A"}, {10, 20, " B"}, {-6, 8, " C"}});
    Attributs({" A", " C"});
    // A selected code without points stands first in the table; it must neither end the search nor
    // pull the box towards the origin.
    TableSequences.insert(TableSequences.begin(), AttributsSequence{Code2(" Q"), 0, 0, -1, 1, -1});  // no points
    PointTrace c = CentreSelection();
    EXPECT_EQ(c.X, -1);
    EXPECT_EQ(c.Y, 4);
    EXPECT_TRUE(c.CodeSequence.isNull());
    Module_Sequence::SelectionAucune();
    c = CentreSelection();
    EXPECT_EQ(c.X, 0);
    EXPECT_EQ(c.Y, 0);
    DeplacerSelection(1, 5);  // nothing selected: nothing moves
    EXPECT_EQ(Texte(), "0,0  A; 4,2  A; 10,20  B; -6,8  C");
}

// Closing appends a copy of the first point to each selected run that does not end where it
// starts. A gap of 0.001 still counts as open, and a single point is left alone.
TEST(SequenceEdits, FermerSelection) {
    Dessin({{0, 0, " A"}, {5, 0, " A"}, {0, 0.001f, " A"},  // open by a hair
            {1, 1, " B"}, {2, 1, " B"}, {1, 1, " B"},          // already closed
            {7, 7, " C"},                                      // one point
            {3, 3, " D"}, {4, 4, " D"}});
    Attributs({" A", " B", " C", " D"});
    TraceInitial[0].CodePoint = Code2("PC");
    FermerSelection();
    EXPECT_EQ(Texte(), "0,0  A; 5,0  A; 0,0.001  A; 0,0  A; 1,1  B; 2,1  B; 1,1  B; 7,7  C; 3,3  D; 4,4  D; 3,3  D");
    EXPECT_EQ(TraceInitial[3].CodePoint, Code2("PC"));  // a copy of the first point, codes included
    IndexConformeAuxPoints();
    FermerSelection();  // closing again adds nothing
    // The nine points have gained one for A and one for D. Both runs now end on their first point,
    // so the second call finds nothing to close.
    EXPECT_EQ(NbPoints, 11);
}

// Unlike the transforms of the selection, which set the selected point back to 0, these four edits
// must leave it as it was.
TEST(SequenceEdits, EditsLeaveTheSelectedPointWhereTheyShould) {
    Dessin({{0, 0, " A"}, {1, 1, " A"}});
    Attributs({" A"});
    PointSelX = PointSelY = 4;
    InverserSequence(Code2(" A"));
    InsererPoint(0, Pt(9, 9, " A"));
    RemplacerSequence(Code2(" A"), {Pt(1, 1, " A"), Pt(2, 2, " A")});
    FermerSelection();
    EXPECT_EQ(PointSelX, 4);
    EXPECT_EQ(PointSelY, 4);
}
