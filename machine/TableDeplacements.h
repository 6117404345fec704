#pragma once
// The motion table of the job being prepared or run. Record 1 (the card's
// position when the table was started) is TableDeplacements[0]: record n is
// TableDeplacements[n - 1], and NbDeplacements() is the number of the last.
#include <cstdint>
#include <vector>

#include "machine/Deplacement.h"

extern std::vector<Deplacement> TableDeplacements;

inline int32_t NbDeplacements() { return int32_t(TableDeplacements.size()); }
// Record number n (1-based); nullptr when it does not exist.
inline Deplacement* EnregistrementDeplacement(int32_t n) {
    return n >= 1 && n <= NbDeplacements() ? &TableDeplacements[size_t(n - 1)] : nullptr;
}
