#pragma once
// The lit vertex of the G-code preview: a point that carries its own colour,
// laid out as the 32-byte pre-lit vertex the preview was designed around
// (position, a reserved word, diffuse and specular colours, two texture
// coordinates), so that a path of 100,000 moves stays one compact array.
#include <cstdint>

namespace Rendu3D {

struct SommetLumineux {
    float x = 0, y = 0, z = 0;
    uint32_t reserve = 0;
    uint32_t couleur = 0;     // diffuse colour, in the image's pixel format
    uint32_t speculaire = 0;  // unused, 0
    float tu = 0, tv = 0;     // unused, 0
};
static_assert(sizeof(SommetLumineux) == 32, "a lit vertex is 32 bytes");

inline SommetLumineux Sommet(float x, float y, float z, uint32_t couleur) {
    SommetLumineux s;
    s.x = x, s.y = y, s.z = z, s.couleur = couleur;
    return s;
}

// The red, green and blue bit masks of a pixel format.
struct MasquesPixel {
    uint32_t rouge = 0xFF0000u, vert = 0x00FF00u, bleu = 0x0000FFu;
};

// A colour (components 0 to 255) in that pixel format: each component scaled
// to its mask, rounded half to even and kept inside the mask. With the
// default 32-bit masks this is 0x00RRGGBB. Components outside 0 .. 255 are
// brought into it.
uint32_t RGBtoDXCOLOR(int r, int g, int b, const MasquesPixel& masques = MasquesPixel());

// The red, green and blue parts of a colour in that format, 0 to 255.
void ComposantesCouleur(uint32_t couleur, int& r, int& g, int& b, const MasquesPixel& masques = MasquesPixel());

}  // namespace Rendu3D
