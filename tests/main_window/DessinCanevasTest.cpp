// The layers of the canvas redraw, read back through a recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/Decalages.h"
#include "core/DrawingFixture.h"
#include "core/Reglages.h"
#include "main_window/CanevasEnregistreur.h"
#include "main_window/DessinCanevas.h"
#include "machine/TableDeplacements.h"
#include "machining/PlanFraisage.h"
#include "main_window/Vue.h"
#include "support/Messages.h"

using kutest::CanevasEnregistreur;
using kutest::Trace;
using Module1::RGB;

namespace {

constexpr int32_t kNoir = RGB(0, 0, 0);

PointTrace Pt(float x, float y, const char* pc = "PD", const char* code = " A") {
    PointTrace p;
    p.X = x;
    p.Y = y;
    p.CodePoint = Code2(pc);
    p.CodeSequence = Code2(code);
    return p;
}

class DessinCanevasTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zoom = 10;
        CentreVueX = CentreVueY = 0;
        DecalageVueX = DecalageVueY = 0;
        CouleurInitial = RGB(1, 1, 1);
        Couleurselectionne = RGB(2, 2, 2);
        CouleurDecalage = RGB(3, 3, 3);
        CouleurEncoche = RGB(4, 4, 4);
        CouleurSequence = RGB(5, 5, 5);
        LargeurEncoche = 4;
        AfficherPositionOutil = false;
        PointSelectionne = false;
        Xmin = 0;
        Xmax = 100;
    }
    // Canvas image of a drawing point.
    PointTrace E(float x, float y) const { return Module1::VersEcran(x, y, c); }
    // The recorded lines of a colour.
    std::vector<Trace> Lignes(int32_t couleur) const {
        std::vector<Trace> r;
        for (const auto& t : c.De(Trace::Ligne))
            if (t.couleur == couleur) r.push_back(t);
        return r;
    }
    // The line from the image of a to the image of b, or null.
    const Trace* Segment(const std::vector<Trace>& l, float ax, float ay, float bx, float by) const {
        const PointTrace a = E(ax, ay), b = E(bx, by);
        for (const auto& t : l)
            if (std::fabs(t.x1 - a.X) < 1e-3 && std::fabs(t.y1 - a.Y) < 1e-3 && std::fabs(t.x2 - b.X) < 1e-3 &&
                std::fabs(t.y2 - b.Y) < 1e-3)
                return &t;
        return nullptr;
    }
    CanevasEnregistreur c{6000, 4000};
    Module_Vue::OptionsDessin o;
};

TEST_F(DessinCanevasTest, FrameAndSequencesInTheirColoursWithoutJoin) {
    kutest::Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {20, 20, " B"}, {30, 25, " B"}});
    kutest::Attributs({" A"});
    c.LargeurTrait = 3;  // left behind by a job
    Module_Vue::DessinerDocument(c, o);

    ASSERT_FALSE(c.traces.empty());
    EXPECT_EQ(c.traces[0].op, Trace::Effacer);
    EXPECT_TRUE(c.traces[0].persistant);
    const auto cadre = c.De(Trace::Rect);
    ASSERT_EQ(cadre.size(), 1u);
    EXPECT_EQ(cadre[0].style, StyleTrait::TiretPointPoint);
    EXPECT_EQ(cadre[0].couleur, kNoir);
    EXPECT_FLOAT_EQ(cadre[0].x1, E(0, 0).X);
    EXPECT_FLOAT_EQ(cadre[0].y2, E(30, 25).Y);

    const auto a = Lignes(Couleurselectionne), b = Lignes(CouleurInitial);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(Segment(a, 0, 0, 10, 0));
    EXPECT_TRUE(Segment(a, 10, 0, 10, 10));
    EXPECT_TRUE(Segment(b, 20, 20, 30, 25));
    for (const auto& t : c.De(Trace::Ligne)) {
        EXPECT_TRUE(t.persistant);
        EXPECT_EQ(t.largeur, 1);
    }
    EXPECT_FALSE(Segment(c.De(Trace::Ligne), 10, 10, 20, 20));
    EXPECT_TRUE(c.Persistant);
    EXPECT_EQ(c.LargeurTrait, 1);
}

TEST_F(DessinCanevasTest, PointMarksInTheSequenceColour) {
    kutest::Dessin({{0, 0, " A"}, {10, 0, " A"}, {20, 0, " B"}});
    kutest::Attributs({" B"});
    o.marquesPoints = true;
    Module_Vue::DessinerDocument(c, o);
    // Three squares of four strokes: two in the drawing colour, one selected.
    EXPECT_EQ(Lignes(CouleurInitial).size(), 1u + 2 * 4);
    EXPECT_EQ(Lignes(Couleurselectionne).size(), 4u);
}

