// The view transforms and the drawing primitives.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Reglages.h"
#include "main_window/CanevasEnregistreur.h"
#include "main_window/Vue.h"

using kutest::CanevasEnregistreur;
using kutest::Trace;

namespace {

// Checks the conversions between the drawing's millimetres and canvas units, the zoom and pan
// built on them, and the markers drawn on the canvas. The view is held in globals that these
// functions read and change, so the fixture sets a known view before each test, and calls within a
// test build on one another. CanevasEnregistreur stands in for the canvas and records the lines
// with their ends, colour and width, which De returns for comparison. Canvas Y runs downwards and
// drawing Y upwards.
PointTrace P(float x, float y) {
    PointTrace p;
    p.X = x;
    p.Y = y;
    return p;
}

// Sets all five globals together, since a value left by an earlier test would shift every
// converted point.
void Vue(float zoom, float cx, float cy, float dx, float dy) {
    Zoom = zoom;
    CentreVueX = cx;
    CentreVueY = cy;
    DecalageVueX = dx;
    DecalageVueY = dy;
}

class VueTest : public ::testing::Test {
protected:
    void SetUp() override {
        Vue(10, 0, 0, 0, 0);
        // The zoom rectangle examples rest on this margin, taken off both sides: 6000 - 2 * 180 =
        // 5640 and 4000 - 2 * 180 = 3640.
        MargeVue = 180;
    }
};

TEST_F(VueTest, VersEcranExampleAndCodes) {
    CanevasEnregistreur c(6000, 4000);
    PointTrace p = P(2, 3);
    // The point code survives the conversion in both directions, while the sequence code comes
    // back null.
    p.CodePoint = CODE_PC;
    p.CodeSequence = Code2(" A");
    const PointTrace s = Module1::VersEcran(p, c);
    EXPECT_FLOAT_EQ(s.X, 20);
    EXPECT_FLOAT_EQ(s.Y, 4000 - 30);
    EXPECT_EQ(s.CodePoint, CODE_PC);
    EXPECT_TRUE(s.CodeSequence.isNull());
    const PointTrace m = Module1::VersMonde(s, c);
    EXPECT_EQ(m.CodePoint, CODE_PC);
    EXPECT_TRUE(m.CodeSequence.isNull());
}

TEST_F(VueTest, VersMondeIsTheInverse) {
    CanevasEnregistreur c(9000, 5000);
    struct Cas {
        float zoom, cx, cy, dx, dy;
    } cas[] = {{1, 0, 0, 0, 0}, {56.7f, 123.4f, -45.6f, 4500, 2500}, {0.37f, -1000, 2000, -300, 9000},
               {-3, 5, 5, 10, 10}, {4000, 0.5f, 0.25f, 4500, 2500}};
    const PointTrace points[] = {P(0, 0), P(12.34f, 5.66f), P(-250, 800), P(1000, -1000)};
    for (const Cas& k : cas) {
        Vue(k.zoom, k.cx, k.cy, k.dx, k.dy);
        for (const PointTrace& p : points) {
            const PointTrace r = Module1::VersMonde(Module1::VersEcran(p, c), c);
            // The first part follows the size of the coordinates, as float rounding does. The
            // second covers rounding on the canvas, which is divided by the zoom on the way back:
            // about 0.0054 at 0.37, almost nothing at 4000. The absolute value is for the row with
            // a zoom of -3.
            const double tol = 1e-5 * (1 + std::fabs(p.X) + std::fabs(p.Y)) + 2e-3 / std::fabs(k.zoom);
            EXPECT_NEAR(r.X, p.X, tol) << k.zoom;
            EXPECT_NEAR(r.Y, p.Y, tol) << k.zoom;
        }
    }
}

TEST_F(VueTest, ZoomOfZeroNeverDivides) {
    CanevasEnregistreur c;
    // NAN fails every ordinary comparison, so a plain test for zero would let it through to the
    // division.
    for (float z : {0.0f, -0.0f, NAN}) {
        Zoom = z;
        const PointTrace r = Module1::VersMonde(P(100, 100), c);
        EXPECT_TRUE(std::isfinite(r.X) && std::isfinite(r.Y));
    }
    // Zero and 1e30 are brought to the nearest limit; the second argument is returned only when
    // the first is not a number.
    EXPECT_EQ(Module_Vue::ZoomBorne(0.0, 5), Module_Vue::ZOOM_MINI);
    EXPECT_EQ(Module_Vue::ZoomBorne(NAN, 5), 5.0f);
    EXPECT_EQ(Module_Vue::ZoomBorne(1e30, 5), Module_Vue::ZOOM_MAXI);
}

TEST_F(VueTest, MarkerSizesFollowTheDiagonalWithHalfEvenRounding) {
    // Diagonal 1500: square 1500/75/2 = 10, cross 1500/30 = 50.
    // Diagonal 1875: square 12.5 -> 12, cross 62.5 -> 62.
    struct Cas {
        float l, h, cote, croix;
    } cas[] = {{900, 1200, 10, 50}, {1125, 1500, 12, 62}};
    for (const Cas& k : cas) {
        CanevasEnregistreur c(k.l, k.h);
        c.CouleurTrait = 77;
        c.LargeurTrait = 3;
        Module1::DessinerCarre(c, P(1000, 1000), 5);
        auto lignes = c.De(Trace::Ligne);
        ASSERT_EQ(lignes.size(), 4u);
        for (const auto& t : lignes) {
            EXPECT_DOUBLE_EQ(t.Longueur(), k.cote);
            EXPECT_EQ(t.couleur, 5);
            EXPECT_EQ(t.largeur, 1);
        }
        EXPECT_FLOAT_EQ(lignes[0].x1, 1000 - k.cote / 2);
        EXPECT_FLOAT_EQ(lignes[0].y1, 1000 - k.cote / 2);
        EXPECT_EQ(c.CouleurTrait, 77);
        // The square gives back the colour but leaves the width at 1, whereas the cross below
        // gives back both. Code that draws after a square must set its own width.
        EXPECT_EQ(c.LargeurTrait, 1);

        // The recorder accumulates, so without this the four sides of the square would be counted
        // with the cross.
        c.traces.clear();
        c.LargeurTrait = 3;
        Module1::DessinerCroix(c, P(1000, 1000), 6);
        lignes = c.De(Trace::Ligne);
        ASSERT_EQ(lignes.size(), 2u);
        for (const auto& t : lignes) {
            EXPECT_DOUBLE_EQ(t.Longueur(), k.croix);
            EXPECT_EQ(t.largeur, 2);
            EXPECT_EQ(t.couleur, 6);
        }
        EXPECT_FLOAT_EQ(lignes[0].y1, 1000);  // horizontal through the point
        EXPECT_FLOAT_EQ(lignes[1].x1, 1000);  // vertical through the point
        EXPECT_EQ(c.LargeurTrait, 3);
        EXPECT_EQ(c.CouleurTrait, 77);
    }
}

TEST_F(VueTest, ArrowHasAFixedShaftAndAClosedHead) {
    CanevasEnregistreur c(900, 1200);  // diagonal 1500: r = 20, shaft 40
    c.LargeurTrait = 2;
    // B nearer than 2r: the tip lies beyond it.
    Module1::DessinerFleche(c, P(100, 100), P(110, 100), 9);
    auto l = c.De(Trace::Ligne);
    ASSERT_EQ(l.size(), 4u);
    // A and B are 10 apart but the shaft is always 2r = 40 long, which puts the tip at 100 + 40 =
    // 140.
    EXPECT_NEAR(l[0].Longueur(), 40, 1e-3);
    EXPECT_NEAR(l[0].x2, 140, 1e-3);
    EXPECT_NEAR(l[0].y2, 100, 1e-3);
    // Head: tip to both barb ends, then the barbs joined.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_NEAR(l[i].x1, 140, 1e-3);
        EXPECT_NEAR(l[i].Longueur(), 20, 1e-3);
        EXPECT_LT(l[i].x2, 140);  // the barbs point back
    }
    EXPECT_NEAR(l[3].x1, l[1].x2, 1e-3);
    EXPECT_NEAR(l[3].x2, l[2].x2, 1e-3);
    EXPECT_NEAR(c.TexteX, 140, 1e-3);
    EXPECT_NEAR(c.TexteY, 100, 1e-3);
    EXPECT_EQ(c.LargeurTrait, 1);

