#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "core/Decalages.h"
#include "core/DrawingFixture.h"
#include "core/Reglages.h"
#include "core/SequenceEdits.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "support/Messages.h"

using kutest::Attributs;
using kutest::Dessin;
using kutest::P;

namespace {

// Records what the computation shows.
struct Temoin : Module1::AffichageCalcul {
    std::vector<std::string> appels;
    std::map<int, QString> panneaux;
    float cx = 0, cy = 0;
    void PointeurAttente() override { appels.push_back("attente"); }
    void PointeurNormal() override { appels.push_back("normal"); }
    void DebutAvancement(int32_t n) override { appels.push_back("debut " + std::to_string(n)); }
    void EtapeAvancement(int32_t i) override { appels.push_back("etape " + std::to_string(i)); }
    void FinAvancement() override { appels.push_back("fin"); }
    void TexteStatut(int p, const QString& t) override { panneaux[p] = t; }
    void CentrerVue(float x, float y) override { cx = x, cy = y; }
};

class Decalages : public ::testing::Test {
protected:
    void SetUp() override {
        RayonFraise = 1.0;
        LargeurEncoche = 2.0;
        PCPoche = 50;
        ProlongementDecoupe = 0;
        Module1::DefinirAffichage(&temoin);
    }
    void TearDown() override {
        Module1::DefinirAffichage(nullptr);
        ProlongementDecoupe = 0;
    }
    static void Decal(const char* code, int16_t decal, int16_t poche = 0) {
        Module_Sequence::EcrireAttributs(Code2(code), poche, -1, 0.0, decal);
    }
    static std::string Codes(const std::vector<PointTrace>& pts) {
        std::string s;
        for (const auto& p : pts) s += p.CodePoint.str().toStdString() + " ";
        return s;
    }
    Temoin temoin;
    kutest::MessageRecorder messages;
};

}  // namespace

TEST_F(Decalages, DrillHoleAndNoOffsetSideTakeThePointsThemselves) {
    Dessin({{3, 3, " A"}, {3, 3, " A"}, {0, 0, " B"}, {5, 0, " B", "PE"}, {20, 0, " B"}});
    Attributs();
    Decal(" A", 1);
    Decal(" B", 2);
    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_EQ(TraceDecale.size(), 2u);
    EXPECT_EQ(TraceDecale[0].Code, Code2(" A"));
    ASSERT_EQ(TraceDecale[0].Points.size(), 2u);
    EXPECT_EQ(TraceDecale[0].Points[1].X, 3.0f);
    EXPECT_EQ(TraceDecale[1].Points.size(), 3u);
    EXPECT_EQ(TraceDecale[1].Points[1].X, 5.0f);
    // Renumbered: each record its own code.
    EXPECT_EQ(TraceDecale[0].Points[0].CodeSequence, Code2("01"));
    EXPECT_EQ(TraceDecale[1].Points[2].CodeSequence, Code2("02"));
}

// A tab in a straight stretch longer than 2r: entry "PE" on the circle, the
// tab, exit "PD" on the circle; the points strictly inside become "PE".
TEST_F(Decalages, TabStepOnAStraightStretch) {
    std::vector<PointTrace> c;
    for (float x : {0.0f, 9.0f, 10.0f, 11.5f, 20.0f}) c.push_back({x, 0, CODE_PD, Code2("01")});
    c[2].CodePoint = CODE_PC;
    Module1::PlacerPattes(c, 2.0);
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(Codes(c), "PD PE PE PC PE PD PD ");
    EXPECT_FLOAT_EQ(c[1].X, 8.0f);
    EXPECT_FLOAT_EQ(c[5].X, 12.0f);
    EXPECT_EQ(c[5].CodeSequence, Code2("01"));

    // A tab nearer than r to an end of its open piece is no tab: it becomes
    // an ordinary point, so that nothing shows a tab the job does not leave.
    // A radius of 0 or less leaves the path alone.
    std::vector<PointTrace> d{{0, 0, CODE_PD, Code2("01")}, {1.5f, 0, CODE_PC, Code2("01")}, {20, 0, CODE_PD, Code2("01")}};
    Module1::PlacerPattes(d, 2.0);
    EXPECT_EQ(Codes(d), "PD PD PD ");
    d[1].X = 10;
    d[1].CodePoint = CODE_PC;
    for (double r : {0.0, -3.0}) {
        Module1::PlacerPattes(d, r);
        EXPECT_EQ(d.size(), 3u);
    }
}

