// The mouse on the canvas: picking, zoom rectangle, pan, coordinates, wheel,
// zoom commands and attachment tabs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cmath>

#include "core/Decalages.h"
#include "core/Numbers.h"
#include "core/DrawingFixture.h"
#include "core/Reglages.h"
#include "core/SequenceDecalee.h"
#include "main_window/CanevasEnregistreur.h"
#include "main_window/GestesCanevas.h"
#include "main_window/Pattes.h"
#include "main_window/Vue.h"

using kutest::CanevasEnregistreur;
using kutest::Trace;
using Module_Vue::GestesCanevas;
using Module_Vue::Pointeur;

namespace {

constexpr int G = 1, D = 2, M = 4;        // buttons
constexpr int SHIFT = 1, CTRL = 2;        // shift state

// Runs the event loop for that long (the frame and wheel timers fire).
void Attendre(int ms) {
    QEventLoop boucle;
    QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
    boucle.exec();
}

struct Hote : Module_Vue::HoteGestes {
    bool zoomSelection = false, lever = false;
    int redessins = 0, vues = 0, selections = 0, bips = 0, focus = 0;
    std::vector<Code2> pattes;
    Pointeur pointeur = Pointeur::Systeme;
    QString infoBulle = QStringLiteral("?");
    QString panneaux[11];
    Code2 choisi;
    bool choisiDecale = false;
    int32_t choisiIndex = -1, choisiPoint = -1;

    bool ZoomSelection() const override { return zoomSelection; }
    void RelacherZoomSelection() override { zoomSelection = false; }
    bool Lever() const override { return lever; }
    void Redessiner() override { ++redessins; }
    void RedessinerVue() override { ++vues; }
    void SelectionChangee() override { ++selections; }
    void FocusZoom() override { ++focus; }
    void DefinirPointeur(Pointeur p) override { pointeur = p; }
    void InfoBulle(const QString& t) override { infoBulle = t; }
    void Statut(int n, const QString& t) override { panneaux[n] = t; }
    void PatteModifiee(const Code2& code) override {
        pattes.push_back(code);
        Module1::CalculDecalage(code);
    }
    void Bip() override { ++bips; }
    void PointChoisi(const Code2& code, int32_t index, int32_t indexPoint, bool decale) override {
        choisi = code;
        choisiIndex = index;
        choisiPoint = indexPoint;
        choisiDecale = decale;
    }
};

class GestesCanevasTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zoom = 10;
        CentreVueX = CentreVueY = 0;
        DecalageVueX = DecalageVueY = 0;
        MargeVue = 180;
        RayonFraise = 1;
        LargeurEncoche = 4;  // t = 3 mm
        PCPoche = 50;
        ProlongementDecoupe = 0;
        // A closed square 0..100 and an open line further right.
        kutest::Dessin({{0, 0, " A"}, {100, 0, " A"}, {100, 100, " A"}, {0, 100, " A"}, {0, 0, " A"},
                        {200, 0, " B"}, {300, 0, " B"}});
        kutest::Attributs();
        Module1::CalculDecalages();
    }
    // Canvas position of a drawing point.
    std::pair<float, float> E(float x, float y) const {
        const PointTrace s = Module1::VersEcran(x, y, c);
        return {s.X, s.Y};
    }
    void Clic(int bouton, int maj, float x, float y) {
        auto [sx, sy] = E(x, y);
        g.Enfoncee(bouton, maj, sx, sy);
        g.Relachee(bouton, maj, sx, sy);
    }
    int NbPC() const {
        int n = 0;
        for (const auto& p : TraceInitial) n += p.CodePoint == CODE_PC;
        return n;
    }
    int NbPCDecale(const Code2& code) const {
        int n = 0;
        for (const auto& d : TraceDecale)
            if (d.Code == code)
                for (const auto& p : d.Points) n += p.CodePoint == CODE_PC;
        return n;
    }

    CanevasEnregistreur c{6000, 4000};
    Hote h;
    GestesCanevas g{c, h};
};

TEST_F(GestesCanevasTest, PickingAndCtrlPicking) {
    Clic(G, 0, 100.2f, 50);  // the point (100, 0) is 50 mm away, but (100, 100) too: nearest point wins
    Clic(G, 0, 0.2f, 0.3f);
    EXPECT_TRUE(Module_Sequence::EstSelectionne(" A"));
    EXPECT_FALSE(Module_Sequence::EstSelectionne(" B"));
    Clic(G, CTRL, 300, 0.4f);
    EXPECT_TRUE(Module_Sequence::EstSelectionne(" A"));
    EXPECT_TRUE(Module_Sequence::EstSelectionne(" B"));
    Clic(G, CTRL, 0, 0);  // Ctrl toggles one and keeps the other
    EXPECT_FALSE(Module_Sequence::EstSelectionne(" A"));
    EXPECT_TRUE(Module_Sequence::EstSelectionne(" B"));
    const int avant = h.selections;
    Clic(G, 0, 150, 60);  // far from every point: nothing changes
    Clic(G, CTRL, 150, 60);
    EXPECT_TRUE(Module_Sequence::EstSelectionne(" B"));
    EXPECT_EQ(h.selections, avant);
    EXPECT_EQ(h.redessins, 6);  // every release redraws
}