TEST_F(DessinCanevasTest, OffsetPathTravelTabsAndReturn) {
    kutest::Dessin({{0, 0, " A"}, {50, 0, " A"}, {50, 50, " A"}});
    kutest::Attributs();
    TraceDecale = {{Code2(" A"), {Pt(10, 10), Pt(20, 10, "PE"), Pt(30, 10, "PE"), Pt(40, 10), Pt(40, 20, "PC"),
                                  Pt(40, 30)}}};
    Module_Vue::DessinerDocument(c, o);
    const auto l = Lignes(CouleurDecalage);

    // Approach from the origin, dotted, then its arrow in solid.
    const Trace* approche = Segment(l, 0, 0, 10, 10);
    ASSERT_TRUE(approche);
    EXPECT_EQ(approche->style, StyleTrait::Points);
    // The travel to the path's first point (from the origin, as the first).
    // Segments: solid after "PD", dotted after "PE" and "PC".
    struct Cas {
        float ax, ay, bx, by;
        StyleTrait style;
    } cas[] = {{10, 10, 20, 10, StyleTrait::Plein},  {20, 10, 30, 10, StyleTrait::Points},
               {30, 10, 40, 10, StyleTrait::Points}, {40, 10, 40, 20, StyleTrait::Plein},
               {40, 20, 40, 30, StyleTrait::Points}, {40, 30, 0, 0, StyleTrait::Points}};
    for (const Cas& k : cas) {
        const Trace* t = Segment(l, k.ax, k.ay, k.bx, k.by);
        ASSERT_TRUE(t) << k.ax << "," << k.ay << " -> " << k.bx << "," << k.by;
        EXPECT_EQ(t->style, k.style) << k.ax << "," << k.ay << " -> " << k.bx << "," << k.by;
    }
    // One tab circle, on the "PC" point, of half the tab width at the zoom.
    const auto cercles = c.De(Trace::Cercle);
    ASSERT_EQ(cercles.size(), 1u);
    EXPECT_EQ(cercles[0].couleur, CouleurEncoche);
    EXPECT_FLOAT_EQ(cercles[0].r, 2 * 10);
    EXPECT_FLOAT_EQ(cercles[0].x1, E(40, 20).X);
    EXPECT_EQ(cercles[0].remplissage, StyleRemplissage::Transparent);
    // Two arrows (approach and return) of three head strokes and a shaft each.
    int solides = 0;
    for (const auto& t : l)
        if (t.style == StyleTrait::Plein) ++solides;
    EXPECT_EQ(solides, 2 + 2 * 4);
}

TEST_F(DessinCanevasTest, DrillHoleIsACircleOfHalfAnO) {
    kutest::Dessin({{5, 5, " A"}, {5, 5, " A"}});
    kutest::Attributs();
    TraceDecale = {{Code2(" A"), {Pt(5, 5), Pt(5, 5)}}};
    Module_Vue::DessinerDocument(c, o);
    const auto cercles = c.De(Trace::Cercle);
    ASSERT_EQ(cercles.size(), 1u);
    EXPECT_FLOAT_EQ(cercles[0].r, 50);  // text width of "o" is 100 here
    EXPECT_EQ(cercles[0].couleur, CouleurDecalage);
}

TEST_F(DessinCanevasTest, NothingToMachineDrawsNoOffsetPath) {
    kutest::Dessin({{0, 0, " A"}, {50, 0, " A"}});
    kutest::Attributs();
    TableSequences[0].Fraiser = 0;
    TraceDecale = {{Code2(" A"), {Pt(10, 10), Pt(20, 10, "PC"), Pt(30, 10)}}};
    Module_Vue::DessinerDocument(c, o);
    EXPECT_TRUE(Lignes(CouleurDecalage).empty());
    EXPECT_TRUE(c.De(Trace::Cercle).empty());
}

TEST_F(DessinCanevasTest, SequenceNumbersOnDiscsAndStartArrows) {
    kutest::Dessin({{0, 0, " A"}, {10, 0, " A"}, {20, 0, " B"}, {30, 0, " B"}, {40, 0, " C"}, {40, 10, " C"}});
    kutest::Attributs({" B"});
    TraceDecale = {{Code2(" A"), {Pt(0, 1), Pt(10, 1)}}, {Code2(" B"), {Pt(20, 1), Pt(30, 1)}}};
    o.sequences = true;
    Module_Vue::DessinerDocument(c, o);

    const auto textes = c.De(Trace::Texte);
    ASSERT_GE(textes.size(), 3u);
    const char* labels[] = {"1", "2", "3"};
    const float xs[] = {0, 20, 40};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(textes[i].texte, QString::fromLatin1(labels[i]));
        EXPECT_FLOAT_EQ(textes[i].x1, E(xs[i], 0).X - 50);  // centred: width 100, height 200
        EXPECT_FLOAT_EQ(textes[i].y1, E(xs[i], 0).Y - 100);
        EXPECT_EQ(textes[i].couleur, CouleurSequence);
    }
    std::vector<Trace> disques;
    for (const auto& t : c.De(Trace::Cercle))
        if (t.couleur == CouleurSequence) disques.push_back(t);
    ASSERT_EQ(disques.size(), 3u);
    EXPECT_EQ(disques[0].couleurRemplissage, RGB(255, 255, 255));
    EXPECT_EQ(disques[1].couleurRemplissage, Couleurselectionne);
    EXPECT_EQ(disques[2].couleurRemplissage, RGB(255, 255, 255));
    for (const auto& d : disques) {
        EXPECT_EQ(d.remplissage, StyleRemplissage::Plein);
        EXPECT_FLOAT_EQ(d.r, 200 / 1.6f);
    }
    EXPECT_EQ(c.Remplissage, StyleRemplissage::Transparent);
    // A start arrow per machined path: shaft and head in the sequence colour.
    EXPECT_EQ(Lignes(CouleurSequence).size(), 2u * 4);
}

