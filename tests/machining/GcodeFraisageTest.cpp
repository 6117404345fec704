// The G-code writer: words written only when they change, rapid or feed by
// the height, the feed line, the totals, the header in the locale, and the
// file written whole in Windows-1252 with CR LF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <limits>

#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "machining/GcodeFraisage.h"
#include "platform/ini/Cp1252.h"
#include "support/Locale.h"

using namespace Module_Fraisage;

namespace {

struct Mouvement {
    float v, x, y, z;
};

// The lines written, each of which must end in CR LF.
QStringList Decouper(const QByteArray& octets) {
    EXPECT_TRUE(octets.isEmpty() || octets.endsWith("\r\n"));
    QStringList l = QString::fromLatin1(octets).split(QStringLiteral("\r\n"));
    l.removeLast();
    return l;
}

QStringList Lignes(std::initializer_list<Mouvement> mouvements, EcrivainGcode* totaux = nullptr) {
    QByteArray o;
    EcrivainGcode e(o);
    for (const Mouvement& m : mouvements) e.Ecrire_Ligne_GCode(m.v, m.x, m.y, m.z);
    if (totaux) {
        totaux->LongueurParcoursNC = e.LongueurParcoursNC;
        totaux->TempsFraisageNC = e.TempsFraisageNC;
    }
    return Decouper(o);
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

// Every coordinate and feed is written as the program's number format writes
// it (half away from zero, on its decimal text of 15 digits), from the halves
// that a single holds exactly to the largest single, infinity and NaN.
TEST(EcrivainGcode, NumbersAsTheNumberFormatWritesThem) {
    std::vector<float> valeurs = {0.0625f, -0.0625f, 0.1875f, 1.0005f, 2.0005f, -0.0004f, -0.0005f, 1e-30f,
                                  123456.789f, 1e12f, 9.99999e14f, 3e15f, 3.4e38f, -3.4e38f,
                                  std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    uint32_t graine = 33;
    for (int i = 0; i < 20000; ++i) {
        graine = graine * 1664525u + 1013904223u;
        const float v = float(int32_t(graine)) / float(1 << (graine % 24));
        valeurs.push_back(v);
        valeurs.push_back(std::nextafter(std::round(v * 2000) / 2000, 0.0f));  // about a half of the last decimal
    }
    for (const float v : valeurs) {
        QByteArray o;
        EcrivainGcode e(o);
        e.Ecrire_Ligne_GCode(v, v, 0, -1);
        const QString x = Nombres::Format(v, QStringLiteral("0.000"), QLocale::c());
        const QString f = Nombres::Format(float(double(v) * 60.0), QStringLiteral("0.00000"), QLocale::c());
        QStringList attendu;
        if (f != QStringLiteral("0.00000")) attendu << QStringLiteral("F") + f;
        attendu << QStringLiteral("G01 ") + (x != QStringLiteral("0.000") ? QStringLiteral(" X") + x : QString()) +
                       QStringLiteral(" Z-1.000");
        ASSERT_EQ(Decouper(o), attendu) << v;
    }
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
        QByteArray o;
        EcrivainGcode e(o);
        e.Ecrire_Ligne_GCode(1.0f, 0, 0, c.z, c.coupe);
        const QStringList l = Decouper(o);
        ASSERT_EQ(l.size(), 2) << c.quoi;
        EXPECT_EQ(l[1], QLatin1String(c.attendu)) << c.quoi;
    }
    HautDeg = 10.0f;
}

TEST(EcrivainGcode, TotalsMeasureFromTheOrigin) {
    QByteArray inutile;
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
    const QStringList l = p.Lignes();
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
    EXPECT_EQ(Programme(table, QStringLiteral("2.5"), QStringLiteral("1"), {false, true, false, false}).Lignes().mid(19, 2),
              QStringList({"F750.00000", "G01  Z10.000"}));
    EXPECT_EQ(Programme(table, QStringLiteral("2.5"), QStringLiteral("1"), {false, true}).Lignes().mid(19, 2),
              QStringList({"F750.00000", "G00  Z10.000"}));
    Parametres();
    for (const QString& s : l) EXPECT_FALSE(s.contains(QStringLiteral("\n")));
}

// A program long enough for its text to be written by a few threads, each
// over its own stretch of moves, must be the one a single writer gives, to
// the byte and to the last bit of its totals: coordinates that stay for long
// stretches (across the seams), values whose text is not exact (a half on
// the last decimal, numbers past the whole-number road), feeds that change,
// heights through the clearance and the kinds of move.
TEST(ProgrammeGcode, ALongProgramIsTheTextOfOneWriter) {
    Langue = QStringLiteral("fr");
    Parametres();
    uint64_t graine = 12345;
    auto hasard = [&](uint32_t n) {
        graine = graine * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(graine >> 33) % n;
    };
    constexpr size_t kMouvements = 400000;
    std::vector<Deplacement> table = {D(1, 1, 1, 0)};
    std::vector<bool> travail = {false};
    float x = 0, y = 0, z = 5;
    for (size_t i = 1; i <= kMouvements; ++i) {
        // Every tenth stretch of 5,000 moves keeps X and Y where they are.
        const bool immobile = (i / 5000) % 10 == 3;
        if (!immobile) {
            switch (hasard(6)) {
            case 0: x = float(hasard(4000)) * 0.0625f; break;        // halves of a thousandth
            case 1: x += 0.0004f; break;                              // below a thousandth
            case 2: x = 1e13f; break;                                 // past the whole-number road
            default: x = float(hasard(1000000)) / 997.0f; break;
            }
            y = hasard(3) == 0 ? y : float(hasard(200000)) / 101.0f - 900.0f;
        }
        if (hasard(50) == 0) z = std::array<float, 5>{5.0f, 12.0f, 0.0f, -1.0f, -1.0005f}[hasard(5)];
        const float v = std::array<float, 3>{2.0f, 2.0f, 12.5f}[hasard(3)];
        table.push_back(D(x, y, z, v));
        travail.push_back(hasard(2) == 0);
    }
    // Around the seams of two to eight threads, the same stretches again.
    for (size_t fils = 2; fils <= 8; ++fils)
        for (size_t k = 1; k < fils; ++k) {
            const size_t seam = 1 + kMouvements * k / fils;
            for (size_t i = seam - 3; i < seam + 3; ++i) table[i] = table[seam - 4];
        }

    const ProgrammeGcode p = Programme(table, QStringLiteral("2.5"), QStringLiteral("1"), travail);
    QByteArray attendu = Cp1252::Encoder(Cp1252::JoindreCrLf(EnteteGcode(QStringLiteral("2.5"), QStringLiteral("1"))));
    EcrivainGcode seul(attendu);
    for (size_t i = 1; i < table.size(); ++i)
        seul.Ecrire_Ligne_GCode(table[i].Vitesse, table[i].X, table[i].Y, table[i].Z, travail[i]);
    attendu += Cp1252::Encoder(Cp1252::JoindreCrLf(PiedGcode()));
    ASSERT_EQ(p.octets.size(), attendu.size());
    EXPECT_TRUE(p.octets == attendu);
    EXPECT_EQ(p.LongueurParcoursNC, seul.LongueurParcoursNC);
    EXPECT_EQ(p.TempsFraisageNC, seul.TempsFraisageNC);
}

TEST(ProgrammeGcode, HeaderKeepsTheLocaleMovesTakeAPoint) {
    Langue = QStringLiteral("fr");
    Parametres();
    const Locale virgule(QLocale::French);
    const std::vector<Deplacement> table = {D(0, 0, 0, 0), D(2.5f, 0, 0, 2.5f)};
    const QStringList l = Programme(table, QStringLiteral("2,5"), QStringLiteral("0,5")).Lignes();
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
    Parametres();
    // The speed as typed, accents and all, is printed in the header.
    const std::vector<Deplacement> table = {D(0, 0, 0, 0), D(2.5f, 0, 0, 2.5f)};
    ASSERT_TRUE(EcrireFichierGcode(chemin, Programme(table, QStringLiteral("2,5 é€"), QStringLiteral("1")).octets));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    EXPECT_TRUE(octets.contains(" 2,5 \xE9\x80)\r\n( ")) << octets.toStdString();
    EXPECT_TRUE(octets.endsWith("\r\nG01  X2.500\r\n(" + Cp1252::Encoder(Module_INI::Traduction(QStringLiteral("F_Fraisage"), QStringLiteral("lib071"))) + ")\r\nM05\r\n(" +
                                Cp1252::Encoder(Module_INI::Traduction(QStringLiteral("F_Fraisage"), QStringLiteral("lib072"))) + ")\r\nM02\r\n"));
    EXPECT_EQ(octets.count("\r\n"), octets.count('\n')) << "every line ends in CR LF";
}

TEST(FichierGcode, FailedWriteKeepsTheEarlierFileAndTellsWhy) {
    QTemporaryDir dossier;
    Fichiers::Echec raison;
    EXPECT_FALSE(EcrireFichierGcode(dossier.filePath(QStringLiteral("absent/x.nc")), "M02\r\n", &raison));
    EXPECT_NE(raison.code, 0);
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("absent/x.nc"))));
    // A folder in place of the file: nothing replaces it.
    const QString dossierCible = dossier.filePath(QStringLiteral("cible.nc"));
    ASSERT_TRUE(QDir().mkpath(dossierCible));
    raison = {};
    EXPECT_FALSE(EcrireFichierGcode(dossierCible, "M02\r\n", &raison));
    EXPECT_NE(raison.code, 0);
    EXPECT_TRUE(QFileInfo(dossierCible).isDir());
}
