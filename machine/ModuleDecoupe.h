#pragma once
// The motion table and the job runner.
//
// Every job reaches the card as a table of straight moves (TableDeplacements):
// InitDecoupe starts one at the card's position, the appends add moves in
// millimetres and turn them into motor steps, and Decoupe plays the table on
// the card (or records it into the card's flash) while the windows show its
// progress.
//
// Steps never drift: the steps of a move are the rounded running total of
// the distance asked on that axis minus the steps already issued, so after
// any number of moves the issued steps equal the rounded total distance.
//
// The runner touches no widget itself: what it shows goes through three
// small views that the windows install (the main window, the machining
// window, the manual control window); a view that is not installed is
// skipped, so the runner works the same in tests.
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/geometry/PointTrace.h"
#include "machine/TableDeplacements.h"

class Canevas;

// ---- Accumulators of the table being built (reset by InitDecoupe) ----
// Millimetres asked on each axis since record 1: the sum of the move deltas
// handed in (a Z move to a height sets CumulZ to that height less record 1's).
// Kept in double precision, so a long job of small moves sums without losing
// the fraction of a step.
extern double CumulX;
extern double CumulY;
extern double CumulZ;
// Steps issued on each axis since record 1 (the sum of the records' steps).
extern int32_t PasEmisX;
extern int32_t PasEmisY;
extern int32_t PasEmisZ;

