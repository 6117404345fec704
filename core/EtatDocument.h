#pragma once
// Program-wide state of the open document and of the main window that every
// window reads (flags: -1 true, 0 false).
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/geometry/PointTrace.h"

extern int16_t Modifie;             // the document changed since it was opened or saved
extern Code2 SequenceCourante;      // the sequence the side panel shows; "-1" none
extern int16_t DefautsALaSortie;    // the settings are reset to their defaults at exit
extern int16_t OuvrirSansDialogue;  // the open takes FichierCourant without asking
// The window whose saving box ("Frame_Avancement") long operations show.
extern QPointer<QWidget> FeuilleActive;
// Position of the cycling bar of the saving box; the export dialog steps its
// own bar with it too.
extern int32_t CompteurAvancement;
