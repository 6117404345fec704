#pragma once
// What the main window's redraw puts on its canvas, as plain functions over a
// Canevas: the frame, the drawing, the offset paths with the travel between
// them and the tabs, the start arrows and sequence numbers, the axes; and the
// markers of the tool and of the selected point.
#include <QString>
#include <functional>
#include <optional>

class Canevas;

namespace Module_Vue {

struct OptionsDessin {
    bool marquesPoints = false;  // toolbar switch "mnu_NumPoint"
    bool sequences = false;      // toolbar switch "mnu_Sequence": numbers and start arrows
    bool orientation = false;    // the machine table's orientation flag: X and Y arrows point back
};

// Frame, drawing, offset paths, start arrows, sequence numbers and axes, in
// that order, into the persistent image (the canvas is left in persistent
// mode, pen solid, width 1). Nothing is drawn when the drawing is empty.
void DessinerDocument(Canevas& c, const OptionsDessin& o);

// The tool marker at `outil` (mm), drawn into a refreshed overlay, when the
// tool display is on and there is a card position to show (the position is
// also remembered in OutilAfficheX/Y); then the selected point's markers
// in the layer the canvas is drawing into.
void DessinerMarqueurs(Canevas& c, std::optional<std::pair<double, double>> outil);

// The whole redraw of the main window with its guards, kept apart from the
// window: the busy flag that drops a redraw asked for during another, and the
// undo snapshot written at the end, whose failure is reported once (until a
// write succeeds again) and never stops drawing.
class Redessin {
public:
    // What the window does around the drawing itself.
    std::function<void()> Legende;     // shows the colour legend
    std::function<void()> Marqueurs;   // Dessin_Position_Outil
    // Writes the undo snapshot; false with the reason in *erreur on failure.
    std::function<bool(QString* erreur)> Instantane;

    // Runs one redraw; false when it was dropped (busy or no drawing).
    // Without `avecInstantane` no snapshot is written (a pan frame).
    bool Executer(Canevas& c, const OptionsDessin& o, bool avecInstantane = true);

    bool Occupe() const { return occupe_; }

private:
    bool occupe_ = false;
    bool echecSignale_ = false;
};

}  // namespace Module_Vue
