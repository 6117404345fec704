/*
 * Gives the run flags their storage, each starting at 0, false.
 */
#include "core/RunFlags.h"

int16_t DemandeArret = 0;
int16_t DeplacementEnCours = 0;
int16_t PauseGcode = 0;
int16_t SansLectureEtat = 0;
int16_t ArretAvecReprise = 0;
