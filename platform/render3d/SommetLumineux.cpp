/*
 * Packs 0 to 255 colour components into a pixel format described by bit masks and unpacks them,
 * scaling by the mask's own value instead of shifting.
 */
#include "platform/render3d/SommetLumineux.h"

#include <algorithm>
#include <cmath>

namespace Rendu3D {

namespace {

uint32_t Part(int c, uint32_t masque) {
    c = std::clamp(c, 0, 255);
    // With mask 0xFF00, 128 becomes 0x8000, already in place.
    const double v = std::nearbyint(double(c) / 255.0 * double(masque));
    return uint32_t(v) & masque;
}

int Composante(uint32_t couleur, uint32_t masque) {
    // An absent component reads as 0 and avoids dividing by zero.
    if (masque == 0) return 0;
    return int(std::lround(double(couleur & masque) / double(masque) * 255.0));
}

}  // namespace

uint32_t RGBtoDXCOLOR(int r, int g, int b, const MasquesPixel& masques) {
    return Part(r, masques.rouge) + Part(g, masques.vert) + Part(b, masques.bleu);
}

void ComposantesCouleur(uint32_t couleur, int& r, int& g, int& b, const MasquesPixel& masques) {
    r = Composante(couleur, masques.rouge);
    g = Composante(couleur, masques.vert);
    b = Composante(couleur, masques.bleu);
}

}  // namespace Rendu3D
