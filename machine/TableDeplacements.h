#pragma once
// The motion table of the job being prepared or run. Record 1 (the card's
// position when the table was started) is TableDeplacements[0]: record n is
// TableDeplacements[n - 1], and NbDeplacements() is the number of the last.
// Module_Decoupe (machine/ModuleDecoupe.h) fills it and plays it.
#include <cstdint>
#include <vector>

#include "platform/geometry/Deplacement.h"

extern std::vector<Deplacement> TableDeplacements;

// Whether each record of the table that InitDecoupe and the appends built is
// a cutting move (true) or a rapid one (record 1: false). Only those keep it:
// it describes TableDeplacements while the two have the same size (the job
// runner's compaction and the G-code run rebuild the table without it).
extern std::vector<bool> TravailDeplacements;

// After a stopped machining run: the moves from the one the card was
// executing to the end of the job (record 1 is ResteDeplacements[0]); the
// machining window resumes from it.
extern std::vector<Deplacement> ResteDeplacements;

inline int32_t NbDeplacements() { return int32_t(TableDeplacements.size()); }
// Record number n (1-based); nullptr when it does not exist.
inline Deplacement* EnregistrementDeplacement(int32_t n) {
    return n >= 1 && n <= NbDeplacements() ? &TableDeplacements[size_t(n - 1)] : nullptr;
}
