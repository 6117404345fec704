#pragma once
// Edits of the drawing sequence by sequence. The selection operations work on
// the records of TableSequences whose Selection is set, in table order, each
// with its run of points; a record whose code has no points is skipped. The
// edits that move points clear the selected point (PointSelX, PointSelY).
// Recomputing the offset paths is the caller's business, except for the
// rotation, which recomputes the offsets of the sequences it turned.
#include <cstdint>
#include <vector>

#include "platform/geometry/PointTrace.h"

namespace Module_Sequence {

// Deletes the selected sequences, their attribute records and their offset
// paths, then shifts the drawing and its offset paths so that together they
// start at 0, 0. Nothing is done when the drawing has a single point.
void SupprimerSelection();

// Reverses the order of the points of the sequence.
void InverserSequence(const Code2& code);

// Inserts the point at index k of TraceInitial (0 <= k <= NbPoints).
void InsererPoint(int32_t k, const PointTrace& p);

// Replaces the points of the sequence by `points`.
void RemplacerSequence(const Code2& code, const std::vector<PointTrace>& points);

// Smooths the sequence through the geometry library. A result with fewer
// points than the sequence had is refused with a message; returns whether the
// drawing changed.
bool Lissage(const Code2& code);

// Moves the selected sequences along X (axe 1) or Y (axe 3).
void DeplacerSelection(int16_t axe, float delta);

// Rotates the selected sequences anticlockwise about the centre of the
// selection and recomputes their offset paths.
void RotationSelection(double angle);
// The same without recomputing the offset paths.
void TournerSelection(double angle);

// Scales the selected sequences about the centre of the selection.
void DimensionSelection(float kx, float ky);

// Closes every selected sequence whose last point differs from its first by
// appending a copy of its first point.
void FermerSelection();

// Centre of the bounding box of the selected sequences; (0, 0) when nothing
// is selected.
PointTrace CentreSelection();

// Mirrors the selected sequences about the centre of the selection (X when
// `miroirY` is false, Y when true) and reverses each of them, so that a closed
// contour keeps its sense of travel.
void MiroirSelection(bool miroirY);

}  // namespace Module_Sequence
