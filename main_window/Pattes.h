#pragma once
// Attachment tabs placed with the mouse: a tab is a point of the drawing with
// the point code "PC". Adding puts one on the nearest segment of a sequence;
// removing turns the nearest tab back into an ordinary point. These change
// the drawing only; the caller recomputes the offset path of the sequence
// named in the result, redraws and marks the document modified.
#include "platform/geometry/PointTrace.h"

namespace Module_Vue {

enum class ResultatPatte {
    Ajoutee,  // a tab was added
    Retiree,  // a tab was removed
    Refusee,  // refused: the user hears a beep, the drawing is unchanged
    Ignoree,  // too far from everything: nothing happens, without a sound
};

struct Patte {
    ResultatPatte resultat = ResultatPatte::Ignoree;
    Code2 code;  // the sequence that changed
};

// The distance t (mm) within which a tab is taken: half the tab width plus
// the tool radius.
double DistancePatte();

// Adds a tab at the foot of p (mm) on the nearest segment joining two points
// of one sequence. Ignored farther than 2t from every segment; refused
// nearer than t to the first or last point of that sequence, or nearer than
// the tab width to one of its tabs.
Patte AjouterPatte(const PointTrace& p);

// Turns the tab nearest to p (mm) back into an ordinary point and cleans that
// sequence alone (0.01 mm). Refused when the drawing has no tab or the
// nearest one is farther than 2t.
Patte RetirerPatte(const PointTrace& p);

}  // namespace Module_Vue