// The scans stay within the tab's piece: a tab near the end of its own open
// piece (but far from the end of the whole path) is no tab, and the next
// piece is not touched.
TEST_F(Decalages, TabScansStopAtTheEndsOfThePiece) {
    std::vector<PointTrace> d{{0, 0, CODE_PD, Code2("01")}, {10, 0, CODE_PC, Code2("01")}, {11, 0, CODE_PD, Code2("01")},
                              {11, 5, CODE_PD, Code2("02")}, {40, 5, CODE_PD, Code2("02")}};
    Module1::PlacerPattes(d, 3.0);
    EXPECT_EQ(Codes(d), "PD PD PD PD PD ");
}

// A closed piece whose start lies within a tab circle starts elsewhere, at a
// vertex outside every circle or, when there is none, at a point added
// between the circles; every tab is then placed and the piece stays closed.
// A piece that the circles cover whole keeps no tab.
TEST_F(Decalages, AClosedPieceStartsAwayFromItsTabs) {
    auto anneau = [](std::initializer_list<std::pair<float, float>> xy, std::initializer_list<int> pattes) {
        std::vector<PointTrace> c;
        for (auto [x, y] : xy) c.push_back({x, y, CODE_PD, Code2("01")});
        for (int i : pattes) c[size_t(i)].CodePoint = CODE_PC;
        c.push_back(c.front());
        // A second piece after it, left alone.
        c.push_back({50, 50, CODE_PC, Code2("02")});
        c.push_back({60, 50, CODE_PD, Code2("02")});
        return c;
    };
    struct Cas {
        const char* nom;
        std::vector<PointTrace> chemin;
        double r;
        int pattes;           // tabs placed
        float departX, departY;  // where the first piece starts then
    };
    const Cas cas[] = {
        {"tab 1 mm after the start", anneau({{0, 0}, {1, 0}, {20, 0}, {20, 20}, {0, 20}}, {1}), 2, 1, 20, 0},
        {"tab 1 mm before the end", anneau({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 1}}, {4}), 2, 1, 20, 0},
        {"every vertex within a circle",
         anneau({{0, 0}, {1, 0}, {10, 0}, {10, 1}, {10, 10}, {9, 10}, {0, 10}, {0, 9}}, {1, 3, 5, 7}), 2, 4,
         float((3 + 10 - std::sqrt(3.0)) / 2), 0},  // between the circles of (1, 0) and (10, 1)
        {"covered whole", anneau({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, {1}), 5, 0, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<PointTrace> d = c.chemin;
        Module1::PlacerPattes(d, c.r);
        size_t fin = 0;
        while (d[fin + 1].CodeSequence == Code2("01")) ++fin;
        EXPECT_EQ(d[0].X, d[fin].X);
        EXPECT_EQ(d[0].Y, d[fin].Y);
        EXPECT_FLOAT_EQ(d[0].X, c.departX);
        EXPECT_FLOAT_EQ(d[0].Y, c.departY);
        int pc = 0;
        for (size_t i = 0; i <= fin; ++i)
            if (d[i].CodePoint == CODE_PC) {
                ++pc;
                ASSERT_TRUE(i > 0 && i < fin);
                EXPECT_EQ(d[i - 1].CodePoint, CODE_PE);
                size_t j = i + 1;
                while (j < fin && d[j].CodePoint == CODE_PE) ++j;
                EXPECT_EQ(d[j].CodePoint, CODE_PD) << "the tool goes down again within the piece";
            }
        EXPECT_EQ(pc, c.pattes);
        EXPECT_EQ(Codes({d.end() - 2, d.end()}), "PD PD ") << "the open piece's tab at its start is none";
    }
}

// Through the whole chain: a tab placed on the drawing turns into a lifted
// stretch of the offset path, in the direction of travel.
TEST_F(Decalages, TabOnTheDrawingLiftsTheToolOnTheOffsetPath) {
    Dessin({{0, 0, " A"}, {5, 0, " A", "PC"}, {10, 0, " A"}, {10, 10, " A"}, {0, 10, " A"}, {0, 0, " A"}});
    Attributs();
    Module1::CalculDecalage(Code2(" A"));
    ASSERT_EQ(TraceDecale.size(), 1u);
    const auto& pts = TraceDecale[0].Points;
    size_t t = 0;
    while (t < pts.size() && pts[t].CodePoint != CODE_PC) ++t;
    ASSERT_TRUE(t > 0 && t + 1 < pts.size());
    EXPECT_NEAR(pts[t].X, 5.0, 1e-4);
    EXPECT_NEAR(pts[t].Y, -1.0, 1e-4);
    EXPECT_EQ(pts[t - 1].CodePoint, CODE_PE);
    EXPECT_NEAR(pts[t - 1].X, 3.0, 1e-4);  // r = 2 / 2 + 1
    EXPECT_EQ(pts[t + 1].CodePoint, CODE_PD);
    EXPECT_NEAR(pts[t + 1].X, 7.0, 1e-4);
    EXPECT_EQ(pts.front().X, pts.back().X);
    EXPECT_EQ(pts.front().Y, pts.back().Y);
}

// Recomputing one sequence keeps the others' records in place; a failure
// leaves one empty record there, is shown in the status bar, and is named
// before a job.
TEST_F(Decalages, RecomputeOneSequenceInPlaceAndMarkFailures) {
    Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {0, 0, " A"},
            {20, 0, " B"}, {30, 0, " B"}, {30, 10, " B"}, {20, 10, " B"}, {20, 0, " B"},
            {40, 0, " C"}, {50, 0, " C"}, {50, 10, " C"}, {40, 0, " C"}});
    Attributs();
    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_EQ(TraceDecale.size(), 3u);
    EXPECT_TRUE(Module1::DecalagesEnEchec().empty());
    EXPECT_TRUE(Module1::ConfirmerDecalagesEnEchec());
    EXPECT_TRUE(messages.shown().empty());

    // " B" becomes too small for an inward offset of 1 mm.
    for (int i = 4; i <= 8; ++i) TraceInitial[i].X = 20 + (TraceInitial[i].X - 20) / 10, TraceInitial[i].Y /= 10;
    Module_Sequence::TraceModifiee();
    Decal(" B", 3);
    Module1::CalculDecalage(Code2(" B"));
    ASSERT_EQ(TraceDecale.size(), 3u);
    EXPECT_EQ(TraceDecale[0].Code, Code2(" A"));
    EXPECT_EQ(TraceDecale[1].Code, Code2(" B"));
    EXPECT_TRUE(TraceDecale[1].Points.empty());
    EXPECT_EQ(TraceDecale[2].Code, Code2(" C"));
    EXPECT_FALSE(TraceDecale[2].Points.empty());
    EXPECT_TRUE(temoin.panneaux[5].endsWith(QStringLiteral(" B"))) << temoin.panneaux[5].toStdString();
    ASSERT_EQ(Module1::DecalagesEnEchec().size(), 1u);
    messages.answer(ku::MsgResult::No);
    EXPECT_FALSE(Module1::ConfirmerDecalagesEnEchec());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("B")));

    // A sequence that is not machined is not named.
    Module_Sequence::EcrireAttributs(Code2(" B"), 0, 0, 0.0, 3);
    EXPECT_TRUE(Module1::DecalagesEnEchec().empty());

    // Back to a size that works: the record fills again, the panel clears.
    Decal(" B", 1);
    Module1::CalculDecalage(Code2(" B"));
    EXPECT_FALSE(TraceDecale[1].Points.empty());
    EXPECT_TRUE(temoin.panneaux[5].isEmpty());
}

