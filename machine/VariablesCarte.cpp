/*
 * Defines the shared card state, starting in streaming mode with zero counts.
 */
#include "machine/VariablesCarte.h"

uint8_t ModeEnregistrement = 0;
std::vector<uint8_t> TrameEnregistree;
int16_t ModeDebugTOR8M = 0;
int32_t DernierMouvementTraite = 0;
int32_t NbMouvementsEnvoyes = 0;
