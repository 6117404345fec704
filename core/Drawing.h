#pragma once
// The drawing: one flat array of points in which every sequence (contour) is a
// run of consecutive points sharing one sequence code; the order of the runs
// is the cutting order. Every part of the program reads and edits the drawing
// through these globals and the lookups of Module_Sequence.
//
// The lookups by code use an index of the runs (code -> start, length) so that
// loops over the sequences stay linear on large drawings. The edits of
// Module_Sequence keep it in step. The index also notices changes made behind
// its back: a new size or storage of the array rebuilds it, a run is checked at
// both ends before it is returned, and a code it does not know is looked for in
// the points before -1 is answered. Code that rewrites TraceInitial in place
// (same size) should still call Module_Sequence::TraceModifiee() afterwards.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/geometry/PointTrace.h"

struct AttributsSequence;

// The whole drawing, indexed from 0; exactly NbPoints elements while a drawing
// is loaded. No drawing: NbPoints is 0 (the array is then empty, or one blank
// point whose content is not used).
extern std::vector<PointTrace> TraceInitial;
extern int32_t NbPoints;

// The main window's selected point (mm); 0, 0 means no selected point. The
// edits that move points clear it.
extern float PointSelX;
extern float PointSelY;

namespace Module1 {

// True when a dynamic array has no storage (never sized, or erased).
template <class T>
bool TableauVide(const std::vector<T>& v) {
    return v.empty();
}

}  // namespace Module1

namespace Module_Sequence {

// One run of the drawing: its first index, its number of points, its code.
struct Plage {
    int32_t debut = 0;
    int32_t longueur = 0;
    Code2 code;
};

// The greatest sequence code of the drawing in ordinal order (requires points).
Code2 CodeMax();

// 1 plus the number of places where a point's code differs from the one before.
int32_t NbSequences();

// First index whose point carries this code; -1 when none.
int32_t DebutSequence(const Code2& code);

// Number of consecutive points from `debut` sharing the code of the point at
// `debut`. 0 when the array has a single element or `debut` is outside.
int32_t LongueurSequence(int32_t debut);

// Same count as LongueurSequence, and the bounding box of those points. When
// the array has a single element it returns 0 and writes nothing.
int32_t EncombrementSequence(int32_t debut, float& xmin, float& xmax, float& ymin, float& ymax);

// The code that follows `code` in the generation order " A" .. " Z", " a" ..
// " z", "AA" .. "zz", "{A" ... An empty code or "-1" gives " A"; a code of one
// character is itself changed to that character preceded by a space.
// Codes stay within printable Windows-1252 characters (no comma, which a
// project file turns into a dot); when the left character has no printable
// successor the result is an empty text: see CodesEpuises().
QString CodeSuivant(QString& code);

// How many sequence codes CodeSuivant gives from " A" on: the most sequences
// a drawing can have.
int32_t NbCodesMax();
// The number of runs of equal codes of `points`.
int64_t NbContours(const std::vector<PointTrace>& points);

// The message that a drawing of `contours` contours has more than a drawing
// can hold (NbCodesMax), and its text.
void CodesEpuises(int64_t contours);
QString TexteCodesEpuises(int64_t contours);

// The runs of the drawing in drawing order (from the index).
const std::vector<Plage>& Plages();

// To be called after TraceInitial was changed in place outside Module_Sequence.
void TraceModifiee();

// Every run of `points` whose code an earlier, separate run already carries
// gets a code of its own: the next free one after the greatest code of the
// points (the first free one in generation order once none follows it). When
// `table` is given and holds a record of the repeated code, the new code gets
// a copy of it. Returns false, changing nothing, when too few codes are left
// (see CodesEpuises()).
bool SeparerCodesRepetes(std::vector<PointTrace>& points, std::vector<AttributsSequence>* table);

}  // namespace Module_Sequence
