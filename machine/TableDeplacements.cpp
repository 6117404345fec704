#include "machine/TableDeplacements.h"

std::vector<Deplacement> TableDeplacements;
