// DAT and DXF written by the library: read back unchanged by our reader, and
// the DXF read by another DXF parser (dxflib).
#include <QFile>
#include <QTemporaryDir>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <gtest/gtest.h>

#include <fstream>

#include "LectureCommun.h"

namespace {

// Gives eleven points in three runs (5 + 4 + 2). Every point is CODE_PD, so only the change of
// sequence code tells where one run ends and the next begins.
std::vector<PointTrace> dessin() {
    std::vector<PointTrace> p;
    auto ajoute = [&](float x, float y, const char* code) {
        PointTrace t;
        t.X = x;
        t.Y = y;
        t.CodePoint = CODE_PD;
        t.CodeSequence = Code2(code);
        p.push_back(t);
    };
    // A closed square, an open path with awkward numbers and a repeated
    // point, a drill hole.
    ajoute(0, 0, " A"), ajoute(10, 0, " A"), ajoute(10, 10, " A"), ajoute(0, 10, " A"), ajoute(0, 0, " A");
    // 1e-7 and -123456.79 need an exponent or many digits as text; the equal pair in the middle
    // shows whether a writer or reader drops repeats.
    ajoute(0.1f, -123456.79f, " B"), ajoute(3.4e6f, 1e-7f, " B"), ajoute(3.4e6f, 1e-7f, " B"),
        ajoute(-0.333333f, 2.5f, " B");
    // A hole is a run of two equal points, the form in which the drill reader returns one too.
    ajoute(7.25f, 8.5f, " C"), ajoute(7.25f, 8.5f, " C");
    return p;
}

TEST(Ecriture, DatReadsBackUnchangedUnderANonLatinPath) {
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("Профиль ü 図.dat"));
    const auto p = dessin();
    // Header padded with spaces as the export dialog passes it; a character
    // outside Windows-1252 becomes '?'.
    const QString entete = QStringLiteral("aile.dat - X=10,00 – € 図") + QString(30, QLatin1Char(' '));
    // The path carries a trailing NUL, as callers hand it over; the result is the number of
    // points, here 11.
    ASSERT_EQ(Mekadra::EcrireFichier(p, chemin + QChar(0), entete), int32_t(p.size()));

    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    // In Windows-1252 the dash is 0x96 and the euro sign 0x80. CR LF right after the '?' shows
    // that the 30 padding spaces were cut.
    EXPECT_TRUE(octets.startsWith("aile.dat - X=10,00 \x96 \x80 ?\r\n"));
    EXPECT_FALSE(octets.contains("\n\n"));

    Lu l = lireChemin(chemin);
    ASSERT_EQ(l.n, int32_t(p.size()));
    for (size_t i = 0; i < p.size(); ++i) {
        // Compared exactly, without a tolerance: the text must hold enough digits to give back the
        // same float.
        EXPECT_EQ(l.p[i].X, p[i].X) << i;
        EXPECT_EQ(l.p[i].Y, p[i].Y) << i;
        // The codes agree because the reader numbers runs in order from " A", and dessin() uses
        // the first three in that order.
        EXPECT_EQ(l.p[i].CodeSequence, p[i].CodeSequence) << i;
    }
}

TEST(Ecriture, DxfReadsBackWithClosedFlagsAndUnits) {
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("Zeichnung ß.DXF"));
    const auto p = dessin();
    ASSERT_GT(Mekadra::EcrireFichier(p, chemin, QStringLiteral("essai")), 0);
    Lu l = lireChemin(chemin);
    ASSERT_EQ(l.runs.size(), 3u);
    EXPECT_TRUE(l.ferme(0));
    EXPECT_EQ(l.runs[0].n, 5u);
    EXPECT_FALSE(l.ferme(1));
    // The repeated point is one vertex too many for a CAD program's polyline.
    EXPECT_EQ(l.runs[1].n, 3u);
    EXPECT_EQ(l.dernier(1).X, -0.333333f);
    // Index 1 is the point kept from the equal pair, so the last point follows at index 2.
    EXPECT_EQ(l.p[l.runs[1].debut + 1].X, 3.4e6f);
    EXPECT_EQ(l.runs[2].n, 2u);
    EXPECT_EQ(l.premier(2).X, 7.25f);
}

struct Compteur : DL_CreationAdapter {
    int polylignes = 0, sommets = 0, points = 0, fermees = 0;
    // Starts below any coordinate drawn here, so the first vertex replaces it.
    double xmax = -1e300;
    void addPolyline(const DL_PolylineData& d) override {
        ++polylignes;
        // Bit 1 of a DXF polyline's flags means closed.
        if (d.flags & 1) ++fermees;
    }
    void addVertex(const DL_VertexData& v) override {
        ++sommets;
        xmax = std::max(xmax, v.x);
    }
    void addPoint(const DL_PointData&) override { ++points; }
};

TEST(Ecriture, DxfOpensInAnotherParser) {
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("autre.dxf"));
    ASSERT_GT(Mekadra::EcrireFichier(dessin(), chemin, QStringLiteral("essai")), 0);
    Compteur c;
    DL_Dxf dxf;
    ASSERT_TRUE(dxf.in(QFile::encodeName(chemin).toStdString(), &c));
    EXPECT_EQ(c.polylignes, 2);
    EXPECT_EQ(c.fermees, 1);
    // The two paths have 5 + 4 = 9 points but come back as 8 vertices; the hole adds none, as it
    // arrives through addPoint.
    EXPECT_EQ(c.sommets, 4 + 4);
    EXPECT_EQ(c.points, 1);
    EXPECT_NEAR(c.xmax, 3.4e6, 1);
}

TEST(Ecriture, UnknownTypeAndUnwritablePath) {
    QTemporaryDir dir;
    // The folder exists and the points are valid, so only the extension can cause this error.
    EXPECT_EQ(Mekadra::EcrireFichier(dessin(), dir.filePath(QStringLiteral("a.svg")), QString()),
              Mekadra::ERR_TYPE_INCONNU);
    EXPECT_EQ(Mekadra::EcrireFichier(dessin(), dir.filePath(QStringLiteral("absent/a.dat")), QString()),
              Mekadra::ERR_ECRITURE);
}

}  // namespace
