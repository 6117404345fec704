// Plotter, drill and point files; the errors of every reader.
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "LectureCommun.h"
#include "core/MessageErreur.h"

namespace {

TEST(LectureHpgl, AbsoluteRelativeArcsAndCircles) {
    Lu l = lire("absolu_relatif.plt");
    ASSERT_GT(l.n, 0);
    ASSERT_EQ(l.runs.size(), 5u);
    // 400 plotter units are 10 mm.
    EXPECT_EQ(l.runs[0].n, 5u);
    EXPECT_TRUE(l.ferme(0));
    float x0, x1, y0, y1;
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_FLOAT_EQ(x1, 10);
    EXPECT_FLOAT_EQ(y1, 10);
    // The same square drawn with relative moves from (20, 0).
    EXPECT_TRUE(l.ferme(1));
    l.bornes(1, x0, x1, y0, y1);
    EXPECT_FLOAT_EQ(x0, 20);
    EXPECT_FLOAT_EQ(x1, 30);
    EXPECT_FLOAT_EQ(y1, 10);
    // Counter-clockwise half circle of radius 5 round (40, 0), from (40, 5).
    EXPECT_FALSE(l.ferme(2));
    EXPECT_FLOAT_EQ(l.premier(2).Y, 5);
    EXPECT_NEAR(l.dernier(2).Y, -5, 1e-5);
    l.bornes(2, x0, x1, y0, y1);
    EXPECT_NEAR(x0, 35, 0.011);
    EXPECT_NEAR(x1, 40, 1e-5);
    // CI: a closed circle round the pen position (60, 0).
    EXPECT_TRUE(l.ferme(3));
    l.bornes(3, x0, x1, y0, y1);
    EXPECT_NEAR(x1, 65, 1e-5);
    EXPECT_NEAR(x0, 55, 0.011);
    // Commands separated by a space only.
    EXPECT_EQ(l.runs[4].n, 2u);
    EXPECT_FLOAT_EQ(l.premier(4).X, 80);
    EXPECT_FLOAT_EQ(l.dernier(4).X, 90);
}

TEST(LectureHpgl, PrinterFileWithPclAndPjlAround) {
    Lu l = lire("pcl.prn");
    ASSERT_EQ(l.n, 3);
    EXPECT_FLOAT_EQ(l.p[1].X, 1);
    EXPECT_FLOAT_EQ(l.p[2].Y, 1);
}

TEST(LectureHpgl, UserScalingAndEncodedPolylines) {
    // IP 0,0 8000,4000 and SC 0,400 0,200: a user unit is 20 plotter
    // units, 0.5 mm.
    Lu l = lire("echelle_pe.plt");
    ASSERT_GT(l.n, 0);
    ASSERT_EQ(l.runs.size(), 5u);
    float x0, x1, y0, y1;
    EXPECT_TRUE(l.ferme(0));
    l.bornes(0, x0, x1, y0, y1);
    EXPECT_FLOAT_EQ(x0, 50);
    EXPECT_FLOAT_EQ(x1, 150);
    EXPECT_FLOAT_EQ(y0, 25);
    EXPECT_FLOAT_EQ(y1, 75);
    // CI 20 round (200, 100): 10 mm round (100, 50).
    EXPECT_TRUE(l.ferme(1));
    for (size_t i = l.runs[1].debut; i < l.runs[1].debut + l.runs[1].n; ++i)
        EXPECT_NEAR(std::hypot(l.p[i].X - 100, l.p[i].Y - 50), 10, 1e-4);
    // PE: a pen-up absolute move, then a relative triangle drawn.
    ASSERT_EQ(l.runs[2].n, 4u);
    EXPECT_TRUE(l.ferme(2));
    l.bornes(2, x0, x1, y0, y1);
    EXPECT_FLOAT_EQ(x0, 160);
    EXPECT_FLOAT_EQ(x1, 180);
    EXPECT_FLOAT_EQ(y0, 25);
    EXPECT_FLOAT_EQ(y1, 45);
    // PE with one fractional bit: halves of user units.
    ASSERT_EQ(l.runs[3].n, 2u);
    EXPECT_FLOAT_EQ(l.premier(3).X, 165.25f);
    EXPECT_FLOAT_EQ(l.dernier(3).X, 170.25f);
    EXPECT_FLOAT_EQ(l.dernier(3).Y, 30);
    // SC alone turns the scaling off: plotter units again.
    EXPECT_FLOAT_EQ(l.premier(4).X, 0);
    EXPECT_FLOAT_EQ(l.dernier(4).X, 10);
    EXPECT_FLOAT_EQ(l.xmax, 180);
    EXPECT_FLOAT_EQ(l.ymax, 75);
}

TEST(LectureHpgl, ScalingKindsAndSevenBitPolylines) {
    // Each file draws one segment; where its ends fall, in mm.
    const struct {
        const char* texte;
        float x0, y0, x1, y1;
    } cas[] = {
        // Isotropic: one scale (40 units per user unit, the Y range
        // limiting), the room left in X shared by the percentages.
        {"IN;IP0,0,8000,4000;SC0,100,0,100,1;PU0,0;PD100,100;", 50, 0, 150, 100},
        {"IN;IP0,0,8000,4000;SC0,100,0,100,1,0,0;PU0,0;PD100,100;", 0, 0, 100, 100},
        // Point factor: (10, 10) on P1, 4 plotter units per user unit.
        {"IN;IP400,400;SC10,4,10,4,2;PU10,10;PD;PR100,0;", 10, 10, 20, 10},
        // A mirrored Y range; IP after SC moves the map with P1 and P2.
        {"IN;SC0,100,100,0;IP0,0,4000,4000;PU0,0;PD100,100;", 0, 100, 100, 0},
        // Seven-bit encoding: pen up to (400, 800), then (+400, 0) drawn.
        {"IN;PE7<=?x?Q`?x_;", 10, 20, 20, 20},
    };
    QTemporaryDir dir;
    for (const auto& c : cas) {
        const QString chemin = dir.filePath(QStringLiteral("cas.plt"));
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.texte);
        f.close();
        Lu l = lireChemin(chemin);
        ASSERT_EQ(l.n, 2) << c.texte;
        EXPECT_NEAR(l.p[0].X, c.x0, 1e-4) << c.texte;
        EXPECT_NEAR(l.p[0].Y, c.y0, 1e-4) << c.texte;
        EXPECT_NEAR(l.p[1].X, c.x1, 1e-4) << c.texte;
        EXPECT_NEAR(l.p[1].Y, c.y1, 1e-4) << c.texte;
    }
}

