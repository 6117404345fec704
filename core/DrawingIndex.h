#pragma once
// Upkeep of the run index by the edits of Module_Sequence (not for other modules).
#include <cstdint>

namespace Module_Sequence::detail {

// The run that starts at `debutPlage` changed its length by `delta` points
// (same code); the array has already been changed.
void IndexDecaler(int32_t debutPlage, int32_t delta);

// The runs changed in a way the index cannot follow: rebuild on next use.
void IndexPerime();

}  // namespace Module_Sequence::detail