TEST_F(DessinCanevasTest, AxesOfOneLengthWithTheirLetters) {
    kutest::Dessin({{0, 0, " A"}, {20, 500, " A"}});
    kutest::Attributs();
    Xmin = 0;
    Xmax = 20;
    Module_Vue::DessinerDocument(c, o);
    const auto l = Lignes(kNoir);
    const Trace* ax = Segment(l, 0, 0, 2, 0);
    const Trace* ay = Segment(l, 0, 0, 0, 2);
    ASSERT_TRUE(ax);
    ASSERT_TRUE(ay);
    EXPECT_FLOAT_EQ(ax->Longueur(), ay->Longueur());
    const auto textes = c.De(Trace::Texte);
    ASSERT_EQ(textes.size(), 2u);
    EXPECT_EQ(textes[0].texte, "X");
    EXPECT_EQ(textes[1].texte, "Y");
    // "X" beyond the arrow's tip to the right, half a line up.
    const double r = std::sqrt(6000.0 * 6000 + 4000.0 * 4000) / 75;
    EXPECT_NEAR(textes[0].x1, E(2, 0).X + 2 * r, 0.01);
    EXPECT_NEAR(textes[0].y1, E(2, 0).Y - 100, 0.01);

    // Orientation flag: the X arrow points back towards the origin.
    c.traces.clear();
    o.orientation = true;
    Module_Vue::DessinerDocument(c, o);
    EXPECT_NEAR(c.De(Trace::Texte)[0].x1, E(2, 0).X - 2 * r, 0.01);
}

TEST_F(DessinCanevasTest, ToolMarkerInTheOverlayAndSelectedPoint) {
    AfficherPositionOutil = true;
    Module_Vue::DessinerMarqueurs(c, std::make_pair(10.0, 5.0));
    ASSERT_EQ(c.traces.size(), 4u);
    EXPECT_EQ(c.traces[0].op, Trace::Rafraichir);
    EXPECT_EQ(c.traces[1].op, Trace::Cercle);
    EXPECT_FLOAT_EQ(c.traces[1].r, 100);  // width of "0"
    for (const auto& t : c.traces) EXPECT_FALSE(t.persistant);
    EXPECT_FLOAT_EQ(OutilAfficheX, 10);
    const float x1 = c.traces[1].x1;
    c.traces.clear();
    Module_Vue::DessinerMarqueurs(c, std::make_pair(20.0, 5.0));
    EXPECT_FLOAT_EQ(c.traces[1].x1 - x1, 10 * Zoom);

    // The selected point: a blue square and cross, in the overlay after the tool.
    PointSelectionne = true;
    PointSelX = 3;
    PointSelY = 4;
    c.traces.clear();
    Module_Vue::DessinerMarqueurs(c, std::make_pair(20.0, 5.0));
    EXPECT_EQ(Lignes(RGB(0, 0, 255)).size(), 6u);
    // No card: no marker at all.
    c.traces.clear();
    Module_Vue::DessinerMarqueurs(c, std::nullopt);
    EXPECT_TRUE(c.traces.empty());
    // Tool display off: the selected point alone, in the layer drawn into.
    AfficherPositionOutil = false;
    c.Persistant = true;
    Module_Vue::DessinerMarqueurs(c, std::nullopt);
    EXPECT_EQ(Lignes(RGB(0, 0, 255)).size(), 6u);
    EXPECT_TRUE(c.traces.back().persistant);
    // A point cleared to 0, 0 has no marker, even with the flag still up.
    c.traces.clear();
    PointSelX = PointSelY = 0;
    Module_Vue::DessinerMarqueurs(c, std::nullopt);
    EXPECT_TRUE(c.traces.empty());
    PointSelectionne = false;
}

