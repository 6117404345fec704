// Jogging from the manual control window: the key handler that every source
// feeds (keyboard, mouse on the keypad, squares, arrows, the card's buttons),
// the release that ends a continuous jog, and the typed-value boxes.
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <cmath>

#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/F_PilMan.h"
#include "machine/ModuleDecoupe.h"

using namespace Module_PilMan;

// ============================== Keys ==============================

void F_PilMan::Form_KeyDown(int KeyCode, int Shift) {
    const bool idle = !DeplacementEnCours;
    switch (KeyCode) {
        case Touche::Echap:
            DemandeArret = -1;
            Form_KeyUp(Touche::Echap, 0);
            return;
        case Touche::Maj:
            if (!idle) return;
            ShiftAppuye = -1;
            MajAffichage();
            return;
        case Touche::Ctrl:
            if (!idle) return;
            CtrlAppuye = -1;
            MajAffichage();
            return;
        case Touche::F1:
            FrameAide->setVisible(!FrameAide->isVisible());
            RemonterCouches();
            return;
        case Touche::PaveMoins:
            if (!idle) return;
            VitesseManuelle = VitesseMoins(VitesseManuelle);
            MajAffichage();
            return;
        case Touche::PavePlus:
            if (!idle) return;
            VitesseManuelle = VitessePlus(VitesseManuelle, LireLimites().Plan());
            MajAffichage();
            return;
        case Touche::PaveFois:
            if (!idle) return;
            VitesseManuelle = LireLimites().Plan();
            MajAffichage();
            return;
        case Touche::F5:
            ModePas = MODE_CONTINU;
            HauteurCarre[1] = 0;
            MajAffichage();
            return;
        case Touche::F6:
        case Touche::F7:
        case Touche::F8:
            ModePas = int16_t(MODE_10 + (KeyCode - Touche::F6));
            MajAffichage();
            return;
        case Touche::V:
            FrameValeur->show();
            ModePas = MODE_VALEURS;
            HauteurCarre[9] = 0;
            MajAffichage();
            RemonterCouches();
            return;
        default: break;
    }

    // ---- A jog ----
    // 1. The key flash.
    Flash(ZoneDeTouche(KeyCode));
    // 2. Nothing while the card executes moves, nor while a job runs: a
    // repeated key-down met here would rebuild the motion table under the
    // running job.
    if (!CarteTOR8M || CarteTOR8M->Step_Processed || DeplacementEnCours) return;
    // 3. The card is there and holds the current machine table.
    if (!CarteTOR8M->TableVerif()) return;
    // 4. Distances of the mode.
    if (ModePas == MODE_VALEURS) {
        TB_ValeurX_Validate();
        TB_ValeurY_Validate();
        TB_ValeurZ_Validate();
        DistX = ValeurX;
        DistY = ValeurY;
        DistZ = ValeurZ;
    } else if (const auto d = DistanceMode(ModePas)) {
        DistX = DistY = DistZ = *d;
    }
    // 5-6.
    const auto sens = SensTouche(KeyCode);
    if (!sens) return;
    float dx = float(sens->x * DistX), dy = float(sens->y * DistY);
    const float dz = float(sens->z * DistZ);
    if (dx == 0 && dy == 0 && dz == 0) return;
    // 7. The mirrored X of the machine table, for every source.
    if (OrientationInversee()) dx = -dx;
    // 8.
    DemandeArret = 0;
    DeplacementEnCours = -1;
    // 9-10.
    const float V = VitesseJog(VitesseManuelle, Shift, ShiftAppuye, CtrlAppuye, dx, dy, dz, LireLimites());
    // 11.
    SB_Panneau->clear();
    // 12-14. A card button starts slowly.
    const bool carte = ToucheCarte != 0;
    ToucheCarte = 0;
    PreparerJog(dx, dy, dz, V, carte);
    // 15. Every record at its own feed; no spindle for a jog.
    Vitesse_Mat_H = V;
    PWMAuto = 0;
    // 16.
    const QPointer<F_PilMan> moi(this);
    if (Module_Decoupe::Decoupe(V, QStringLiteral("F_PilMan")) == Module_Decoupe::FinDecoupe::Refusee)
        DeplacementEnCours = 0;  // the runner never started
    // 17.
    if (moi) MajAffichage();
}

void F_PilMan::Form_KeyUp(int KeyCode, int) {
    if (KeyCode == Touche::Maj || KeyCode == Touche::Ctrl) {
        if (KeyCode == Touche::Maj) ShiftAppuye = 0;
        else CtrlAppuye = 0;
        MajAffichage();
        ClsCdeTOR8M::Ceder();
        return;
    }
    TimerFlash->SetEnabled(true);
    if (ModePas == MODE_CONTINU || DemandeArret) {
        if (KeyCode == Touche::Echap) Lbl_Stop->Surligner(true);
        // Only the job runner ends the job: the stop request is enough.
        DemandeArret = -1;
    }
}

