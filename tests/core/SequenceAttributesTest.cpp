#include <gtest/gtest.h>

#include "core/DrawingFixture.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"

using namespace Module_Sequence;
using kutest::Attributs;
using kutest::Dessin;

namespace {

AttributsSequence Rec(const char* code, int16_t poche, double prof, int16_t fraiser, int16_t decal, int16_t sel) {
    AttributsSequence a;
    a.Code = Code2(code);
    a.Poche = poche;
    a.Profondeur = prof;
    a.Fraiser = fraiser;
    a.Decal = decal;
    a.Selection = sel;
    return a;
}

std::string Selection() {
    std::string s;
    for (const auto& a : TableSequences) s += a.Selection ? 'x' : '.';
    return s;
}

}  // namespace

TEST(SequenceAttributes, ReadsAndDefaults) {
    TableSequences = {Rec(" A", -1, -2.5, 0, 3, -1), Rec(" B", 0, 0, -1, 1, 0)};
    int16_t p = 9, f = 9, d = 9;
    double z = 9;
    EXPECT_TRUE(LireAttributs(Code2(" A"), p, f, z, d));
    EXPECT_EQ(p, -1);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(z, -2.5);
    EXPECT_EQ(d, 3);
    EXPECT_FALSE(LireAttributs(Code2(" Q"), p, f, z, d));
    EXPECT_EQ(p, 0);
    EXPECT_EQ(f, -1);
    EXPECT_EQ(z, 0);
    EXPECT_EQ(d, 1);

    EXPECT_EQ(LireProfondeur(Code2(" A")), -2.5);
    EXPECT_EQ(LireProfondeur(Code2(" Q")), 0);
    EXPECT_EQ(LireFraiser(Code2(" A")), 0);
    EXPECT_EQ(LireFraiser(Code2(" Q")), -1);
    EXPECT_EQ(LireFraiserI(Code2(" Q")), -1);
    EXPECT_EQ(LireSelection(Code2(" A")), -1);
    EXPECT_EQ(LireSelection(Code2(" Q")), 0);
    EXPECT_TRUE(EstSelectionne(Code2(" A")));
    EXPECT_FALSE(EstSelectionne(Code2(" B")));

    Code2 c(" Z");
    EXPECT_EQ(NbSelection(c), 1);
    EXPECT_EQ(c, Code2(" A"));
    EXPECT_EQ(NbFraiser(c), 1);
    EXPECT_EQ(c, Code2(" B"));
    SelectionAucune();
    c = Code2(" Z");
    EXPECT_EQ(NbSelection(c), 0);
    EXPECT_EQ(c, Code2(" Z"));  // left alone when nothing is selected
    TableSequences.clear();
    EXPECT_EQ(NbSelection(c), 0);
    SelectionAucune();
    ProfondeurDefaut(-3);
}

TEST(SequenceAttributes, EcrireAttributs) {
    // The blank record of an empty table is filled, not kept.
    TableSequences.assign(1, AttributsSequence{});
    TableSequences[0].Code = Code2();
    EcrireAttributs(Code2(" A"), -1, 0, -4, 2);
    ASSERT_EQ(TableSequences.size(), 1u);
    EXPECT_EQ(TableSequences[0].Code, Code2(" A"));
    EXPECT_EQ(TableSequences[0].Decal, 2);

    // A first record "  " (two spaces) is a real code: a record is added.
    TableSequences = {Rec("  ", 0, 0, -1, 1, 0)};
    EcrireAttributs(Code2(" A"), 0, -1, -1, 1);
    ASSERT_EQ(TableSequences.size(), 2u);
    EXPECT_EQ(TableSequences[1].Code, Code2(" A"));

    // An existing record is updated in place; its selection stays.
    TableSequences[1].Selection = -1;
    EcrireAttributs(Code2(" A"), -1, 0, -7, 3);
    ASSERT_EQ(TableSequences.size(), 2u);
    EXPECT_EQ(TableSequences[1].Profondeur, -7);
    EXPECT_EQ(TableSequences[1].Poche, -1);
    EXPECT_EQ(TableSequences[1].Selection, -1);

    // An erased table gets its first record.
    TableSequences.clear();
    EcrireAttributs(Code2(" B"), 0, -1, 0, 1);
    ASSERT_EQ(TableSequences.size(), 1u);
    EXPECT_EQ(TableSequences[0].Selection, 0);

    ProfondeurDefaut(-1.5);
    EXPECT_EQ(TableSequences[0].Profondeur, -1.5);
    ProfFraisage = -2.25;
    ProfondeurDefaut();
    EXPECT_EQ(TableSequences[0].Profondeur, -2.25);
}

