#pragma once
// The drawing surface the view draws on: the main window's canvas PB1, or a
// recorder in the tests. Coordinates, lengths and text sizes are in twips
// (1/1440 inch), X to the right from the left edge and Y downwards from the
// top edge; the surface turns them into device pixels itself.
//
// A canvas keeps a persistent image and a transient overlay. While
// `Persistant` is true drawing goes into the image, otherwise into the
// overlay. Effacer() in persistent mode erases both; in overlay mode only the
// overlay. Rafraichir() erases the overlay and shows the image again.
//
// The drawing state below is kept between calls; the operations read it and
// change nothing of it, except where they say so.
#include <QString>
#include <cstddef>
#include <cstdint>

enum class StyleTrait : uint8_t { Plein, Tirets, Points, TiretPointPoint };
enum class StyleRemplissage : uint8_t { Plein, Transparent };

class Canevas {
public:
    virtual ~Canevas() = default;

    // ---- Drawing state ----
    bool Persistant = true;
    int32_t CouleurTrait = 0;  // red + 256 green + 65536 blue
    StyleTrait Style = StyleTrait::Plein;
    int LargeurTrait = 1;  // pixels
    StyleRemplissage Remplissage = StyleRemplissage::Transparent;
    int32_t CouleurRemplissage = 0;
    float TexteX = 0.0f;  // where Imprimer() writes (top-left of the text)
    float TexteY = 0.0f;

    // ---- Drawing ----
    // A straight line in the given colour with the current style and width.
    virtual void Ligne(float x1, float y1, float x2, float y2, int32_t couleur) = 0;
    // The n - 1 lines from each point of xy (x, y pairs) to the next, one
    // after the other as Ligne draws them.
    virtual void Polyligne(const float* xy, size_t n, int32_t couleur) {
        for (size_t k = 1; k < n; ++k) Ligne(xy[2 * k - 2], xy[2 * k - 1], xy[2 * k], xy[2 * k + 1], couleur);
    }
    // The outline of the rectangle between two corners, as Ligne draws.
    virtual void Rectangle(float x1, float y1, float x2, float y2, int32_t couleur) = 0;
    // A circle with the given outline colour, current style and width; its
    // inside is filled with CouleurRemplissage when Remplissage is Plein.
    virtual void Cercle(float x, float y, float rayon, int32_t couleur) = 0;
    // The text at (TexteX, TexteY) in CouleurTrait on a transparent background.
    virtual void Imprimer(const QString& texte) = 0;
    virtual void Effacer() = 0;
    virtual void Rafraichir() = 0;

    // ---- Measures, twips ----
    virtual float LargeurTexte(const QString& texte) const = 0;
    virtual float HauteurTexte(const QString& texte) const = 0;
    // The drawing area.
    virtual float LargeurZone() const = 0;
    virtual float HauteurZone() const = 0;
    // The outer size of the control (with its border, if it has one).
    virtual float LargeurExterne() const { return LargeurZone(); }
    virtual float HauteurExterne() const { return HauteurZone(); }
    // Twips per logical pixel of the screen (15 at 96 dots per inch).
    virtual float TwipsParPixel() const { return 15.0f; }
};
