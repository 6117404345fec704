/*
 * Holds the shared document state, starting unmodified and with no sequence selected.
 */
#include "core/EtatDocument.h"

#include <QWidget>

int16_t Modifie = 0;
Code2 SequenceCourante = CODE_NONE;
int16_t DefautsALaSortie = 0;
int16_t OuvrirSansDialogue = 0;
QPointer<QWidget> FeuilleActive;
int32_t CompteurAvancement = 0;
