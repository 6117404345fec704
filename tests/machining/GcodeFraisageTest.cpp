// The G-code writer: words written only when they change, rapid or feed by
// the height, the feed line, the totals, the header in the locale, and the
// file written whole in Windows-1252 with CR LF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>

#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "machining/GcodeFraisage.h"
#include "support/Locale.h"

using namespace Module_Fraisage;

namespace {

struct Mouvement {
    float v, x, y, z;
};

QStringList Lignes(std::initializer_list<Mouvement> mouvements, EcrivainGcode* totaux = nullptr) {
    QStringList l;
    EcrivainGcode e(l);
    for (const Mouvement& m : mouvements) e.Ecrire_Ligne_GCode(m.v, m.x, m.y, m.z);
    if (totaux) {
        totaux->LongueurParcoursNC = e.LongueurParcoursNC;
        totaux->TempsFraisageNC = e.TempsFraisageNC;
    }
    return l;
}

Deplacement D(float x, float y, float z, float v) {
    Deplacement d;
    d.X = x;
    d.Y = y;
    d.Z = z;
    d.Vitesse = v;
    return d;
}

struct Locale {
    explicit Locale(QLocale::Language l) { QLocale::setDefault(QLocale(l)); }
    ~Locale() { QLocale::setDefault(QLocale::c()); }
};

void Parametres() {
    VitesseMaxX = 50.0f;
    VitesseMaxY = 40.0f;
    VitesseMaxZ = 12.5f;
    HautDeg = 10.5f;
    ProfFraisage = -3.0;
    ProfPasse = -1.25;
    RayonFraise = 1.5;
    DecalageOutil = 1;
}

}  // namespace

TEST(EcrivainGcode, WordsAreWrittenOnlyWhenTheyChange) {
    struct Cas {
        const char* quoi;
        std::initializer_list<Mouvement> mouvements;
        QStringList attendu;
    };
    const Cas cas[] = {
        {"first move, feed on a line of its own, two blanks after the command",
         {{2.5f, 10, 5, 10}},
         {"F150.00000", "G00  X10.000 Y5.000 Z10.000"}},
        {"only X changes", {{2.5f, 10, 5, 10}, {2.5f, 12, 5, 10}}, {"F150.00000", "G00  X10.000 Y5.000 Z10.000", "G00  X12.000"}},
        {"zeros at the start are not written", {{1.0f, 0, 0, -1}}, {"F60.00000", "G01  Z-1.000"}},
        {"Z exactly 0 feeds, a move that changes nothing is the bare command", {{1.0f, 0, 0, 0}}, {"F60.00000", "G01 "}},
        {"Z just above the surface is rapid", {{1.0f, 0, 0, 0.001f}}, {"F60.00000", "G00  Z0.001"}},
        {"a new feed gets a new line, the same feed none",
         {{2.0f, 1, 0, -1}, {2.0f, 2, 0, -1}, {0.1f, 3, 0, -1}},
         {"F120.00000", "G01  X1.000 Z-1.000", "G01  X2.000", "F6.00000", "G01  X3.000"}},
        {"the feed is a single in mm/min, rounded to five decimals",
         {{1.0f / 3.0f, 1, 0, 0}},
         {"F20.00000", "G01  X1.000"}},
        {"coordinates rounded half away from zero", {{1, 1.0625f, -2.25f, -0.0625f}}, {"F60.00000", "G01  X1.063 Y-2.250 Z-0.063"}},
        {"a coordinate that moved less than the written precision is not written again",
         {{1, 42.78f, 18.5012f, -1}, {1, 40, 18.5009f, -1}, {1, 40, 18.5009f, -1.0000002f}},
         {"F60.00000", "G01  X42.780 Y18.501 Z-1.000", "G01  X40.000", "G01 "}},
        {"a feed that writes the same text gets no new line",
         {{0.1f, 1, 0, -1}, {std::nextafter(0.1f, 1.0f), 2, 0, -1}},
         {"F6.00000", "G01  X1.000 Z-1.000", "G01  X2.000"}},
        {"a height a rounding error above the surface is the surface", {{1.0f, 5, 0, 2.38e-7f}}, {"F60.00000", "G01  X5.000"}},
    };
    for (const Cas& c : cas) EXPECT_EQ(Lignes(c.mouvements), c.attendu) << c.quoi;
}

