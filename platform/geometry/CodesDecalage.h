#pragma once
// Sequence codes of the pieces of offset paths: the k-th piece (from 1) is
// "01" .. "99", then two-character codes that are not two digits, made of
// printable Windows-1252 characters other than the space and the comma. Every
// piece thus has its own code.
#include <cstdint>

#include "platform/geometry/PointTrace.h"

namespace Mekadra {

// Number of distinct piece codes.
int32_t NbCodesOrdinaux();

// The code of the k-th piece; false (code left alone) when k is below 1 or
// beyond NbCodesOrdinaux().
bool CodeOrdinal(int32_t k, Code2& code);

}  // namespace Mekadra