// A "D" of HP-GL/2 curves: the line from (0, 0) to (100, 0) mm, a curve up
// to (100, 50) (or down to (100, -50)), the lines back to (0, 0) through
// (0, 50); against the exact outline, densely sampled, both ways.
TEST(LectureHpgl, ArcsThroughThreePointsAndBezierCurvesFollowTheirExactForm) {
    using Courbe = std::function<PtLu(double)>;
    const Courbe demiCercle = [](double t) { return PtLu{100 + 25 * std::sin(M_PI * t), 25 - 25 * std::cos(M_PI * t)}; };
    const Courbe demiCercleBas = [](double t) { return PtLu{100 + 25 * std::sin(M_PI * t), -25 + 25 * std::cos(M_PI * t)}; };
    auto bezier = [](PtLu a, PtLu b, PtLu c, PtLu d) {
        return Courbe([=](double t) {
            const double u = 1 - t, k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
            return PtLu{k0 * a.x + k1 * b.x + k2 * c.x + k3 * d.x, k0 * a.y + k1 * b.y + k2 * c.y + k3 * d.y};
        });
    };
    const Courbe bz = bezier({100, 0}, {125, 0}, {125, 50}, {100, 50});
    // Two curves, each relative to the pen where it starts.
    const Courbe br = [&](double t) {
        return t < 0.5 ? bezier({100, 0}, {125, 0}, {125, 25}, {100, 25})(2 * t)
                       : bezier({100, 25}, {125, 25}, {125, 50}, {100, 50})(2 * t - 1);
    };
    const struct {
        const char* nom;
        const char* texte;  // null: the fixture of that name
        Courbe courbe;
        double haut;  // where the curve ends: 50 or -50
    } cas[] = {
        {"at_mixed.plt", nullptr, demiCercle, 50},
        {"rt.plt", "IN;SP1;PU0,0;PD4000,0;RT1000,1000,0,2000;PD0,2000,0,0;PU;", demiCercle, 50},
        {"at_horaire.plt", "IN;SP1;PU0,0;PD4000,0;AT5000,-1000,4000,-2000;PD0,-2000,0,0;PU;", demiCercleBas, -50},
        {"bz_mixed.plt", nullptr, bz, 50},
        {"br.plt", "IN;SP1;PU0,0;PD4000,0;BR1000,0,1000,1000,0,1000,1000,0,1000,1000,0,1000;PD0,2000,0,0;PU;", br, 50},
    };
    QTemporaryDir dir;
    for (const auto& c : cas) {
        Lu l = c.texte ? lireTexte(dir, c.nom, c.texte) : lire(QString::fromLatin1(c.nom));
        ASSERT_GT(l.n, 0) << c.nom;
        ASSERT_EQ(l.runs.size(), 1u) << c.nom;
        EXPECT_TRUE(l.ferme(0)) << c.nom;
        std::vector<PtLu> exacte = {{0, 0}};
        for (int i = 0; i <= 20000; ++i) exacte.push_back(c.courbe(i / 20000.0));
        exacte.push_back({0, c.haut});
        exacte.push_back({0, 0});
        std::vector<PtLu> nous;
        for (const PointTrace& p : l.p) nous.push_back({p.X, p.Y});
        EXPECT_GT(nous.size(), 20u) << c.nom;
        EXPECT_LT(ecartMax(nous, exacte), 1e-3) << c.nom;
        EXPECT_LE(ecartMax(exacte, nous), 0.0101) << c.nom;
    }
}