    // A and B at one place: no direction, nothing drawn.
    c.traces.clear();
    Module1::DessinerFleche(c, P(50, 60), P(50, 60), 9);
    EXPECT_TRUE(c.traces.empty());
    // The text position still moves to the point; it would otherwise have stayed at the first
    // arrow's tip, 140.
    EXPECT_FLOAT_EQ(c.TexteX, 50);
}

TEST_F(VueTest, TraceCroixIsInTheDrawingColour) {
    CanevasEnregistreur c(5000, 4000);
    CouleurInitial = 1234;
    // Takes drawing coordinates, unlike DessinerCroix: X = 2 at zoom 10 is centred on canvas X 20.
    Module_Vue::TraceCroix(c, 2, 3);
    const auto l = c.De(Trace::Ligne);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_DOUBLE_EQ(l[0].Longueur(), 200);  // 2 * 5000 / 50
    EXPECT_EQ(l[0].couleur, 1234);
    EXPECT_FLOAT_EQ((l[0].x1 + l[0].x2) / 2, 20);
}

TEST_F(VueTest, ZoomRectangleExample) {
    CanevasEnregistreur c(6000, 4000);
    // At zoom 10 the 2000 by 1000 canvas units are 200 by 100 mm. The smaller of the two ratios is
    // kept so that the whole rectangle fits.
    Module_Vue::ZoomRectangle(c, 1000, 1000, 3000, 2000);
    // 200 by 100 mm: zx = 5640 / 200 = 28.2, zy = 3640 / 100 = 36.4.
    EXPECT_NEAR(Zoom, 28.2, 1e-4);
    EXPECT_NEAR(CentreVueX, 200, 1e-3);
    EXPECT_NEAR(CentreVueY, 250, 1e-3);  // canvas Y 1500 is 2500 up: 250 mm
}

