#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

#include "platform/render3d/Matrice3D.h"
#include "platform/render3d/RenduLignes.h"
#include "platform/render3d/SommetLumineux.h"

using namespace Rendu3D;

namespace {

constexpr float kPi = 3.14159265f;

void AttendreVecteur(const Vecteur4& v, float x, float y, float z, float w, const char* quoi) {
    EXPECT_NEAR(v.x, x, 1e-5) << quoi;
    EXPECT_NEAR(v.y, y, 1e-5) << quoi;
    EXPECT_NEAR(v.z, z, 1e-5) << quoi;
    EXPECT_NEAR(v.w, w, 1e-5) << quoi;
}

TEST(Matrice3D, RotationsTranslationsAndTheirOrder) {
    AttendreVecteur(Transformer({0, 1, 0}, RotationX(kPi / 2)), 0, 0, 1, 1, "X turns y to z");
    AttendreVecteur(Transformer({1, 0, 0}, RotationY(kPi / 2)), 0, 0, -1, 1, "Y turns x to -z");
    AttendreVecteur(Transformer({1, 2, 3}, Translation(10, 20, 30)), 11, 22, 33, 1, "translation");
    AttendreVecteur(Transformer({1, 2, 3}, Identite()), 1, 2, 3, 1, "identity");
    // Produit(a, b) applies a first: move, then turn.
    const Matrice4 m = Produit(Translation(1, 0, 0), RotationY(kPi / 2));
    AttendreVecteur(Transformer({0, 0, 0}, m), 0, 0, -1, 1, "move then turn");
    const Matrice4 n = Produit(RotationY(kPi / 2), Translation(1, 0, 0));
    AttendreVecteur(Transformer({0, 0, 0}, n), 1, 0, 0, 1, "turn then move");
}

TEST(Matrice3D, CameraAndPerspective) {
    // Camera on -z looking at the origin: x stays to the right, y up, the
    // origin at the camera's distance.
    const Matrice4 v = VueRegard(MakeVector(0, 0, -50), MakeVector(0, 0, 0), MakeVector(0, 1, 0));
    AttendreVecteur(Transformer({0, 0, 0}, v), 0, 0, 50, 1, "origin");
    AttendreVecteur(Transformer({3, 4, -5}, v), 3, 4, 45, 1, "point");
    // A camera on the target divides by nothing.
    const Matrice4 d = VueRegard(MakeVector(1, 2, 3), MakeVector(1, 2, 3), MakeVector(0, 1, 0));
    AttendreVecteur(Transformer({1, 2, 3}, d), 0, 0, 0, 1, "degenerate");

    // A quarter-turn field: at distance z the view spans -z .. z; the near
    // plane lands on depth 0, the far one on 1.
    const Matrice4 p = Projection(1, 1000, kPi / 2, 1);
    const Vecteur4 bord = Transformer({10, 10, 10}, p);
    EXPECT_NEAR(bord.x / bord.w, 1, 1e-5);
    EXPECT_NEAR(bord.y / bord.w, 1, 1e-5);
    const Vecteur4 proche = Transformer({0, 0, 1}, p), loin = Transformer({0, 0, 1000}, p);
    EXPECT_NEAR(proche.z / proche.w, 0, 1e-5);
    EXPECT_NEAR(loin.z / loin.w, 1, 1e-5);
    // A wide picture keeps its proportions.
    const Vecteur4 large = Transformer({20, 10, 10}, Projection(1, 1000, kPi / 2, 2));
    EXPECT_NEAR(large.x / large.w, 1, 1e-5);
}

TEST(RenduLignes, ClipsToTheViewVolume) {
    float ta = 0, tb = 0;
    // Inside.
    ASSERT_TRUE(Decouper({0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, ta, tb));
    EXPECT_FLOAT_EQ(ta, 0);
    EXPECT_FLOAT_EQ(tb, 1);
    // Leaving through the right side halfway.
    ASSERT_TRUE(Decouper({0, 0, 0.5f, 1}, {2, 0, 0.5f, 1}, ta, tb));
    EXPECT_NEAR(tb, 0.5, 1e-6);
    // Coming from behind the near plane.
    ASSERT_TRUE(Decouper({0, 0, -1, 1}, {0, 0, 1, 2}, ta, tb));
    EXPECT_NEAR(ta, 0.5, 1e-6);
    // Wholly outside, wholly behind, or not a number.
    EXPECT_FALSE(Decouper({2, 0, 0.5f, 1}, {3, 0, 0.5f, 1}, ta, tb));
    EXPECT_FALSE(Decouper({0, 0, -1, 1}, {0, 0, -2, 1}, ta, tb));
    EXPECT_FALSE(Decouper({NAN, 0, 0.5f, 1}, {0, 0, 0.5f, 1}, ta, tb));
}

TEST(RenduLignes, ColoursInThePixelFormat) {
    EXPECT_EQ(RGBtoDXCOLOR(255, 0, 0), 0xFF0000u);
    EXPECT_EQ(RGBtoDXCOLOR(0, 0, 255), 0x0000FFu);
    EXPECT_EQ(RGBtoDXCOLOR(200, 150, 100), 0xC89664u);
    EXPECT_EQ(RGBtoDXCOLOR(300, -5, 0), 0xFF0000u);
    // A 16-bit 5-6-5 surface: each part scaled to its mask, rounded half to even.
    const MasquesPixel m565{0xF800u, 0x07E0u, 0x001Fu};
    EXPECT_EQ(RGBtoDXCOLOR(255, 255, 255, m565), 0xFFFFu);
    EXPECT_EQ(RGBtoDXCOLOR(255, 0, 0, m565), 0xF800u);
    EXPECT_EQ(RGBtoDXCOLOR(0, 0, 128, m565), uint32_t(std::nearbyint(128.0 / 255 * 31)));
    int r = 0, g = 0, b = 0;
    ComposantesCouleur(0xC89664u, r, g, b);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(g, 150);
    EXPECT_EQ(b, 100);
}

TEST(RenduLignes, DrawsStripsAndListsWhereTheyProject) {
    QImage image(101, 101, QImage::Format_RGB32);
    {
        RenduLignes rendu(image);
        rendu.Effacer(QColor(200, 200, 200));
        // Camera 10 in front of the origin, quarter-turn field: the view
        // spans -10 .. 10 at the origin.
        rendu.DefinirTransformations(Identite(), VueRegard({0, 0, -10}, {0, 0, 0}, {0, 1, 0}),
                                     Projection(1, 100, kPi / 2, 1));
        PointEcran e;
        ASSERT_TRUE(rendu.Projeter(5, 5, 0, e));
        EXPECT_NEAR(e.x, 75.75, 1e-3);
        EXPECT_NEAR(e.y, 25.25, 1e-3);
        EXPECT_FALSE(rendu.Projeter(0, 0, -20, e));  // behind the camera
        const SommetLumineux bande[] = {Sommet(-5, 0, 0, 0xFF0000u), Sommet(5, 0, 0, 0xFF0000u),
                                        Sommet(5, 5, 0, 0xFF0000u)};
        rendu.BandeLignes(bande, 3);
        const SommetLumineux liste[] = {Sommet(-5, -5, 0, 0x0000FFu), Sommet(0, -5, 0, 0x0000FFu),
                                        Sommet(0, 0, -50, 0x0000FFu)};  // odd vertex left over
        rendu.ListeLignes(liste, 3);
    }
    auto rouge = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 220 && c.green() < 150 && c.blue() < 150;
    };
    auto bleu = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.blue() > 220 && c.red() < 150;
    };
    EXPECT_TRUE(rouge(50, 50));   // on the first line of the strip
    EXPECT_TRUE(rouge(75, 40));   // on its second line
    EXPECT_FALSE(rouge(50, 30));  // between them
    EXPECT_TRUE(bleu(38, 75));    // the list's line, at y = -5
    EXPECT_FALSE(bleu(60, 75));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(200, 200, 200));
}

TEST(RenduLignes, AShadedLineBetweenTwoColours) {
    QImage image(101, 101, QImage::Format_RGB32);
    {
        RenduLignes rendu(image);
        rendu.Effacer(Qt::black);
        rendu.DefinirTransformations(Identite(), VueRegard({0, 0, -10}, {0, 0, 0}, {0, 1, 0}),
                                     Projection(1, 100, kPi / 2, 1));
        rendu.DefinirEpaisseur(3);
        const SommetLumineux s[] = {Sommet(-9, 0, 0, 0xFF0000u), Sommet(9, 0, 0, 0x0000FFu)};
        rendu.BandeLignes(s, 2);
    }
    const QColor gauche = image.pixelColor(10, 50), droite = image.pixelColor(90, 50);
    EXPECT_GT(gauche.red(), gauche.blue());
    EXPECT_GT(droite.blue(), droite.red());
}

}  // namespace