// A command that draws and that the reader cannot draw refuses the file,
// and the message names it.
TEST(LectureHpgl, ADrawingCommandItCannotReadRefusesTheFileByName) {
    QTemporaryDir dir;
    for (const char* commande : {"EW", "WG", "CP", "UC", "XT"}) {
        const std::string texte = std::string("IN;SP1;PU0,0;PD4000,0;") + commande + "1000,0,90;PD0,0;PU;";
        Lu l = lireTexte(dir, "coin.plt", texte.c_str());
        EXPECT_EQ(l.n, Mekadra::ERR_COMMANDE_INCONNUE) << commande;
        EXPECT_TRUE(Mekadra::MessageErreur(l.n, QStringLiteral("PLT"))
                        .endsWith(QStringLiteral(" (") + QLatin1String(commande) + QLatin1Char(')')))
            << commande;
    }
}

TEST(LecturePercage, InchWithTrailingZerosLeftOut) {
    Lu l = lire("pouces_lz.drl");
    ASSERT_EQ(l.runs.size(), 3u);
    const float attendus[3][2] = {{31.75f, 12.7f}, {50.8f, 26.67f}, {-25.4f, 0}};
    for (size_t r = 0; r < 3; ++r) {
        ASSERT_EQ(l.runs[r].n, 2u);
        EXPECT_NEAR(l.premier(r).X, attendus[r][0], 1e-4);
        EXPECT_NEAR(l.premier(r).Y, attendus[r][1], 1e-4);
        EXPECT_EQ(l.premier(r).X, l.dernier(r).X);
        EXPECT_EQ(l.premier(r).Y, l.dernier(r).Y);
    }
}

TEST(LecturePercage, MetricLeadingZerosLeftOutIncrementalRepeatAndSlot) {
    Lu l = lire("metrique_tz.drd");
    ASSERT_EQ(l.runs.size(), 6u);
    const float trous[5][2] = {{10, 5}, {12.5f, 5}, {1.5f, 2.5f}, {2.5f, 2.5f}, {3.5f, 2.5f}};
    for (size_t r = 0; r < 5; ++r) {
        ASSERT_EQ(l.runs[r].n, 2u) << r;
        EXPECT_FLOAT_EQ(l.premier(r).X, trous[r][0]) << r;
        EXPECT_FLOAT_EQ(l.premier(r).Y, trous[r][1]) << r;
    }
    // The slot: an open run from one end to the other.
    EXPECT_FLOAT_EQ(l.premier(5).X, 20);
    EXPECT_FLOAT_EQ(l.dernier(5).X, 30);
}

