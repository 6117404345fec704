// One test move on its own: sent, followed and, on request, halted.
#include "machine/EssaiCarte.h"

#include <cmath>

#include "core/Numbers.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/ModuleDecoupe.h"
#include "machine/TableDeplacements.h"
#include "machine/VariablesCarte.h"

namespace Module_EssaiCarte {

namespace {

bool essaiEnCours = false;

struct Occupation {
    Occupation() {
        essaiEnCours = true;
        DeplacementEnCours = -1;
    }
    ~Occupation() {
        essaiEnCours = false;
        DeplacementEnCours = 0;
    }
};

}  // namespace

bool EssaiEnCours() { return essaiEnCours; }

int32_t PasDistance(float mm, double demult) {
    if (mm == 0 || !(demult > 0) || !std::isfinite(demult)) return 0;
    const double p = Nombres::Round(double(mm) / demult);
    if (!(std::fabs(p) <= 2147483647.0)) return 0;
    return int32_t(p);
}

ResultatEssai EnvoyerEssai(ClsCdeTOR8M& carte, const Essai& essai, bool attendre) {
    ResultatEssai r;
    r.vitesse = essai.vitesse;
    if (essaiEnCours || DeplacementEnCours || Module_Decoupe::DecoupeEnCours()) return r;
    if (!carte.IsAvailable()) {
        r.fin = FinEssai::Absente;
        return r;
    }
    const Occupation occupation;
    DemandeArret = 0;

    if (essai.moteurs) carte.MotorOnOff(-1);
    // A fresh start: the buffer emptied, the moves taken from the computer
    // link, the position counted from here, no step fraction carried over.
    carte.EnvoiUSB();

    // The move is the whole table: the card's move 1 is record 1.
    r.pas = {PasDistance(essai.dX, carte.X_Demult), PasDistance(essai.dY, carte.Y_Demult),
             PasDistance(essai.dZ, carte.Z_demult)};
    Module_Decoupe::InitDecoupe();
    Deplacement d;
    d.X = float(carte.posReelmmX + r.pas[0] * carte.X_Demult);
    d.Y = float(carte.posReelmmY + r.pas[1] * carte.Y_Demult);
    d.Z = float(carte.posReelmmZ + r.pas[2] * carte.Z_demult);
    d.PasX = r.pas[0];
    d.PasY = r.pas[1];
    d.PasZ = r.pas[2];
    d.Vitesse = essai.vitesse;
    TableDeplacements.assign(1, d);
    DernierMouvementTraite = 0;

    // The frame as the class builds it, before it is sent (the reply
    // overwrites it). A move the class cannot time builds none.
    if (r.pas[0] || r.pas[1] || r.pas[2]) {
        float v = essai.vitesse, t = 0.0f;
        carte.Trame.fill(0);
        carte.CommandeDATA(r.pas[0], r.pas[1], r.pas[2], v, t, -1);
        if (carte.Trame[1] == 'D') r.trame = carte.Trame;
    }

    // A move the class refuses itself (no speed, no table) is not sent; the
    // class has said why.
    float v = essai.vitesse, t = 0.0f;
    r.accepte = carte.CommandeDATAmm(essai.dX, essai.dY, essai.dZ, v, t) != 0;
    r.vitesse = v;
    r.temps = t;
    if (r.accepte) TableDeplacements[0].NbImpulsions = carte.Nbr_Pulse;
    carte.CommandeDATAend();

    r.fin = FinEssai::Terminee;
    if (essai.apresEnvoi) essai.apresEnvoi(r);
    if (attendre && r.accepte) {
        // The end of data's reply comes before the card is started.
        carte.DemandeInformation();
        while (carte.Step_Processed) {
            if (!carte.Patienter()) break;
            carte.DemandeInformation();
        }
        if (!carte.IsAvailable()) {
            r.fin = FinEssai::Absente;
        } else if (DemandeArret) {
            // Halted and confirmed before anything else is sent: the next
            // move's fresh start would otherwise cut the slowing down short
            // and the position would miss its last steps.
            carte.StopResume(1, carte.Calc_FDEC());
            carte.DemandeInformation();
            r.fin = FinEssai::Arretee;
        }
    } else if (!carte.IsAvailable()) {
        r.fin = FinEssai::Absente;
    }
    DemandeArret = 0;
    return r;
}

}  // namespace Module_EssaiCarte
