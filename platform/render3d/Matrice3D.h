#pragma once
// 4 x 4 matrices of 32-bit floats for our line renderer, in the row-vector
// convention: a point is the row (x, y, z, 1) multiplied on the right, so
// Produit(A, B) applies A first, then B. Views and projections are
// left-handed: the camera looks along +z, x to the right, y up.
#include <array>
#include <cstddef>

namespace Rendu3D {

struct Vecteur3 {
    float x = 0, y = 0, z = 0;
};

// A point after a transformation, before the division by w.
struct Vecteur4 {
    float x = 0, y = 0, z = 0, w = 1;
};

struct Matrice4 {
    // m[ligne][colonne]; m[3][0..2] holds a translation.
    std::array<std::array<float, 4>, 4> m{};
    float& operator()(int ligne, int colonne) { return m[size_t(ligne)][size_t(colonne)]; }
    float operator()(int ligne, int colonne) const { return m[size_t(ligne)][size_t(colonne)]; }
};

Vecteur3 MakeVector(float x, float y, float z);

Matrice4 Identite();
// Turns by `angle` radians about the axis: with row vectors, RotationX maps
// (0, 1, 0) to (0, cos, sin), RotationY maps (1, 0, 0) to (cos, 0, -sin).
Matrice4 RotationX(float angle);
Matrice4 RotationY(float angle);
Matrice4 Translation(float x, float y, float z);
// a then b.
Matrice4 Produit(const Matrice4& a, const Matrice4& b);

// Camera at `oeil` looking at `cible`, `haut` giving the vertical. A
// degenerate camera (eye on the target, or looking along `haut`) gives the
// identity moved to the eye, so that nothing is divided by zero.
Matrice4 VueRegard(const Vecteur3& oeil, const Vecteur3& cible, const Vecteur3& haut);

// Perspective with the near and far planes, the vertical field of view in
// radians and the width-to-height ratio. After the division by w, points
// between the planes have 0 <= z <= 1 and the field of view spans -1 .. 1.
Matrice4 Projection(float procheZ, float lointainZ, float champVertical, float rapport);

Vecteur4 Transformer(const Vecteur3& v, const Matrice4& m);

}  // namespace Rendu3D
