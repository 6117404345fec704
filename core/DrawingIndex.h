#pragma once
// Upkeep of the run index by the edits of Module_Sequence (not for other modules).
#include <cstdint>
#include <vector>

#include "platform/geometry/PointTrace.h"

namespace Module_Sequence::detail {

// The run that starts at `debutPlage` changed its length by `delta` points
// (same code); the array has already been changed.
void IndexDecaler(int32_t debutPlage, int32_t delta);

// The runs changed in a way the index cannot follow: rebuild on next use.
void IndexPerime();

// Replaces the n points of the run of `code` that starts at s by `points`
// and keeps NbPoints and the index in step.
void RemplacerPlage(int32_t s, int32_t n, const std::vector<PointTrace>& points, const Code2& code);

}  // namespace Module_Sequence::detail
