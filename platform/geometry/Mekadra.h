#pragma once
// The geometry library: reads and writes drawing files, computes offset
// paths, clean-up, smoothing and text outlines. Point arrays are the drawing's
// own array, which a function may resize. Errors are negative numbers whose
// text is the translation of "lib" followed by the number's absolute value.
#include <QString>
#include <cstdint>
#include <vector>

#include "core/PointTrace.h"
#include "machine/Deplacement.h"

namespace Mekadra {

int32_t Version();

// Reads a drawing (type chosen by the extension, any case). Fills the points
// in mm, one sequence code per contour, and the bounds. Returns the number of
// points, or a negative error number.
int32_t LireFichier(std::vector<PointTrace>& points, const QString& chemin, float& Xmin, float& Xmax,
                    float& Ymin, float& Ymax);

// Writes a DAT or DXF file chosen by the path's extension.
int32_t EcrireFichier(const std::vector<PointTrace>& points, const QString& chemin, const QString& entete);

// Offset path of one sequence. 0 on failure; otherwise the array holds the
// offset path, each run of equal sequence codes one piece.
// `poche`: the sequence is a pocket and `mode` its overlap percentage
// (1 to 99, anything else is refused); otherwise `mode` is not used.
int32_t DecalSequence(std::vector<PointTrace>& points, float tolerance, float distance, int32_t mode,
                      bool poche = false);

// Removes points within the tolerance; returns the count kept, in the first elements.
int32_t NettoyageFichier(std::vector<PointTrace>& points, float tolerance);

// Smooths one sequence in place.
int32_t LissageSequence(std::vector<PointTrace>& points);

// Outlines of a text in an installed font; style 1 italic, 2 bold, added.
int32_t Texte(std::vector<PointTrace>& points, const QString& texte, const QString& police, float espacement,
              int32_t style);

// Checks a motion table against the machine's speed limits.
int32_t EssaiAccel(const std::vector<Deplacement>& table, double tb12, double tb13, double tb14, double tb15,
                   double tb16, double tb17, int32_t microPas, int32_t combo11);

}  // namespace Mekadra
