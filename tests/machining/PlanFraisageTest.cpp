// The cut planner: the moves of a job from the offset paths (passes, depths,
// clearance, tabs), the horizontal speed limits, and the duration.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/ModuleINI.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "machine/ModuleDecoupe.h"
#include "machining/PlanFraisage.h"
#include "support/BancCarte.h"
#include "support/Messages.h"

using namespace Module_Fraisage;

namespace {

// The default code makes an ordinary path point, so a test passes a code only where it wants a tab
// point (CODE_PE).
PointTrace P(float x, float y, const Code2& code = CODE_PD) {
    PointTrace p;
    p.X = x;
    p.Y = y;
    p.CodePoint = code;
    return p;
}

// The card object without a card: position (0, 0, 0), 0.01 mm per step.
// Feeds that tell the kinds of move apart: rapid Z 50, cutting Z 2, cutting
// planar 4; rapid planar moves run at the axis maxima of 50.
struct Plan {
    // The planner reads its settings and paths from globals, so each is set or emptied here. A
    // test that needs another value, such as ProfPasse or MiniEncoche, must assign it after
    // building a Plan, or this constructor overwrites it.
    Plan() {
        TOR8MCom::DefinirTransport(nullptr);
        CarteTOR8M = std::make_unique<ClsCdeTOR8M>();
        CarteTOR8M->X_Demult = CarteTOR8M->Y_Demult = CarteTOR8M->Z_demult = 0.01;
        VitesseMaxX = VitesseMaxY = VitesseMaxZ = 50.0f;
        Vitesse_Mat_H = 4.0f;
        Vitesse_Mat_V = 2.0f;
        HautDeg = 10.0f;
        ProfPasse = -1.0;
        MiniEncoche = 0.0;
        TraceDecale.clear();
        TableSequences.clear();
        TableDeplacements.clear();
    }
    // Empties the shared tables and drops the card for the next test. The settings keep their last
    // values.
    ~Plan() {
        CarteTOR8M.reset();
        TraceDecale.clear();
        TableSequences.clear();
        TableDeplacements.clear();
    }
    // Path and attributes are filed under the same two-character code, which ties the depth to the
    // points. With fraiser at 0 the path is left out of the job; the default -1 has it cut.
    void Chemin(const char* code, double profondeur, std::vector<PointTrace> pts, int16_t fraiser = -1) {
        SequenceDecalee s;
        s.Code = Code2(code);
        s.Points = std::move(pts);
        TraceDecale.push_back(s);
        Module_Sequence::EcrireAttributs(Code2(code), 0, fraiser, profondeur, 1);
    }
};

// Six significant digits hide single-precision noise: -0.7f, which is not exactly -0.7, prints as
// "-0.7", so the tables can be compared as text.
QString N(float v) { return QString::number(double(v), 'g', 6); }

// The table as text, one move per entry: "Z<dz> R|C" or "<x>,<y> R|C".
QStringList Mouvements() {
    QStringList l;
    // Row 0 is the starting position, so the list begins at row 1 and entry i describes row i + 1.
    // Tests that go from an entry back to its row rely on that shift.
    for (size_t k = 1; k < TableDeplacements.size(); ++k) {
        const Deplacement& d = TableDeplacements[k];
        const Deplacement& a = TableDeplacements[k - 1];
        // A row that leaves X and Y unchanged counts as a Z move even if Z does not change either,
        // and then reads "Z+0". Planar entries give the target, Z entries the difference.
        if (d.X == a.X && d.Y == a.Y) {
            const float dz = d.Z - a.Z;
            // The literals 2 here and 4 below are the cutting feeds set by Plan. Change them
            // together, or cutting moves will be listed as rapid.
            l << QStringLiteral("Z%1%2 %3").arg(dz >= 0 ? QStringLiteral("+") : QString(), N(dz),
                                                d.Vitesse == 2.0f ? QStringLiteral("C") : QStringLiteral("R"));
        } else {
            l << QStringLiteral("%1,%2 %3").arg(N(d.X), N(d.Y), d.Vitesse == 4.0f ? QStringLiteral("C") : QStringLiteral("R"));
        }
    }
    return l;
}

// One pass round the square. The corner 10,10 comes last only, because the tool is already there
// when it plunges.
QStringList Carre(QString plongee) {
    return {plongee, "30,10 C", "30,30 C", "10,30 C", "10,10 C"};
}

// Repeating the first point at the end is what makes the path closed, and so lets the tool stay
// down between passes.
std::vector<PointTrace> CarreFerme() { return {P(10, 10), P(30, 10), P(30, 30), P(10, 30), P(10, 10)}; }

}  // namespace

