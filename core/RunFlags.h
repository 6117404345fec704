#pragma once
// Program-wide run flags (-1 true, 0 false, set when not zero).
#include <cstdint>

extern int16_t DemandeArret;        // stop request, polled by every running job loop
extern int16_t DeplacementEnCours;  // a job runs: drawing, tables and position are locked
extern int16_t PauseGcode;          // pause request of the G-code run
extern int16_t SansLectureEtat;     // card status replies are not decoded
