/*
 * Defines the three shared motion lists, all empty at program start.
 */
#include "machine/TableDeplacements.h"

std::vector<Deplacement> TableDeplacements;
std::vector<Deplacement> ResteDeplacements;
std::vector<bool> TravailDeplacements;
