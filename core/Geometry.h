#pragma once
// Plane geometry in millimetres on PointTrace records (only X and Y are read
// or written). Results and radii are 64-bit; computed points are rounded to
// single precision as the drawing stores them.
#include <cstdint>

#include "platform/geometry/PointTrace.h"

namespace Module1 {

// Distance with the differences first rounded to single precision.
double Distance(const PointTrace& a, const PointTrace& b);
// Its square, for comparisons of nearness.
double Distance2(const PointTrace& a, const PointTrace& b);

// Direction of the vector a -> b in radians, in [0, 2pi). Not written when
// a and b coincide.
void AngleVecteur(const PointTrace& a, const PointTrace& b, double& angle);

// Distance from p to the segment a-b; q receives the nearest point of it.
double DistancePointSegment(const PointTrace& p, const PointTrace& a, const PointTrace& b, PointTrace& q);

// Crossings of the whole line p0-p1 with the circle (c, r). False, outputs
// untouched, without a crossing, for a tangent or when p0 = p1. q1 is the
// crossing farther along p0 -> p1.
bool InterSegmentCercle(const PointTrace& p0, const PointTrace& p1, const PointTrace& c, double r,
                        PointTrace& q1, PointTrace& q2);

// Which crossings lie on the segment: 0 none, 1 only q1, 2 only q2, 3 both.
int32_t InterSegmentCercleType(const PointTrace& p0, const PointTrace& p1, const PointTrace& c, double r,
                               PointTrace& q1, PointTrace& q2);

// Crossings of two circles. False, outputs untouched, when they do not cross
// or share their centre.
bool InterCercleCercle(const PointTrace& c1, const PointTrace& c2, double r1, double r2, PointTrace& q1,
                       PointTrace& q2);

// Arc cosine in radians; 1 gives 0 and -1 gives pi, values beyond are taken
// as the nearer of the two.
double ArcCos(double x);

}  // namespace Module1