// A bowtie: outwards one path around both lobes, inwards one in each lobe,
// all records of its sequence; lobes too small for the tool fail and say so.
TEST_F(Decalages, SelfCrossingContour) {
    Dessin({{0, 0, " A"}, {10, 10, " A"}, {10, 0, " A"}, {0, 10, " A"}, {0, 0, " A"}});
    Attributs();
    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_EQ(TraceDecale.size(), 1u);
    Decal(" A", 3);
    RayonFraise = 0.5;
    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_EQ(TraceDecale.size(), 2u);
    EXPECT_EQ(TraceDecale[1].Code, Code2(" A"));
    EXPECT_TRUE(Module1::DecalagesEnEchec().empty());
    RayonFraise = 3;
    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_EQ(TraceDecale.size(), 1u);
    EXPECT_TRUE(TraceDecale[0].Points.empty());
    EXPECT_TRUE(temoin.panneaux[5].endsWith(QStringLiteral(" A"))) << temoin.panneaux[5].toStdString();
    EXPECT_EQ(Module1::DecalagesEnEchec().size(), 1u);
}

// A code that still comes back in a later run is computed once: its records
// are those of its first run, never twice over.
TEST_F(Decalages, ACodeIsComputedOnce) {
    Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {0, 0, " A"},
            {20, 0, " B"}, {30, 0, " B"}, {30, 10, " B"}, {20, 0, " B"},
            {40, 0, " A"}, {50, 0, " A"}, {50, 10, " A"}, {40, 0, " A"}});
    Attributs();
    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_EQ(TraceDecale.size(), 2u);
    EXPECT_EQ(TraceDecale[0].Code, Code2(" A"));
    EXPECT_EQ(TraceDecale[1].Code, Code2(" B"));
}

