#include <QImage>
#include <QLocale>
#include <cmath>
#include <random>
#include <gtest/gtest.h>

#include "machining/ApercuGcode.h"
#include "machining/Gcode.h"
#include "platform/render3d/RenduLignes.h"

using namespace Module_Gcode;

namespace {

constexpr double kPi = 3.14159265358979323846;

QStringList Programme(std::initializer_list<const char*> lignes) {
    QStringList l;
    for (const char* s : lignes) l << QString::fromLatin1(s);
    return l;
}

class ApercuGcodeTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(ApercuGcodeTest, OneMoveGivesOneCentredVertexAndItsExtents) {
    const ApercuGcode a = AnalyseGcode(Programme({"G21 G1 X10 Y20 F600"}));
    ASSERT_EQ(a.chemin.size(), 1u);
    EXPECT_FLOAT_EQ(a.etendues.Xmin, 10);
    EXPECT_FLOAT_EQ(a.etendues.Xmax, 10);
    EXPECT_FLOAT_EQ(a.etendues.Ymin, 20);
    EXPECT_FLOAT_EQ(a.etendues.Ymax, 20);
    EXPECT_FLOAT_EQ(a.chemin[0].x, 0);
    EXPECT_FLOAT_EQ(a.chemin[0].y, 0);
    EXPECT_FLOAT_EQ(a.chemin[0].z, 0);
    EXPECT_EQ(a.chemin[0].couleur, 0xFF0000u);
    EXPECT_FALSE(a.avanceNulle);
}

TEST_F(ApercuGcodeTest, PathFollowsTheRunsInterpreter) {
    // Inches, incremental moves, a position reset: the preview shows where
    // the machine goes. Refused lines and comments are skipped; the depth is
    // reversed, extents keep the program's Z.
    const ApercuGcode a = AnalyseGcode(Programme({"(outline)", "F300", "G20 X1", "G21 G91 X10", "X10", "G2 X0 R5",
                                                  "G90 Z-3", "G92", "X5", "M30"}));
    ASSERT_EQ(a.chemin.size(), 5u);
    const float xs[] = {25.4f, 35.4f, 45.4f, 45.4f, 50.4f};
    const float cx = (25.4f + 50.4f) / 2;
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(a.chemin[i].x, xs[i] - cx, 1e-4) << i;
    EXPECT_FLOAT_EQ(a.chemin[3].z, 3.0f);
    EXPECT_FLOAT_EQ(a.chemin[4].z, 3.0f);
    EXPECT_FLOAT_EQ(a.etendues.Zmin, -3);
    EXPECT_FLOAT_EQ(a.etendues.Zmax, 0);
    EXPECT_NEAR(a.etendues.Xmax, 50.4, 1e-4);
    EXPECT_NEAR(a.centreX, cx, 1e-4);
}

// A long program is read a stretch of lines per thread and a round of lines
// at a time: the modes a line sets (inches, incremental, a new origin, the
// feed) still hold for the lines of the next stretch and the next round.
TEST_F(ApercuGcodeTest, ALongProgramGivesThePathOfItsLinesReadOneByOne) {
    QStringList lignes;
    std::mt19937 alea(7);
    std::uniform_int_distribution<int> de(0, 99);
    std::uniform_real_distribution<double> v(-50, 50);
    const char* modes[] = {"G20", "G21", "G90", "G91", "G92", "F0", "F600", "(c)", "G2 X1 R1", "M3", "G0", "G1 P0.5"};
    for (int i = 0; i < 600'000; ++i) {
        const int d = de(alea);
        if (d < 3) lignes << QString::fromLatin1(modes[de(alea) % 12]);
        else lignes << QStringLiteral("G1 X%1 Y%2 Z%3").arg(v(alea), 0, 'f', 3).arg(v(alea), 0, 'f', 3).arg(v(alea) / 10, 0, 'f', 3);
    }
    const ApercuGcode a = AnalyseGcode(lignes);

    ApercuGcode attendu;
    Interpreteur it;
    std::vector<QStringView> mots;
    std::vector<ActionGcode> actions;
    for (const QString& l : std::as_const(lignes)) {
        if (!DecoupeLigne(QStringView(l), mots)) continue;
        actions.clear();
        it.Ligne(mots, actions);
        for (const ActionGcode& act : actions)
            if (act.type == ActionGcode::Type::Deplacement) CreationVertex(attendu, act.arrivee.X, act.arrivee.Y, act.arrivee.Z);
    }
    ASSERT_EQ(a.chemin.size(), attendu.chemin.size());
    EXPECT_EQ(a.etendues.Xmin, attendu.etendues.Xmin);
    EXPECT_EQ(a.etendues.Ymax, attendu.etendues.Ymax);
    EXPECT_EQ(a.etendues.Zmin, attendu.etendues.Zmin);
    for (size_t i = 0; i < a.chemin.size(); ++i) {
        ASSERT_EQ(a.chemin[i].x, attendu.chemin[i].x - a.centreX) << i;
        ASSERT_EQ(a.chemin[i].y, attendu.chemin[i].y - a.centreY) << i;
        ASSERT_EQ(a.chemin[i].z, attendu.chemin[i].z) << i;
    }
}

TEST_F(ApercuGcodeTest, ZeroFeedWarning) {
    // Any move (rapid, of no length) made at a feed of 0 raises the warning;
    // an F word clears it, so only moves after the last F word count.
    struct Cas {
        std::initializer_list<const char*> lignes;
        bool avertit;
    };
    const Cas cas[] = {
        {{"G0 Z5"}, true},                         // a rapid as the first move
        {{"G0 Z5", "F600", "G1 X10"}, false},      // cleared by the F word, nothing at 0 after it
        {{"G1 X10"}, true},
        {{"G1 X10 F0"}, true},
        {{"G1 X10 F600"}, false},                  // the line's F counts before its move
        {{"G1 X10", "F600", "G1 X20"}, false},
        {{"F600 G1 X10", "F0", "X20"}, true},
        {{"F600 G1 X10", "F0"}, false},            // F0 with no move after it
        {{"G1"}, true},                            // a move of no length is still a move
        {{"G1", "F600 X10"}, false},
        {{"M3", "N10 S100 T1", "G4 P1"}, false},   // no move at all
    };
    for (const Cas& c : cas) {
        const QStringList l = Programme(c.lignes);
        EXPECT_EQ(AnalyseGcode(l).avanceNulle, c.avertit) << l.join(QStringLiteral(" / ")).toStdString();
    }
}

TEST_F(ApercuGcodeTest, NumbersNoFloatCanHoldStayInRange) {
    const ApercuGcode a = AnalyseGcode(Programme({"F1e300 G1 X1e300 Y-1e300", "G20 X1e308", "X1"}));
    ASSERT_EQ(a.chemin.size(), 3u);
    EXPECT_TRUE(std::isfinite(a.etendues.Xmax));
    EXPECT_TRUE(std::isfinite(a.etendues.Ymin));
    QImage image(50, 50, QImage::Format_RGB32);
    VueApercu v;
    v.VueAnalyse();
    DessinerApercu(image, a, v);  // draws what it can, without failing
}

TEST_F(ApercuGcodeTest, NoMoveLeavesAnEmptyPathAndZeroExtents) {
    const ApercuGcode a = AnalyseGcode(Programme({"M3", "N10", "P2", "S100 T2"}));
    EXPECT_TRUE(a.chemin.empty());
    EXPECT_FLOAT_EQ(a.etendues.Xmax, 0);
    EXPECT_FLOAT_EQ(a.etendues.Zmin, 0);
    EXPECT_EQ(a.reperes.size(), 38u);
    EXPECT_FLOAT_EQ(DemiTaille(a.etendues), 1.0f);
}

TEST_F(ApercuGcodeTest, AxisMarksFollowTheSizeOfThePath) {
    // A path from 0 to 90 x 60: marks of a third of its width.
    ApercuGcode a = AnalyseGcode(Programme({"F600 G1 X90", "Y60", "X0", "Y0"}));
    ASSERT_EQ(a.reperes.size(), 38u);
    const float s = 30, t = 3;
    auto point = [&](size_t i, float x, float y, float z) {
        EXPECT_NEAR(a.reperes[i].x, x, 1e-4) << i;
        EXPECT_NEAR(a.reperes[i].y, y, 1e-4) << i;
        EXPECT_NEAR(a.reperes[i].z, z, 1e-4) << i;
        EXPECT_EQ(a.reperes[i].couleur, 0xFFFFFFu) << i;
    };
    point(0, 0, 0, 0);
    point(1, s, 0, 0);            // X axis
    point(3, s - t, t, 0);        // its arrow head
    point(6, s + t, 0, 0);        // centre of the letter X
    point(7, s + t + t / 2, t / 2, 0);
    point(15, 0, s, 0);           // Y axis
    point(27, 0, 0, -s);          // Z axis towards the program's +Z
    point(32, -t / 2, 0, -s - t / 2);
    point(37, -t / 2, 0, -s - t - t / 2);

    // A third of the larger of Xmax and Ymax, not of the path's width.
    struct Cas {
        std::initializer_list<const char*> lignes;
        float s;
    };
    const Cas cas[] = {
        {{"F600 G1 X200 Y10", "X210", "Y20"}, 70},
        {{"F600 G1 X10 Y-20", "X-50 Y30"}, 10},
        // Wholly at negative coordinates: a third of the path's size, the
        // right way round, and no path at all likewise.
        {{"F600 G1 X-90 Y-10", "Y-70", "X-10"}, 80.0f / 3},
        {{"F600 G1 X-5 Y0", "X-1"}, 4.0f / 3},
        {{"M3"}, 2.0f / 3},
    };
    for (const Cas& c : cas) {
        a = AnalyseGcode(Programme(c.lignes));
        ASSERT_EQ(a.reperes.size(), 38u);
        EXPECT_NEAR(a.reperes[1].x, c.s, 1e-4) << *c.lignes.begin();
        EXPECT_NEAR(a.reperes[15].y, c.s, 1e-4) << *c.lignes.begin();
        EXPECT_NEAR(a.reperes[27].z, -c.s, 1e-4) << *c.lignes.begin();
    }
}

TEST_F(ApercuGcodeTest, MaximaTexts) {
    EXPECT_EQ(TexteMaximum(QStringLiteral("X"), 12.345f), QStringLiteral("Xmax : 12.35"));
    EXPECT_EQ(TexteMaximum(QStringLiteral("Z"), -0.004f), QStringLiteral("Zmax : 0.00"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(TexteMaximum(QStringLiteral("Y"), 2.5f), QStringLiteral("Ymax : 2,50"));
    QLocale::setDefault(QLocale::c());
}

TEST_F(ApercuGcodeTest, ViewResets) {
    VueApercu v;
    v.AngleX = 3, v.AngleY = 2, v.ZoomVue = 5, v.DeplX = 1, v.DeplY = 2;
    v.VueAnalyse();
    EXPECT_DOUBLE_EQ(v.AngleX, kPi / 4);
    EXPECT_DOUBLE_EQ(v.AngleY, 0);
    EXPECT_DOUBLE_EQ(v.ZoomVue, 1);
    EXPECT_FLOAT_EQ(v.DeplX, 0);
    v.AngleY = 2;
    v.VueDefaut();
    EXPECT_DOUBLE_EQ(v.AngleX, 0);
    EXPECT_DOUBLE_EQ(v.AngleY, 0);
}

TEST_F(ApercuGcodeTest, MouseTurnsZoomsAndPans) {
    VueApercu v;
    GesteApercu g;
    Etendues e;
    e.Xmin = 0, e.Xmax = 200, e.Ymin = 0, e.Ymax = 100;
    QString legende;
    // The first move of a drag only takes its reference.
    EXPECT_FALSE(MouvementSouris(v, g, 1, 400, 200, 400, 400, e, &legende));
    EXPECT_TRUE(MouvementSouris(v, g, 1, 0, 200, 400, 400, e, &legende));
    EXPECT_DOUBLE_EQ(v.AngleY, 1.0);  // right edge to left edge: a quarter turn
    EXPECT_TRUE(MouvementSouris(v, g, 1, 0, 100, 400, 400, e, &legende));
    EXPECT_DOUBLE_EQ(v.AngleX, 0.25);
    EXPECT_TRUE(legende.isEmpty());
    // Release, then the middle button: 100 to 200 doubles the distance, to 0 brings it to 0.001.
    EXPECT_FALSE(MouvementSouris(v, g, 0, 0, 100, 400, 400, e, &legende));
    EXPECT_FALSE(g.glisse);
    MouvementSouris(v, g, 4, 10, 100, 400, 400, e, &legende);
    MouvementSouris(v, g, 4, 10, 200, 400, 400, e, &legende);
    EXPECT_DOUBLE_EQ(v.ZoomVue, 2.0);
    MouvementSouris(v, g, 3, 10, 0, 400, 400, e, &legende);
    EXPECT_DOUBLE_EQ(v.ZoomVue, 0.001);
    MouvementSouris(v, g, 0, 0, 0, 400, 400, e, &legende);
    // Right button: the pan is measured from the drag's start, in path units.
    MouvementSouris(v, g, 2, 100, 100, 400, 400, e, &legende);
    MouvementSouris(v, g, 2, 200, 150, 400, 400, e, &legende);
    MouvementSouris(v, g, 2, 300, 200, 400, 400, e, &legende);
    EXPECT_FLOAT_EQ(v.DeplX, -100.0f);  // (100 - 300) x 200 / 400
    EXPECT_FLOAT_EQ(v.DeplY, -25.0f);   // (100 - 200) x 100 / 400
    EXPECT_EQ(legende, QStringLiteral("DeplX= -100    DeplY= -25"));
}

TEST_F(ApercuGcodeTest, CameraStandsInFrontWhateverThePlaceOfThePath) {
    // The camera distance comes from the size of the path: a path centred on
    // the origin or in negative coordinates is seen from the front like any other.
    const QStringList programmes[] = {Programme({"F600 G1 X0 Y0", "X100 Y60"}),
                                      Programme({"F600 G1 X-50 Y-30", "X50 Y30"}),
                                      Programme({"F600 G1 X-150 Y-130", "X-50 Y-70"})};
    for (const QStringList& p : programmes) {
        const ApercuGcode a = AnalyseGcode(p);
        EXPECT_FLOAT_EQ(DemiTaille(a.etendues), 50.0f);
        EXPECT_NEAR(DistanceCamera(a.etendues), 1.5 * std::sqrt(50.0 * 50 + 30 * 30), 1e-3);
        VueApercu v;
        v.VueDefaut();
        v.ZoomVue = 2;
        const Transformations t = TransformationsApercu(a, v);
        const Rendu3D::Vecteur4 centre = Rendu3D::Transformer({0, 0, 0}, Rendu3D::Produit(t.monde, t.vue));
        EXPECT_NEAR(centre.z, DistanceCamera(a.etendues) * 2, 1e-3) << p[0].toStdString();
    }
}

TEST_F(ApercuGcodeTest, TheWholePathStaysInViewWhicheverWayItIsTurned) {
    const ApercuGcode a = AnalyseGcode(Programme({"F600 G1 X0 Y0 Z0", "X300", "Y20", "Z-40", "X0", "Y0"}));
    VueApercu v;
    for (double ax = -2; ax <= 2; ax += 0.25)
        for (double ay = -2; ay <= 2; ay += 0.25) {
            v.AngleX = ax, v.AngleY = ay;
            const Transformations t = TransformationsApercu(a, v);
            const Rendu3D::Matrice4 m = Rendu3D::Produit(Rendu3D::Produit(t.monde, t.vue), t.projection);
            for (const auto* liste : {&a.chemin, &a.reperes})
                for (const Rendu3D::SommetLumineux& s : *liste) {
                    const Rendu3D::Vecteur4 c = Rendu3D::Transformer({s.x, s.y, s.z}, m);
                    ASSERT_TRUE(std::abs(c.x) <= c.w && std::abs(c.y) <= c.w && c.z >= 0 && c.z <= c.w)
                        << ax << " " << ay;
                }
        }
}

TEST_F(ApercuGcodeTest, FramesShowThePathAndMarks) {
    QImage image(200, 200, QImage::Format_RGB32);
    auto compter = [&](auto predicat) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += predicat(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    auto rouge = [](const QColor& c) { return c.red() > 220 && c.green() < 120; };
    auto blanc = [](const QColor& c) { return c.red() > 225 && c.green() > 225 && c.blue() > 225; };

    // A square centred on the origin, from above: all four sides in view.
    ApercuGcode a = AnalyseGcode(Programme({"F600 G1 X-50 Y-50", "X50", "Y50", "X-50", "Y-50"}));
    VueApercu v;
    v.VueDefaut();
    DessinerApercu(image, a, v);
    EXPECT_GT(compter(rouge), 400);
    EXPECT_GT(compter(blanc), 20);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(kFondR, kFondG, kFondB));
    int gauche = 0, droite = 0;
    for (int x = 0; x < 90; ++x) gauche += rouge(image.pixelColor(x, 100)) ? 1 : 0;
    for (int x = 110; x < 200; ++x) droite += rouge(image.pixelColor(x, 100)) ? 1 : 0;
    EXPECT_GT(gauche, 0);
    EXPECT_GT(droite, 0);

    // One move draws nothing: the grey background only.
    a = AnalyseGcode(Programme({"F600 G1 X10"}));
    DessinerApercu(image, a, v);
    EXPECT_EQ(compter([](const QColor& c) { return c != QColor(200, 200, 200); }), 0);

    // The done part of the path in blue.
    a = AnalyseGcode(Programme({"F600 G1 X-50 Y-50", "X50", "Y50", "X-50", "Y-50"}));
    for (size_t i = 0; i < 3; ++i) a.chemin[i].couleur = CouleurFaite();
    DessinerApercu(image, a, v);
    EXPECT_GT(compter([](const QColor& c) { return c.blue() > 220 && c.red() < 120; }), 150);
}

}  // namespace
