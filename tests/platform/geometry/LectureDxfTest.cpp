// DXF drawings: bulges, blocks, units, chaining of separate entities, curves.
#include <QFile>
#include <algorithm>
#include <limits>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "LectureCommun.h"

namespace {

double distance(const PointTrace& p, double x, double y) { return std::hypot(p.X - x, p.Y - y); }

TEST(LectureDxf, BulgesBecomeArcsOnBothSides) {
    Lu l = lire("bulges.dxf");
    ASSERT_EQ(l.n, int32_t(l.p.size()));
    ASSERT_EQ(l.runs.size(), 2u);
    // The closed stadium: two half circles of radius 5 bulging outwards.
    EXPECT_TRUE(l.ferme(0));
    float x0, x1, y0, y1;
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_NEAR(x0, -5, 0.011);
    EXPECT_NEAR(x1, 15, 0.011);
    EXPECT_NEAR(y0, 0, 1e-6);
    EXPECT_NEAR(y1, 10, 1e-6);
    for (size_t i = l.runs[0].debut; i < l.runs[0].debut + l.runs[0].n; ++i) {
        const PointTrace& p = l.p[i];
        if (p.X > 10) { EXPECT_NEAR(distance(p, 10, 5), 5, 1e-4); }
        if (p.X < 0) { EXPECT_NEAR(distance(p, 0, 5), 5, 1e-4); }
    }
    // A negative bulge turns clockwise: from (20,0) over the top to (30,0).
    l.bornes(1, x0, x1, y0, y1);
    EXPECT_FALSE(l.ferme(1));
    EXPECT_NEAR(y1, 5, 0.011);
    EXPECT_NEAR(y0, 0, 1e-6);
    EXPECT_FLOAT_EQ(l.premier(1).X, 20);
    EXPECT_FLOAT_EQ(l.dernier(1).X, 30);
    // Chord error within the machine's tolerance and no finer than needed.
    EXPECT_LT(l.runs[1].n, 200u);
    EXPECT_GT(l.runs[1].n, 20u);
    EXPECT_NEAR(l.xmin, -5, 0.011);
    EXPECT_NEAR(l.xmax, 30, 1e-5);
    EXPECT_NEAR(l.ymax, 10, 1e-5);
}

TEST(LectureDxf, NestedScaledRotatedMirroredAndArrayedBlocks) {
    Lu l = lire("blocs.dxf");
    ASSERT_GT(l.n, 0);
    // 2 squares of the nested pair, 6 of the array, the arc, the circle; the
    // lines on a hidden layer and in paper space are left out.
    ASSERT_EQ(l.runs.size(), 10u);
    struct Attendu {
        float x0, x1, y0, y1;
    };
    const Attendu attendus[] = {
        {80, 100, 0, 20},     // the pair's first square, x10 and turned by 90 degrees
        {90, 100, 40, 50},    // its mirrored square
        {0, 1, 200, 201},     {10, 11, 200, 201}, {20, 21, 200, 201},
        {0, 1, 220, 221},     {10, 11, 220, 221}, {20, 21, 220, 221},
        {295, 300, 0, 5},     // quarter arc mirrored in X
        {395, 405, -5, 5},    // circle whose extrusion points down: X mirrored
    };
    for (size_t r = 0; r < 10; ++r) {
        float x0, x1, y0, y1;
        l.bornes(r, x0, x1, y0, y1);
        // Curves meet their extremes within the chord tolerance.
        EXPECT_NEAR(x0, attendus[r].x0, 0.011) << "run " << r;
        EXPECT_NEAR(x1, attendus[r].x1, 0.011) << "run " << r;
        EXPECT_NEAR(y0, attendus[r].y0, 0.011) << "run " << r;
        EXPECT_NEAR(y1, attendus[r].y1, 0.011) << "run " << r;
        if (r != 8) { EXPECT_TRUE(l.ferme(r)) << "run " << r; }
    }
    EXPECT_FALSE(l.ferme(8));
    for (size_t i = l.runs[8].debut; i < l.runs[8].debut + l.runs[8].n; ++i)
        EXPECT_NEAR(distance(l.p[i], 300, 0), 5, 1e-4);
    EXPECT_NEAR(l.xmin, 0, 1e-4);
    EXPECT_NEAR(l.xmax, 405, 0.011);
    EXPECT_NEAR(l.ymax, 221, 1e-4);
}

// Blocks inserting one another ten at a time, down to a line (a hundred
// million copies) or to a spline of 2,000 control points (ten thousand):
// refused for the work the copies ask, not read for minutes.
TEST(LectureDxf, NestedInsertsAskingTooMuchWorkAreRefused) {
    for (const char* nom : {"hostiles/laughs.dxf", "hostiles/spline_leaf5.dxf"})
        EXPECT_EQ(lire(QString::fromLatin1(nom)).n, Mekadra::ERR_TROP_COMPLEXE) << nom;
}

TEST(LectureDxf, InchLinesChainIntoOneClosedContour) {
    Lu l = lire("pouces.dxf");
    ASSERT_GT(l.n, 0);
    ASSERT_EQ(l.runs.size(), 2u);
    // Four lines, two drawn backwards, give one closed square of 25.4 mm.
    EXPECT_EQ(l.runs[0].n, 5u);
    EXPECT_TRUE(l.ferme(0));
    float x0, x1, y0, y1;
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_FLOAT_EQ(x1 - x0, 25.4f);
    EXPECT_FLOAT_EQ(y1 - y0, 25.4f);
    // The arc and the line that touches its start: one open contour.
    EXPECT_FALSE(l.ferme(1));
    EXPECT_NEAR(l.premier(1).X, 127, 1e-4);
    EXPECT_NEAR(l.dernier(1).X, 50.8, 1e-4);
    l.bornes(1, x0, x1, y0, y1);
    EXPECT_NEAR(y1, 25.4, 0.011);
    // Every point of a contour carries its own code, the points "PD".
    EXPECT_EQ(l.premier(0).CodeSequence.str(), QStringLiteral(" A"));
    EXPECT_EQ(l.premier(1).CodeSequence.str(), QStringLiteral(" B"));
    EXPECT_EQ(l.p[3].CodePoint.str(), QStringLiteral("PD"));
}

TEST(LectureDxf, HeaderClosedEarlyWithItsVariablesOutsideAnySection) {
    // Written by an older DXF library: ENDSEC right after $HANDSEED, the
    // other variables (inch units among them) and a second ENDSEC after it.
    Lu l = lire("entete_ferme_tot.dxf");
    ASSERT_GT(l.n, 0);
    ASSERT_EQ(l.runs.size(), 2u);
    EXPECT_TRUE(l.ferme(0));
    EXPECT_EQ(l.runs[0].n, 5u);
    float x0, x1, y0, y1;
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_FLOAT_EQ(x1 - x0, 50.8f);
    EXPECT_FLOAT_EQ(y1 - y0, 25.4f);
    EXPECT_FLOAT_EQ(l.premier(1).X, 76.2f);
    EXPECT_FLOAT_EQ(l.dernier(1).X, 101.6f);
    EXPECT_FLOAT_EQ(l.dernier(1).Y, 12.7f);
    EXPECT_FLOAT_EQ(l.xmax, 101.6f);

    // Groups that never meet a section are no drawing.
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("groupes.dxf"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("  9\n$INSUNITS\n 70\n4\n  0\nLINE\n 10\n0\n");
    f.close();
    EXPECT_EQ(lireChemin(chemin).n, Mekadra::ERR_CORROMPU);
}

TEST(LectureDxf, LinesEndingWithCrAloneOrLf) {
    QFile f(fixture(QStringLiteral("pouces.dxf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray crlf = f.readAll();
    QTemporaryDir dir;
    for (const char* fin : {"\r", "\n"}) {
        QByteArray t = crlf;
        t.replace("\r\n", fin);
        const QString c = dir.filePath(QStringLiteral("fin.dxf"));
        QFile g(c);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(t);
        g.close();
        Lu l = lireChemin(c);
        EXPECT_EQ(l.runs.size(), 2u);
        EXPECT_TRUE(l.runs.size() == 2 && l.ferme(0));
    }
}

// Three splines given by fit points only, written by ezdxf, against the
// curve CAD programs draw through them (ezdxf's fit_points_to_cad_cv, finely
// sampled, written by the script next to the fixture): four points far from
// a smooth shape, end tangents given by the file, a smooth 100 mm shape.
TEST(LectureDxf, FitPointSplinesFollowTheCurveCadProgramsDraw) {
    Lu l = lire("splines_points_de_passage.dxf");
    ASSERT_GT(l.n, 0);
    ASSERT_EQ(l.runs.size(), 3u);
    QFile f(fixture("splines_points_de_passage.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<std::vector<PtLu>> cad(3);
    for (const QByteArray& ligne : f.readAll().split('\n')) {
        const QList<QByteArray> c = ligne.simplified().split(' ');
        if (c.size() != 3 || c[0].startsWith('#')) continue;
        cad.at(size_t(c[0].toInt())).push_back({c[1].toDouble(), c[2].toDouble()});
    }
    const struct {
        float xmin, xmax, ymin, ymax;
    } bornes[3] = {{-0.724f, 106.229f, 0, 31.949f}, {0, 90, -110.046f, -79.229f}, {0, 100, -200, -170}};
    for (size_t r = 0; r < 3; ++r) {
        ASSERT_GT(cad[r].size(), 100u) << r;
        std::vector<PtLu> nous;
        for (size_t i = l.runs[r].debut; i < l.runs[r].debut + l.runs[r].n; ++i) nous.push_back({l.p[i].X, l.p[i].Y});
        // Our points lie on their curve; their curve is within the chord
        // tolerance of our segments.
        double pire = 0;
        for (PtLu p : nous) pire = std::max(pire, versPolyligne(p, cad[r]));
        EXPECT_LT(pire, 0.002) << r;
        pire = 0;
        for (PtLu p : cad[r]) pire = std::max(pire, versPolyligne(p, nous));
        EXPECT_LT(pire, 0.011) << r;
        float x0, x1, y0, y1;
        l.bornes(r, x0, x1, y0, y1);
        EXPECT_NEAR(x0, bornes[r].xmin, 0.011) << r;
        EXPECT_NEAR(x1, bornes[r].xmax, 0.011) << r;
        EXPECT_NEAR(y0, bornes[r].ymin, 0.011) << r;
        EXPECT_NEAR(y1, bornes[r].ymax, 0.011) << r;
    }
}

TEST(LectureDxf, SplinesEllipseAndPoint) {
    Lu l = lire("courbes.dxf");
    ASSERT_GT(l.n, 0);
    ASSERT_EQ(l.runs.size(), 4u);
    // Clamped cubic = Bézier (0,0) (0,10) (10,10) (10,0): top at (5, 7.5).
    float x0, x1, y0, y1;
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_NEAR(y1, 7.5, 0.011);
    EXPECT_FLOAT_EQ(l.premier(0).X, 0);
    EXPECT_FLOAT_EQ(l.dernier(0).X, 10);
    // Through its fit points.
    EXPECT_FLOAT_EQ(l.premier(1).X, 20);
    EXPECT_FLOAT_EQ(l.dernier(1).X, 30);
    bool passe = false;
    for (size_t i = l.runs[1].debut; i < l.runs[1].debut + l.runs[1].n; ++i)
        passe = passe || distance(l.p[i], 25, 5) < 1e-4;
    EXPECT_TRUE(passe);
    // Full ellipse, closed.
    EXPECT_TRUE(l.ferme(2));
    l.bornes(2, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 40, 0.011);
    EXPECT_NEAR(x1, 60, 1e-4);
    EXPECT_NEAR(y0, -5, 0.011);
    EXPECT_NEAR(y1, 5, 0.011);
    // A point: a run of two identical points.
    ASSERT_EQ(l.runs[3].n, 2u);
    EXPECT_FLOAT_EQ(l.premier(3).X, 70);
    EXPECT_FLOAT_EQ(l.dernier(3).Y, 7);
}

}  // namespace
