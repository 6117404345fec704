#pragma once
// The machining attributes of every sequence, the selection of sequences, the
// navigation from one sequence to the next and the picking of a sequence or a
// point under the mouse.
//
// Flags are 16-bit: -1 true, 0 false, set when not zero. In the merged view of
// several selected sequences (AttributsSelection) 1 means mixed in Poche and
// Fraiser, and 0 means mixed in Profondeur and Decal.
#include <cstdint>
#include <vector>

#include "platform/geometry/PointTrace.h"

struct AttributsSequence {
    Code2 Code;             // sequence code, the key of the record
    int16_t Poche = 0;      // machined as a pocket
    double Profondeur = 0;  // mm, negative downwards; 0 = the default milling depth
    int16_t Fraiser = -1;   // machined at all
    int16_t Decal = 1;      // tool offset side: 1 plus the radius, 2 none, 0 and 3 minus the radius
    int16_t Selection = 0;  // selected by the user
};

// One record per sequence, in the order the records were added. An empty
// table, as the readers make it before filling it, is one record whose Code is
// two NUL characters; an erased table is empty. The first record with a code
// wins.
extern std::vector<AttributsSequence> TableSequences;

namespace Module_Sequence {

// ---- Reads ----

// True with the record's values; false with the defaults (Poche 0, Fraiser -1,
// Profondeur 0, Decal 1) when the code has no record.
bool LireAttributs(const Code2& code, int16_t& poche, int16_t& fraiser, double& profondeur, int16_t& decal);
double LireProfondeur(const Code2& code);     // 0 without a record
int16_t LireFraiser(const Code2& code);       // -1 without a record
int16_t LireFraiserI(const Code2& code);      // the same
int16_t LireSelection(const Code2& code);     // 0 without a record
bool EstSelectionne(const Code2& code);       // some record of the code is selected

// Number of selected records; `code` receives the code of the last of them and
// is left alone when none is selected.
int32_t NbSelection(Code2& code);
// Number of records to machine; `code` receives the code of the last of them.
int32_t NbFraiser(Code2& code);

// Merged attributes of the selected records; nothing written when none is.
void AttributsSelection(int16_t& poche, int16_t& fraiser, double& profondeur, int16_t& decal);

// Bounds of the points of every sequence (tout) or of the selected ones.
// Records whose code has no points are skipped; nothing is written when no
// point qualifies.
void EncombrementTout(float& xmin, float& xmax, float& ymin, float& ymax, bool tout);

// ---- Writes ----

// The record of a sequence that has just come in (an import, a text added):
// machined, not a pocket, offset by plus the radius, at depth `profondeur`,
// selected.
AttributsSequence NouvelleSequence(const Code2& code, double profondeur);

// Sets the four attributes of the code's record, or adds one (reusing a blank
// first record). Selection is never changed.
void EcrireAttributs(const Code2& code, int16_t poche, int16_t fraiser, double profondeur, int16_t decal);

// Every record gets the material's default milling depth ProfFraisage, or
// the depth given.
void ProfondeurDefaut();
void ProfondeurDefaut(double profondeur);

void SelectionTout();
void InverseSelection();
void SelectionAucune();
void InverseSelectionCode(const Code2& code);

// Move the whole selection one record back / forward in table order. At the
// end of the table they beep, change nothing and return false.
bool SequencePrecedente();
bool SequenceSuivante();

// ---- Picking ----

// Radius of a pick on the screen, in pixels.
inline constexpr double RayonSelectionPixels = 6.0;

// That radius in mm for a view of `zoom` twips per mm and a screen of
// `twipsParPixel` twips per pixel (0 for a view without a zoom).
double RayonSelectionMm(double zoom, double twipsParPixel);

// The code of the sequence whose nearest point lies within `rayonMm` of p
// (the earlier point wins a tie), or "  " (two spaces) when none does.
Code2 SequenceProche(const PointTrace& p, double rayonMm);

// The nearest point among the offset paths and the drawing. `decale` always
// tells which: true for a point of offset record `index` (point `indexPoint`),
// false for drawing point `index` (`indexPoint` then keeps the best offset
// candidate's point index, or 0). Returns false, writing nothing, when there
// is no point at all.
bool PointDecaleProche(const PointTrace& p, Code2& code, int32_t& index, int32_t& indexPoint, bool& decale);

}  // namespace Module_Sequence