TEST(EcrivainGcode, RapidOnlyThroughTheAir) {
    // Clearance 2 mm: a cut below it is fed whatever its height, a rapid move
    // is rapid above the surface; both as the heights are written.
    HautDeg = 2.0f;
    struct Cas {
        const char* quoi;
        float z;
        bool coupe;
        const char* attendu;
    } cas[] = {
        {"a rapid move up to the clearance height", 2, false, "G00  Z2.000"},
        {"a rapid move down to the surface", 0, false, "G01 "},
        {"a rapid move just above the surface", 0.001f, false, "G00  Z0.001"},
        {"a cut a rounding error above the surface", 2.38e-7f, true, "G01 "},
        {"a cut over a tab that stands above the surface", 0.7f, true, "G01  Z0.700"},
        {"a cut a rounding error below the clearance height", 1.9999999f, true, "G00  Z2.000"},
        {"a cut above the clearance height", 3, true, "G00  Z3.000"},
        {"a cut below the surface", -1, true, "G01  Z-1.000"},
    };
    for (const Cas& c : cas) {
        QStringList l;
        EcrivainGcode e(l);
        e.Ecrire_Ligne_GCode(1.0f, 0, 0, c.z, c.coupe);
        ASSERT_EQ(l.size(), 2) << c.quoi;
        EXPECT_EQ(l[1], QLatin1String(c.attendu)) << c.quoi;
    }
    HautDeg = 10.0f;
}

TEST(EcrivainGcode, TotalsMeasureFromTheOrigin) {
    QStringList inutile;
    EcrivainGcode totaux(inutile);
    Lignes({{2.0f, 3, 4, 0}, {4.0f, 3, 4, -12}}, &totaux);
    EXPECT_DOUBLE_EQ(totaux.LongueurParcoursNC, 5.0 + 12.0);
    EXPECT_DOUBLE_EQ(totaux.TempsFraisageNC, 5.0 / 2.0 + 12.0 / 4.0);
}

TEST(ProgrammeGcode, HeaderMovesAndTrailerInOrder) {
    Langue = QStringLiteral("fr");
    Parametres();
    const std::vector<Deplacement> table = {D(7, 7, 7, 0), D(0, 0, 10, 12.5f), D(10, 5, 10, 50), D(10, 5, 0, 12.5f)};
    const ProgrammeGcode p = Programme(table, QStringLiteral("2.5"), QStringLiteral("1"));
    const QStringList& l = p.lignes;
    ASSERT_EQ(l.size(), 19 + 6 + 4);
    auto T = [](const char* cle) { return Module_INI::Traduction(QStringLiteral("F_Fraisage"), QLatin1String(cle)); };
    EXPECT_EQ(l[0], QStringLiteral("(") + T("lib044") + QStringLiteral(" KU-DVK Version 4.0.0)"));
    EXPECT_EQ(l[3], QStringLiteral("()"));
    EXPECT_EQ(l[4], QStringLiteral("( ") + T("lib046") + QStringLiteral(" 2.5)"));
    EXPECT_EQ(l[9], QStringLiteral("( ") + T("lib051") + " " + kutest::Decimal("10.5") + ")");
    EXPECT_EQ(l[11], QStringLiteral("( ") + T("lib053") + " " + kutest::Decimal("-1.25") + ")");
    EXPECT_EQ(l[12], QStringLiteral("( ") + T("lib054") + " " + kutest::Decimal("1.5") + ")");
    EXPECT_EQ(l.mid(15, 4), QStringList({"G71", "(" + T("lib058") + ")", "(" + T("lib060") + ")", "M03"}));
    // Record 1, the start position, is not a move.
    EXPECT_EQ(l.mid(19, 6), QStringList({"F750.00000", "G00  Z10.000", "F3000.00000", "G00  X10.000 Y5.000",
                                         "F750.00000", "G01  Z0.000"}));
    EXPECT_EQ(l.mid(25), QStringList({"(" + T("lib071") + ")", "M05", "(" + T("lib072") + ")", "M02"}));
    EXPECT_DOUBLE_EQ(p.LongueurParcoursNC, 10.0 + std::sqrt(125.0) + 10.0);
    // The kinds of move, when they describe the table, decide the command;
    // otherwise the heights alone do.
    HautDeg = 20.0f;
    EXPECT_EQ(Programme(table, QStringLiteral("2.5"), QStringLiteral("1"), {false, true, false, false}).lignes.mid(19, 2),
              QStringList({"F750.00000", "G01  Z10.000"}));
    EXPECT_EQ(Programme(table, QStringLiteral("2.5"), QStringLiteral("1"), {false, true}).lignes.mid(19, 2),
              QStringList({"F750.00000", "G00  Z10.000"}));
    Parametres();
    for (const QString& s : l) EXPECT_FALSE(s.contains(QStringLiteral("\n")));
}

