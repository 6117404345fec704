#pragma once
// The view of the drawing on the main window's canvas: the view state that
// maps millimetres (Y upwards) to canvas twips (Y downwards), the two
// transforms, and the small drawing operations every window uses on a canvas.
#include <cstdint>

#include "platform/geometry/PointTrace.h"

class Canevas;

// ---- View state, for the whole run ----
extern float Zoom;          // twips per mm
extern float CentreVueX;    // mm: the drawing point shown at the view offset
extern float CentreVueY;
extern float DecalageVueX;  // twips from the left edge at which CentreVueX is shown
extern float DecalageVueY;  // twips above the bottom edge at which CentreVueY is shown
extern float MargeVue;      // twips left empty on each side by the fitting zooms

// ---- Markers ----
extern bool AfficherPositionOutil;  // the tool marker is shown (set by every open and undo)
extern float OutilAfficheX;         // mm, the tool position last drawn; -999 none yet
extern float OutilAfficheY;
extern bool PointSelectionne;       // a point of a tree is selected (PointSelX, PointSelY)

namespace Module1 {

// Millimetres to canvas twips; point code kept, sequence code emptied.
PointTrace VersEcran(const PointTrace& p, const Canevas& c);
PointTrace VersMonde(const PointTrace& s, const Canevas& c);  // the inverse
PointTrace VersEcran(float x, float y, const Canevas& c);
PointTrace VersMonde(float x, float y, const Canevas& c);

// A line from a to b (canvas twips) in that colour; the pen colour is kept.
void DessinerLigne(Canevas& c, const PointTrace& a, const PointTrace& b, int32_t couleur);
// A circle of radius r twips in the pen colour, style and fill.
void DessinerCercle(Canevas& c, const PointTrace& centre, float r);
// A small square outline (side: half of a 75th of the diagonal, rounded half
// to even); leaves the pen width at 1 and the pen colour as it was.
void DessinerCarre(Canevas& c, const PointTrace& p, int32_t couleur);
// An upright cross (a 30th of the diagonal, rounded half to even) drawn 2
// pixels wide; pen colour and width are kept.
void DessinerCroix(Canevas& c, const PointTrace& p, int32_t couleur);
// A short arrow from a towards b (shaft 2/75 of the diagonal, whatever the
// distance to b) with a closed head; leaves the pen width at 1 and the text
// position at the tip. Nothing is drawn when a and b coincide (the text
// position then goes to a).
void DessinerFleche(Canevas& c, const PointTrace& a, const PointTrace& b, int32_t couleur);

// VersEcran for many points on one canvas within one redraw: the view and
// the canvas height are read once, the results are the same.
class VersEcranLot {
public:
    explicit VersEcranLot(const Canevas& c);
    PointTrace operator()(const PointTrace& p) const {
        PointTrace r;
        r.X = float((double(p.X) - cx_) * z_ + dx_);
        r.Y = float(h_ - ((double(p.Y) - cy_) * z_ + dy_));
        r.CodePoint = p.CodePoint;
        return r;
    }

private:
    double h_, cx_, cy_, z_, dx_, dy_;
};

// Canvas diagonal in twips.
double Diagonale(const Canevas& c);

}  // namespace Module1

namespace Module_Vue {

// Smallest and largest zoom the view accepts (twips per mm): a zoom is
// never 0, never negative, and the transforms stay finite.
inline constexpr float ZOOM_MINI = 1e-4f;
inline constexpr float ZOOM_MAXI = 1e7f;
// The zoom brought into that range; anything that is not a number keeps `actuel`.
float ZoomBorne(double zoom, float actuel);

// A cross of half-size max(area width / 50, 0.05) twips through the image
// of (x, y) mm, in CouleurInitial.
void TraceCroix(Canevas& c, float x, float y);

// The zoom rectangle between two canvas points (twips): the view centre goes
// to its middle and the zoom fits it in the canvas less twice MargeVue. A
// rectangle flat along one axis is fitted along the other; a rectangle
// without any size, or a canvas too small for the margins, keeps the zoom.
void ZoomRectangle(const Canevas& c, float x1, float y1, float x2, float y2);

// Moves the view by (dx, dy) twips on the screen.
void Deplacer(float dx, float dy);

// Multiplies the zoom, keeping the drawing point under the canvas point
// (x, y) twips where it is on the screen.
void ZoomAutour(const Canevas& c, double facteur, float x, float y);

}  // namespace Module_Vue