TEST(LectureDat, AirfoilSingleListAndTwoSurfaces) {
    Lu s = lire("profil_selig.dat");
    ASSERT_EQ(s.n, 5);
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_TRUE(s.ferme(0));
    EXPECT_FLOAT_EQ(s.ymax, 0.06f);
    EXPECT_FLOAT_EQ(s.ymin, -0.06f);

    // Upper surface from the trailing edge to the nose, then the lower one:
    // one run, the nose once, the open trailing edge left as it is.
    Lu d = lire("profil_deux_surfaces.dat");
    ASSERT_EQ(d.n, 7);
    ASSERT_EQ(d.runs.size(), 1u);
    const float attendus[7][2] = {{1, 0.001f}, {0.7f, 0.04f}, {0.3f, 0.05f}, {0, 0},
                                  {0.3f, -0.03f}, {0.7f, -0.02f}, {1, -0.001f}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(d.p[i].X, attendus[i][0]) << i;
        EXPECT_FLOAT_EQ(d.p[i].Y, attendus[i][1]) << i;
    }
}

TEST(LectureDat, CountsLineRecognisedWithoutTheBlankLineAfterIt) {
    // "4. 3." right after the title: the counts, not a point at x = 4.
    Lu f = lire("profil_comptes_sans_blanc.dat");
    ASSERT_EQ(f.n, 6);
    ASSERT_EQ(f.runs.size(), 1u);
    EXPECT_FLOAT_EQ(f.xmin, 0);
    EXPECT_FLOAT_EQ(f.xmax, 1);
    EXPECT_FLOAT_EQ(f.ymax, 0.05f);
    EXPECT_FLOAT_EQ(f.ymin, -0.03f);
    EXPECT_FLOAT_EQ(f.premier(0).X, 1);
    EXPECT_FLOAT_EQ(f.p[3].X, 0);

    const struct {
        const char* texte;
        int32_t points;
        size_t runs;
        float xmax;
    } cas[] = {
        // The blank lines of the usual layout, and none at all.
        {"Airfoil\n3. 3.\n\n0 0\n0.5 0.1\n1 0\n\n0 0\n0.5 -0.1\n1 0\n", 5, 1, 1},
        {"Airfoil\n3. 3.\n0 0\n0.5 0.1\n1 0\n0 0\n0.5 -0.1\n1 0\n", 5, 1, 1},
        // Another run after the airfoil stays a run of its own.
        {"Airfoil\n3. 3.\n0 0\n0.5 0.1\n1 0\n\n0 0\n0.5 -0.1\n1 0\n\n2 0\n3 0\n", 7, 2, 3},
        // A drawing that starts at a whole point: its runs as written.
        {"Drawing\n4 3\n5 3\n5 4\n4 4\n4 3\n\n0 0\n1 0\n2 0\n", 8, 2, 5},
        {"Drawing\n2 2\n5 3\n5 4\n\n0 0\n1 0\n", 5, 2, 5},
    };
    QTemporaryDir dir;
    for (const auto& c : cas) {
        Lu l = lireTexte(dir, "profil.dat", c.texte);
        EXPECT_EQ(l.n, c.points) << c.texte;
        EXPECT_EQ(l.runs.size(), c.runs) << c.texte;
        EXPECT_FLOAT_EQ(l.xmax, c.xmax) << c.texte;
    }
}

// Two-surface airfoils cut short, with and without the blank line after the
// counts: refused, never read as the counts line joined to a profile.
TEST(LectureDat, AnAirfoilWithFewerPointsThanItsCountsIsRefused) {
    for (const char* nom : {"short_lower.dat", "led_noblank_truncated.dat"})
        EXPECT_EQ(lire(QString::fromLatin1(nom)).n, Mekadra::ERR_TRONQUE) << nom;
}

