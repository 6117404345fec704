#pragma once
// Program-wide values shared by the card class, the motion table and the job
// runner (flags are 16-bit integers, -1 true and 0 false).
#include <cstdint>
#include <vector>

// Run mode: 0 stream the moves to the card, 1 record them for the card's
// flash only, 2 record them and run them from the flash.
extern uint8_t ModeEnregistrement;
// Recorded move records; always ends with one spare element (where the job
// runner puts the end byte 128).
extern std::vector<uint8_t> TrameEnregistree;
// Move frames are dumped (message and "debug.txt") instead of sent; set at
// start-up from the setting "DebugTOR8M" (on unless "Faux").
extern int16_t ModeDebugTOR8M;
// Number of the first motion-table record not yet added to the card
// position (0 or 1 at the start of a job).
extern int32_t DernierMouvementTraite;
// Moves sent since the job was prepared.
extern int32_t NbMouvementsEnvoyes;
