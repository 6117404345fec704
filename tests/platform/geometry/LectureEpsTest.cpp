// EPS drawings: procedures, relative moves, transformations, painting once.
#include <gtest/gtest.h>

#include "LectureCommun.h"

namespace {

constexpr double MM = 25.4 / 72;

TEST(LectureEps, ProceduresRelativeMovesAndTransformations) {
    Lu l = lire("relatif.eps");
    ASSERT_GT(l.n, 0);
    ASSERT_EQ(l.runs.size(), 8u);
    float x0, x1, y0, y1;
    // A square built by a procedure of relative moves, in a translated frame.
    EXPECT_TRUE(l.ferme(0));
    EXPECT_EQ(l.runs[0].n, 5u);
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 72 * MM, 1e-4);
    EXPECT_NEAR(x1, 144 * MM, 1e-4);
    EXPECT_NEAR(y1, 144 * MM, 1e-4);
    // Filled, then stroked after grestore: one contour.
    EXPECT_TRUE(l.ferme(1));
    EXPECT_EQ(l.runs[1].n, 4u);
    EXPECT_NEAR(l.premier(1).X, 272 * MM, 1e-4);
    // Full arc, radius 36 pt round (72, 272).
    EXPECT_TRUE(l.ferme(2));
    for (size_t i = l.runs[2].debut; i < l.runs[2].debut + l.runs[2].n; ++i)
        EXPECT_NEAR(std::hypot(l.p[i].X - 72 * MM, l.p[i].Y - 272 * MM), 36 * MM, 1e-4);
    // Turned by 90 degrees: the relative moves follow the turn.
    ASSERT_EQ(l.runs[3].n, 3u);
    const double tourne[3][2] = {{72, 22}, {72, 32}, {52, 32}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(l.p[l.runs[3].debut + i].X, tourne[i][0] * MM, 1e-4);
        EXPECT_NEAR(l.p[l.runs[3].debut + i].Y, tourne[i][1] * MM, 1e-4);
    }
    // A curve under a non-uniform scale, flattened within 0.01 mm.
    EXPECT_FALSE(l.ferme(4));
    l.bornes(4, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 172 * MM, 1e-4);
    EXPECT_NEAR(x1, 192 * MM, 1e-4);
    EXPECT_NEAR(y1, 179.5 * MM, 0.011);
    // A loop of three squares; the branch not taken draws nothing; text none.
    for (size_t r = 5; r < 8; ++r) {
        l.bornes(r, x0, x1, y0, y1);
        EXPECT_NEAR(x0, (72 + 30 * (r - 5)) * MM, 1e-4);
        EXPECT_NEAR(y0, 372 * MM, 1e-4);
    }
    EXPECT_LT(l.xmax, 200);
}

TEST(LectureEps, ShortOperatorsWithoutProlog) {
    Lu l = lire("illustrator.eps");
    ASSERT_GT(l.n, 0);
    // The clipping rectangle is not drawn; the shape is closed by "f".
    ASSERT_EQ(l.runs.size(), 1u);
    EXPECT_TRUE(l.ferme(0));
    float x0, x1, y0, y1;
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 10 * MM, 1e-4);
    EXPECT_NEAR(x1, 60 * MM, 1e-4);
    EXPECT_GT(y1, 40 * MM);
    EXPECT_LT(y1, 60 * MM);
}

}  // namespace