TEST_F(DessinCanevasTest, RedrawGuardsAndSnapshotFailures) {
    kutest::Dessin({{0, 0, " A"}, {10, 0, " A"}});
    kutest::Attributs();
    kutest::MessageRecorder messages;
    Module_Vue::Redessin r;
    int instantanes = 0, marqueurs = 0;
    bool reussir = true;
    r.Marqueurs = [&] { ++marqueurs; };
    r.Instantane = [&](QString* erreur) {
        ++instantanes;
        // A redraw asked for while the snapshot is written is dropped.
        EXPECT_FALSE(r.Executer(c, o));
        if (!reussir) *erreur = QStringLiteral("/tmp/x/00002.DVK: disque plein");
        return reussir;
    };
    EXPECT_TRUE(r.Executer(c, o));
    EXPECT_EQ(instantanes, 1);
    EXPECT_EQ(marqueurs, 1);
    EXPECT_FALSE(r.Occupe());

    // A failing snapshot is reported once, and drawing goes on.
    reussir = false;
    EXPECT_TRUE(r.Executer(c, o));
    EXPECT_TRUE(r.Executer(c, o));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains("disque plein"));
    EXPECT_EQ(instantanes, 3);
    // Once writing works again, the next failure is reported again.
    reussir = true;
    r.Executer(c, o);
    reussir = false;
    r.Executer(c, o);
    EXPECT_EQ(messages.shown().size(), 2u);

    // A pan frame writes no snapshot.
    reussir = true;
    instantanes = 0;
    EXPECT_TRUE(r.Executer(c, o, false));
    EXPECT_EQ(instantanes, 0);

    // The busy flag comes down whatever happens inside.
    r.Legende = [] { throw std::runtime_error("legend"); };
    EXPECT_THROW(r.Executer(c, o), std::runtime_error);
    EXPECT_FALSE(r.Occupe());
    r.Legende = nullptr;
    EXPECT_TRUE(r.Executer(c, o));

    // No drawing: nothing drawn, no snapshot.
    TraceInitial.clear();
    NbPoints = 0;
    c.traces.clear();
    instantanes = 0;
    EXPECT_FALSE(r.Executer(c, o));
    EXPECT_TRUE(c.traces.empty());
    EXPECT_EQ(instantanes, 0);
}

}  // namespace

// A tab on or next to either end of an open path lands at that end of its
// offset, where the tool cannot rise over it: the canvas shows a tab circle
// only where the plan lifts the tool, at the ends as in the middle.
TEST_F(DessinCanevasTest, TabCirclesOnlyWhereThePlanLiftsTheTool) {
    RayonFraise = 1.0;
    LargeurEncoche = 2.0;  // tab circles of radius 2 on the path
    ProfPasse = -3.0;
    MiniEncoche = 1.0;  // the tool rises from -3 to -2 over a tab
    HautDeg = 5.0f;
    struct Cas {
        const char* nom;
        std::vector<kutest::P> points;
        int pattes;
    };
    const Cas cas[] = {
        {"tab by the last point", {{0, 0, " A"}, {10, 0, " A"}, {19.9995f, 0, " A", "PC"}, {20, 0, " A"}}, 0},
        {"tab on the last point", {{0, 0, " A"}, {10, 0, " A"}, {20, 0, " A", "PC"}}, 0},
        {"tab by the first point", {{0, 0, " A"}, {0.0005f, 0, " A", "PC"}, {10, 0, " A"}, {20, 0, " A"}}, 0},
        {"tab on the first point", {{0, 0, " A", "PC"}, {10, 0, " A"}, {20, 0, " A"}}, 0},
        {"tab in the middle", {{0, 0, " A"}, {10, 0, " A", "PC"}, {20, 0, " A"}}, 1},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        kutest::Dessin({});
        for (const kutest::P& p : k.points) TraceInitial.push_back({p.x, p.y, Code2(p.pc), Code2(p.code)});
        NbPoints = int32_t(TraceInitial.size());
        Module_Sequence::TraceModifiee();
        kutest::Attributs();
        Module_Sequence::EcrireAttributs(Code2(" A"), 0, -1, -3.0, 1);
        ASSERT_TRUE(Module1::CalculDecalages());
        c.traces.clear();
        Module_Vue::DessinerDocument(c, o);
        int cercles = 0;
        for (const auto& t : c.De(Trace::Cercle)) cercles += t.couleur == CouleurEncoche;
        Module_Fraisage::Tableau_Decoupe();
        int levees = 0;
        for (size_t i = 1; i < TableDeplacements.size(); ++i)
            levees += TableDeplacements[i - 1].Z == -3.0f && TableDeplacements[i].Z == -2.0f;
        EXPECT_EQ(levees, k.pattes);
        EXPECT_EQ(cercles, levees);
    }
    TableDeplacements.clear();
    TravailDeplacements.clear();
}
