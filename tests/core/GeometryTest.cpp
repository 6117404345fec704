#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/Geometry.h"

using namespace Module1;

namespace {
constexpr double kPi = std::numbers::pi;

PointTrace Pt(float x, float y) {
    PointTrace p;
    p.X = x;
    p.Y = y;
    return p;
}
}  // namespace

TEST(Geometry, Distances) {
    EXPECT_DOUBLE_EQ(Distance(Pt(0, 0), Pt(3, 4)), 5.0);
    EXPECT_DOUBLE_EQ(Distance2(Pt(1, 1), Pt(4, 5)), 25.0);
    // The differences are rounded to single precision before squaring:
    // 1e8 - 1 = 99,999,999 lies between the floats 99,999,992 and 100,000,000
    // (their spacing is 8 there) and rounds to the nearer, 1e8. Unrounded,
    // the square would be 9,999,999,800,000,001.
    EXPECT_DOUBLE_EQ(Distance2(Pt(1.0e8f, 0), Pt(1.0f, 0)), 1.0e16);
    EXPECT_DOUBLE_EQ(Distance(Pt(0, 1.0e8f), Pt(0, 1.0f)), 1.0e8);
}

TEST(Geometry, AngleVecteur) {
    struct {
        float x, y;
        double angle;
    } cas[] = {
        {1, 0, 0},           {1, 1, kPi / 4},      {0, 1, kPi / 2},       {-1, 1, 3 * kPi / 4},
        {-1, 0, kPi},        {-1, -1, 5 * kPi / 4}, {0, -1, 3 * kPi / 2}, {1, -1, 7 * kPi / 4},
    };
    for (const auto& c : cas) {
        double a = -9;
        AngleVecteur(Pt(0, 0), Pt(c.x, c.y), a);
        EXPECT_NEAR(a, c.angle, 1e-12) << c.x << "," << c.y;
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 2 * kPi);
    }
    double a = 1.25;
    AngleVecteur(Pt(3, 3), Pt(3, 3), a);
    EXPECT_EQ(a, 1.25);  // a point to itself leaves the output alone
}

TEST(Geometry, DistancePointSegment) {
    struct {
        float px, py, ax, ay, bx, by;
        double d;
        float qx, qy;
    } cas[] = {
        {5, 3, 0, 0, 10, 0, 3, 5, 0},    // foot inside the segment
        {-4, 3, 0, 0, 10, 0, 5, 0, 0},   // before A
        {13, 4, 0, 0, 10, 0, 5, 10, 0},  // past B
        {3, 4, 0, 0, 0, 0, 5, 0, 0},     // segment of zero length
    };
    for (const auto& c : cas) {
        PointTrace q = Pt(99, 99);
        EXPECT_DOUBLE_EQ(DistancePointSegment(Pt(c.px, c.py), Pt(c.ax, c.ay), Pt(c.bx, c.by), q), c.d);
        EXPECT_EQ(q.X, c.qx);
        EXPECT_EQ(q.Y, c.qy);
    }
}

TEST(Geometry, InterSegmentCercle) {
    PointTrace q1 = Pt(99, 99), q2 = Pt(99, 99);
    ASSERT_TRUE(InterSegmentCercle(Pt(0, 0), Pt(10, 0), Pt(5, 0), 2, q1, q2));
    EXPECT_FLOAT_EQ(q1.X, 7);  // q1 is the crossing farther along the direction
    EXPECT_FLOAT_EQ(q2.X, 3);
    EXPECT_FLOAT_EQ(q1.Y, 0);

    // A tangent, a miss and a line of zero length give false and keep the outputs.
    q1 = q2 = Pt(99, 99);
    EXPECT_FALSE(InterSegmentCercle(Pt(0, 0), Pt(10, 0), Pt(5, 5), 5, q1, q2));
    EXPECT_FALSE(InterSegmentCercle(Pt(0, 0), Pt(10, 0), Pt(5, 50), 5, q1, q2));
    EXPECT_FALSE(InterSegmentCercle(Pt(1, 1), Pt(1, 1), Pt(1, 1), 5, q1, q2));
    EXPECT_EQ(q1.X, 99);
    EXPECT_EQ(q2.Y, 99);
}

TEST(Geometry, InterSegmentCercleType) {
    struct {
        float x0, y0, x1, y1;
        int type;
    } cas[] = {
        {0, 0, 4, 0, 2},    // only (3, 0) on the segment
        {4, 0, 10, 0, 1},   // only (7, 0)
        {0, 0, 10, 0, 3},   // both
        {4, 0, 6, 0, 0},    // segment inside the circle
        {0, 5, 10, 5, 0},   // no crossing
    };
    for (const auto& c : cas) {
        PointTrace q1, q2;
        EXPECT_EQ(InterSegmentCercleType(Pt(c.x0, c.y0), Pt(c.x1, c.y1), Pt(5, 0), 2, q1, q2), c.type)
            << c.x0 << ".." << c.x1;
    }
}

TEST(Geometry, InterCercleCercle) {
    PointTrace q1, q2;
    ASSERT_TRUE(InterCercleCercle(Pt(0, 0), Pt(10, 10), 10, 10, q1, q2));
    EXPECT_NEAR(q1.X, 10, 1e-5);
    EXPECT_NEAR(q1.Y, 0, 1e-5);
    EXPECT_NEAR(q2.X, 0, 1e-5);
    EXPECT_NEAR(q2.Y, 10, 1e-5);

    ASSERT_TRUE(InterCercleCercle(Pt(0, 0), Pt(10, 0), 6, 6, q1, q2));  // centres on one horizontal
    EXPECT_FLOAT_EQ(q1.X, 5);
    EXPECT_FLOAT_EQ(q1.Y, float(std::sqrt(11.0)));
    EXPECT_FLOAT_EQ(q2.X, 5);
    EXPECT_FLOAT_EQ(q2.Y, float(-std::sqrt(11.0)));

    q1 = q2 = Pt(99, 99);
    EXPECT_FALSE(InterCercleCercle(Pt(0, 0), Pt(0, 30), 5, 5, q1, q2));  // apart
    EXPECT_EQ(q1.X, 99);
    // Equal centres: no division by zero, a plain false.
    EXPECT_FALSE(InterCercleCercle(Pt(2, 2), Pt(2, 2), 5, 5, q1, q2));
    EXPECT_FALSE(InterCercleCercle(Pt(2, 2), Pt(2, 2), 5, 3, q1, q2));
    EXPECT_EQ(q1.X, 99);
    EXPECT_EQ(q2.Y, 99);
}

TEST(Geometry, ArcCos) {
    struct {
        double x, r;
    } cas[] = {{0, kPi / 2}, {0.5, kPi / 3}, {-0.5, 2 * kPi / 3}, {1, 0}, {-1, kPi}, {1.0000001, 0}, {-3, kPi}};
    for (const auto& c : cas) {
        const double r = ArcCos(c.x);
        EXPECT_TRUE(std::isfinite(r)) << c.x;
        EXPECT_NEAR(r, c.r, 1e-12) << c.x;
    }
}
