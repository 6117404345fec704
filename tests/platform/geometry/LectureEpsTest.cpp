// EPS drawings: procedures, relative moves, transformations, painting once.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "LectureCommun.h"

namespace {

constexpr double MM = 25.4 / 72;

TEST(LectureEps, ProceduresRelativeMovesAndTransformations) {
    Lu l = lire("relatif.eps");
    ASSERT_GT(l.n, 0);
    ASSERT_EQ(l.runs.size(), 8u);
    float x0, x1, y0, y1;
    // A square built by a procedure of relative moves, in a translated frame.
    EXPECT_TRUE(l.ferme(0));
    EXPECT_EQ(l.runs[0].n, 5u);
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 72 * MM, 1e-4);
    EXPECT_NEAR(x1, 144 * MM, 1e-4);
    EXPECT_NEAR(y1, 144 * MM, 1e-4);
    // Filled, then stroked after grestore: one contour.
    EXPECT_TRUE(l.ferme(1));
    EXPECT_EQ(l.runs[1].n, 4u);
    EXPECT_NEAR(l.premier(1).X, 272 * MM, 1e-4);
    // Full arc, radius 36 pt round (72, 272).
    EXPECT_TRUE(l.ferme(2));
    for (size_t i = l.runs[2].debut; i < l.runs[2].debut + l.runs[2].n; ++i)
        EXPECT_NEAR(std::hypot(l.p[i].X - 72 * MM, l.p[i].Y - 272 * MM), 36 * MM, 1e-4);
    // Turned by 90 degrees: the relative moves follow the turn.
    ASSERT_EQ(l.runs[3].n, 3u);
    const double tourne[3][2] = {{72, 22}, {72, 32}, {52, 32}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(l.p[l.runs[3].debut + i].X, tourne[i][0] * MM, 1e-4);
        EXPECT_NEAR(l.p[l.runs[3].debut + i].Y, tourne[i][1] * MM, 1e-4);
    }
    // A curve under a non-uniform scale, flattened within 0.01 mm.
    EXPECT_FALSE(l.ferme(4));
    l.bornes(4, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 172 * MM, 1e-4);
    EXPECT_NEAR(x1, 192 * MM, 1e-4);
    EXPECT_NEAR(y1, 179.5 * MM, 0.011);
    // A loop of three squares; the branch not taken draws nothing; text none.
    for (size_t r = 5; r < 8; ++r) {
        l.bornes(r, x0, x1, y0, y1);
        EXPECT_NEAR(x0, (72 + 30 * (r - 5)) * MM, 1e-4);
        EXPECT_NEAR(y0, 372 * MM, 1e-4);
    }
    EXPECT_LT(l.xmax, 200);
}

TEST(LectureEps, ShortOperatorsWithoutProlog) {
    Lu l = lire("illustrator.eps");
    ASSERT_GT(l.n, 0);
    // The clipping rectangle is not drawn; the shape is closed by "f".
    ASSERT_EQ(l.runs.size(), 1u);
    EXPECT_TRUE(l.ferme(0));
    float x0, x1, y0, y1;
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 10 * MM, 1e-4);
    EXPECT_NEAR(x1, 60 * MM, 1e-4);
    EXPECT_GT(y1, 40 * MM);
    EXPECT_LT(y1, 60 * MM);
}

TEST(LectureEps, BitmapsFromCairoAreSkippedAndEveryPathRead) {
    // Exported through cairo: an RGB image and one with a mask, their data
    // in ASCII85 and Flate after the image operator.
    Lu l = lire("cairo_images.eps");
    ASSERT_EQ(l.n, 9);
    ASSERT_EQ(l.runs.size(), 2u);
    float x0, x1, y0, y1;
    EXPECT_TRUE(l.ferme(0));
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 36 * MM, 1e-4);
    EXPECT_NEAR(x1 - x0, 72 * MM, 1e-4);
    EXPECT_NEAR(y1 - y0, 72 * MM, 1e-4);
    EXPECT_NEAR(y0, 92 * MM, 1e-4);
    // The triangle filled after the images.
    EXPECT_TRUE(l.ferme(1));
    l.bornes(1, x0, x1, y0, y1);
    EXPECT_NEAR(x1 - x0, 72 * MM, 1e-4);
    EXPECT_NEAR(y0, 20 * MM, 1e-4);
    EXPECT_NEAR(y1, 70 * MM, 1e-4);
}

TEST(LectureEps, ImageDataInEveryEncodingIsSkipped) {
    // Data straight on currentfile in ASCIIHex, RunLength, Flate, raw bytes,
    // hexadecimal lines read by a procedure and a DSC binary block, each
    // holding what would stop a PostScript scanner.
    Lu l = lire("images_filtres.eps");
    ASSERT_EQ(l.n, 11);
    ASSERT_EQ(l.runs.size(), 3u);
    float x0, x1, y0, y1;
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_TRUE(l.ferme(0));
    EXPECT_NEAR(x0, 36 * MM, 1e-4);
    EXPECT_NEAR(y1, 108 * MM, 1e-4);
    EXPECT_EQ(l.runs[1].n, 2u);
    EXPECT_NEAR(l.premier(1).Y, 150 * MM, 1e-4);
    EXPECT_TRUE(l.ferme(2));
    EXPECT_NEAR(l.ymax, 190 * MM, 1e-4);

    // Data cut short is a file cut short; damaged compressed data that hides
    // where the PostScript goes on is refused.
    QFile f(fixture(QStringLiteral("images_filtres.eps")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray t = f.readAll();
    const qsizetype flate = t.indexOf("/FlateDecode filter >> image\n") + 29;
    QByteArray coupe = t.left(t.indexOf("00 ff 7f 80") + 6);
    QByteArray abime = t;
    abime[flate + 4] = char(abime[flate + 4] ^ 0x55);
    abime[flate + 5] = char(abime[flate + 5] ^ 0x55);
    QTemporaryDir dir;
    const struct {
        const QByteArray& texte;
        int32_t attendu;
    } cas[] = {{coupe, Mekadra::ERR_TRONQUE}, {abime, Mekadra::ERR_CORROMPU}};
    for (const auto& c : cas) {
        const QString chemin = dir.filePath(QStringLiteral("cas.eps"));
        QFile g(chemin);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(c.texte);
        g.close();
        EXPECT_EQ(lireChemin(chemin).n, c.attendu);
    }
}

}  // namespace
