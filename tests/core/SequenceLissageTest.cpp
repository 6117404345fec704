/*
 * Checks that Lissage smooths one sequence and puts the result in its place, with the count, the
 * lookups and the neighbouring sequences still right.
 */
#include <gtest/gtest.h>

#include "core/DrawingFixture.h"
#include "core/SequenceEdits.h"
#include "support/Messages.h"

using namespace Module_Sequence;
using kutest::Dessin;
using kutest::Texte;

TEST(SequenceLissage, SmoothedRunReplacesTheOldOne) {
    kutest::MessageRecorder messages;
    Dessin({{-5, -5, " A"}, {0, 0, " B"}, {10, 0, " B"}, {10, 10, " B"}, {50, 50, " C"}, {51, 50, " C"}});
    PointSelX = PointSelY = 2;
    ASSERT_TRUE(Lissage(Code2(" B")));
    // The corner (10,0) gives way to two points, each a quarter of the way along its side: (7.5,0)
    // and (10,2.5). The end points stay, so three points become four and C now starts at 5.
    EXPECT_EQ(Texte(), "-5,-5  A; 0,0  B; 7.5,0  B; 10,2.5  B; 10,10  B; 50,50  C; 51,50  C");
    EXPECT_EQ(NbPoints, 7);
    EXPECT_EQ(DebutSequence(Code2(" C")), 5);
    EXPECT_EQ(LongueurSequence(1), 4);
    EXPECT_EQ(PointSelX, 0);
    EXPECT_EQ(PointSelY, 0);
    EXPECT_TRUE(messages.shown().empty());

    // As many points back as given: rewritten in place, same count.
    PointSelX = 2;
    // A run of two points has no corner to cut.
    ASSERT_TRUE(Lissage(Code2(" C")));
    EXPECT_EQ(NbPoints, 7);
    EXPECT_EQ(Texte(), "-5,-5  A; 0,0  B; 7.5,0  B; 10,2.5  B; 10,10  B; 50,50  C; 51,50  C");

    EXPECT_FALSE(Lissage(Code2(" Q")));  // a code without points changes nothing
    EXPECT_EQ(NbPoints, 7);
}