TEST(ProgrammeGcode, HeaderKeepsTheLocaleMovesTakeAPoint) {
    Langue = QStringLiteral("fr");
    Parametres();
    const Locale virgule(QLocale::French);
    const std::vector<Deplacement> table = {D(0, 0, 0, 0), D(2.5f, 0, 0, 2.5f)};
    const QStringList l = Programme(table, QStringLiteral("2,5"), QStringLiteral("0,5")).lignes;
    EXPECT_TRUE(l[4].endsWith(QStringLiteral(" 2,5)"))) << l[4].toStdString();
    EXPECT_TRUE(l[5].endsWith(QStringLiteral(" 0,5)")));
    EXPECT_TRUE(l[8].endsWith(QStringLiteral(" 12,5)")));
    EXPECT_TRUE(l[9].endsWith(QStringLiteral(" 10,5)")));
    EXPECT_TRUE(l[11].endsWith(QStringLiteral(" -1,25)")));
    EXPECT_EQ(l[19], QStringLiteral("F150.00000"));
    EXPECT_EQ(l[20], QStringLiteral("G01  X2.500"));
}

TEST(ProgrammeGcode, WithoutToolOffsetTheRadiusLineIsLeftOut) {
    Parametres();
    const QStringList avec = EnteteGcode(QStringLiteral("1"), QStringLiteral("1"));
    DecalageOutil = 2;
    const QStringList sans = EnteteGcode(QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_EQ(avec.size(), 19);
    ASSERT_EQ(sans.size(), 18);
    QStringList attendu = avec;
    attendu.removeAt(12);
    EXPECT_EQ(sans, attendu);
    EXPECT_EQ(sans.last(), QStringLiteral("M03"));
    DecalageOutil = 1;
}

TEST(FichierGcode, WrittenWholeInWindows1252WithCrLf) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("pièce.nc"));
    ASSERT_TRUE(EcrireFichierGcode(chemin, {QStringLiteral("(Paramètres é€)"), QStringLiteral("M02")}));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("(Param\xE8tres \xE9\x80)\r\nM02\r\n"));
}

TEST(FichierGcode, FailedWriteKeepsTheEarlierFileAndTellsWhy) {
    QTemporaryDir dossier;
    Fichiers::Echec raison;
    EXPECT_FALSE(EcrireFichierGcode(dossier.filePath(QStringLiteral("absent/x.nc")), {QStringLiteral("M02")}, &raison));
    EXPECT_NE(raison.code, 0);
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("absent/x.nc"))));
    // A folder in place of the file: nothing replaces it.
    const QString dossierCible = dossier.filePath(QStringLiteral("cible.nc"));
    ASSERT_TRUE(QDir().mkpath(dossierCible));
    raison = {};
    EXPECT_FALSE(EcrireFichierGcode(dossierCible, {QStringLiteral("M02")}, &raison));
    EXPECT_NE(raison.code, 0);
    EXPECT_TRUE(QFileInfo(dossierCible).isDir());
}
