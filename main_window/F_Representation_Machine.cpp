// The main window's commands about the machine, all about the point selected
// in a tree: take the tool there (CB_Goto, with CB_STOP to stop it), make it
// the origin of the drawing and of the machine (CB_Origine), and declare that
// the machine stands there on the chosen axes (CB_Position, CB_PositionOK).
// The card is reached through CarteTOR8M and the job runner only.
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/ModuleDecoupe.h"
#include "machine/ModuleInterface.h"
#include "machine/VariablesCarte.h"
#include "main_window/CommandesMachine.h"
#include "main_window/Edition.h"
#include "main_window/F_Representation.h"
#include "main_window/Vue.h"

// ============================== Go to the point ==============================

void F_Representation::CB_Goto_Click() {
    // Only ever to a point the user chose, never to (0, 0) standing in for none.
    if (!PointSelectionne || !CarteTOR8M || TravailEnCours() || !CarteTOR8M->IsAvailable()) return;
    // The card's own word on where it stands and whether it still moves.
    CarteTOR8M->DemandeInformation();
    if (!Module_CommandesMachine::CarteLibre() || !Module_Interface::OrigineConnue()) return;

    Module_Decoupe::VuePilMan* pilman = Module_Decoupe::VuePilManInstallee();
    if (pilman) {
        pilman->Hauteur(Module_Decoupe::HAUTEUR_PILMAN_REDUITE);
        pilman->TimerPosition(false);
    }
    DemandeArret = 0;
    Module_CommandesMachine::TableAllerA(PointSelX, PointSelY, HautDeg);
    // The runner scales planar moves by Vitesse_Mat_H over the speed it is
    // given: the rapid move keeps its own feed. Vitesse_Mat_H keeps the X
    // maximum afterwards, as after a manual jog.
    Vitesse_Mat_H = VitesseMaxX;
    CentrerCadres();
    CB_STOP->show();
    CB_STOP->raise();
    Module_Decoupe::Decoupe(VitesseMaxX, QStringLiteral("F_Representation"));
    CB_STOP->hide();
    Dessin_Position_Outil();
    // The manual control window may have gone during the move.
    if ((pilman = Module_Decoupe::VuePilManInstallee())) {
        pilman->Hauteur(Module_Decoupe::HAUTEUR_PILMAN_NORMALE);
        pilman->TimerPosition(true);
    }
}

void F_Representation::CB_STOP_Click() {
    // Only the job runner ends the job (and clears DeplacementEnCours): it
    // sees the request at its next poll and halts the card.
    DemandeArret = -1;
}

// ============================== Origin ==============================

void F_Representation::CB_Origine_Click() {
    if (!PointSelectionne || TravailEnCours()) return;
    const float sx = PointSelX, sy = PointSelY;
    Module_Edition::DecalerDessin(sx, sy);
    DefilementSuspendu = true;
    Module1::CalculDecalages();
    // The tool keeps its place relative to the drawing. Nothing is sent.
    if (CarteTOR8M && CarteTOR8M->IsAvailable()) Module_CommandesMachine::DecalerPosition(*CarteTOR8M, sx, sy);
    Module1::CalculEncombrement(true);
    Dessin();
    Remplissage_Arbres();
    // The move bars work on after the origin change.
    DefilementSuspendu = false;
    Modifie = -1;
}

// ============================== Machine position ==============================

void F_Representation::CB_Position_Click() {
    if (!PointSelectionne || TravailEnCours() || !CarteTOR8M || !CarteTOR8M->IsAvailable()) return;
    Frame_Position->setVisible(true);
}

void F_Representation::CB_PositionOK_Click() {
    // The frame closes whatever happens; nothing changes during a job,
    // without a card or without a point.
    if (PointSelectionne && !TravailEnCours() && CarteTOR8M && CarteTOR8M->IsAvailable()) {
        const bool x = List_Position->item(0) && List_Position->item(0)->isSelected();
        const bool y = List_Position->item(1) && List_Position->item(1)->isSelected();
        Module_CommandesMachine::DeclarerPosition(*CarteTOR8M, x, PointSelX, y, PointSelY);
        CarteTOR8M->EnvoiUSB();
    }
    Frame_Position->setVisible(false);
}
