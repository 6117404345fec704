// The trees of the points page as plain data: keys, texts, colours and tags
// of the nodes, and the reading back of node texts and edited labels.
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

#include "core/DrawingFixture.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "main_window/Arbres.h"

namespace {

const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kVirgule(QLocale::French, QLocale::France);

// The nodes below the root as the trees show them.
struct Noeud {
    QString cle, texte;
    int32_t couleur = 0;
    QVariant tag;
    std::vector<Noeud> enfants;
};

std::vector<Noeud> Noeuds(const Module_Arbres::Arbre& a) {
    std::vector<Noeud> groupes;
    for (const auto& g : a.groupes) {
        Noeud n{a.CleGroupe(g), a.TexteGroupe(g), a.couleur, {}, {}};
        for (int32_t j = 0; j < g.nombre; ++j)
            n.enfants.push_back({a.ClePoint(g, j), a.TexteDuPoint(g, j), a.CouleurPoint(g, j), a.TagPoint(g, j), {}});
        groupes.push_back(std::move(n));
    }
    return groupes;
}

// An offset record of `n` points of that code; point codes from `codes`.
SequenceDecalee Chemin(const char* code, int n, const char* codes = "") {
    SequenceDecalee s;
    s.Code = Code2(code);
    for (int i = 0; i < n; ++i) {
        PointTrace p;
        p.X = float(i);
        p.Y = 2.0f * i;
        p.CodeSequence = s.Code;
        p.CodePoint = (codes[0] && codes[i] == 'E') ? CODE_PE : CODE_PD;
        s.Points.push_back(p);
    }
    return s;
}

TEST(Arbres, DrawingTreeHasOneNodePerRunAndPoint) {
    CouleurInitial = Module1::RGB(10, 20, 30);
    kutest::Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 5, " A", "PC"}, {20, 20, " B"}, {21, 20, " B"}});
    const auto seq = Noeuds(Module_Arbres::ArbreInitial(kPoint));
    ASSERT_EQ(seq.size(), 2u);
    EXPECT_EQ(seq[0].cle, QStringLiteral(" A"));
    EXPECT_EQ(seq[0].texte, QStringLiteral("1:3pts 10.0x5.0"));
    EXPECT_EQ(seq[1].cle, QStringLiteral(" B"));
    EXPECT_EQ(seq[1].texte, QStringLiteral("2:2pts 1.0x0.0"));
    QStringList cles;
    for (const auto& s : seq)
        for (const auto& p : s.enfants) cles << p.cle;
    EXPECT_EQ(cles, (QStringList{" A0", " A1", " A2", " B3", " B4"}));
    EXPECT_EQ(seq[0].enfants[0].texte, QStringLiteral("0.000 | 0.000"));
    EXPECT_EQ(seq[1].enfants[1].tag, QVariant(4));
    // A tab point is blue, the others in the drawing's colour.
    EXPECT_EQ(seq[0].enfants[2].couleur, Module_Arbres::COULEUR_POINT_SPECIAL);
    EXPECT_EQ(seq[0].enfants[1].couleur, CouleurInitial);
    EXPECT_EQ(seq[0].couleur, CouleurInitial);
    // The locale gives the separator; three decimals, halves away from zero.
    kutest::Dessin({{-0.0625f, 1002.0625f, " A"}});
    EXPECT_EQ(Noeuds(Module_Arbres::ArbreInitial(kVirgule))[0].enfants[0].texte, QStringLiteral("-0,063 | 1002,063"));
}

TEST(Arbres, PointTextsAgreeWithThePatternFormatter) {
    // The short way of writing coordinates gives exactly what "0.000" gives.
    std::vector<float> valeurs = {0.0f, -0.0f, 0.0005f, -0.0005f, 0.0625f, -0.0625f, 0.1f, 1.0005f, 2.675f,
                                  999.9995f, -999.9995f, 123456.789f, 1e-8f, -1e-8f, 3e7f, -3e7f};
    uint32_t graine = 12345;
    for (int i = 0; i < 20000; ++i) {
        graine = graine * 1664525u + 1013904223u;
        const float v = float(int32_t(graine)) / float(1 << (graine % 24));
        valeurs.push_back(v);
        valeurs.push_back(std::nextafter(std::round(v * 1000) / 1000 + 0.0005f, 0.0f));
    }
    for (const QLocale* l : {&kPoint, &kVirgule})
        for (float v : valeurs)
            ASSERT_EQ(Module_Arbres::TextePoint(v, -v, *l),
                      Nombres::Format(v, "0.000", *l) + " | " + Nombres::Format(-v, "0.000", *l))
                << v;
}

TEST(Arbres, NoDrawingGivesNoNode) {
    kutest::Dessin({});
    EXPECT_TRUE(Module_Arbres::ArbreInitial(kPoint).groupes.empty());
    EXPECT_TRUE(Module_Arbres::ArbreDecale(kPoint).groupes.empty());
}

