#pragma once
// The text tool's logic: the letter spacing and style handed to the geometry
// library, the outlines it returns put into the document as new sequences
// (after the drawing, or in its place), and the fit of the view to the result.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/geometry/PointTrace.h"

// Flag (-1/0): the text tool adds its outlines to the drawing instead of
// replacing it. Set by the main window's text command from the user's answer
// when a document is open; false at start-up.
extern int16_t AjouterTexte;

namespace Module_Texte {

// Bounds of the spacing value (the window's scroll bar); 0 is the library's
// normal spacing.
inline constexpr int32_t ESPACEMENT_MINI = -10;
inline constexpr int32_t ESPACEMENT_MAXI = 10;

// The spacing factor the library receives: valeur / 10 + 1.
float Espacement(int32_t valeur);
// A stored spacing ("F_Texte_InterCaractere") as a whole number within the
// scroll bar's bounds; a text that is no number gives 1.
int32_t EspacementLu(const QString& texte);
// The library's style: 1 italic, plus 2 bold.
int32_t Style(bool italique, bool gras);

// Puts the first `nb` returned points into the document. Each run of
// consecutive points with the same sequence code becomes a new sequence
// whose code follows the greatest code of the drawing (add mode) or starts
// at " A" (replace mode, which first empties the drawing, its attributes and
// its offset paths). Every earlier sequence is deselected; each new one gets
// a record: no pocket, depth `profondeur`, machined, offset side 1, selected.
// X, Y and the point codes are kept as returned. When the codes run out the
// message is shown and the document is left as it was (false).
bool Inserer(const std::vector<PointTrace>& points, int32_t nb, bool ajouter, double profondeur);

// The fit zoom of the text (twips per mm) in a canvas of w x h twips with a
// margin on each side: the smaller of both axes' ratios, the one axis that
// has an extent alone, or 1 when neither has. Anything that would not be a
// positive number gives 1.
float ZoomTexte(float xmin, float xmax, float ymin, float ymax, float w, float h, float marge);

// The character sample of a font: the characters of Windows-1252 codes 1 to
// 255, each followed by a blank; codes without a printable character show
// as a small square.
QString Echantillon();

}  // namespace Module_Texte
