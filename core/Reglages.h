#pragma once
// The settings groups: the program-wide working values and their readers and
// writers (colours, tool, options, material), the part of a machine table the
// rest of the program needs (LireTable), the smallest machine step and the
// machine-table list of a window.
//
// Application-section groups go through the settings store, so while a
// project is open they come from and go into the project file.
#include <QString>
#include <cstdint>

class QWidget;

// ---- Machine table (loaded by Module1::LireTable) ----
extern QString TableCourante;  // name of the current table; section "table_" + name
extern int32_t PasParTourX;    // steps per revolution including the micro-step factor
extern int32_t PasParTourY;
extern int32_t PasParTourZ;
extern double MmParTourX;  // mm per motor revolution
extern double MmParTourY;
extern double MmParTourZ;
extern float VitesseMaxX;  // highest axis speeds with acceleration, mm/s
extern float VitesseMaxY;
extern float VitesseMaxZ;
extern int16_t PWMAuto;       // 1: the job runner switches the spindle/heater output around a job
extern int16_t ClavierActif;  // flag (-1/0): the card keypad is decoded
extern double CourseX;        // travel of X and Y, mm
extern double CourseY;

// Smallest step of the current machine table in mm; 0 = no clean-up asked.
extern float ResolutionNettoyage;

// ---- Colours (red + 256 green + 65536 blue) ----
extern int32_t CouleurNumero;
extern int32_t CouleurSequence;
extern int32_t CouleurInitial;
extern int32_t Couleurselectionne;
extern int32_t CouleurDecalage;
extern int32_t CouleurEncoche;

// ---- Tool ----
extern double RayonFraise;     // tool radius, mm
extern int16_t DecalageOutil;  // offset mode, at least 1; 2 = no tool offset
extern double LargeurEncoche;  // attachment-tab width, mm

// ---- Options ----
extern int16_t PCPoche;        // pocket percentage used by the offsets
extern int16_t ConfirmSuppr;   // flag (-1/0): ask before deleting
extern int16_t TimerInterval;
extern int32_t gMaxMRU;        // recent files shown in the File menu

// ---- Material ----
extern float Vitesse_Mat_H;  // cutting speed in the plane, mm/s
extern float Vitesse_Mat_V;  // plunging speed, mm/s
extern float HautDeg;        // clearance height above the work, mm
extern double ProfFraisage;  // default milling depth, mm (negative)
extern double ProfPasse;     // depth of one pass, mm (negative, never 0)
extern double MiniEncoche;   // height of the attachment tabs above the final depth, mm
extern int16_t ModeTOR8M;    // run mode of the machining window

namespace Module1 {

void LireCouleurs();
void EcrireCouleurs();
void LireOutil();
void EcrireOutil();
void LireOptions();
void EcrireOptions();
void LireMateriau();
void EcrireMateriau();

// Reads the machine-table group from the section "table_" + nom. Steps per
// revolution that come out as 0 or less (or too large) fall back to 48.
void LireTable(const QString& nom);

// ResolutionNettoyage := the smaller step of X and Y of the current table.
void PasMini();

// An RGB colour as the program stores it.
constexpr int32_t RGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }

}  // namespace Module1

namespace Module_Interface {

// Sets TableCourante from "TableDefaut", refills the window's combo box
// "Combo_Table" with the machine tables of the settings file (names without
// "table_", file order), then selects TableCourante, which emits the list's
// currentIndexChanged as a user's choice would. Nothing selected when no item
// matches.
void RemplirComboTable(QWidget* fenetre);

}  // namespace Module_Interface
