// Text outlines, and the acceleration check.
#include <QFontDatabase>
#include <QStringList>
#include <gtest/gtest.h>

#include "LectureCommun.h"

namespace {

const QString POLICE = QStringLiteral("DejaVu Sans");

// The extents are taken only when Texte returns a count above zero; after an error code they say
// nothing about a text, so the tests assert n > 0 before they measure.
Lu texte(const QString& t, float espacement = 1.0f, int32_t style = 0, const QString& police = POLICE) {
    Lu l;
    l.p.resize(1);
    l.n = Mekadra::Texte(l.p, t, police, espacement, style);
    if (l.n > 0) {
        l.runs = runsDe(l.p);
        // Seeded from the first point, not from zero, so an outline that stays clear of the origin
        // keeps its true extents.
        l.xmin = l.xmax = l.p[0].X;
        l.ymin = l.ymax = l.p[0].Y;
        for (const auto& q : l.p) {
            l.xmin = std::min(l.xmin, q.X), l.xmax = std::max(l.xmax, q.X);
            l.ymin = std::min(l.ymin, q.Y), l.ymax = std::max(l.ymax, q.Y);
        }
    }
    return l;
}

class Texte : public ::testing::Test {
protected:
    void SetUp() override {
        // The limits below fit the shapes of this font; with a substitute they could fail for no
        // fault of the code, so the tests are skipped.
        if (!QFontDatabase::families().contains(POLICE)) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
};

TEST_F(Texte, EveryOutlineIsAClosedRunHolesIncluded) {
    Lu l = texte(QStringLiteral("Ao"));
    ASSERT_GT(l.n, 0);
    ASSERT_EQ(size_t(l.n), l.p.size());
    // A: outline and the triangle inside; o: two rings.
    ASSERT_EQ(l.runs.size(), 4u);
    for (size_t r = 0; r < l.runs.size(); ++r) EXPECT_TRUE(l.ferme(r)) << r;
    EXPECT_EQ(l.premier(0).CodeSequence.str(), QStringLiteral(" A"));
    EXPECT_EQ(l.premier(3).CodeSequence.str(), QStringLiteral(" D"));
    // Upright, on the baseline, capitals about 73 % of the em of 100 mm.
    EXPECT_NEAR(l.ymin, 0, 2);
    EXPECT_GT(l.ymax, 60);
    EXPECT_LT(l.ymax, 80);
}

TEST_F(Texte, SpacingItalicAndBoldChangeTheOutlines) {
    Lu normal = texte(QStringLiteral("ll"));
    Lu large = texte(QStringLiteral("ll"), 2.0f);
    Lu serre = texte(QStringLiteral("ll"), 0.5f);
    ASSERT_GT(normal.n, 0);
    ASSERT_GT(large.n, 0);
    ASSERT_GT(serre.n, 0);
    // The margins are in mm and wide enough that a spacing factor which is ignored, or applied the
    // wrong way round, fails.
    EXPECT_GT(large.xmax - large.xmin, normal.xmax - normal.xmin + 30);
    EXPECT_LT(serre.xmax - serre.xmin, normal.xmax - normal.xmin - 10);

    // A lone "l" is a plain stem, so its width shows weight and slant directly: style 2 is bold, 0
    // upright, 1 italic.
    Lu gras = texte(QStringLiteral("l"), 1.0f, 2);
    Lu droit = texte(QStringLiteral("l"), 1.0f, 0);
    Lu italique = texte(QStringLiteral("l"), 1.0f, 1);
    ASSERT_GT(gras.n, 0);
    ASSERT_GT(italique.n, 0);
    EXPECT_GT(gras.xmax - gras.xmin, (droit.xmax - droit.xmin) * 1.2);
    // The slant moves the top of the stem to the right.
    EXPECT_GT(italique.xmax - italique.xmin, (droit.xmax - droit.xmin) * 1.5);
}

TEST_F(Texte, NoFontOrNoOutlineIsAnError) {
    for (const auto& [t, police, code] : std::vector<std::tuple<QString, QString, int32_t>>{
             {QStringLiteral("A"), QStringLiteral("No Such Font 12345"), Mekadra::ERR_POLICE},
             {QStringLiteral("A"), QString(), Mekadra::ERR_POLICE},
             {QStringLiteral("   "), POLICE, Mekadra::ERR_TEXTE_VIDE},
             {QString(), POLICE, Mekadra::ERR_TEXTE_VIDE},
         }) {
        std::vector<PointTrace> p(1);
        // A marker: after an error the caller's single point must still be there with X = 3,
        // neither resized nor overwritten.
        p[0].X = 3;
        EXPECT_EQ(Mekadra::Texte(p, t, police, 1.0f, 0), code) << police.toStdString();
        EXPECT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].X, 3);
    }
}

Deplacement mouvement(float x, float y, float z, float v) {
    Deplacement d;
    d.X = x, d.Y = y, d.Z = z, d.Vitesse = v;
    return d;
}

TEST(EssaiAccel, CountsMovesFasterThanAnAxisAllows) {
    // The second move covers 30 and 40 mm, 50 mm in all, at 10 mm/s, so X gets 30 / 50 * 10 = 6
    // and Y gets 8. The last two run along one axis each, which therefore takes the full speed.
    std::vector<Deplacement> t = {mouvement(0, 0, 0, 0), mouvement(30, 40, 0, 10),  // 6 and 8 mm/s
                                  mouvement(30, 40, -5, 3), mouvement(130, 40, -5, 20)};
    // The limits that count are 10, 10 and 5. Against the 5, 5, 2 before them, the 6 mm/s and 3
    // mm/s moves would be counted as well.
    EXPECT_EQ(Mekadra::EssaiAccel(t, 5, 5, 2, 10, 10, 5, 1024, 1), 1);  // only the last, 20 mm/s in X
    EXPECT_EQ(Mekadra::EssaiAccel(t, 5, 5, 2, 10, 10, 2, 1024, 1), 2);  // the plunge at 3 mm/s too
    EXPECT_EQ(Mekadra::EssaiAccel({}, 5, 5, 2, 10, 10, 5, 1024, 1), 0);
    // A zero axis limit is refused as a bad argument; it does not make every move on that axis
    // count as too fast.
    EXPECT_EQ(Mekadra::EssaiAccel(t, 5, 5, 2, 0, 10, 5, 1024, 1), Mekadra::ERR_ARGUMENTS);
}

}  // namespace
