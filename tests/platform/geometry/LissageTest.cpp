/*
 * Smooths three runs in place with LissageSequence: a closed square, an open run with a tab and a
 * run of two points. Pt builds the inputs, and Aire measures the closed result. Exact equality of
 * the first and last points is what counts as closed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/geometry/Mekadra.h"

namespace {

PointTrace Pt(double x, double y, const Code2& code = CODE_PD) { return {float(x), float(y), code, Code2(" B")}; }

// Shoelace sum without a wrap from last to first, so the ring must repeat its first point.
// Anticlockwise gives a positive area.
double Aire(const std::vector<PointTrace>& r) {
    double s = 0;
    for (size_t i = 0; i + 1 < r.size(); ++i) s += double(r[i].X) * r[i + 1].Y - double(r[i + 1].X) * r[i].Y;
    return s / 2;
}

}  // namespace

TEST(LissageSequence, ClosedSquareIsSmoothedAllRoundAndStaysClosed) {
    std::vector<PointTrace> r{Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10), Pt(0, 0)};
    const int32_t n = Mekadra::LissageSequence(r);
    ASSERT_EQ(size_t(n), r.size());
    EXPECT_GE(n, 5);
    EXPECT_EQ(r.front().X, r.back().X);
    EXPECT_EQ(r.front().Y, r.back().Y);
    // Every corner is cut, the start's one included: an octagon inside the square.
    for (const auto& p : r) {
        EXPECT_FALSE((p.X == 0 || p.X == 10) && (p.Y == 0 || p.Y == 10)) << p.X << " " << p.Y;
        EXPECT_TRUE(p.X >= 0 && p.X <= 10 && p.Y >= 0 && p.Y <= 10);
        EXPECT_EQ(p.CodeSequence, Code2(" B"));
    }
    // Each corner loses a right triangle with legs of 2.5, a quarter of the side: 100 - 4 * 3.125
    // = 87.5. The positive sign also proves the direction is kept.
    EXPECT_NEAR(Aire(r), 100 - 4 * 0.5 * 2.5 * 2.5, 1e-3);
}

TEST(LissageSequence, OpenRunKeepsItsEndsTabsAndCount) {
    std::vector<PointTrace> r{Pt(0, 0), Pt(10, 0), Pt(10, 10, CODE_PC), Pt(20, 10)};
    ASSERT_GE(Mekadra::LissageSequence(r), 4);
    EXPECT_EQ(r.front().X, 0.0f);
    EXPECT_EQ(r.front().Y, 0.0f);
    EXPECT_EQ(r.back().X, 20.0f);
    EXPECT_EQ(r.back().Y, 10.0f);
    int pattes = 0;
    for (const auto& p : r)
        if (p.CodePoint == CODE_PC) {
            ++pattes;
            // Cutting the corner at (10, 10) may shift the tab, by 2.5 at most.
            EXPECT_LE(std::hypot(p.X - 10.0, p.Y - 10.0), 2.5 + 1e-4);
        }
    EXPECT_EQ(pattes, 1);

    // Too short to smooth: unchanged.
    std::vector<PointTrace> s{Pt(0, 0), Pt(5, 5)};
    EXPECT_EQ(Mekadra::LissageSequence(s), 2);
    EXPECT_EQ(s[1].X, 5.0f);
}
