// Drawings of more points than one block of the drawing's store holds
// (65,536): runs that cross from one block to the next come out whole, in
// either direction, and a run dropped at a block's edge leaves nothing
// behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace {

using namespace Mekadra::Interne;

struct Pt {
    float x, y;
};

std::string nombre(double v) {
    char b[32];
    return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
}

std::string ligne(Pt a, Pt b) {
    return "0\nLINE\n10\n" + nombre(a.x) + "\n20\n" + nombre(a.y) + "\n11\n" + nombre(b.x) + "\n21\n" + nombre(b.y) +
           "\n";
}

std::string polyligne(const std::vector<Pt>& v) {
    std::string t = "0\nLWPOLYLINE\n90\n" + std::to_string(v.size()) + "\n70\n0\n";
    for (const Pt& p : v) t += "10\n" + nombre(p.x) + "\n20\n" + nombre(p.y) + "\n";
    return t;
}

// n points of a zigzag from x0, exact in binary: no two in a row alike.
std::vector<Pt> zigzag(size_t n, float x0) {
    std::vector<Pt> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = {x0 + float(i) * 0.5f, float(i % 7) * 0.25f};
    return v;
}

struct Resultat {
    int32_t n;
    std::vector<PointTrace> p;
    float x0, x1, y0, y1;
};

Resultat lit(const std::string& corps) {
    Dessin d;
    Resultat r{};
    r.n = lireDxf("0\nSECTION\n2\nENTITIES\n" + corps + "0\nENDSEC\n0\nEOF\n", d);
    if (r.n == 0) r.n = d.versPoints(r.p, r.x0, r.x1, r.y0, r.y1, true);
    return r;
}

// The result is this one contour, its bounds those of its points.
void attendu(const Resultat& r, const std::vector<Pt>& contour) {
    ASSERT_EQ(r.n, int32_t(contour.size()));
    float x0 = contour[0].x, x1 = x0, y0 = contour[0].y, y1 = y0;
    for (size_t i = 0; i < contour.size(); ++i) {
        const Pt& q = contour[i];
        ASSERT_TRUE(r.p[i].X == q.x && r.p[i].Y == q.y) << "point " << i << ": " << r.p[i].X << ", " << r.p[i].Y;
        ASSERT_TRUE(r.p[i].CodeSequence == r.p[0].CodeSequence && r.p[i].CodePoint == CODE_PD) << "point " << i;
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    EXPECT_EQ(r.x0, x0);
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y0, y0);
    EXPECT_EQ(r.y1, y1);
}

TEST(GrandsDessins, ALongPolylineJoinedBackwardsComesOutWholeAndReversed) {
    // The line ends where the polyline ends: the contour follows the line,
    // then the polyline from its end to its start.
    const std::vector<Pt> v = zigzag(150000, 0);
    const Pt a{-10, -10};
    const Resultat r = lit(ligne(a, v.back()) + polyligne(v));
    std::vector<Pt> contour{a};
    contour.insert(contour.end(), v.rbegin(), v.rend());
    attendu(r, contour);
}

TEST(GrandsDessins, ALongClosedContourEndsOnItsFirstPoint) {
    // Polyline, then a line back from its end to near its start: the
    // contour closes on its first point exactly.
    const std::vector<Pt> v = zigzag(140000, 0);
    const Pt presque{v[0].x + 0.001f, v[0].y};
    const Resultat r = lit(polyligne(v) + ligne(v.back(), presque));
    std::vector<Pt> contour = v;
    contour.push_back(v[0]);
    attendu(r, contour);
}

TEST(GrandsDessins, ARunDroppedAtABlocksEdgeLeavesNothingBehind) {
    // 65,536 points fill the first block; a polyline of two equal points
    // is one point, dropped, where the second block starts; more follow.
    const std::vector<Pt> v = zigzag(65536, 0), w = zigzag(70000, 1e5f);
    const Pt seul{-50, -50};
    const Resultat r = lit(polyligne(v) + polyligne({seul, seul}) + polyligne(w));
    ASSERT_EQ(r.n, int32_t(v.size() + w.size()));
    EXPECT_FALSE(r.p[v.size() - 1].CodeSequence == r.p[v.size()].CodeSequence);
    std::vector<Pt> tout = v;
    tout.insert(tout.end(), w.begin(), w.end());
    for (size_t i = 0; i < tout.size(); ++i)
        ASSERT_TRUE(r.p[i].X == tout[i].x && r.p[i].Y == tout[i].y) << "point " << i;
    EXPECT_EQ(r.x0, 0);
    EXPECT_EQ(r.x1, w.back().x);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.y1, 1.5f);
}

}  // namespace
