#pragma once
// What the main window's editing and start-point commands do to the drawing,
// without the window: the cutting order of the sequences, the deletion of one
// point, the start point of a closed sequence, the start-point optimisation,
// the re-registration of the whole drawing, the angle of a rotation. The
// window adds its questions, messages and refreshes.
#include <QLocale>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/geometry/PointTrace.h"

namespace Module_Edition {

// One run of equal sequence codes of TraceInitial.
struct Passage {
    int32_t debut = 0;
    int32_t longueur = 0;
    Code2 code;
};

// The runs of the drawing in cutting order (a new run wherever a point's
// sequence code differs from the previous point's).
std::vector<Passage> Passages();

// The sequence codes in cutting order, one per run.
std::vector<Code2> OrdreDesSequences();

// Moves every selected sequence one place earlier (index 0) or later (1) in
// the cutting order; adjacent selected sequences move together as a block.
// False, changing nothing, when the first (index 0) or the last (index 1)
// sequence is selected, or when nothing can move. The attribute records are
// then put in the order of the runs.
bool DeplacerDansOrdre(int16_t index);

// Puts the records of TableSequences in the order of the runs; records whose
// code has no point, and repeated records, follow in their own order.
void OrdonnerAttributs();

// Deletes point i of the drawing. `code` receives its sequence and
// `longueurAvant` the number of points the sequence had. False, changing
// nothing, when i is not a point of the drawing.
bool SupprimerPoint(int32_t i, Code2& code, int32_t& longueurAvant);

// True when the run of n points from `debut` ends exactly where it starts.
bool SequenceFermee(int32_t debut, int32_t n);

enum class Depart {
    Change,       // point i now starts (and ends) its sequence
    DejaPremier,  // point i already started it: nothing changed
    Ouverte,      // the sequence is open: nothing changed
    Invalide,     // i is not a point of the drawing
};
// Makes point i the first point of its closed sequence: the run keeps its
// length and its place, and ends on a copy of its new first point.
Depart ChangerDepart(int32_t i, Code2* code = nullptr);

// True when some point of the drawing is an attachment tab ("PC") or lies
// in one ("PE"): the optimisation removes them.
bool ContientPattes();

// The start-point optimisation: every "PC" and "PE" point becomes "PD";
// then, walking the sequences in cutting order from the reference (0, 0),
// each closed sequence starts at its point nearest to the reference (the
// first of equally near points), and that point becomes the reference of the
// next sequence, whether or not its sequence changed (an open sequence is
// never changed). Returns the number of sequences changed.
int32_t OptimiserDeparts();

// Shifts the whole drawing so that the lower-left corner of its bounds lands
// on (x, y); the bounds of the drawing are left in Xmin .. Ymax as they were
// before the shift.
void Recaler(double x, double y);

// Moves every point of the drawing by (-sx, -sy).
void DecalerDessin(float sx, float sy);

// The rotation angle in radians for the text of TB_Angle (degrees, in the
// locale, "." accepted too): positive for index 0, negative for index 1.
// False when the text is not a number.
bool AngleRotation(const QString& texte, int16_t index, double& angle, const QLocale& locale = QLocale());

// The value of a box (the locale's conversion, "." also accepted as the
// decimal separator); false when the text is not a number.
bool ValeurBoite(const QString& texte, double& valeur, const QLocale& locale = QLocale());

}  // namespace Module_Edition
