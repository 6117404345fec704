#pragma once
// What the G-code window's 3-D preview draws, and how the user turns it.
//
// The analysis runs a loaded program through the same interpreter as the run
// on the card and keeps one vertex per move (its end point) as a red line
// strip, the extents of the path, and 19 white axis marks. Preview
// coordinates are the program's millimetres with the depth reversed, (X, Y,
// -Z), so that the program's +Z points at the viewer; the path is centred in
// x and y on the middle of its extents, the marks stand at that middle.
//
// The view is turned about X and Y (angles in quarter turns), moved away or
// closer (a multiplier of the camera distance) and panned (mm); the camera
// looks at the middle from a distance proportional to the size of the path.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/render3d/Matrice3D.h"
#include "platform/render3d/SommetLumineux.h"

namespace Module_Gcode {

// Extents of the path, mm, in the program's coordinates (Z as written).
struct Etendues {
    float Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0, Zmin = 0, Zmax = 0;
};

struct ApercuGcode {
    std::vector<Rendu3D::SommetLumineux> chemin;   // one vertex per move, centred
    std::vector<Rendu3D::SommetLumineux> reperes;  // 38 vertices: 19 lines
    Etendues etendues;                             // all 0 when there is no move
    float centreX = 0, centreY = 0;                // taken off every path vertex
    double longueur = 0;                           // of the path, mm
    // A move (rapid or feed, of any length) was made while the feed was 0,
    // and no F word came after it.
    bool avanceNulle = false;
};

// Colours of the preview.
inline const Rendu3D::MasquesPixel kMasques{};
uint32_t CouleurChemin();   // red
uint32_t CouleurReperes();  // white
uint32_t CouleurFaite();    // blue: the part of the path the run has done
inline constexpr int kFondR = 200, kFondG = 200, kFondB = 200;

// Appends one red vertex at the program point (x, y, z), stored as (x, y,
// -z), and widens the extents (the first vertex sets them).
void CreationVertex(ApercuGcode& apercu, double x, double y, double z);

// Half the size of the path: the largest half-extent of X, Y and Z, or 1 mm
// for a path that is a single point (or none). The camera distance follows
// it.
float DemiTaille(const Etendues& e);

// Length of the axis marks: a third of the larger of Xmax and Ymax, or a
// third of the path's size when that is not positive.
float TailleReperes(const Etendues& e);

// How far the camera stands from the middle of the path at zoom 1: far
// enough to see the whole path whichever way it is turned.
float DistanceCamera(const Etendues& e);

// The preview of a program given as its lines (refused lines skipped).
ApercuGcode AnalyseGcode(const QStringList& lignes);

// The status-bar texts of the extents' maxima: "Xmax : 12.50" and so on.
QString TexteMaximum(const QString& axe, float valeur);

// ---- View ----

struct VueApercu {
    double AngleX = 0, AngleY = 0;  // quarter turns about X and about Y
    double ZoomVue = 1;             // multiplier of the camera distance, >= 0.001
    float DeplX = 0, DeplY = 0;     // pan, mm
    // The view of a freshly analysed program: tilted, not zoomed, not panned.
    void VueAnalyse();
    // The toolbar's default view: straight from above.
    void VueDefaut();
};

// The mouse-drag state of the preview.
struct GesteApercu {
    bool glisse = false;
    int dernierX = 0, dernierY = 0;  // last rotation point
    int refZoom = 0;                 // zoom reference ordinate
    int departX = 0, departY = 0;    // pan start point
};

// A mouse move over the picture (buttons: 1 left, 2 right, 4 middle, summed)
// at (x, y) in a picture of that size. Left turns the view (dragging across
// the whole picture turns it by a quarter turn), middle or left+right moves
// the camera away (down) or closer (up), right pans from where the drag
// started. Returns true when the picture must be drawn again; `legende` then
// receives the pan text for the window caption (left alone otherwise).
bool MouvementSouris(VueApercu& vue, GesteApercu& geste, int boutons, double x, double y, double largeur,
                     double hauteur, const Etendues& etendues, QString* legende);

struct Transformations {
    Rendu3D::Matrice4 monde, vue, projection;
};
// World: pan, then the turn about X, then about Y. View: camera on the -z
// side at 1.2 x DemiTaille x ZoomVue, looking at the origin. Projection: a
// quarter-turn field of view with near and far planes that keep the whole
// path in view at any zoom.
Transformations TransformationsApercu(const ApercuGcode& apercu, const VueApercu& vue, double rapport = 1.0);

// One frame into the image: grey background, then the path and the marks
// when the path has at least two vertices. With `pas` above 1 the quick
// picture of a long path: one move in `pas`, taken from all along it.
void DessinerApercu(QImage& image, const ApercuGcode& apercu, const VueApercu& vue, size_t pas = 1);

// A long path is drawn whole a part at a time, between the user's actions;
// meanwhile, and while the user drags, its quick picture stands in. Each
// measure below is the work of a few hundredths of a second, estimated from
// the path's length on the image.
//
// The vertex step of the quick picture: 1 when the whole path is drawn as
// quickly.
size_t PasRapide(const ApercuGcode& apercu, const VueApercu& vue, const QImage& image);
// How many vertices to draw in one part of the whole picture.
size_t SommetsParTranche(const ApercuGcode& apercu, const VueApercu& vue, const QImage& image);
// One part of the whole picture: the lines from vertex `de` to vertex `a`
// (the background first when `de` is 0, the marks on top when `a` is the
// last vertex).
void DessinerTranche(QImage& image, const ApercuGcode& apercu, const VueApercu& vue, size_t de, size_t a);

}  // namespace Module_Gcode
