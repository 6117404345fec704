// The lower buttons of the manual control window: set the origin, return to
// it, the spindle/heater switch, the motor switch and the tool-zero label.
#include <QGroupBox>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/F_PilMan.h"
#include "machine/ModuleDecoupe.h"
#include "machine/ModuleInterface.h"
#include "main_window/F_Representation.h"

using namespace Module_PilMan;

namespace {

bool Selectionne(const QListWidget* l, int i) { return l->item(i) && l->item(i)->isSelected(); }

QString Texte(const char* cle) { return Module_INI::Traduction(QStringLiteral("erreurs"), QLatin1String(cle)); }

bool CarteDisponible() { return CarteTOR8M && CarteTOR8M->IsAvailable(); }

}  // namespace

// ============================== Set origin ==============================

void F_PilMan::Lbl_RAZ_Click() {
    // The position may not change under a running job.
    if (Occupe()) return;
    if (!CarteDisponible()) return;
    FrameOrigine->show();
    RemonterCouches();
}

void F_PilMan::Btn_OKOrigine_Click() {
    FrameOrigine->hide();
    if (Occupe() || !CarteTOR8M) return;
    FixerOrigine(*CarteTOR8M, Selectionne(List_Origine, 0), Selectionne(List_Origine, 1), Selectionne(List_Origine, 2));
    // The tool marker moves to the new origin.
    if (F_Representation* principale = F_Representation::Instance()) principale->Form_Resize();
    MajAffichage();
    AfficherPosition();
}

// ============================== Return to origin ==============================

void F_PilMan::Lbl_Origine_Click() {
    if (Occupe()) return;
    if (!CarteDisponible()) return;
    Btn_OKR_Origine[0]->setText(Nombres::TexteSimple(VitesseManuelle, QLocale()) + QStringLiteral("mm/s"));
    FrameR_Origine->show();
    RemonterCouches();
}

void F_PilMan::Btn_OKR_Origine_Click(int Index) {
    // 1.
    FrameR_Origine->hide();
    Lbl_Origine->Surligner(true);
    // 2.
    const bool x = Selectionne(List_R_Origine, 0), y = Selectionne(List_R_Origine, 1),
               z = Selectionne(List_R_Origine, 2);
    if (!x && !y && !z) return;
    // A second run must not start under a running one.
    if (Occupe()) return;
    // 3.
    DemandeArret = 0;
    // 4. (A return to an origin nobody knows is refused: set it first.)
    if (!CarteDisponible() || !Module_Interface::OrigineConnue() || !CarteTOR8M->TableVerif()) return;
    // 5.
    TimerPosition->SetEnabled(false);
    // 6-9.
    const float vitesse = Index == 0 ? VitesseManuelle : LireLimites().Plan();
    PreparerRetourOrigine(x, y, z, HautDeg, vitesse);
    // 10.
    Vitesse_Mat_H = VitesseManuelle;
    const QPointer<F_PilMan> moi(this);
    Module_Decoupe::Decoupe(VitesseManuelle, QStringLiteral("F_PilMan"));
    if (!moi) return;
    // 11.
    TimerPosition->SetEnabled(true);
    Lbl_Origine->Surligner(false);
}

// ============================== Switches ==============================

void F_PilMan::Lbl_Broche_Click() {
    // The click switches the card's output at once; the switch then shows
    // what the card took (the poll keeps it so). Without a card nothing is
    // switched, and nothing is kept to be switched on later.
    if (!CarteDisponible()) return;
    ClsCdeTOR8M& carte = *CarteTOR8M;
    const bool allumer = !BrocheDemandee;
    const QPointer<F_PilMan> moi(this);
    const bool pris = carte.CommandePWM(allumer ? 1 : 0, 255) != 0;
    if (!moi) return;
    AfficherBroche(pris ? allumer : !allumer);
}

void F_PilMan::AfficherBroche(bool allumee) {
    Lbl_Broche->CouleurTexte(allumee ? Module1::RGB(255, 0, 0) : Module1::RGB(0, 255, 0));
    Lbl_Broche->setText(Texte(allumee ? "309" : "311"));
    BrocheDemandee = allumee ? -1 : 0;
}

void F_PilMan::Lbl_Motor_Click() {
    Lbl_Motor->CouleurTexte(Module1::RGB(255, 0, 0));
    TimerMotorOn->SetInterval(DelaiMoteursMs());
    TimerMotorOn->SetEnabled(true);
    Module_Interface::MoteursOn();
    Lbl_Motor->setText(Texte("307"));
    // A time-out of 0 is over at once.
    if (TimerMotorOn->Interval() == 0) TimerMotorOn_Timer();
}

void F_PilMan::TimerMotorOn_Timer() {
    TimerMotorOn->SetEnabled(false);
    Lbl_Motor->CouleurTexte(Module1::RGB(0, 255, 0));
    Lbl_Motor->setText(Texte("308"));
}

void F_PilMan::Lbl_Palpeur_Click() {}
