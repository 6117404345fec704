// The job runner: plays the motion table on the card, or records it into the
// card's flash, and shows its progress through the windows' views.
#include <QLatin1String>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/ModuleDecoupe.h"
#include "machine/ModuleInterface.h"
#include "machine/VariablesCarte.h"
#include "main_window/Canevas.h"
#include "main_window/Vue.h"

namespace Module_Decoupe {

int32_t SegmentCourant = 1;
PointTrace DernierPoint;

namespace {

VueRepresentation* vueRepresentation = nullptr;
VueFraisage* vueFraisage = nullptr;
VuePilMan* vuePilMan = nullptr;

VueRepresentation& Representation() {
    static VueRepresentation aucune;
    return vueRepresentation ? *vueRepresentation : aucune;
}
VueFraisage& Fraisage() {
    static VueFraisage aucune;
    return vueFraisage ? *vueFraisage : aucune;
}
VuePilMan& PilMan() {
    static VuePilMan aucune;
    return vuePilMan ? *vuePilMan : aucune;
}

std::function<double()>& Horloge() {
    static std::function<double()> h;
    return h;
}

int32_t SecondesEcoulees() {
    double s;
    if (Horloge()) {
        s = Horloge()();
    } else {
        using namespace std::chrono;
        s = duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    return int32_t(std::fmod(std::floor(s), 2147483647.0));
}

QString T(const char* cle) { return Module_INI::Traduction(QStringLiteral("F_Fraisage"), QLatin1String(cle)); }

// One job at a time: the runner yields to the event loop, and a second run
// started from there would share the card's frame and the table.
bool executionEnCours = false;

struct Execution {
    Execution() { executionEnCours = true; }
    ~Execution() { executionEnCours = false; }
};

// What Alimenter runs: the streaming of the job under way, if any.
std::function<void()>& Alimentation() {
    static std::function<void()> f;
    return f;
}

struct Pompe {
    explicit Pompe(std::function<void()> f) { Alimentation() = std::move(f); }
    ~Pompe() { Alimentation() = nullptr; }
    Pompe(const Pompe&) = delete;
    Pompe& operator=(const Pompe&) = delete;
};

}  // namespace

void DefinirVueRepresentation(VueRepresentation* vue) { vueRepresentation = vue; }
void DefinirVueFraisage(VueFraisage* vue) { vueFraisage = vue; }
void DefinirVuePilMan(VuePilMan* vue) { vuePilMan = vue; }
VueRepresentation* VueRepresentationInstallee() { return vueRepresentation; }
VueFraisage* VueFraisageInstallee() { return vueFraisage; }
VuePilMan* VuePilManInstallee() { return vuePilMan; }
void DefinirHorloge(std::function<double()> secondes) { Horloge() = std::move(secondes); }
bool DecoupeEnCours() { return executionEnCours; }

void Alimenter() {
    if (Alimentation()) Alimentation()();
}

void AffichageSegment(double total, int32_t debut, int32_t segment) {
    VueRepresentation& rep = Representation();
    Canevas* zone = rep.Zone();
    if (zone) {
        zone->Persistant = true;
        zone->LargeurTrait = 3;
        zone->Style = StyleTrait::Plein;
        zone->CouleurTrait = 0;
    }
    const int32_t couleur = zone ? rep.CouleurAvantPlan() : 0;
    while (SegmentCourant <= segment && SegmentCourant <= NbDeplacements()) {
        if (zone) {
            const Deplacement& d = TableDeplacements[size_t(SegmentCourant - 1)];
            const PointTrace p = Module1::VersEcran(d.X, d.Y, *zone);
            Module1::DessinerLigne(*zone, DernierPoint, p, couleur);
            DernierPoint = p;
        }
        ++SegmentCourant;
    }

    VueFraisage& fr = Fraisage();
    fr.Statut(QStringLiteral("Segment ") + QString::number(segment) + QString(10, QLatin1Char(' ')));
    const int32_t ecoule = SecondesEcoulees() - debut;
    fr.TempsRestant(TexteDuree(total - ecoule));
    fr.ValeurProgression(std::min(double(ecoule), total));
}

FinDecoupe Decoupe(float V, const QString& NomForm) {
    if (!CarteTOR8M || executionEnCours) return FinDecoupe::Refusee;
    const Execution execution;
    ClsCdeTOR8M& carte = *CarteTOR8M;
    VueRepresentation& rep = Representation();
    VueFraisage& fr = Fraisage();
    VuePilMan& pm = PilMan();
    const bool fraisage = NomForm == QLatin1String("F_Fraisage");
    const bool pilman = NomForm == QLatin1String("F_PilMan");
    const bool enregistrement = ModeEnregistrement == 1 || ModeEnregistrement == 2;

    // ---- Start ----
    DeplacementEnCours = -1;
    DernierMouvementTraite = 0;
    if (!pilman) pm.Hauteur(HAUTEUR_PILMAN_REDUITE);
    pm.TimerPosition(false);
    if (fraisage) fr.Fond(COULEUR_ROUGE);
    // A recording holds this job alone: what an earlier run left in it would
    // be stored (and run) again in front of it.
    if (enregistrement) TrameEnregistree.assign(1, 0);
    if (ModeEnregistrement == 0) carte.EnvoiUSB();
    // The spindle or heater runs only when the card runs the moves, not while
    // a job is merely stored.
    if (PWMAuto == 1 && ModeEnregistrement != 1) Module_Interface::PWM_On();
    const double total = DureeDecoupe();
    if (fraisage) {
        fr.TempsRestant(QStringLiteral("..."));
        fr.TempsRestantVisible(true);
        fr.PlageProgression(total);
        fr.ValeurProgression(0);
        fr.ProgressionVisible(true);
    }
    const int32_t debut = SecondesEcoulees();
    SegmentCourant = 1;

    // Moves without steps are not sent: record i becomes the card's move i.
    // None of the others has been sent in this run yet.
    std::erase_if(TableDeplacements, [](const Deplacement& d) { return d.PasX == 0 && d.PasY == 0 && d.PasZ == 0; });
    for (Deplacement& d : TableDeplacements) d.NbImpulsions = 0;

    Canevas* zone = rep.Zone();
    DernierPoint = zone ? Module1::VersEcran(float(carte.posReelmmX), float(carte.posReelmmY), *zone) : PointTrace{};

    int32_t segmentAffiche = 0;
    auto rafraichir = [&](bool selonTemps) {
        if (!fraisage) return;
        const int32_t n = carte.Num_Segment;
        if (n != segmentAffiche && (!selonTemps || carte.TempsRestant > 0.05) && n <= NbDeplacements()) {
            AffichageSegment(total, debut, n);
            segmentAffiche = n;
        }
    };

    // ---- Streaming ----
    int32_t i = 1;
    // Offers the moves from i on until the card's buffer is full; true once
    // every move is sent or a stop is asked.
    auto envoyer = [&]() {
        while (i <= NbDeplacements() && !DemandeArret) {
            Deplacement& d = TableDeplacements[size_t(i - 1)];
            // Planar feeds follow the speed box (a planned speed of 0 would
            // divide by zero: the planned feed is sent as it stands).
            float v = d.Vitesse;
            if (d.PasZ == 0 && V > 0 && std::isfinite(V)) v = Vitesse_Mat_H * d.Vitesse / V;
            float t = 0.0f;
            if (!carte.CommandeDATA(d.PasX, d.PasY, d.PasZ, v, t, 0) && !DemandeArret) return false;
            d.NbImpulsions = carte.Nbr_Pulse;
            ++i;
        }
        return true;
    };
    // Only while the loop below waits in its yield is no exchange under way:
    // the pump feeds the card from there alone, and never from inside itself.
    // A card lost meanwhile is never fed again from here, even once it
    // answers: the runner ends the job when its wait returns.
    bool enAttente = false;
    const int32_t pertes = carte.Pertes();
    const Pompe pompe([&] {
        if (!enAttente || DemandeArret || carte.Pertes() != pertes) return;
        enAttente = false;
        envoyer();
        enAttente = true;
    });
    while (!envoyer()) {
        // The card's buffer is full: offer the same move again after a yield.
        rafraichir(true);
        enAttente = true;
        const bool suite = carte.Patienter();
        enAttente = false;
        if (!suite) break;
    }

    // ---- Recording modes ----
    bool echecFlash = false;
    if (enregistrement) {
        if (TrameEnregistree.empty()) TrameEnregistree.resize(1);
        TrameEnregistree.back() = 128;
        // After a stop nothing is stored: the flash keeps the job it held.
        if (!DemandeArret) {
            fr.Animation(true);
            const bool stocke = carte.Flash_Tab(TrameEnregistree);
            fr.Animation(false);
            if (!stocke) {
                // Flash_Tab has told why; a stop made during the store ends
                // as a stop.
                if (!DemandeArret) echecFlash = true;
            } else if (ModeEnregistrement == 2) {
                if (carte.EnvoiFLASH(0, 0)) {
                    carte.GoBuffer();
                } else {
                    echecFlash = true;
                    ku::MsgBox(Module_INI::Traduction(QStringLiteral("Module_Decoupe"), QStringLiteral("lib001")),
                               ku::MsgButtons::Ok, ku::MsgIcon::Warning);
                }
            }
        }
    }

    // ---- End of the job ----
    if (!DemandeArret && !echecFlash) {
        if (ModeEnregistrement == 0) {
            while (!carte.CommandeDATAend()) {
                if (!carte.Patienter()) break;
                carte.DemandeInformation();
                rafraichir(false);
            }
        }
        carte.DemandeInformation();
        while (carte.Step_Processed && !DemandeArret) {
            rafraichir(false);
            carte.DemandeInformation();
            if (!carte.Patienter()) break;
        }
    }
    if (!DemandeArret) {
        if (!pilman) pm.Hauteur(HAUTEUR_PILMAN_NORMALE);
        pm.TimerPosition(true);
    }
    DeplacementEnCours = 0;

    // ---- Ending after a stop ----
    if (DemandeArret) {
        if (fraisage) fr.BoutonActif(false);
        carte.StopResume(ArretAvecReprise ? 1 : 0, carte.Calc_FDEC());
        const int32_t n = carte.Num_Segment;
        if (fraisage && n != 0 && n <= NbDeplacements())
            ResteDeplacements.assign(TableDeplacements.begin() + (n - 1), TableDeplacements.end());
        pm.Hauteur(HAUTEUR_PILMAN_NORMALE);
        pm.TimerPosition(true);
        // A stopped job leaves nothing cutting or heating, whoever switched
        // it on: a hot wire left standing in the foam melts it. A resume
        // switches on again only what the job itself switches on. A jog's
        // end is no such stop: only what the runner switched on goes off.
        if (pilman) {
            if (PWMAuto == 1) Module_Interface::PWM_Off();
        } else {
            Module_Interface::SortiesOff();
        }
        if (fraisage) {
            fr.BoutonActif(true);
            fr.BoutonInterrompu(T("lib003"), T("lib004"));
            fr.AbandonVisible(true);
        }
        DeplacementEnCours = 0;
        rep.CacherStop();
        return FinDecoupe::Arretee;
    }

    // ---- Normal ending (also after a failed flash store, without "Terminé") ----
    rep.CacherStop();
    if (PWMAuto == 1) Module_Interface::PWM_Off();
    if (fraisage) {
        fr.Statut(echecFlash ? QString() : QStringLiteral("Terminé"));
        if (zone) zone->LargeurTrait = 3;
        rep.Redessiner();
        fr.BoutonRepos(T("70"));
        fr.ProgressionVisible(false);
        fr.TempsRestantVisible(false);
        Module_Interface::MoteursOff();
        fr.Fond(COULEUR_VERT_REPOS);
    }
    if (!pilman) {
        pm.Hauteur(HAUTEUR_PILMAN_NORMALE);
        pm.TimerPosition(true);
    }
    ModeEnregistrement = 0;
    return echecFlash ? FinDecoupe::EchecFlash : FinDecoupe::Terminee;
}

}  // namespace Module_Decoupe