TEST_F(Decalages, ProgressAndEveryRecordItsOwnCode) {
    // 120 drill holes: 120 records.
    TraceInitial.clear();
    QString code;
    for (int i = 0; i < 120; ++i) {
        code = Module_Sequence::CodeSuivant(code);
        for (int k = 0; k < 2; ++k) TraceInitial.push_back({float(i), 0, CODE_PD, Code2(code)});
    }
    NbPoints = int32_t(TraceInitial.size());
    TableSequences.clear();
    TraceDecale.clear();
    Module_Sequence::TraceModifiee();
    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_EQ(TraceDecale.size(), 120u);
    std::set<uint32_t> codes;
    for (const auto& r : TraceDecale) {
        EXPECT_EQ(r.Points[0].CodeSequence, r.Points[1].CodeSequence);
        codes.insert(r.Points[0].CodeSequence.key());
    }
    EXPECT_EQ(codes.size(), 120u);
    EXPECT_EQ(TraceDecale[9].Points[0].CodeSequence, Code2("10"));
    EXPECT_NE(TraceDecale[99].Points[0].CodeSequence, Code2("10"));

    ASSERT_GE(temoin.appels.size(), 4u);
    EXPECT_EQ(temoin.appels[0], "attente");
    EXPECT_EQ(temoin.appels[1], "debut 120");
    EXPECT_EQ(temoin.appels[2], "etape 1");
    EXPECT_EQ(temoin.appels.back(), "fin");
    EXPECT_NE(std::find(temoin.appels.begin(), temoin.appels.end(), "etape 120"), temoin.appels.end());

    TraceInitial.clear();
    NbPoints = 0;
    Module_Sequence::TraceModifiee();
    EXPECT_FALSE(Module1::CalculDecalages());
}

TEST_F(Decalages, PocketGivesItsPassesAsRecordsOfTheSequence) {
    Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {0, 10, " A"}, {0, 0, " A"}});
    Attributs();
    Decal(" A", 1, -1);
    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_EQ(TraceDecale.size(), 4u);  // 1, 2, 3 and 4 mm in
    for (const auto& r : TraceDecale) EXPECT_EQ(r.Code, Code2(" A"));
    EXPECT_NEAR(TraceDecale[0].Points[0].X, 1.0, 1e-4);
    PCPoche = 100;  // refused: the sequence is marked
    Module1::CalculDecalage(Code2(" A"));
    ASSERT_EQ(TraceDecale.size(), 1u);
    EXPECT_TRUE(TraceDecale[0].Points.empty());
}

TEST_F(Decalages, ExtentsWithAndWithoutOffsets) {
    Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 20, " A"}, {0, 20, " A"}, {0, 0, " A"}});
    Attributs();
    ASSERT_TRUE(Module1::CalculDecalages());
    Module1::CalculEncombrement(false);
    EXPECT_EQ(Xmin, 0.0f);
    EXPECT_EQ(Xmax, 10.0f);
    EXPECT_EQ(Ymax, 20.0f);
    EXPECT_FLOAT_EQ(temoin.cx, 5.0f);
    EXPECT_FLOAT_EQ(temoin.cy, 10.0f);
    EXPECT_TRUE(temoin.panneaux[2].endsWith(QStringLiteral(" 5 "))) << temoin.panneaux[2].toStdString();
    EXPECT_TRUE(temoin.panneaux[3].endsWith(QStringLiteral(" 10 mm"))) << temoin.panneaux[3].toStdString();
    EXPECT_TRUE(temoin.panneaux[4].endsWith(QStringLiteral(" 20 mm"))) << temoin.panneaux[4].toStdString();
    Module1::CalculEncombrement(true);
    EXPECT_NEAR(Xmin, -1.0, 1e-3);
    EXPECT_NEAR(Xmax, 11.0, 1e-3);
    EXPECT_NEAR(Ymin, -1.0, 1e-3);
    EXPECT_NEAR(Ymax, 21.0, 1e-3);
    EXPECT_TRUE(temoin.panneaux[3].endsWith(QStringLiteral(" 10 mm")));  // the drawing's own size
}

