// EPS drawings: procedures, relative moves, transformations, painting once,
// clipping.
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
    // in ASCII85 and Flate after the image operator, each painted through a
    // clip a point larger than its frame.
    Lu l = lire("cairo_images.eps");
    ASSERT_EQ(l.n, 19);
    ASSERT_EQ(l.runs.size(), 4u);
    float x0, x1, y0, y1;
    EXPECT_TRUE(l.ferme(0));
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 36 * MM, 1e-4);
    EXPECT_NEAR(x1 - x0, 72 * MM, 1e-4);
    EXPECT_NEAR(y1 - y0, 72 * MM, 1e-4);
    EXPECT_NEAR(y0, 92 * MM, 1e-4);
    // What shows of each bitmap: its frame of 48 by 32 points.
    for (size_t r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(l.ferme(r));
        l.bornes(r, x0, x1, y0, y1);
        EXPECT_NEAR(x0, (r == 1 ? 130 : 200) * MM, 1e-4);
        EXPECT_NEAR(x1 - x0, 48 * MM, 1e-4);
        EXPECT_NEAR(y0, 128 * MM, 1e-4);
        EXPECT_NEAR(y1 - y0, 32 * MM, 1e-4);
    }
    // The triangle filled after the images.
    EXPECT_TRUE(l.ferme(3));
    l.bornes(3, x0, x1, y0, y1);
    EXPECT_NEAR(x1 - x0, 72 * MM, 1e-4);
    EXPECT_NEAR(y0, 20 * MM, 1e-4);
    EXPECT_NEAR(y1, 70 * MM, 1e-4);
}

// An image whose three colours each come from a procedure of their own:
// each source's data is skipped in turn, and the path after them is read.
TEST(LectureEps, AnImageOfSeparateSourcesSkipsEachOnesData) {
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("sources.eps"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 300 200\n/picstr 2 string def\n"
            "gsave 200 120 translate 2 2 8 [2 0 0 2 0 0]\n"
            "{currentfile picstr readhexstring pop} {currentfile picstr readhexstring pop}\n"
            "{currentfile picstr readhexstring pop} true 3 colorimage\n"
            "ff00\n00ff\n7f80\n807f\n0000\nffff\ngrestore\n"
            "newpath 36 36 moveto 108 36 lineto 108 108 lineto closepath stroke\nshowpage\n%%EOF\n");
    f.close();
    Lu l = lireChemin(chemin);
    ASSERT_GT(l.n, 0);
    ASSERT_EQ(l.runs.size(), 1u);  // the triangle: an image unclipped draws nothing
    EXPECT_TRUE(l.ferme(0));
    float x0, x1, y0, y1;
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 36 * MM, 1e-4);
    EXPECT_NEAR(x1, 108 * MM, 1e-4);
    EXPECT_NEAR(y1, 108 * MM, 1e-4);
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

// An EPSF without its "%%EOF" is whole when it ends on an operator, with
// nothing left open; cut anywhere else, it is refused.
TEST(LectureEps, AnEpsfWithoutEofIsReadWhenItEndsAfterItsLastOperator) {
    const QByteArray entete = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n";
    const struct {
        QByteArray corps;
        int32_t attendu;
    } cas[] = {
        {"newpath 10 10 moveto 110 10 lineto stroke showpage\n", 2},
        {"newpath 10 10 moveto 110 10 lineto stroke showpage", 2},
        {"newpath 10 10 moveto 110 10 lineto stroke", 2},
        {"newpath 10 10 moveto 110 10 lineto stroke 10 20 moveto 50 20 lineto\n", Mekadra::ERR_TRONQUE},
        {"newpath 10 10 moveto 110 10 lineto stroke 10 20 moveto 50\n", Mekadra::ERR_TRONQUE},
        {"newpath 10 10 moveto 110 10 lineto stro", Mekadra::ERR_TRONQUE},
        {"/a [ 1 2 def newpath 10 10 moveto 110 10 lineto stroke\n", Mekadra::ERR_TRONQUE},
    };
    QTemporaryDir dir;
    for (const auto& c : cas) EXPECT_EQ(lireTexte(dir, "cas.eps", entete + c.corps).n, c.attendu) << c.corps.constData();
}

// A PostScript program written to a file and read.
Lu lireProgramme(const QByteArray& programme) {
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("programme.eps"));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("%!PS-Adobe-3.0\n" + programme + "\nshowpage\n");
    f.close();
    return lireChemin(chemin);
}