TEST(SequenceAttributes, MergedViewOfTheSelection) {
    struct {
        AttributsSequence a, b;
        int16_t poche, fraiser;
        double prof;
        int16_t decal;
    } cas[] = {
        {Rec(" A", 0, -2, -1, 1, -1), Rec(" B", 0, -2, -1, 3, -1), 0, -1, -2, 0},     // Decal 1 and 3: mixed
        {Rec(" A", 0, -2, -1, 3, -1), Rec(" B", 0, -3, -1, 3, -1), 0, -1, 0, 3},      // depths differ
        {Rec(" A", 0, -2, 0, 2, -1), Rec(" B", -1, -2, -1, 2, -1), 1, 1, -2, 2},      // Poche, Fraiser mixed
        {Rec(" A", -1, -2, -1, 1, -1), Rec(" B", -1, -5, -1, 1, 0), -1, -1, -2, 1},   // B not selected
    };
    for (const auto& c : cas) {
        TableSequences = {c.a, c.b};
        int16_t p = 9, f = 9, d = 9;
        double z = 9;
        AttributsSelection(p, f, z, d);
        EXPECT_EQ(p, c.poche);
        EXPECT_EQ(f, c.fraiser);
        EXPECT_EQ(z, c.prof);
        EXPECT_EQ(d, c.decal);
    }
    // A third record that agrees with the first does not undo "mixed".
    TableSequences = {Rec(" A", 0, -2, -1, 1, -1), Rec(" B", -1, -2, -1, 1, -1), Rec(" C", 0, -2, -1, 1, -1)};
    int16_t p = 9, f = 9, d = 9;
    double z = 9;
    AttributsSelection(p, f, z, d);
    EXPECT_EQ(p, 1);
    SelectionAucune();
    p = 9;
    AttributsSelection(p, f, z, d);
    EXPECT_EQ(p, 9);  // nothing selected: nothing written
}

TEST(SequenceAttributes, SelectionCommands) {
    TableSequences = {Rec(" A", 0, 0, -1, 1, 0), Rec(" B", 0, 0, -1, 1, -1), Rec(" C", 0, 0, -1, 1, 0)};
    InverseSelection();
    EXPECT_EQ(Selection(), "x.x");
    InverseSelectionCode(Code2(" B"));
    EXPECT_EQ(Selection(), "xxx");
    SelectionAucune();
    EXPECT_EQ(Selection(), "...");
    SelectionTout();
    EXPECT_EQ(Selection(), "xxx");
}

TEST(SequenceAttributes, PreviousAndNextSequence) {
    struct {
        const char* avant;
        bool suivante;
        bool bouge;
        const char* apres;
    } cas[] = {
        {".x.", false, true, "x.."}, {"x..", false, false, "x.."},  // at the start: beep, no change
        {".x.", true, true, "..x"},  {"..x", true, false, "..x"},
        {"x.x", true, false, "x.x"},                                // the last is selected
        {".xx.", true, true, "..xx"}, {".xx.", false, true, "xx.."},  // the whole selection moves one place
        {"....", true, true, "...."},
    };
    for (const auto& c : cas) {
        TableSequences.clear();
        char code[3] = " A";
        for (const char* s = c.avant; *s; ++s, ++code[1]) TableSequences.push_back(Rec(code, 0, 0, -1, 1, *s == 'x' ? -1 : 0));
        EXPECT_EQ(c.suivante ? SequenceSuivante() : SequencePrecedente(), c.bouge) << c.avant;
        EXPECT_EQ(Selection(), c.apres) << c.avant << (c.suivante ? " next" : " previous");
    }
}

