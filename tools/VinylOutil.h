#pragma once
// The vinyl tool's logic: every closed sequence made to start (and end) at
// its point lying farthest towards a corner or a side of the drawing, so
// that a vinyl cutter enters each contour from the same side; and the cut
// extension of the offset paths switched on or off.
#include <cstdint>
#include <vector>

#include "platform/geometry/PointTrace.h"

namespace Module_Vinyl {

// The eight directions, as the window's arrow boxes are numbered (Y grows
// upwards, as in the drawing).
enum Direction : int {
    HautGauche = 0,  // largest Y, ties to the smallest X
    HautDroite = 1,  // largest Y, ties to the largest X
    BasDroite = 2,   // smallest Y, ties to the largest X
    BasGauche = 3,   // smallest Y, ties to the smallest X
    Haut = 4,        // largest Y
    Droite = 5,      // largest X
    Bas = 6,         // smallest Y
    Gauche = 7,      // smallest X
};
inline constexpr int NB_DIRECTIONS = 8;

// True when `a` lies strictly farther than `b` in that direction.
bool PlusLoin(const PointTrace& a, const PointTrace& b, int direction);

// Index of the point of points[debut, debut + n) lying farthest in that
// direction; of equal points the first. -1 when n <= 0 or the range is not
// inside the array.
int32_t PointExtreme(const std::vector<PointTrace>& points, int32_t debut, int32_t n, int direction);

// A closed run (last point exactly equal to the first in X and Y) of n
// points starting at `debut` made to start at `nouveau` (inside the run): the
// points nouveau .. last, then debut + 1 .. nouveau - 1, then a copy of
// point `nouveau`. The old first point, the duplicate of the last, goes.
// Nothing is done (false) for an open run, for nouveau == debut or outside.
bool TournerSequence(std::vector<PointTrace>& points, int32_t debut, int32_t n, int32_t nouveau);

// Every closed sequence of the drawing started at its extreme point in that
// direction. Sequence order, point codes and the number of points do not
// change. Returns the codes of the sequences that changed, in drawing order.
std::vector<Code2> ChoisirDeparts(int direction);

}  // namespace Module_Vinyl