TEST(LectureEps, ClippingAsPostScriptDoesIt) {
    const struct {
        const char* quoi;
        const char* programme;
        size_t runs;
        double x0, x1, y0, y1;  // bounds of the whole drawing, points
    } cas[] = {
        {"grestore brings back the clip before gsave",
         "gsave 0 0 100 100 rectclip grestore 200 200 moveto 300 200 lineto 300 300 lineto closepath fill", 1, 200,
         300, 200, 300},
        {"a clip inside a clip keeps what lies in both", "0 0 100 100 rectclip 50 40 100 100 rectclip 0 0 200 200 rectfill",
         1, 50, 100, 40, 100},
        {"eoclip of a frame: the frame's two outlines",
         "0 0 moveto 100 0 lineto 100 100 lineto 0 100 lineto closepath 20 20 moveto 80 20 lineto 80 80 lineto "
         "20 80 lineto closepath eoclip newpath -10 -10 200 200 rectfill",
         2, 0, 100, 0, 100},
        {"initclip lets the whole page show again", "0 0 10 10 rectclip initclip 0 0 200 150 rectfill", 1, 0, 200, 0,
         150},
        {"a path wholly outside the clip does not come in",
         "0 0 10 10 rectclip 100 100 10 10 rectfill 2 2 5 5 rectfill", 1, 2, 7, 2, 7},
        {"a path wholly inside a clip that is no rectangle comes in as drawn",
         "50 50 40 0 360 arc clip newpath 40 40 moveto 60 40 lineto 50 60 lineto closepath stroke", 1, 40, 60, 40,
         60},
        {"the same points painted by rectfill then stroke come in once",
         "10 10 100 50 rectfill newpath 10 10 moveto 110 10 lineto 110 60 lineto 10 60 lineto closepath stroke", 1,
         10, 110, 10, 60},
        {"the same path through two clips: each half",
         "gsave 0 0 50 100 rectclip 10 10 80 80 rectfill grestore 50 0 50 100 rectclip 10 10 80 80 rectfill", 2, 10,
         90, 10, 90},
        {"clippath gives the clip's outline", "5 5 50 60 rectclip clippath stroke", 1, 5, 55, 5, 65},
        {"an unpainted path beyond 1000 km leaves the drawing as it is",
         "0 0 moveto 1e20 1e20 -1e20 1e20 0 0 curveto newpath 0 0 10 20 rectstroke", 1, 0, 10, 0, 20},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        Lu l = lireProgramme(c.programme);
        ASSERT_GT(l.n, 0);
        EXPECT_EQ(l.runs.size(), c.runs);
        EXPECT_NEAR(l.xmin, c.x0 * MM, 1e-3);
        EXPECT_NEAR(l.xmax, c.x1 * MM, 1e-3);
        EXPECT_NEAR(l.ymin, c.y0 * MM, 1e-3);
        EXPECT_NEAR(l.ymax, c.y1 * MM, 1e-3);
        for (size_t r = 0; r < l.runs.size(); ++r) EXPECT_TRUE(l.ferme(r));
    }
    // Painted, the path beyond 1000 km refuses the drawing, at once.
    EXPECT_EQ(lireProgramme("0 0 moveto 30 {1e20 1e20 -1e20 1e20 0 0 curveto} repeat stroke").n,
              Mekadra::ERR_HORS_LIMITES);
}

TEST(LectureEps, ShapesFilledThenStrokedByCairoComeInOnce) {
    // cairo gives the path once for the fill and again for the stroke.
    Lu l = lire("cairo_remplir_tracer.eps");
    ASSERT_EQ(l.runs.size(), 3u);
    EXPECT_EQ(l.n, 138);
    float x0, x1, y0, y1;
    // Page of 200 points, y downwards in cairo.
    const struct {
        double x0, x1, y0, y1;
    } attendu[] = {{20, 120, 120, 180}, {160, 240, 100, 180}, {40, 140, 20, 80}};
    for (size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(l.ferme(r));
        l.bornes(r, x0, x1, y0, y1);
        EXPECT_NEAR(x0, attendu[r].x0 * MM, 0.002);
        EXPECT_NEAR(x1, attendu[r].x1 * MM, 0.002);
        EXPECT_NEAR(y0, attendu[r].y0 * MM, 0.002);
        EXPECT_NEAR(y1, attendu[r].y1 * MM, 0.002);
    }
}

TEST(LectureEps, WhatShowsThroughTheClipComesIn) {
    Lu l = lire("cairo_decoupe.eps");
    ASSERT_GT(l.n, 0);
    ASSERT_EQ(l.runs.size(), 4u);
    float x0, x1, y0, y1;
    // Page of 400 points, y downwards in cairo.
    const double xDisque = 20 * MM + 40, yDisque = (400 - 20) * MM - 40;
    const struct {
        const char* quoi;
        bool ferme;
        double x0, x1, y0, y1;
        double rayon;  // every point this far from (cx, cy), mm
        double cx, cy;
    } attendu[] = {
        {"an 80 mm square through a 40 mm disc: the disc", true, xDisque - 20, xDisque + 20, yDisque - 20,
         yDisque + 20, 20, xDisque, yDisque},
        {"a rectangle filled with a gradient, only a clip in the file", true, 260 * MM, 380 * MM, 300 * MM,
         380 * MM, 0, 0, 0},
        {"a stroked triangle through a rectangle: its lower part", false, 260 * MM, 380 * MM, 100 * MM,
         140 * MM, 0, 0, 0},
        {"a bitmap through a disc of radius 30: the disc", true, 70 * MM, 130 * MM, 40 * MM, 100 * MM, 30 * MM,
         100 * MM, 70 * MM},
    };
    for (size_t r = 0; r < 4; ++r) {
        const auto& a = attendu[r];
        SCOPED_TRACE(a.quoi);
        EXPECT_EQ(l.ferme(r), a.ferme);
        l.bornes(r, x0, x1, y0, y1);
        EXPECT_NEAR(x0, a.x0, 0.002);
        EXPECT_NEAR(x1, a.x1, 0.002);
        EXPECT_NEAR(y0, a.y0, 0.002);
        EXPECT_NEAR(y1, a.y1, 0.002);
        if (a.rayon > 0) {
            for (size_t i = l.runs[r].debut; i < l.runs[r].debut + l.runs[r].n; ++i)
                EXPECT_NEAR(std::hypot(l.p[i].X - a.cx, l.p[i].Y - a.cy), a.rayon, 0.012);
        }
    }
    // The triangle's two sides cut where they leave the rectangle, and its
    // base, in one line.
    ASSERT_EQ(l.runs[2].n, 4u);
    EXPECT_NEAR(l.premier(2).X, 280 * MM, 0.002);
    EXPECT_NEAR(l.dernier(2).X, 360 * MM, 0.002);
}

}  // namespace