TEST(Tableau_Decoupe, ClosedSquareInThreePasses) {
    Plan plan;
    plan.Chemin(" A", -3, CarreFerme());
    Tableau_Decoupe();
    // Heights run 10, 10, 0, then -1, -2, -3 with a full turn at each, then 0, 10, 10, 0. The
    // climb out of the material is made at the cutting feed, and only the part above the surface
    // is rapid.
    QStringList attendu{"Z+10 R", "10,10 R", "Z-10 R"};
    attendu << Carre("Z-1 C") << Carre("Z-1 C") << Carre("Z-1 C");
    attendu << "Z+3 C" << "Z+10 R" << "0,0 R" << "Z-10 R";
    EXPECT_EQ(Mouvements(), attendu);
    EXPECT_EQ(TableDeplacements.back().Z, 0.0f);
    EXPECT_EQ(TableDeplacements[0].X, 0.0f);
}

TEST(Tableau_Decoupe, OpenPathClimbsAfterEveryPass) {
    Plan plan;
    plan.Chemin(" A", -3, {P(10, 10), P(30, 10), P(30, 30), P(10, 30)});
    Tableau_Decoupe();
    QStringList attendu{"Z+10 R"};
    for (int passe = 1; passe <= 3; ++passe) {
        // The path ends at 10,30, away from its start, so each pass returns above the work and
        // plunges from the surface to its full depth: -1, then -2, then -3.
        attendu << "10,10 R" << "Z-10 R" << QStringLiteral("Z-%1 C").arg(passe) << "30,10 C" << "30,30 C" << "10,30 C"
                << QStringLiteral("Z+%1 C").arg(passe) << "Z+10 R";
    }
    attendu << "0,0 R" << "Z-10 R";
    EXPECT_EQ(Mouvements(), attendu);
}

TEST(Tableau_Decoupe, TabsRaiseTheToolOnlyBelowTheirTop) {
    Plan plan;
    MiniEncoche = 1.0;  // tab tops at -2
    plan.Chemin(" A", -3, {P(10, 10), P(20, 10, CODE_PE), P(25, 10, CODE_PE), P(30, 10), P(30, 30), P(10, 10)});
    Tableau_Decoupe();
    const QStringList m = Mouvements();
    // The passes lie at -1, -2 and -3. The second runs level with the tab tops and needs no rise,
    // so a single rise is expected, in the third.
    EXPECT_EQ(m.count("Z+1 C"), 1);
    const int i = int(m.indexOf("Z+1 C"));
    ASSERT_GT(i, 0);
    EXPECT_EQ(m[i - 1], "20,10 C") << "the tool rises on the first tab point of the last pass";
    EXPECT_EQ(m[i + 1], "25,10 C");
    EXPECT_EQ(m[i + 2], "30,10 C");
    // The tool goes back down only on reaching 30,10, the first ordinary point after the tab, so
    // the side from 25,10 is still crossed at -2.
    EXPECT_EQ(m[i + 3], "Z-1 C");
    EXPECT_EQ(TableDeplacements[size_t(i) + 1].Z, -2.0f);
    EXPECT_EQ(TableDeplacements.back().Z, 0.0f);
}

TEST(Tableau_Decoupe, TwoPointPathGoesUpAndDownBetweenPasses) {
    Plan plan;
    plan.Chemin(" A", -2, {P(5, 5), P(15, 5)});
    Tableau_Decoupe();
    // Between the passes the tool stands at 10, goes to 11 and back to 10, then returns to 5,5.
    // These two moves cancel out, so the second plunge still starts from the surface.
    const QStringList attendu{"Z+10 R", "5,5 R", "Z-10 R", "Z-1 C", "15,5 C", "Z+1 C", "Z+10 R", "Z+1 C", "Z-1 C",
                              "5,5 R",  "Z-10 R", "Z-2 C", "15,5 C", "Z+2 C", "Z+10 R", "0,0 R", "Z-10 R"};
    EXPECT_EQ(Mouvements(), attendu);

    // A drill hole (two equal points) is pecked: up to the surface and back
    // between the passes.
    Plan trou;
    // Building the second Plan has emptied the path list, so only the hole is planned here.
    trou.Chemin(" A", -2, {P(5, 5), P(5, 5)});
    Tableau_Decoupe();
    EXPECT_EQ(Mouvements(), (QStringList{"Z+10 R", "5,5 R", "Z-10 R", "Z-1 C", "Z+1 C", "Z-1 C", "Z-1 C", "Z+2 C",
                                         "Z+10 R", "0,0 R", "Z-10 R"}));
}