TEST_F(VueTest, ZoomRectangleWithoutSizeNeverDivides) {
    CanevasEnregistreur c(6000, 4000);
    // No size at all: re-centred, zoom kept.
    Module_Vue::ZoomRectangle(c, 1000, 1000, 1000, 1000);
    EXPECT_EQ(Zoom, 10.0f);
    EXPECT_NEAR(CentreVueX, 100, 1e-3);
    // Flat along Y: fitted along X.
    Module_Vue::ZoomRectangle(c, 1000, 1000, 3000, 1000);
    EXPECT_TRUE(std::isfinite(Zoom));
    // The call before left the zoom at 10, so 2000 canvas units are still 200 mm here.
    EXPECT_NEAR(Zoom, 5640.0 / 200, 1e-3);
    // A canvas smaller than its margins keeps the zoom (never negative).
    CanevasEnregistreur petit(300, 300);
    // With the margins removed, 300 - 2 * 180 = -60 units remain, which would turn the zoom
    // negative.
    const float z = Zoom;
    Module_Vue::ZoomRectangle(petit, 10, 10, 200, 200);
    EXPECT_EQ(Zoom, z);
}

TEST_F(VueTest, PanMovesTheDrawingWithTheMouse) {
    CanevasEnregistreur c(6000, 4000);
    Vue(7.5f, 12, 34, 3000, 2000);
    const PointTrace avant = Module1::VersEcran(P(50, 60), c);
    // The shift is in canvas units with Y downwards, so a point moves by the same amount whatever
    // the zoom.
    Module_Vue::Deplacer(300, 150);
    const PointTrace apres = Module1::VersEcran(P(50, 60), c);
    EXPECT_NEAR(apres.X - avant.X, 300, 1e-2);
    EXPECT_NEAR(apres.Y - avant.Y, 150, 1e-2);
}

TEST_F(VueTest, WheelZoomKeepsThePointUnderTheCursor) {
    CanevasEnregistreur c(6000, 4000);
    Vue(7.5f, 12, 34, 3000, 2000);
    // Taken before the zoom, because ZoomAutour changes the globals that VersMonde reads.
    // Converted back afterwards, the same drawing point must land on the cursor again.
    const PointTrace sous = Module1::VersMonde(P(1234, 987), c);
    Module_Vue::ZoomAutour(c, 1.1 * 1.1, 1234, 987);
    EXPECT_NEAR(Zoom, 7.5 * 1.21, 1e-4);
    const PointTrace s = Module1::VersEcran(sous, c);
    EXPECT_NEAR(s.X, 1234, 0.05);
    EXPECT_NEAR(s.Y, 987, 0.05);
    // A factor of 0 changes nothing: the zoom stays at 7.5 * 1.21 = 9.075.
    Module_Vue::ZoomAutour(c, 0, 10, 10);  // refused
    EXPECT_NEAR(Zoom, 7.5 * 1.21, 1e-4);
}

}  // namespace