TEST(LectureDat, TextAfterThePointsEndsTheList) {
    // An airfoil from the web: a blank line and its address after the points.
    Lu a = lire("profil_adresse.dat");
    ASSERT_EQ(a.n, 9);
    ASSERT_EQ(a.runs.size(), 1u);
    EXPECT_FLOAT_EQ(a.xmin, 0);
    EXPECT_FLOAT_EQ(a.xmax, 1);
    EXPECT_FLOAT_EQ(a.ymax, 0.05941f);
    EXPECT_FLOAT_EQ(a.ymin, -0.05941f);
    EXPECT_FLOAT_EQ(a.dernier(0).Y, -0.00126f);

    const struct {
        const char* texte;
        int32_t attendu;  // points, or the error
    } cas[] = {
        {"Points\n0 0\n10 0\n10 5\nexported by a spreadsheet\n", 3},
        {"Points\n0 0\n10 0\n\nRe 100000, Mach 0.1\nwww.exemple.org\n\n", 2},
        // Points after the text: a damaged line inside the list, not a note.
        {"Points\n0 0\n10 0\nnote\n10 5\n", Mekadra::ERR_CORROMPU},
        {"Points\n0 0\n10 0\n\nnote\n12\n", 2},
        // A lone number at the end is a pair cut short.
        {"Points\n0 0\n10 0\n10\n", Mekadra::ERR_TRONQUE},
    };
    QTemporaryDir dir;
    for (const auto& c : cas) EXPECT_EQ(lireTexte(dir, "points.dat", c.texte).n, c.attendu) << c.texte;
}

// Saved again by a text editor as "UTF-8 with BOM": read as before.
TEST(Lecture, AByteOrderMarkAtTheStartIsSkipped) {
    const struct {
        const char* nom;
        QByteArray texte;
    } cas[] = {
        {"ligne.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n2\n11\n30\n21\n4\n0\nENDSEC\n0\nEOF\n"},
        {"points.dat", "1 2\n30 4\n30 40\n"},
        {"trace.plt", "IN;SP1;PU40,80;PD1200,160;PU;"},
        {"trous.drl", "M48\nMETRIC\nT01C0.8\n%\nT01\nX1000Y2000\nX3000Y4000\nM30\n"},
        {"trait.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n1 2 moveto 30 4 lineto stroke\n%%EOF\n"},
    };
    QTemporaryDir dir;
    for (const auto& c : cas) {
        const Lu sans = lireTexte(dir, c.nom, c.texte);
        ASSERT_GT(sans.n, 1) << c.nom;
        const Lu avec = lireTexte(dir, c.nom, "\xEF\xBB\xBF" + c.texte);
        ASSERT_EQ(avec.n, sans.n) << c.nom;
        for (size_t i = 0; i < sans.p.size(); ++i) {
            EXPECT_EQ(avec.p[i].X, sans.p[i].X) << c.nom << " " << i;
            EXPECT_EQ(avec.p[i].Y, sans.p[i].Y) << c.nom << " " << i;
        }
    }
}

TEST(Lecture, BrokenFilesGiveTheirErrorAndLeaveTheArrayAlone) {
    const struct {
        const char* nom;
        int32_t code;
    } cas[] = {
        {"tronque.dxf", Mekadra::ERR_TRONQUE},   {"corrompu.dxf", Mekadra::ERR_CORROMPU},
        {"binaire.dxf", Mekadra::ERR_DXF_BINAIRE}, {"tronque.plt", Mekadra::ERR_TRONQUE},
        {"corrompu.plt", Mekadra::ERR_CORROMPU}, {"tronque.drl", Mekadra::ERR_TRONQUE},
        {"corrompu.drl", Mekadra::ERR_CORROMPU}, {"tronque.dat", Mekadra::ERR_TRONQUE},
        {"corrompu.dat", Mekadra::ERR_CORROMPU}, {"tronque.eps", Mekadra::ERR_TRONQUE},
        {"corrompu.eps", Mekadra::ERR_CORROMPU}, {"absent.dxf", Mekadra::ERR_OUVERTURE},
        {"type.txt", Mekadra::ERR_TYPE_INCONNU},
    };
    for (const auto& c : cas) {
        std::vector<PointTrace> p(1);
        p[0].X = 7;
        float x0 = 1, x1 = 2, y0 = 3, y1 = 4;
        int32_t r = Mekadra::LireFichier(p, fixture(QString::fromLatin1(c.nom)), x0, x1, y0, y1);
        EXPECT_EQ(r, c.code) << c.nom;
        EXPECT_EQ(p.size(), 1u) << c.nom;
        EXPECT_EQ(p[0].X, 7) << c.nom;
        EXPECT_EQ(x0 + x1 + y0 + y1, 10) << c.nom;
    }
}

