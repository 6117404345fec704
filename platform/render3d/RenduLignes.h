#pragma once
// Our own 3-D line renderer: lit vertices through the world, view and
// projection matrices, clipped to the view volume, drawn as antialiased
// lines into an image. Line strips and line lists, each line in its
// vertices' colour (a line whose two ends differ shades from one to the
// other). No depth buffer: lines are drawn in order, later over earlier.
//
// Runs of lines of one colour go through the antialiased line drawer of
// TraitFin.h (the canvas draws with it too), which is many times cheaper than
// the general painter on the 100,000 lines of a large program; shaded lines,
// rare, through QPainter.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <cstddef>
#include <vector>

#include "platform/render3d/Matrice3D.h"
#include "platform/render3d/SommetLumineux.h"

namespace Rendu3D {

// Screen position of a vertex that lies inside the view volume, in the
// image's logical pixels (viewport 0, 0, largeur, hauteur).
struct PointEcran {
    double x = 0, y = 0;
};

class RenduLignes {
public:
    // Draws into the image until destroyed. The viewport is the whole image
    // in logical pixels (its size divided by its device pixel ratio).
    // The image is of format RGB32 or ARGB32_Premultiplied.
    explicit RenduLignes(QImage& cible, const MasquesPixel& masques = MasquesPixel());
    ~RenduLignes();
    RenduLignes(const RenduLignes&) = delete;
    RenduLignes& operator=(const RenduLignes&) = delete;

    void DefinirTransformations(const Matrice4& monde, const Matrice4& vue, const Matrice4& projection);
    // Width of the lines in logical pixels (1 by default).
    void DefinirEpaisseur(double epaisseur) { epaisseur_ = epaisseur; }

    void Effacer(const QColor& couleur);
    // n vertices joined one after the other: n - 1 lines.
    void BandeLignes(const SommetLumineux* sommets, size_t n);
    // Vertices taken two by two: n / 2 separate lines.
    void ListeLignes(const SommetLumineux* sommets, size_t n);

    // Where the point lands on the image; false when it is outside the view
    // volume (behind the near plane, beyond the far one, or off the sides).
    bool Projeter(float x, float y, float z, PointEcran& ecran) const;

    double Largeur() const { return largeur_; }
    double Hauteur() const { return hauteur_; }

private:
    Vecteur4 Point(const SommetLumineux& s) const;
    QPointF Ecran(const Vecteur4& p) const;
    // One line; `suite`: it starts where the previous one ended, unclipped.
    void Segment(const Vecteur4& a, uint32_t couleurA, const Vecteur4& b, uint32_t couleurB, bool suite);
    void Vider();
    QColor Couleur(uint32_t c) const;

    QImage& image_;
    MasquesPixel masques_;
    Matrice4 total_;
    double largeur_ = 0, hauteur_ = 0, epaisseur_ = 1.0, densite_ = 1.0;
    // The polyline being gathered in one colour, and whether its last point
    // is the last vertex drawn (the next line may go on from it).
    std::vector<QPointF> polyligne_;
    uint32_t couleurPolyligne_ = 0;
    bool ouverte_ = false;
};

// Clips the segment from a to b (clip-space points) to the view volume
// -w <= x, y <= w, 0 <= z <= w. On true, ta and tb (0 <= ta <= tb <= 1) give
// the visible part along the segment.
bool Decouper(const Vecteur4& a, const Vecteur4& b, float& ta, float& tb);

}  // namespace Rendu3D