TEST(SequenceAttributes, EncombrementToutSkipsRecordsWithoutPoints) {
    Dessin({{0, 0, " A"}, {4, 2, " A"}, {-1, 7, " B"}, {10, -3, " C"}});
    Attributs({" B"});
    TableSequences.insert(TableSequences.begin(), Rec(" Q", 0, 0, -1, 1, -1));  // a code without points
    float x0 = 99, x1 = 99, y0 = 99, y1 = 99;
    EncombrementTout(x0, x1, y0, y1, false);
    EXPECT_EQ(x0, -1);
    EXPECT_EQ(x1, -1);
    EXPECT_EQ(y0, 7);
    EXPECT_EQ(y1, 7);
    EncombrementTout(x0, x1, y0, y1, true);
    EXPECT_EQ(x0, -1);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y0, -3);
    EXPECT_EQ(y1, 7);
    SelectionAucune();
    x0 = 99;
    EncombrementTout(x0, x1, y0, y1, false);
    EXPECT_EQ(x0, 99);
}

TEST(SequenceAttributes, SequenceProchePicksWithinAScreenRadius) {
    // A has a far point then a near one; B's point lies between the two distances.
    Dessin({{0, 0, " A"}, {10, 10.5f, " A"}, {10, 11.5f, " B"}});
    PointTrace p;
    p.X = 10;
    p.Y = 10;
    EXPECT_EQ(SequenceProche(p, 2.0), Code2(" A"));
    EXPECT_EQ(SequenceProche(p, 0.4), Code2("  "));  // nothing within the radius
    p.Y = 11;                                          // equally near to both: the earlier point wins
    EXPECT_EQ(SequenceProche(p, 1.0), Code2(" A"));

    // 6 pixels of 15 twips at a zoom of 56.7 twips per mm (1:1 on a 96-dpi screen).
    EXPECT_NEAR(RayonSelectionMm(56.7, 15), 6 * 15 / 56.7, 1e-12);
    EXPECT_EQ(RayonSelectionMm(0, 15), 0);
    // Zooming in makes the same pixels cover fewer millimetres.
    EXPECT_LT(RayonSelectionMm(567, 15), RayonSelectionMm(56.7, 15));
}

TEST(SequenceAttributes, PointDecaleProcheAlwaysTellsWhichPath) {
    Dessin({{0, 0, " A"}, {10, 0, " A"}});
    PointTrace p;
    p.X = 9;
    p.Y = 0.5f;
    Code2 code;
    int32_t index = -5, indexPoint = -5;
    bool decale = true;  // no offset paths at all: a drawing point, flag false
    ASSERT_TRUE(PointDecaleProche(p, code, index, indexPoint, decale));
    EXPECT_EQ(code, Code2(" A"));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(decale);

    SequenceDecalee v;
    v.Code = Code2(" A");
    PointTrace q;
    q.X = 9;
    q.Y = 1;
    PointTrace q2 = q;
    q2.X = 20;
    v.Points = {q, q2};
    TraceDecale = {SequenceDecalee{Code2(" A"), {}}, v};  // a failed record without points first
    p.Y = 0.9f;
    decale = false;  // the first offset point is the nearest: the flag is still set
    ASSERT_TRUE(PointDecaleProche(p, code, index, indexPoint, decale));
    EXPECT_TRUE(decale);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(indexPoint, 0);

    TraceInitial.clear();
    NbPoints = 0;
    TraceDecale.clear();
    EXPECT_FALSE(PointDecaleProche(p, code, index, indexPoint, decale));
}