TEST_F(Decalages, CleanUpOfEveryRun) {
    Dessin({{0, 0, " A"}, {5, 0.001f, " A"}, {10, 0, " A"}, {0, 5, " B"}, {5, 5, " B", "PC"}, {10, 5, " B"},
            {0, 9, " C"}, {0, 9, " C"}});
    float tol = -0.01f;
    Module1::NettoyerPoints(tol);
    EXPECT_EQ(kutest::Texte(), "0,0  A; 10,0  A; 0,5  B; 5,5  B; 10,5  B; 0,9  C; 0,9  C");
    EXPECT_EQ(TraceInitial[3].CodePoint, CODE_PC);
    EXPECT_EQ(NbPoints, 7);
    EXPECT_EQ(Module_Sequence::DebutSequence(Code2(" C")), 5);
}

// The cut extension examples: a lead-in on y = -1 parallel to the first
// segment, and an overrun of 1 mm past the start.
TEST_F(Decalages, CutExtension) {
    struct {
        std::vector<std::pair<float, float>> chemin;
        std::vector<std::pair<float, float>> attendu;  // S0, S1, E
    } cas[] = {
        {{{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}, {{10, -1}, {11, -1}, {11, 10}}},
        {{{10, 10}, {10, 20}, {0, 20}, {10, 10}}, {{10, -1}, {10, 0}, {10, 11}}},
        // A first segment of zero length is passed over for the direction.
        {{{10, 10}, {10, 10}, {20, 10}, {20, 20}, {10, 10}}, {{10, -1}, {11, -1}, {11, 10}}},
    };
    for (auto& c : cas) {
        TraceDecale.clear();
        SequenceDecalee r{Code2(" A"), {}};
        for (auto [x, y] : c.chemin) r.Points.push_back({x, y, CODE_PD, Code2("01")});
        TraceDecale.push_back(r);
        TraceDecale.push_back(r);
        Module1::ProlongerDecoupe(Code2(" A"));
        const auto& p = TraceDecale[0].Points;
        ASSERT_EQ(p.size(), c.chemin.size() + 3);
        EXPECT_EQ(Codes({p[0], p[1], p.back()}), "PD PU PD ");
        EXPECT_FLOAT_EQ(p[0].X, c.attendu[0].first);
        EXPECT_FLOAT_EQ(p[0].Y, c.attendu[0].second);
        EXPECT_FLOAT_EQ(p[1].X, c.attendu[1].first);
        EXPECT_FLOAT_EQ(p[1].Y, c.attendu[1].second);
        EXPECT_FLOAT_EQ(p.back().X, c.attendu[2].first);
        EXPECT_FLOAT_EQ(p.back().Y, c.attendu[2].second);
        EXPECT_EQ(p[2].X, c.chemin[0].first);
        EXPECT_EQ(TraceDecale[1].Points.size(), c.chemin.size());  // only the first record
    }
    EXPECT_TRUE(messages.shown().empty());

    // All points equal: no direction, left alone without a message.
    TraceDecale = {{Code2(" A"), {{4, 4, CODE_PD, Code2("01")}, {4, 4, CODE_PD, Code2("01")}}}};
    Module1::ProlongerDecoupe(Code2(" A"));
    EXPECT_EQ(TraceDecale[0].Points.size(), 2u);
    EXPECT_TRUE(messages.shown().empty());

    // An open path is reported with its record's position and left alone.
    TraceDecale = {{Code2(" Z"), {{0, 0, CODE_PD, Code2("01")}}},
                   {Code2(" A"), {{0, 0, CODE_PD, Code2("02")}, {5, 0, CODE_PD, Code2("02")}}}};
    Module1::ProlongerDecoupe(Code2(" A"));
    EXPECT_EQ(TraceDecale[1].Points.size(), 2u);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral(" 2"))) << messages.shown()[0].text.toStdString();
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
}