TEST(Arbres, OffsetTreeNumbersCodesRecordsAndPoints) {
    kutest::Dessin({{0, 0, " A"}, {1, 0, " A"}, {0, 0, " B"}, {1, 0, " B"}, {0, 0, " C"}, {1, 0, " C"},
                    {0, 0, " D"}, {1, 0, " D"}});
    kutest::Attributs();
    TableSequences[1].Fraiser = 0;      // " B" is not machined
    TableSequences[2].Profondeur = -2.5;
    TraceDecale = {Chemin(" A", 2), Chemin(" B", 2), Chemin(" C", 3), Chemin(" C", 4, "DEDD"), Chemin(" D", 0)};
    const auto chemins = Noeuds(Module_Arbres::ArbreDecale(kPoint));
    ASSERT_EQ(chemins.size(), 3u);
    EXPECT_EQ(chemins[0].cle, QStringLiteral("Seq A-1"));
    EXPECT_EQ(chemins[0].texte, QStringLiteral("1-1:2 points PF:0"));
    // " B" has no node but keeps its ordinal: " C" is the third code met.
    EXPECT_EQ(chemins[1].cle, QStringLiteral("Seq C-1"));
    EXPECT_EQ(chemins[2].cle, QStringLiteral("Seq C-2"));
    EXPECT_TRUE(chemins[1].texte.startsWith(QStringLiteral("3-1:3 points PF:-2.5")));
    EXPECT_TRUE(chemins[2].texte.startsWith(QStringLiteral("3-2:")));
    // Point keys count every point node of the tree; tags give record / point.
    EXPECT_EQ(chemins[0].enfants[1].cle, QStringLiteral(" A-12"));
    EXPECT_EQ(chemins[1].enfants[0].cle, QStringLiteral(" C-13"));
    EXPECT_EQ(chemins[2].enfants[3].cle, QStringLiteral(" C-29"));
    EXPECT_EQ(chemins[2].enfants[3].tag, QVariant(QStringLiteral("3/3")));
    EXPECT_EQ(chemins[2].enfants[3].texte, QStringLiteral("3.000 | 6.000"));
    // The first two points are never blue; then a point or its predecessor not "PD" is.
    const auto& c = chemins[2].enfants;
    EXPECT_EQ(c[1].couleur, CouleurDecalage);  // "PE", but the second point
    EXPECT_EQ(c[2].couleur, Module_Arbres::COULEUR_POINT_SPECIAL);  // after a "PE"
    EXPECT_EQ(c[3].couleur, CouleurDecalage);
}

TEST(Arbres, NodeTextsAndLabelsReadBack) {
    const struct {
        const char* texte;
        const QLocale* locale;
        bool ok;
        float x, y;
    } cas[] = {
        {"12.5 |  -3", &kVirgule, true, 12.5f, -3.0f},  // "." read as the locale's separator
        {"12,5|-3", &kVirgule, true, 12.5f, -3.0f},
        {"1 2 . 5 | 3", &kPoint, true, 12.5f, 3.0f},   // every blank removed
        {"12,5", &kVirgule, false, 0, 0},              // one part
        {"a | 3", &kVirgule, false, 0, 0},
        {"1 | 2 | 3", &kPoint, false, 0, 0},
        {" | 3", &kPoint, false, 0, 0},
        {"1e60 | 3", &kPoint, false, 0, 0},            // not a single-precision number
    };
    for (const auto& c : cas) {
        float x = 0, y = 0;
        EXPECT_EQ(Module_Arbres::LireEtiquette(QString::fromUtf8(c.texte), *c.locale, x, y), c.ok) << c.texte;
        if (c.ok) {
            EXPECT_EQ(x, c.x) << c.texte;
            EXPECT_EQ(y, c.y) << c.texte;
        }
    }
    float x = 0, y = 0;
    ASSERT_TRUE(Module_Arbres::LireTextePoint(QStringLiteral("-1,250 | 3,000"), QStringLiteral(" | "), kVirgule, x, y));
    EXPECT_EQ(x, -1.25f);
    EXPECT_EQ(Module_Arbres::CoordonneeSelection(0.0f), 1e-7f);
    EXPECT_EQ(Module_Arbres::CoordonneeSelection(-2.0f), -2.0f);
}

TEST(Arbres, PathKeyGivesItsCode) {
    EXPECT_EQ(Module_Arbres::CodeDeCleChemin(QStringLiteral("Seq A-1")), Code2(" A"));
    EXPECT_EQ(Module_Arbres::CodeDeCleChemin(QStringLiteral("SeqAz-12")), Code2("Az"));
    // A code that holds a "-" is read whole.
    EXPECT_EQ(Module_Arbres::CodeDeCleChemin(QStringLiteral("SeqA--2")), Code2("A-"));
}

}  // namespace
