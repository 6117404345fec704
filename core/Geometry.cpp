/*
 * Computes distances, directions and crossings of lines and circles from X and Y alone. The
 * equations are solved in double and computed points are narrowed to float when stored.
 * DistancePointSegment and InterSegmentCercleType measure with Distance, and InterCercleCercle
 * passes circles of equal Y to InterSegmentCercle.
 */
#include "core/Geometry.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
}

namespace Module1 {

double Distance2(const PointTrace& a, const PointTrace& b) {
    const double dx = static_cast<float>(a.X - b.X);
    const double dy = static_cast<float>(a.Y - b.Y);
    return dx * dx + dy * dy;
}

double Distance(const PointTrace& a, const PointTrace& b) { return std::sqrt(Distance2(a, b)); }

void AngleVecteur(const PointTrace& a, const PointTrace& b, double& angle) {
    const double dx = double(b.X) - double(a.X);
    const double dy = double(b.Y) - double(a.Y);
    double r;
    // atan covers only -pi/2 to pi/2, so vectors pointing left get pi added and vertical ones skip
    // the division by zero.
    if (dx > 0) {
        r = std::atan(dy / dx);
    } else if (dx < 0) {
        r = std::atan(dy / dx) + kPi;
    } else if (dy > 0) {
        r = kPi / 2;
    } else if (dy < 0) {
        r = 3 * kPi / 2;
    } else {
        // The caller's angle stays as it was, so it needs a value beforehand if the points may
        // coincide.
        return;
    }
    // From (0,0) to (1,-1), -pi/4 becomes 7pi/4.
    if (r < 0) r += 2 * kPi;
    angle = r;
}

double DistancePointSegment(const PointTrace& p, const PointTrace& a, const PointTrace& b, PointTrace& q) {
    const double dx = double(b.X) - double(a.X);
    const double dy = double(b.Y) - double(a.Y);
    if (dx == 0 && dy == 0) {
        q.X = a.X;
        q.Y = a.Y;
        return Distance(p, a);
    }
    // t is the place of p's projection along a-b, 0 at a and 1 at b. For a (0,0), b (10,0), p
    // (3,4): t = 30/100 = 0.3, q = (3,0), distance 4.
    const double t = ((double(p.Y) - a.Y) * dy + (double(p.X) - a.X) * dx) / (dx * dx + dy * dy);
    if (t < 0) {
        q.X = a.X;
        q.Y = a.Y;
        return Distance(p, a);
    }
    if (t > 1) {
        q.X = b.X;
        q.Y = b.Y;
        return Distance(p, b);
    }
    q.X = static_cast<float>(a.X + t * dx);
    q.Y = static_cast<float>(a.Y + t * dy);
    return Distance(p, q);
}

bool InterSegmentCercle(const PointTrace& p0, const PointTrace& p1, const PointTrace& c, double r,
                        PointTrace& q1, PointTrace& q2) {
    const double x0 = p0.X, y0 = p0.Y, x1 = p1.X, y1 = p1.Y, xc = c.X, yc = c.Y;
    // Putting p0 + u(p1 - p0) into the circle's equation gives a·u² + b·u + k = 0. From (-10,0) to
    // (10,0) with radius 5 about the origin, u is 0.75 and 0.25, so q1 = (5,0) and q2 = (-5,0).
    const double a = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
    const double b = 2 * ((y1 - y0) * (y0 - yc) + (x0 - xc) * (x1 - x0));
    const double k = x0 * x0 + y0 * y0 + xc * xc + yc * yc - 2 * (x0 * xc + y0 * yc) - r * r;
    const double d = b * b - 4 * a * k;
    // Written as !(d > 0) so that a NaN is refused too.
    if (!(d > 0) || a == 0) return false;
    const double u1 = (-b + std::sqrt(d)) / (2 * a);
    const double u2 = (-b - std::sqrt(d)) / (2 * a);
    q1.X = static_cast<float>(x0 + u1 * (x1 - x0));
    q1.Y = static_cast<float>(y0 + u1 * (y1 - y0));
    q2.X = static_cast<float>(x0 + u2 * (x1 - x0));
    q2.Y = static_cast<float>(y0 + u2 * (y1 - y0));
    return true;
}

int32_t InterSegmentCercleType(const PointTrace& p0, const PointTrace& p1, const PointTrace& c, double r,
                               PointTrace& q1, PointTrace& q2) {
    if (!InterSegmentCercle(p0, p1, c, r, q1, q2)) return 0;
    const double l = Distance(p0, p1);
    // The detour through a point equals the segment's length only if the point lies on it.
    const bool sur1 = Distance(p0, q1) + Distance(q1, p1) - l < 1e-6;
    const bool sur2 = Distance(p0, q2) + Distance(q2, p1) - l < 1e-6;
    return (sur1 ? 1 : 0) + (sur2 ? 2 : 0);
}

bool InterCercleCercle(const PointTrace& c1, const PointTrace& c2, double r1, double r2, PointTrace& q1,
                       PointTrace& q2) {
    const double x1 = c1.X, y1 = c1.Y, x2 = c2.X, y2 = c2.Y;
    if (y1 == y2) {
        // Equal centres share no chord: none or infinitely many crossings.
        if (x1 == x2) return false;
        // Subtracting the two circle equations leaves a vertical line here: centres (0,0) and
        // (6,0) with radii 5 give x = 3.
        const double x = (r2 * r2 - r1 * r1 + x1 * x1 - x2 * x2) / (2 * (x1 - x2));
        q1.X = static_cast<float>(x);
        q1.Y = 0.0f;
        q2.X = static_cast<float>(x);
        q2.Y = 1.0f;
        const PointTrace l0 = q1, l1 = q2;
        return InterSegmentCercle(l0, l1, c1, r1, q1, q2);
    }
    // Otherwise that line is y = n - m·x, which is put into the first circle's equation and solved
    // for x.
    const double n = (r2 * r2 - r1 * r1 + x1 * x1 - x2 * x2 + y1 * y1 - y2 * y2) / (2 * (y1 - y2));
    const double m = (x1 - x2) / (y1 - y2);
    const double a = m * m + 1;
    const double b = 2 * y1 * m - 2 * n * m - 2 * x1;
    const double k = x1 * x1 + y1 * y1 + n * n - r1 * r1 - 2 * y1 * n;
    const double d = b * b - 4 * a * k;
    if (d < 0) return false;
    const double xa = (-b + std::sqrt(d)) / (2 * a);
    const double xb = (-b - std::sqrt(d)) / (2 * a);
    q1.X = static_cast<float>(xa);
    q1.Y = static_cast<float>(n - m * xa);
    q2.X = static_cast<float>(xb);
    q2.Y = static_cast<float>(n - m * xb);
    return true;
}

double ArcCos(double x) {
    if (x >= 1) return 0.0;
    if (x <= -1) return kPi;
    if (std::isnan(x)) return x;
    // Uses acos(x) = pi/2 - asin(x); the returns above keep the root from being zero or imaginary.
    return std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0);
}

}  // namespace Module1