TEST_F(GestesCanevasTest, ZoomRectangleGesture) {
    h.zoomSelection = true;
    g.Enfoncee(G, 0, 1000, 1000);
    EXPECT_EQ(g.Etat(), 1);
    EXPECT_EQ(h.pointeur, Pointeur::Deplacement);
    EXPECT_FALSE(c.Persistant);
    g.Deplacee(G, 0, 2000, 1500);
    g.Deplacee(G, 0, 3000, 2000);
    // The rubber band: the overlay cleared and one dotted black outline each move.
    const auto rects = c.De(Trace::Rect);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_FALSE(rects[1].persistant);
    EXPECT_EQ(rects[1].style, StyleTrait::Points);
    EXPECT_FLOAT_EQ(rects[1].x2, 3000);
    g.Relachee(G, 0, 3000, 2000);
    EXPECT_NEAR(Zoom, 28.2, 1e-4);
    EXPECT_NEAR(CentreVueX, 200, 1e-3);
    EXPECT_NEAR(CentreVueY, 250, 1e-3);
    EXPECT_FALSE(h.zoomSelection);
    EXPECT_TRUE(c.Persistant);
    EXPECT_EQ(c.Style, StyleTrait::Plein);
    EXPECT_EQ(h.pointeur, Pointeur::Systeme);
    EXPECT_EQ(h.redessins, 1);
    EXPECT_EQ(g.Etat(), 0);

    // A click without a drag: re-centred, zoom kept, no division by zero.
    h.zoomSelection = true;
    g.Enfoncee(G, 0, 1500, 1500);
    g.Relachee(G, 0, 1500, 1500);
    EXPECT_NEAR(Zoom, 28.2, 1e-4);
    EXPECT_TRUE(std::isfinite(CentreVueX));
}

TEST_F(GestesCanevasTest, PanCoalescesMovesIntoFrames) {
    const auto avant = E(50, 50);
    g.Enfoncee(D, 0, 1000, 1000);
    EXPECT_EQ(g.Etat(), 2);
    EXPECT_EQ(h.pointeur, Pointeur::Main);
    for (int i = 1; i <= 10; ++i) g.Deplacee(D, 0, 1000 + 30 * i, 1000 + 15 * i);
    // Ten moves, one frame waiting.
    EXPECT_TRUE(g.ImageEnAttente());
    EXPECT_EQ(h.vues, 0);
    Attendre(2 * GestesCanevas::PERIODE_IMAGE_MS + 20);
    EXPECT_EQ(h.vues, 1);
    EXPECT_FALSE(g.ImageEnAttente());
    EXPECT_EQ(h.redessins, 0);  // no snapshot while panning
    const auto apres = E(50, 50);
    EXPECT_NEAR(apres.first - avant.first, 300, 1e-2);
    EXPECT_NEAR(apres.second - avant.second, 150, 1e-2);
    // The release: one full redraw with its snapshot, the waiting frame dropped.
    g.Deplacee(D, 0, 1400, 1200);
    g.Relachee(D, 0, 1400, 1200);
    EXPECT_FALSE(g.ImageEnAttente());
    EXPECT_EQ(h.redessins, 1);
    EXPECT_EQ(h.infoBulle, "");
    EXPECT_EQ(h.pointeur, Pointeur::Systeme);
    // In tab mode the release gives the target back.
    h.lever = true;
    g.Enfoncee(D, 0, 1000, 1000);
    g.Relachee(D, 0, 1000, 1000);
    EXPECT_EQ(h.pointeur, Pointeur::Cible);
    EXPECT_FALSE(h.infoBulle.isEmpty());
}

TEST_F(GestesCanevasTest, MousePositionInMmWithCtrl) {
    auto [x, y] = E(12.34f, 5.66f);
    g.Deplacee(0, CTRL, x, y);
    EXPECT_EQ(h.panneaux[6], "x : " + Nombres::TexteDouble(12.3) + " mm");
    EXPECT_EQ(h.panneaux[7], "y : " + Nombres::TexteDouble(5.7) + " mm");
    h.panneaux[5] = "busy";
    g.Deplacee(0, 0, x, y);
    EXPECT_EQ(h.panneaux[5], "");
    EXPECT_EQ(h.panneaux[6], "");
    EXPECT_EQ(h.panneaux[7], "");
}

