#pragma once
// Program-wide run flags (-1 true, 0 false, set when not zero).
#include <cstdint>

extern int16_t DemandeArret;        // stop request, polled by every running job loop
extern int16_t DeplacementEnCours;  // a job runs: drawing, tables and position are locked
extern int16_t PauseGcode;          // pause request of the G-code run
extern int16_t SansLectureEtat;     // card status replies are not decoded
// A stop of the running job waits for the card to halt and keeps the moves
// left for a resume (the stop command 1 instead of 0).
extern int16_t ArretAvecReprise;