namespace Module_Decoupe {

// ---- Motion table ----

// Starts a new table: record 1 = the card's position (mm), no steps; the
// accumulators are reset.
void InitDecoupe();
// A planar move from A to B (only X and Y are read). Travail non-zero: a
// cutting move. Vitesse: the feed in mm/s, 0 to choose one (Vitesse_Mat_H
// when cutting, else a rapid 1000 mm/s); either way lowered so that no axis
// exceeds its maximum (VitesseMaxX, VitesseMaxY). Nothing is appended when B
// equals A (the deltas still count).
void AjoutDeplacement(const PointTrace& A, const PointTrace& B, int16_t Travail, float Vitesse);
// AjoutDeplacement from the last record's X, Y by (dX, dY) mm.
void DeplacementRelatif(float dX, float dY, int16_t Travail, float Vitesse);
// A Z-only move of dZ mm (positive up) from the last record's Z; always
// appended, also for 0. Feed: Vitesse, else Vitesse_Mat_V when cutting, else
// VitesseMaxZ.
void AjoutDeplacementZ(float dZ, int16_t Travail, float Vitesse);
// A Z-only move to the height Z (mm, in the frame of record 1), as
// AjoutDeplacementZ otherwise. The record holds that height itself rather
// than a sum of single-precision steps, so a plan that goes back to a height
// it left lands on it exactly.
void AjoutDeplacementZAbsolu(double Z, int16_t Travail, float Vitesse);
// Estimated run time of the whole table in seconds, ramps included; 0 when
// no card answers. Puts the card class into the mode of the coming run
// (streaming or flash) and lowers every record's feed to the machine table's
// axis limits, as the card class will.
double DureeDecoupe();

// A duration as the windows show it: "h:mm:ss", "mm:ss" or "ss" (3725 s
// gives 1:02:05, 125 s 02:05, 5 s 05). Seconds rounded half to even; a
// negative duration shows as 00.
QString TexteDuree(double secondes);

// ---- What the runner shows ----

// The main window.
class VueRepresentation {
public:
    virtual ~VueRepresentation() = default;
    // The drawing area PB1 (null: nothing is drawn).
    virtual Canevas* Zone() { return nullptr; }
    // The window's foreground colour: the colour of the moves already done.
    virtual int32_t CouleurAvantPlan() { return 0; }
    // Lays the window out and redraws the drawing (Form_Resize).
    virtual void Redessiner() {}
    // Hides the stop button CB_STOP.
    virtual void CacherStop() {}
};

// The machining window (F_Fraisage).
class VueFraisage {
public:
    virtual ~VueFraisage() = default;
    // Window background: red while a job runs, green when idle.
    virtual void Fond(int32_t couleur) {}
    // The remaining-time box TB_TempsRestant.
    virtual void TempsRestant(const QString& texte) {}
    virtual void TempsRestantVisible(bool visible) {}
    // The progress bar ProgressBar1: range 0 to maximum (seconds), value.
    virtual void PlageProgression(double maximum) {}
    virtual void ValeurProgression(double valeur) {}
    virtual void ProgressionVisible(bool visible) {}
    // The status bar SB.
    virtual void Statut(const QString& texte) {}
    // The run button Btn_Fraiser_Serie.
    virtual void BoutonActif(bool actif) {}
    // Interrupted: background green RGB(0, 255, 0), that caption and tooltip.
    virtual void BoutonInterrompu(const QString& legende, const QString& bulle) {}
    // Idle: no longer the default button, background the system colour of
    // inactive caption text, that caption.
    virtual void BoutonRepos(const QString& legende) {}
    // The abandon button Btn_Abandon shown.
    virtual void AbandonVisible(bool visible) {}
    // The busy animation (Timer_Pic) while the job is stored in the flash;
    // stopping it also hides every animation frame.
    virtual void Animation(bool marche) {}
};

// The manual control window (F_PilMan).
class VuePilMan {
public:
    virtual ~VuePilMan() = default;
    // Window height in twips (shrunk to 2900 during a job, 7800 after it).
    virtual void Hauteur(int twips) {}
    // Its status polling timer TimerPosition.
    virtual void TimerPosition(bool actif) {}
};

// Installs a window's view (nullptr: none). The window keeps it alive and
// removes it before it goes.
void DefinirVueRepresentation(VueRepresentation* vue);
void DefinirVueFraisage(VueFraisage* vue);
void DefinirVuePilMan(VuePilMan* vue);
VueRepresentation* VueRepresentationInstallee();
VueFraisage* VueFraisageInstallee();
VuePilMan* VuePilManInstallee();

// The clock of the remaining time and the progress, in seconds (tests put
// the card simulator's clock here; empty: the system's monotonic clock).
void DefinirHorloge(std::function<double()> secondes);

// ---- Job runner ----

// Colours the runner gives the windows.
inline constexpr int32_t COULEUR_ROUGE = 255;              // RGB(255, 0, 0)
inline constexpr int32_t COULEUR_VERT_REPRISE = 255 * 256;  // RGB(0, 255, 0)
inline constexpr int32_t COULEUR_VERT_REPOS = 127 * 256;    // RGB(0, 127, 0)
// Heights of the manual control window, twips.
inline constexpr int HAUTEUR_PILMAN_REDUITE = 2900;
inline constexpr int HAUTEUR_PILMAN_NORMALE = 7800;

enum class FinDecoupe {
    Terminee,    // every move done (or recorded and stored)
    Arretee,     // a stop request ended the job; the card was halted
    EchecFlash,  // the job could not be stored in, or started from, the flash
    Refusee,     // not started: no card object, or a job is already running
};

// Plays TableDeplacements on the card. V: the horizontal cutting speed the
// table was planned with; every planar move is sent at its planned feed times
// Vitesse_Mat_H / V, read afresh for each move, so a speed change during the
// run applies to the moves not yet sent. NomForm: the calling window
// ("F_Fraisage", "F_PilMan" or another), which selects the window updates.
//
// The table is compacted first (moves without steps are dropped, record i is
// the card's move i). A stop request (DemandeArret, read before and after
// every yield) halts the card; called from the machining window the moves
// from the one the card was executing to the end are kept in
// ResteDeplacements. In the recording modes (ModeEnregistrement 1, 2) the
// moves are recorded and stored in the card's flash; mode 2 then runs them
// from the flash.
FinDecoupe Decoupe(float V, const QString& NomForm);

// Offers the card the moves of the running job that its buffer takes, when
// the runner is waiting for room in it. A modal message opened while the
// runner yields holds the runner until it is answered; the window's timer
// that runs meanwhile calls this, so the card never runs out of moves in
// the middle of a cut (a hot wire standing still melts the foam). Nothing
// happens without a job, after a stop request, or inside an exchange.
void Alimenter();

// True while Decoupe plays a table, also after a stop request until it has
// halted the card and kept the moves left: the table must not be rebuilt
// meanwhile (the runner reads it by index between its yields).
bool DecoupeEnCours();

// The progress of a run in the machining window and on the main window's
// drawing: every move up to `segment` drawn as done, "Segment n", the
// remaining time and the progress bar. total: the estimate (s); debut: the
// start time (whole seconds of the runner's clock).
void AffichageSegment(double total, int32_t debut, int32_t segment);

// The runner's drawing state: the next move to draw as done (1 at the start)
// and where the last drawn move ended (canvas twips).
extern int32_t SegmentCourant;
extern PointTrace DernierPoint;

}  // namespace Module_Decoupe