void F_PilMan::Flash(int zone) {
    if (zone < 0 || zone >= NB_ZONES) return;
    const ZoneTouche& z = ZonesTouches()[size_t(zone)];
    const QPointF c = VersPixels(QPointF(z.X, z.Y));
    voile_->Cercle(c, 200.0 / tppX_);
    voile_->raise();
    TimerFlash->SetEnabled(true);
}

// ============================== Mouse ==============================

void F_PilMan::Form_MouseDown(int, int Shift, float X, float Y) {
    const int zone = ZoneCliquee(X, Y);
    if (zone >= 0) Form_KeyDown(ZonesTouches()[size_t(zone)].CodeTouche, Shift);
}

void F_PilMan::Form_MouseUp(int, int, float, float) {
    if (ModePas == MODE_CONTINU) Form_KeyUp(1, 0);
}

void F_PilMan::Carre_Click(int Index) {
    switch (Index) {
        case 11: Form_KeyDown(Touche::F5, 0); break;
        case 12: Form_KeyDown(Touche::F6, 0); break;
        case 13: Form_KeyDown(Touche::F7, 0); break;
        case 14: Form_KeyDown(Touche::F8, 0); break;
        case 9:
        case 19: Form_KeyDown(Touche::V, 0); break;
        default: break;  // the highlighted face of the active step mode
    }
}

void F_PilMan::Lbl_Stop_Click() { Form_KeyDown(Touche::Echap, 0); }

// ============================== Speed arrows ==============================

void F_PilMan::Img_Fleche_MouseDown(int Index) {
    Form_KeyDown(Index == 0 ? Touche::PaveMoins : Touche::PavePlus, 0);
    FlechePlus = Index == 1 ? -1 : 0;
    TimerFleche->SetInterval(150);
    TimerFleche->SetEnabled(true);
}

void F_PilMan::Img_Fleche_MouseUp(int) { TimerFleche->SetEnabled(false); }

void F_PilMan::TimerFleche_Timer() { Form_KeyDown(FlechePlus ? Touche::PavePlus : Touche::PaveMoins, 0); }

// ============================== Typed values ==============================

void F_PilMan::Valider(QLineEdit* boite, float& valeur) {
    // Typed values are distances (the key gives the direction); a text that
    // is no number counts as 0, and the box shows what will be used.
    const auto v = LireValeur(boite->text());
    valeur = v ? std::fabs(*v) : 0.0f;
    if (!v || *v < 0) boite->setText(Nombres::TexteSimple(valeur, QLocale()));
}

void F_PilMan::TB_ValeurX_Validate() {
    Valider(TB_ValeurX, ValeurX);
    ModePas = MODE_VALEURS;
    MajAffichage();
}

void F_PilMan::TB_ValeurY_Validate() {
    Valider(TB_ValeurY, ValeurY);
    ModePas = MODE_VALEURS;
    MajAffichage();
}

void F_PilMan::TB_ValeurZ_Validate() {
    Valider(TB_ValeurZ, ValeurZ);
    ModePas = MODE_VALEURS;
    MajAffichage();
}

void F_PilMan::Btn_OK_Click() {
    Valider(TB_ValeurX, ValeurX);
    Valider(TB_ValeurY, ValeurY);
    Valider(TB_ValeurZ, ValeurZ);
    ModePas = MODE_VALEURS;
    MajAffichage();
    FrameValeur->hide();
    setFocus(Qt::OtherFocusReason);
}

bool F_PilMan::ToucheDansBoite(QObject* objet, QKeyEvent* e) {
    auto* boite = static_cast<QLineEdit*>(objet);
    if (e->type() != QEvent::KeyPress) return false;
    const int code = CodeTouche(*e);
    // Keys typed into a box stay in the box; these still act on the window.
    if (code == Touche::Echap || code == Touche::F1 || (code >= Touche::F5 && code <= Touche::F8)) {
        Form_KeyDown(code, 0);
        return true;
    }
    // A distance has no sign: the key gives the direction.
    if (e->text() == QLatin1String("-")) return true;
    if (code == Touche::Retour) {
        if (boite == TB_ValeurX) TB_ValeurX_Validate();
        else if (boite == TB_ValeurY) TB_ValeurY_Validate();
        else TB_ValeurZ_Validate();
        return true;
    }
    return false;
}
