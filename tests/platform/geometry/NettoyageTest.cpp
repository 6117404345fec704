#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/geometry/Mekadra.h"

namespace {

PointTrace Pt(double x, double y, const Code2& code = CODE_PD) { return {float(x), float(y), code, Code2(" A")}; }

}  // namespace

TEST(NettoyageFichier, DropsPointsWithinTheToleranceOnly) {
    struct {
        double y;  // offset of the middle point from the line of its neighbours
        float tol;
        int reste;
    } cas[] = {{0.005, 0.01f, 2}, {0.02, 0.01f, 3}, {0.005, -0.01f, 2}, {0.0, 0.0f, 2}, {1e-4, 0.0f, 3}};
    for (auto& c : cas) {
        std::vector<PointTrace> r{Pt(0, 0), Pt(1, c.y), Pt(2, 0)};
        EXPECT_EQ(Mekadra::NettoyageFichier(r, c.tol), c.reste) << c.y << " " << c.tol;
        EXPECT_EQ(r.size(), size_t(c.reste));
    }

    // A noisy wave: every dropped point lies within the tolerance of what is
    // left, and the wave's crests survive.
    std::vector<PointTrace> onde;
    for (int i = 0; i <= 2000; ++i) {
        const double x = i * 0.01;
        onde.push_back(Pt(x, std::sin(x) + 0.003 * ((i * 7919) % 13 - 6) / 6.0));
    }
    std::vector<PointTrace> r = onde;
    const int32_t m = Mekadra::NettoyageFichier(r, 0.01f);
    ASSERT_GT(m, 2);
    EXPECT_LT(m, 200);
    for (const auto& p : onde) {
        double best = 1e9;
        for (size_t i = 0; i + 1 < r.size(); ++i) {
            const double dx = r[i + 1].X - r[i].X, dy = r[i + 1].Y - r[i].Y;
            double t = ((p.X - r[i].X) * dx + (p.Y - r[i].Y) * dy) / (dx * dx + dy * dy);
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(p.X - r[i].X - t * dx, p.Y - r[i].Y - t * dy));
        }
        EXPECT_LE(best, 0.01 + 1e-6) << p.X;
    }
}

TEST(NettoyageFichier, KeepsTabsEndsAndAtLeastTwoPoints) {
    // A straight run with a tab in the middle and the ends.
    std::vector<PointTrace> r{Pt(0, 0), Pt(1, 0), Pt(2, 0, CODE_PC), Pt(3, 0), Pt(4, 0)};
    ASSERT_EQ(Mekadra::NettoyageFichier(r, 0.5f), 3);
    EXPECT_EQ(r[1].CodePoint, CODE_PC);
    EXPECT_EQ(r[1].X, 2.0f);
    EXPECT_EQ(r[2].X, 4.0f);

    // A drill hole (two identical points) and a run of identical points.
    std::vector<PointTrace> trou{Pt(3, 3), Pt(3, 3)};
    EXPECT_EQ(Mekadra::NettoyageFichier(trou, 1.0f), 2);
    std::vector<PointTrace> memes{Pt(3, 3), Pt(3, 3), Pt(3, 3), Pt(3, 3)};
    EXPECT_EQ(Mekadra::NettoyageFichier(memes, 1.0f), 2);

    // A closed square with extra points on its sides stays a closed square.
    std::vector<PointTrace> c{Pt(0, 0), Pt(5, 0), Pt(10, 0), Pt(10, 5), Pt(10, 10), Pt(0, 10), Pt(0, 5), Pt(0, 0)};
    ASSERT_EQ(Mekadra::NettoyageFichier(c, 0.01f), 5);
    EXPECT_EQ(c.front().X, c.back().X);
    EXPECT_EQ(c.front().Y, c.back().Y);
    EXPECT_EQ(c[2].X, 10.0f);
    EXPECT_EQ(c[2].Y, 10.0f);

    // A spike that runs out and back is not "on the line" of its neighbours.
    std::vector<PointTrace> pic{Pt(0, 0), Pt(10, 0), Pt(5, 0)};
    EXPECT_EQ(Mekadra::NettoyageFichier(pic, 0.01f), 3);
}
