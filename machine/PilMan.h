#pragma once
// The manual control window's logic, kept out of the widget: the keypad's key
// areas, the jog modes and directions, the jog speed and its caps, the texts
// the window shows, the motion tables of a jog and of the return to origin,
// setting the origin on the card object, the card's buttons as key codes, and
// the machine position carried over from one run to the next.
//
// Lengths of the window are in twips; key codes are the Windows virtual-key
// codes the window's key handler works with (Module_PilMan::CodeTouche turns
// a Qt key into one); a modifier mask has 1 for Shift and 2 for Ctrl.
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class ClsCdeTOR8M;
class QKeyEvent;

// Set by the manual control window's poll when the key it hands to the key
// handler comes from one of the card's buttons: the jog then starts slowly.
extern int16_t ToucheCarte;

namespace Module_PilMan {

// ---- Key codes ----
namespace Touche {
inline constexpr int Retour = 13;
inline constexpr int Maj = 16;
inline constexpr int Ctrl = 17;
inline constexpr int Echap = 27;
inline constexpr int PagePrec = 33;   // Page Up: Z+
inline constexpr int PageSuiv = 34;   // Page Down: Z-
inline constexpr int Fin = 35;
inline constexpr int Debut = 36;
inline constexpr int Gauche = 37;
inline constexpr int Haut = 38;
inline constexpr int Droite = 39;
inline constexpr int Bas = 40;
inline constexpr int V = 86;
inline constexpr int Pave1 = 97;
inline constexpr int Pave2 = 98;
inline constexpr int Pave3 = 99;
inline constexpr int Pave4 = 100;
inline constexpr int Pave6 = 102;
inline constexpr int Pave7 = 103;
inline constexpr int Pave8 = 104;
inline constexpr int Pave9 = 105;
inline constexpr int PaveFois = 106;   // keypad "*": the speed cap
inline constexpr int PavePlus = 107;   // keypad "+": faster
inline constexpr int PaveMoins = 109;  // keypad "-": slower
inline constexpr int F1 = 112;
inline constexpr int F5 = 116;
inline constexpr int F6 = 117;
inline constexpr int F7 = 118;
inline constexpr int F8 = 119;
}  // namespace Touche

// The virtual-key code of a Qt key event (0 when it has none); keypad keys
// are told from the others by the keypad modifier.
int CodeTouche(int cleQt, bool pave);
int CodeTouche(const QKeyEvent& e);
// The modifier mask of a key or mouse event's Qt modifiers.
int Modificateurs(int modificateursQt);

// ---- Key areas of the keypad picture ----

struct ZoneTouche {
    float X = 0;  // centre of the key, window twips
    float Y = 0;
    int16_t CodeTouche = 0;
};
inline constexpr int NB_ZONES = 16;
// The sixteen key areas (element i is key area i + 1).
const std::array<ZoneTouche, NB_ZONES>& ZonesTouches();
// The key area a click at (x, y) twips acts on: the nearest, the first in
// table order on equal distances, when it is nearer than 400 twips; -1 else.
int ZoneCliquee(float x, float y);
// The first key area of that key code; -1 when it has none.
int ZoneDeTouche(int code);

// ---- Modes and directions ----

// Jog modes (ModePas).
inline constexpr int16_t MODE_VALEURS = 0;
inline constexpr int16_t MODE_CONTINU = 1;
inline constexpr int16_t MODE_10 = 2;
inline constexpr int16_t MODE_1 = 3;
inline constexpr int16_t MODE_01 = 4;
// Length of a continuous jog, ended by the release of its key.
inline constexpr double COURSE_CONTINUE = 2000.0;

// The distance every axis gets from a step mode (1 to 4); none for mode 0
// (the typed values) and for a mode outside the table.
std::optional<double> DistanceMode(int16_t mode);

// The direction a jog key gives each axis (-1, 0, +1); none for a key that
// is not a jog key.
struct Sens {
    int x = 0, y = 0, z = 0;
};
std::optional<Sens> SensTouche(int code);

// The card's buttons in the poll's order (ESC, OK, LEFT, DOWN, UP, RIGHT) as
// key codes: the first one pressed, 0 when none is.
int CodeToucheCarte(const ClsCdeTOR8M& carte);

// ---- Current machine table (read from the settings at each use) ----

struct LimitesTable {
    float X = 1, Y = 1, Z = 1;  // highest axis speeds, mm/s ("TB_SAV_15" to "_17", default 1)
    // The speed keys' cap: the slower of X and Y.
    float Plan() const { return X < Y ? X : Y; }
};
LimitesTable LireLimites();
// "CB_SAV_13": X is drawn and jogged the other way.
bool OrientationInversee();
// "CB_SAV_12": the machine has limit switches (the tool-zero label shows).
bool AvecFinsDeCourse();
// "TB_SAV_30" x 1000 rounded: the motor time-out in ms (default 30 s), held
// between 0 and the largest timer interval.
int DelaiMoteursMs();

// ---- Speed ----

// The next speed of the speed keys: "-" slower by 0.5 (never below 0.5),
// "+" faster by 0.5 (never above the cap), "*" the cap.
float VitesseMoins(float v);
float VitessePlus(float v, float cap);

// The speed of one jog: the jog speed, a twentieth with Shift, twice with
// Ctrl (Ctrl wins), then held to the maximum of each axis that moves.
float VitesseJog(float vitesseManuelle, int modificateurs, bool shiftAppuye, bool ctrlAppuye, float dx, float dy,
                 float dz, const LimitesTable& l);

// The speed read-out: its text and background (red + 256 green + 65536 blue).
struct AffichageVitesse {
    QString texte;
    int32_t fond = 0;
};
AffichageVitesse TexteVitesse(float vitesseManuelle, bool shiftAppuye, bool ctrlAppuye, const LimitesTable& l);

// The status text of a mode.
QString TexteStatut(int16_t mode, float valeurX, float valeurY, float valeurZ);

// A position read-out: the value as a 32-bit float, "0.00" below 10 in
// absolute value (judged before rounding), "0.0" above.
QString TextePosition(double mm);
// The read-out of one axis (0 X, 1 Y, 2 Z) of the card object: "---" while
// that axis's position is unknown.
QString TexteAxe(const ClsCdeTOR8M& c, int axe, double mm);

// A typed distance: the text read in the locale (either separator taken);
// a text that is not a number gives none.
std::optional<float> LireValeur(const QString& texte);

// ---- Motion tables ----

// A jog of (dx, dy, dz) mm at speed V from the card's position: a Z move when
// dz is not 0, else a planar move. A jog from a card button starts with two
// slow legs (V / 10 mm at V / 20 mm/s, then 2 V / 5 mm at V / 5 mm/s) in the
// direction of the move.
void PreparerJog(float dx, float dy, float dz, float V, bool depuisCarte);

// The return to origin from the card's position: Z to the clearance height
// (rapid), the selected planar axes to 0 at that feed, then Z to 0 when it is
// selected, else back to the height it had (rapid).
void PreparerRetourOrigine(bool x, bool y, bool z, float hautDeg, float vitesse);

// The card's buffer emptied and its counters reset (EnvoiUSB), then the
// selected axes' positions set to 0 (finished-move steps, current steps,
// current mm); the others keep theirs.
void FixerOrigine(ClsCdeTOR8M& carte, bool x, bool y, bool z);

// ---- Position carried over between runs ----

// The card object's positions from the settings "F_PilMan_ValeurX".."_posZ"
// (default 0), and back. The machine position is the machine's, not the
// open project's: these keys never come from nor go into a project.
void RestaurerPosition(ClsCdeTOR8M& carte);
void EnregistrerPosition(const ClsCdeTOR8M& carte);
// At the end of the run (the main window's unload, before the card goes):
// the position saved again, so that the jobs run after the manual control
// window was closed alone still count. Nothing when this card object's
// position was never restored: its steps would not count from the saved
// origin.
void EnregistrerPositionEnFin();

// ---- Placement beside the main window ----

// Pixels left between the two windows, room for the frames a window manager
// adds around them once shown.
inline constexpr int ECART_FENETRES = 8;

struct PlacementCote {
    QRect principale;  // the main window's frame
    QPoint pilman;     // the manual control window's top-left corner
};
// Where the manual control window (frame size `pilman`) goes beside the main
// window (frame `principale`) on the screen area `ecran`:
//  - without a saved place (first start) it goes right of the main window,
//    at its top; when that would pass the screen's right edge the main window
//    makes room: it moves left, and where the screen is too narrow for both
//    side by side it also narrows, never below `largeurMini`;
//  - a saved place `sauvee` is kept, unless it overlaps the main window
//    while there is room beside it: it is then moved sideways to the nearer
//    side with room, at its own height. The main window never moves for it.
PlacementCote PlacerCote(const QRect& principale, const QSize& pilman, const QRect& ecran, int largeurMini,
                         const std::optional<QPoint>& sauvee);

}  // namespace Module_PilMan