TEST(Tableau_Decoupe, DepthsAndDepthPerPass) {
    struct Cas {
        double profondeur, passe;
        std::vector<float> plongees;
    } cas[] = {
        {-2.5, -1, {-1, -1, -0.5f}},
        {0, -1, {0}},                  // a depth of 0 is one pass at the surface
        {-2.3, -1, {-1, -1, -0.3f}},  // a depth with no exact single ends too
        {-0.7, -1, {-0.7f}},
        {-4.9, -0.7, {-0.7f, -0.7f, -0.7f, -0.7f, -0.7f, -0.7f, -0.7f}},  // no eighth pass at the depth again
        {-3, 0, {-3}},                 // a depth per pass that is not negative: one pass
        {-3, 2, {-3}},
    };
    for (const Cas& k : cas) {
        Plan plan;
        ProfPasse = k.passe;
        plan.Chemin(" A", k.profondeur, CarreFerme());
        Tableau_Decoupe();
        std::vector<float> plongees;
        const QStringList m = Mouvements();
        // A plunge is recognised as a cutting Z move directly followed by the first side, which
        // leaves out the final climb. At depth 0 the row "Z+0 C" must therefore exist for the pass
        // to be counted.
        for (int i = 0; i + 1 < m.size(); ++i)
            if (m[i].startsWith(QLatin1String("Z")) && m[i].endsWith(QLatin1String(" C")) && m[i + 1] == "30,10 C")
                plongees.push_back(TableDeplacements[size_t(i) + 1].Z - TableDeplacements[size_t(i)].Z);
        ASSERT_EQ(plongees.size(), k.plongees.size()) << k.profondeur << " " << k.passe;
        for (size_t i = 0; i < plongees.size(); ++i) EXPECT_NEAR(plongees[i], k.plongees[i], 1e-5) << k.profondeur;
        EXPECT_NEAR(TableDeplacements.back().Z, 0.0f, 1e-5) << k.profondeur;
    }
}

TEST(Tableau_Decoupe, SkipsWhatIsNotMachinedAndKeepsTheTableWithoutPaths) {
    Plan plan;
    TableDeplacements.assign(3, Deplacement{});
    Tableau_Decoupe();
    EXPECT_EQ(TableDeplacements.size(), 3u) << "no offset path: the table stays";

    plan.Chemin(" A", -1, CarreFerme(), 0);  // not to be machined
    plan.Chemin(" B", -1, {});               // its offset failed
    Tableau_Decoupe();
    // The old rows are replaced, and with nothing to cut the tool only rises and comes down at the
    // origin, with no planar move.
    EXPECT_EQ(Mouvements(), (QStringList{"Z+10 R", "Z-10 R"}));
}

TEST(Tableau_Decoupe, PathEndingInATabDoesNotRaiseTheNextOne) {
    // The first square starts and ends inside a tab; the second square's
    // first side is cut at its own depth, and the job ends at the surface.
    Plan plan;
    // The first square's tab tops are at -2 + 1 = -1, so it finishes raised by 1. A rise carried
    // over to the second square would show in its Z.
    MiniEncoche = 1.0;
    plan.Chemin(" A", -2, {P(10, 10, CODE_PE), P(30, 10), P(30, 30), P(10, 30), P(10, 10, CODE_PE)});
    plan.Chemin(" B", -1, {P(50, 10), P(70, 10), P(70, 30), P(50, 10)});
    Tableau_Decoupe();
    // Guards against a loop that never meets the point 70,10, where the check inside would pass
    // without having run.
    bool vu = false;
    for (const Deplacement& d : TableDeplacements) {
        if (d.X == 70.0f && d.Y == 10.0f) {
            EXPECT_EQ(d.Z, -1.0f);
            vu = true;
        }
    }
    EXPECT_TRUE(vu);
    EXPECT_EQ(TableDeplacements.back().Z, 0.0f);
    EXPECT_EQ(TableDeplacements.back().X, 0.0f);
    EXPECT_EQ(TableDeplacements.back().Y, 0.0f);
}