TEST_F(Decalages, OpenPathsMetWhileExtendingGiveOneMessage) {
    Dessin({{0, 0, " A"}, {10, 0, " A"}, {0, 5, " B"}, {10, 5, " B"},
            {20, 0, " C"}, {30, 0, " C"}, {30, 10, " C"}, {20, 0, " C"}});
    Attributs();
    ProlongementDecoupe = -1;
    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("1, 2"))) << messages.shown()[0].text.toStdString();
    // The closed one is extended and numbered, its overrun point included.
    const auto& c = TraceDecale[2].Points;
    EXPECT_EQ(c[1].CodePoint, CODE_PU);
    EXPECT_EQ(c.back().CodeSequence, c.front().CodeSequence);
}

// The user presses Escape at the n-th look at the stop key.
struct Echap : Temoin {
    int lectures = 0, arretA = 0;
    bool ArretDemande() override { return ++lectures == arretA; }
};

TEST_F(Decalages, EscapeStopsALongOffsetAndPutsTheOldPathsBack) {
    // A star of 2,000 points, each joined to the nearly opposite one: the
    // region it encloses is a union of some million crossings. Outwards.
    TraceInitial.clear();
    for (int i = 0; i <= 2000; ++i) {
        const double a = 2 * M_PI * double((i % 2000) * 999 % 2000) / 2000;
        TraceInitial.push_back({float(100 * std::cos(a)), float(100 * std::sin(a)), CODE_PD, Code2(" A")});
    }
    NbPoints = int32_t(TraceInitial.size());
    TraceDecale.clear();
    Module_Sequence::TraceModifiee();
    Attributs();
    Decal(" A", 2);
    Module1::CalculDecalages();  // the offset path is the drawing itself
    const std::vector<SequenceDecalee> avant = TraceDecale;
    ASSERT_EQ(avant.size(), 1u);

    Echap echap;
    echap.arretA = 2;  // the first look is at the start, the second within the work
    Module1::DefinirAffichage(&echap);
    Decal(" A", 1);
    {
        const Module1::CalculArretable arretable;
        Module1::CalculDecalages();
        EXPECT_TRUE(Module1::CalculArretable::Arrete());
        // Stopped once, the scope computes nothing more.
        Module1::CalculDecalage(Code2(" A"));
    }
    EXPECT_EQ(echap.lectures, 2);
    ASSERT_EQ(TraceDecale.size(), avant.size());
    ASSERT_EQ(TraceDecale[0].Points.size(), avant[0].Points.size());
    for (size_t i = 0; i < avant[0].Points.size(); ++i) {
        EXPECT_EQ(TraceDecale[0].Points[i].X, avant[0].Points[i].X);
        EXPECT_EQ(TraceDecale[0].Points[i].Y, avant[0].Points[i].Y);
    }
    EXPECT_EQ(echap.appels.back(), "fin");
    EXPECT_FALSE(Module1::CalculArretable::Arrete());

    // Without a scope that can undo, Escape is not even read.
    Decal(" A", 2);
    Module1::CalculDecalage(Code2(" A"));
    EXPECT_EQ(echap.lectures, 2);
}
namespace {

// The offsets an undo takes again from before the drawing changed are the
// ones computed from scratch, whatever the undo gave back.
TEST_F(Decalages, OffsetsTakenAgainAreTheOnesComputed) {
    auto carre = [](float x, const char* code, const char* pc = "PD") {
        return std::vector<P>{{x, 0, code}, {x + 10, 0, code, pc}, {x + 10, 10, code}, {x, 10, code}, {x, 0, code}};
    };
    auto dessiner = [&](std::initializer_list<std::vector<P>> sequences) {
        std::vector<P> tous;
        for (const auto& s : sequences) tous.insert(tous.end(), s.begin(), s.end());
        kutest::DessinDe(tous);
        Attributs();
    };
    const struct {
        const char* avant;
        std::function<void()> etat;
    } cas[] = {
        {"the same drawing", [&] { dessiner({carre(0, " A"), carre(20, " B"), carre(40, " C")}); }},
        {"one sequence moved", [&] { dessiner({carre(0, " A"), carre(25, " B"), carre(40, " C")}); }},
        {"a tab", [&] { dessiner({carre(0, " A"), carre(20, " B", "PC"), carre(40, " C")}); }},
        {"a sequence gone", [&] { dessiner({carre(0, " A"), carre(40, " C")}); }},
        {"a new sequence", [&] { dessiner({carre(0, " A"), carre(20, " B"), carre(40, " C"), carre(60, " D")}); }},
        {"the order", [&] { dessiner({carre(40, " C"), carre(0, " A"), carre(20, " B")}); }},
        {"a pocket",
         [&] {
             dessiner({carre(0, " A"), carre(20, " B"), carre(40, " C")});
             TableSequences[1].Poche = -1;
         }},
        {"an offset side",
         [&] {
             dessiner({carre(0, " A"), carre(20, " B"), carre(40, " C")});
             TableSequences[2].Decal = int16_t(TableSequences[2].Decal == 2 ? 1 : 2);
         }},
        {"a single point", [&] { dessiner({carre(0, " A"), {{30, 30, " B"}}, carre(40, " C")}); }},
        {"the tool radius",
         [&] {
             dessiner({carre(0, " A"), carre(20, " B"), carre(40, " C")});
             RayonFraise = 1.5;
         }},
    };
    for (const auto& c : cas) {
        RayonFraise = 1.0;
        dessiner({carre(0, " A"), carre(20, " B"), carre(40, " C")});
        Module1::CalculDecalages();
        const Module1::DecalagesConnus connus;
        c.etat();
        connus.Reprendre();
        const std::vector<SequenceDecalee> repris = TraceDecale;
        Module1::CalculDecalages();
        ASSERT_EQ(repris.size(), TraceDecale.size()) << c.avant;
        for (size_t i = 0; i < repris.size(); ++i) {
            EXPECT_EQ(repris[i].Code, TraceDecale[i].Code) << c.avant;
            ASSERT_EQ(repris[i].Points.size(), TraceDecale[i].Points.size()) << c.avant;
            EXPECT_EQ(std::memcmp(repris[i].Points.data(), TraceDecale[i].Points.data(),
                                  repris[i].Points.size() * sizeof(PointTrace)),
                      0)
                << c.avant;
        }
    }

    // A delete that moved the whole drawing, undone: the drawing comes back
    // where it was, and its offsets as they were before the move.
    {
        RayonFraise = 1.0;
        dessiner({carre(0, " A"), carre(20, " B"), carre(40, " C")});
        Module1::CalculDecalages();
        const std::vector<PointTrace> avant = TraceInitial;
        const std::vector<AttributsSequence> table = TableSequences;
        Attributs({" A"});
        Module_Sequence::SupprimerSelection();
        ASSERT_NE(TraceInitial[0].X, 20.f);  // the drawing moved
        const Module1::DecalagesConnus connus;
        TraceInitial = avant;  // as the undo's reload gives it back
        NbPoints = int32_t(avant.size());
        TableSequences = table;
        Module_Sequence::TraceModifiee();
        connus.Reprendre(Module1::PrendreAvantDeplacement().get());
        const std::vector<SequenceDecalee> repris = TraceDecale;
        Module1::CalculDecalages();
        EXPECT_TRUE(kutest::MemesDecalages(repris, TraceDecale));
    }

    // A sequence whose offset failed and that comes back unchanged is named
    // again, as a whole computation names it.
    auto avecPetit = [&](float x) {
        dessiner({carre(x, " A"), {{60, 0, " D"}, {61, 0, " D"}, {61, 1, " D"}, {60, 1, " D"}, {60, 0, " D"}}});
        TableSequences[1].Decal = 3;  // inwards: nothing is left of 1 mm
    };
    avecPetit(0);
    Module1::CalculDecalages();
    ASSERT_TRUE(TraceDecale.back().Points.empty());
    const Module1::DecalagesConnus connus;
    avecPetit(5);
    temoin.panneaux[5].clear();
    connus.Reprendre();
    EXPECT_TRUE(temoin.panneaux[5].endsWith(QStringLiteral(" D"))) << temoin.panneaux[5].toStdString();
}

}  // namespace
