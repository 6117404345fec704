/*
 * Builds the matrices that carry a model point to clip space and applies them to points.
 * Translations sit in the last row, and Produit chains matrices in the order they act. Transformer
 * leaves the division by w to its caller, so clipping can come first.
 */
#include "platform/render3d/Matrice3D.h"

#include <cmath>

namespace Rendu3D {

Vecteur3 MakeVector(float x, float y, float z) { return Vecteur3{x, y, z}; }

Matrice4 Identite() {
    Matrice4 r;
    for (int i = 0; i < 4; ++i) r(i, i) = 1.0f;
    return r;
}

Matrice4 RotationX(float angle) {
    Matrice4 r = Identite();
    const float c = std::cos(angle), s = std::sin(angle);
    r(1, 1) = c;
    r(1, 2) = s;
    r(2, 1) = -s;
    r(2, 2) = c;
    return r;
}

Matrice4 RotationY(float angle) {
    Matrice4 r = Identite();
    const float c = std::cos(angle), s = std::sin(angle);
    r(0, 0) = c;
    r(0, 2) = -s;
    r(2, 0) = s;
    r(2, 2) = c;
    return r;
}

Matrice4 Translation(float x, float y, float z) {
    Matrice4 r = Identite();
    r(3, 0) = x;
    r(3, 1) = y;
    r(3, 2) = z;
    return r;
}

Matrice4 Produit(const Matrice4& a, const Matrice4& b) {
    Matrice4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a(i, k) * b(k, j);
            r(i, j) = s;
        }
    return r;
}

namespace {

Vecteur3 Moins(const Vecteur3& a, const Vecteur3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vecteur3 Vectoriel(const Vecteur3& a, const Vecteur3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Scalaire(const Vecteur3& a, const Vecteur3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
bool Normer(Vecteur3& v) {
    const float n = std::sqrt(Scalaire(v, v));
    // Written as a negation so that a NaN length is refused too; on false, v keeps its old value.
    if (!(n > 0) || !std::isfinite(n)) return false;
    v = {v.x / n, v.y / n, v.z / n};
    return true;
}

}  // namespace

Matrice4 VueRegard(const Vecteur3& oeil, const Vecteur3& cible, const Vecteur3& haut) {
    Vecteur3 z = Moins(cible, oeil);
    // The length of z does not matter yet, since x is normalised below: haut (0, 1, 0) and z (0,
    // 0, 5) give (5, 0, 0), then (1, 0, 0).
    Vecteur3 x = Vectoriel(haut, z);
    if (!Normer(z) || !Normer(x)) return Translation(-oeil.x, -oeil.y, -oeil.z);
    // Already of unit length, because z and x are unit vectors at right angles.
    const Vecteur3 y = Vectoriel(z, x);
    Matrice4 r = Identite();
    r(0, 0) = x.x, r(0, 1) = y.x, r(0, 2) = z.x;
    r(1, 0) = x.y, r(1, 1) = y.y, r(1, 2) = z.y;
    r(2, 0) = x.z, r(2, 1) = y.z, r(2, 2) = z.z;
    // Minus the eye's coordinate along each camera axis, so the eye itself lands on the origin.
    r(3, 0) = -Scalaire(x, oeil);
    r(3, 1) = -Scalaire(y, oeil);
    r(3, 2) = -Scalaire(z, oeil);
    return r;
}

Matrice4 Projection(float procheZ, float lointainZ, float champVertical, float rapport) {
    const float h = 1.0f / std::tan(champVertical / 2.0f);
    const float w = rapport > 0 ? h / rapport : h;
    // The two planes must differ. With planes 1 and 101, q is 1.01: z = 1 gives 0, and z = 101
    // gives 101, which divided by w = 101 is 1.
    const float q = lointainZ / (lointainZ - procheZ);
    Matrice4 r;
    r(0, 0) = w;
    r(1, 1) = h;
    r(2, 2) = q;
    r(2, 3) = 1.0f;
    r(3, 2) = -q * procheZ;
    return r;
}

Vecteur4 Transformer(const Vecteur3& v, const Matrice4& m) {
    return {v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0) + m(3, 0),
            v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1) + m(3, 1),
            v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2) + m(3, 2),
            v.x * m(0, 3) + v.y * m(1, 3) + v.z * m(2, 3) + m(3, 3)};
}

}  // namespace Rendu3D