TEST(Vitesse_Decoupe_H, SlowestMoveGivesTheLimits) {
    Plan plan;
    TableCourante = QStringLiteral("VIT");
    // Keys 12 to 14 hold the axis limits without acceleration and 15 to 17 those with it. Key 14,
    // for Z, is then lowered to 3 to show that Z is read on its own and does not slow the
    // horizontal result.
    for (int i = 12; i <= 17; ++i)
        Module_INI::INI_EcrireSection(QStringLiteral("table_VIT"), QStringLiteral("TB_SAV_%1").arg(i),
                                      i < 15 ? QStringLiteral("6") : QStringLiteral("24"));
    Module_INI::INI_EcrireSection(QStringLiteral("table_VIT"), QStringLiteral("TB_SAV_14"), QStringLiteral("3"));
    double sans = 0, avec = 0;
    VitessesAxes v;

    // Z moves only.
    Module_Decoupe::InitDecoupe();
    Module_Decoupe::AjoutDeplacementZ(-5, 0, 0);
    Vitesse_Decoupe_H(sans, avec, &v);
    // With no horizontal move there is nothing to limit the speed, and the result stays at the
    // starting value of 1e10.
    EXPECT_EQ(sans, 1e10);
    EXPECT_EQ(avec, 1e10);
    EXPECT_EQ(v.VitesseSansAccelX, 6.0);
    EXPECT_EQ(v.VitesseSansAccelZ, 3.0);
    EXPECT_EQ(v.VitesseAvecAccelY, 24.0);

    // (3, 4) mm: 5 / max(3 / 6, 4 / 6) = 7.5; an X move alone allows 6.
    Module_Decoupe::DeplacementRelatif(3, 4, -1, 0);
    Vitesse_Decoupe_H(sans, avec);
    EXPECT_DOUBLE_EQ(sans, 7.5);
    // The same move with acceleration: 5 / max(3 / 24, 4 / 24) = 30.
    EXPECT_DOUBLE_EQ(avec, 30.0);
    // Added to the moves already in the table. The direction does not matter: 10 / (10 / 6) = 6,
    // which is below 7.5 and becomes the limit.
    Module_Decoupe::DeplacementRelatif(-10, 0, -1, 0);
    Vitesse_Decoupe_H(sans, avec);
    EXPECT_DOUBLE_EQ(sans, 6.0);
    EXPECT_DOUBLE_EQ(avec, 24.0);

    // A machine table without these keys: 5 mm/s each.
    TableCourante = QStringLiteral("ABSENTE");
    Vitesse_Decoupe_H(sans, avec, &v);
    EXPECT_DOUBLE_EQ(sans, 5.0);
    EXPECT_EQ(v.VitesseAvecAccelZ, 5.0);
}

TEST(Calcul_Temps, WithoutACardShowsZero) {
    Plan plan;
    plan.Chemin(" A", -1, CarreFerme());
    // Calcul_Temps plans the job itself, which is why the table is filled below without a call to
    // Tableau_Decoupe.
    EXPECT_EQ(Calcul_Temps(), QStringLiteral("00"));
    EXPECT_GT(TableDeplacements.size(), 5u) << "the job was planned";
}

TEST(Calcul_Temps, PlannedJobRunsToTheOriginOnTheCard) {
    kutest::BancCarte b;
    kutest::MessageRecorder m;
    // Each call of this function advances the simulated card by 0.01. It holds b by reference, so
    // it is valid only while b lives.
    ClsCdeTOR8M::DefinirCeder([&] { b.sim->Avancer(0.01); });
    Vitesse_Mat_H = 8.0f;
    Vitesse_Mat_V = 4.0f;
    HautDeg = 5.0f;
    ProfPasse = -1.0;
    MiniEncoche = 0.5;
    TraceDecale.clear();
    TableSequences.clear();
    SequenceDecalee s;
    s.Code = Code2(" A");
    s.Points = {P(1, 1), P(6, 1, CODE_PE), P(9, 1), P(9, 6), P(1, 6), P(1, 1)};
    TraceDecale.push_back(s);
    // Depth 1.5 in passes of 1 gives cuts at -1 and -1.5. The tab top is at -1.5 + 0.5 = -1, so
    // only the second pass rises at 6,1.
    Module_Sequence::EcrireAttributs(s.Code, 0, -1, -1.5, 1);

    const QString texte = Calcul_Temps();
    EXPECT_TRUE(texte.contains(QLatin1Char(':')) || texte.size() == 2);
    EXPECT_NE(texte, QStringLiteral("00"));

    Tableau_Decoupe();
    EXPECT_EQ(Module_Decoupe::Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), Module_Decoupe::FinDecoupe::Terminee);
    // The simulator's own position and the one kept by the card object are compared with zero
    // exactly: a job that ends even one step away from the origin fails.
    const auto vraie = b.sim->PositionVraie();
    EXPECT_EQ(vraie[0], 0);
    EXPECT_EQ(vraie[1], 0);
    EXPECT_EQ(vraie[2], 0);
    EXPECT_EQ(b.carte->posReelX, 0);
    EXPECT_EQ(b.carte->posReelZ, 0);
    EXPECT_TRUE(m.shown().empty());
    // No Plan is used in this test, so the shared tables have to be emptied by hand.
    TraceDecale.clear();
    TableSequences.clear();
}