TEST(Lecture, FewerThanTwoPointsIsRefused) {
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("un.plt"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("IN;PU10,10;PD;PU;");
    f.close();
    std::vector<PointTrace> p(1);
    float a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(Mekadra::LireFichier(p, chemin, a, b, c, d), Mekadra::ERR_PEU_DE_POINTS);
    // An empty file too.
    QFile v(dir.filePath(QStringLiteral("vide.dxf")));
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.close();
    EXPECT_LT(Mekadra::LireFichier(p, v.fileName(), a, b, c, d), 0);
}

TEST(Lecture, SequenceCodesArePrintableDistinctAndRunOutWithAnError) {
    QTemporaryDir dir;
    auto traits = [&](int n) {
        QByteArray t = "IN;";
        for (int i = 0; i < n; ++i) t += "PU" + QByteArray::number(i * 100) + ",0;PD" + QByteArray::number(i * 100) + ",40;";
        const QString c = dir.filePath(QStringLiteral("traits%1.plt").arg(n));
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(t);
        return c;
    };
    Lu l = lireChemin(traits(9256));
    ASSERT_EQ(l.runs.size(), 9256u);
    QSet<QString> vus;
    for (const ::Run& r : l.runs) {
        const QString code = l.p[r.debut].CodeSequence.str();
        vus.insert(code);
        // Survives a Windows-1252 project file, and no blank or control character.
        static const QString hauts = QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
        for (QChar c : code) {
            EXPECT_TRUE(c.isPrint()) << code.toStdString();
            EXPECT_TRUE((c.unicode() < 0x100 && c.unicode() != 0xA0 && c.unicode() != 0xAD) || hauts.contains(c));
        }
    }
    EXPECT_EQ(vus.size(), 9256);
    EXPECT_EQ(l.p[l.runs[1].debut].CodeSequence.str(), QStringLiteral(" B"));
    EXPECT_EQ(l.p[l.runs[52].debut].CodeSequence.str(), QStringLiteral("AA"));
    EXPECT_EQ(lireChemin(traits(9257)).n, Mekadra::ERR_TROP_DE_CONTOURS);
}

TEST(Lecture, NonLatinPathAndTrailingNul) {
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("Чертёж 図面 ελληνικά.DXF"));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("pouces.dxf")), chemin));
    // The callers hand the path over with its NUL; the path itself stays as it was.
    const QString avecNul = chemin + QChar(0);
    Lu l = lireChemin(avecNul);
    EXPECT_EQ(l.runs.size(), 2u);
    EXPECT_EQ(avecNul, chemin + QChar(0));
}

TEST(Lecture, ErrorKeysHaveTheirOwnSection) {
    EXPECT_EQ(Mekadra::CleErreur(-101), QStringLiteral("lib101"));
    EXPECT_STREQ(Mekadra::SECTION_ERREURS, "Mekadra");
    EXPECT_GE(Mekadra::Version(), 62);
    // Every error number has a text; only the unknown type names the type.
    for (int32_t code = -116; code <= -101; ++code) {
        const QString t = Mekadra::MessageErreur(code, QStringLiteral("TXT"));
        EXPECT_NE(t, Mekadra::CleErreur(code)) << code;
        EXPECT_EQ(t.endsWith(QStringLiteral(" (TXT)")), code == Mekadra::ERR_TYPE_INCONNU) << code;
    }
}

}  // namespace