TEST_F(GestesCanevasTest, ZoomCommandsAndWheel) {
    g.Zoomer(1.1);
    EXPECT_NEAR(Zoom, 11, 1e-4);
    g.Zoomer(0.9);
    EXPECT_NEAR(Zoom, 9.9, 1e-4);
    g.Zoomer(1 / 1.1);
    EXPECT_NEAR(Zoom, 9, 1e-4);
    EXPECT_EQ(h.redessins, 3);
    g.Zoomer(0);  // never a zoom of 0
    EXPECT_GT(Zoom, 0);
    Zoom = 10;
    const int redessins = h.redessins;

    // The wheel zooms about the cursor, with frames, then one full redraw.
    const PointTrace sous = Module1::VersMonde(2500, 1800, c);
    g.Molette(120, 2500, 1800);
    g.Molette(120, 2500, 1800);
    EXPECT_NEAR(Zoom, 12.1, 1e-3);
    const PointTrace s = Module1::VersEcran(sous, c);
    EXPECT_NEAR(s.X, 2500, 0.05);
    EXPECT_NEAR(s.Y, 1800, 0.05);
    Attendre(GestesCanevas::ATTENTE_MOLETTE_MS + 100);
    EXPECT_EQ(h.vues, 1);
    EXPECT_EQ(h.redessins, redessins + 1);
}

TEST_F(GestesCanevasTest, MiddleButtonFocusesTheZoomList) {
    g.Enfoncee(M, 0, 10, 10);
    EXPECT_EQ(h.focus, 1);
    EXPECT_EQ(g.Etat(), 0);
}

TEST_F(GestesCanevasTest, TabAddedAndRemovedWithItsOffsetPath) {
    h.lever = true;
    const int n = NbPoints;
    // Half t from the middle of the bottom side.
    Clic(G, 0, 50, -1.5f);
    ASSERT_EQ(h.pattes.size(), 1u);
    EXPECT_EQ(h.pattes[0], Code2(" A"));
    ASSERT_EQ(NbPoints, n + 1);
    const PointTrace& patte = TraceInitial[1];
    EXPECT_EQ(patte.CodePoint, CODE_PC);
    EXPECT_EQ(patte.CodeSequence, Code2(" A"));
    EXPECT_FLOAT_EQ(patte.X, 50);
    EXPECT_FLOAT_EQ(patte.Y, 0);
    EXPECT_EQ(NbPCDecale(" A"), 1);  // the offset path follows
    EXPECT_EQ(h.bips, 0);
    EXPECT_FALSE(Module_Sequence::EstSelectionne(" A"));  // no picking in tab mode

    // Nearer than the tab width to that tab: beep, nothing added.
    Clic(G, 0, 53, 0);
    EXPECT_EQ(h.bips, 1);
    EXPECT_EQ(NbPC(), 1);
    // Nearer than t to the first (and last) point of the closed square: beep.
    Clic(G, 0, 2, 0);
    EXPECT_EQ(h.bips, 2);
    EXPECT_EQ(NbPC(), 1);
    // 3t away from every segment: nothing, silently.
    Clic(G, 0, 50, 50);
    EXPECT_EQ(h.bips, 2);
    EXPECT_EQ(h.pattes.size(), 1u);
    // Near the travel from the end of " A" to " B" only: not a place for a tab.
    Clic(G, 0, 150, 0);
    EXPECT_EQ(h.pattes.size(), 1u);

    // Shift removes it: back to "PD", cleaned away, offset path without tab.
    Clic(G, SHIFT, 51, 1);
    ASSERT_EQ(h.pattes.size(), 2u);
    EXPECT_EQ(NbPC(), 0);
    EXPECT_EQ(NbPoints, n);
    EXPECT_EQ(NbPCDecale(" A"), 0);
    // No tab left: beep.
    Clic(G, SHIFT, 50, 0);
    EXPECT_EQ(h.bips, 3);
}

TEST_F(GestesCanevasTest, TabRemovalFarAwayBeepsAndRightShiftRemoves) {
    h.lever = true;
    Clic(G, 0, 250, 1);
    ASSERT_EQ(NbPC(), 1);
    Clic(G, SHIFT, 250, 10);  // farther than 2t
    EXPECT_EQ(h.bips, 1);
    EXPECT_EQ(NbPC(), 1);
    // A right press with Shift removes in tab mode; without Shift it pans.
    auto [x, y] = E(250, 0);
    g.Enfoncee(D, SHIFT, x, y);
    EXPECT_EQ(NbPC(), 0);
    EXPECT_EQ(h.pattes.back(), Code2(" B"));
    // A middle press adds one.
    g.Enfoncee(M, 0, x, y);
    EXPECT_EQ(NbPC(), 1);
}

TEST_F(GestesCanevasTest, DoubleClickPicksTheNearestPoint) {
    auto [x, y] = E(200.1f, 2);  // the offset path of " B" passes 1 mm from it
    g.Deplacee(0, 0, x, y);
    g.DoubleClic();
    EXPECT_EQ(h.choisi, Code2(" B"));
    EXPECT_TRUE(Module_Sequence::EstSelectionne(" B"));
    EXPECT_FALSE(Module_Sequence::EstSelectionne(" A"));
}

}  // namespace
