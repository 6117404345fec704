#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include "machining/Gcode.h"
#include "support/Fichiers.h"

using namespace Module_Gcode;

namespace {

TEST(GcodeDialecte, AcceptedAndRefusedLines) {
    struct Cas {
        const char* ligne;
        bool accepte;
    };
    const Cas cas[] = {
        {"G01 X10.5 Y-2", true},
        {"G1 X10 Y20 Z-3 F600", true},
        {"N10 g1 x10", true},  // one single N word
        {"g1 x10", false},     // lower-case first letter
        {"", false},
        {" G1 X10", false},    // a blank first
        {"(comment)", false},
        {"; comment", false},
        {"\xc9G1", false},     // accented capital is not a letter of the dialect
        {"M3", true}, {"M03", true}, {"M2", true}, {"M5", true}, {"M6", true}, {"M7", true},
        {"M9", true}, {"M30", true}, {"M2.5", true},  // rounds half to even: 2
        {"M3.5", false},                              // rounds to 4
        {"M4", false}, {"M8", false}, {"M0", false}, {"M1", false}, {"M", false},
        {"M32767", false}, {"M99999", false}, {"M1e9", false},
        {"G0", true}, {"G", true},  // a lone G reads as G0
        {"G4 P2", true}, {"G20", true}, {"G21", true}, {"G70", true}, {"G71", true},
        {"G90", true}, {"G91", true}, {"G92", true}, {"G0.5", true},  // half to even: 0
        {"G1.5", false},                                              // 2
        {"G17", false}, {"G28", false}, {"G54", false}, {"G99999", false},
        // Arcs, by their centre or by their radius, are not in the dialect.
        {"G2 X10 Y0 I5 J0", false}, {"G3 X10 Y0 I5 J0", false}, {"G2 X10 Y0 R5", false},
        {"G1 X10 I5", false}, {"G1 X10 J5", false}, {"G1 X10 R5", false},
        {"X1 Y2 Z3", true}, {"F100", true}, {"S1000 T1", true}, {"P1.5", true},
        {"A1", false}, {"B1", false}, {"C1", false}, {"D1", false}, {"E1", false}, {"H1", false},
        {"K1", false}, {"L1", false}, {"O1", false}, {"Q1", false}, {"U1", false}, {"V1", false},
        {"W1", false},
        {"G1 X10 (fast move)", true},      // no capital inside the comment
        {"G1 X10 (Move)", false},          // the capital M starts an M word: M0
        {"G1 X10\x07Y5", false},           // the separator character cuts the line
        {"X1e3", true},                    // lower-case exponent stays in the word
        {"X1E3", false},                   // an upper-case E is a word of its own
    };
    for (const Cas& c : cas) {
        QStringList mots;
        EXPECT_EQ(DecoupeLigne(QString::fromLatin1(c.ligne), mots), c.accepte) << c.ligne;
    }
}

TEST(GcodeDialecte, WordsKeepEverythingUpToTheNextCapital) {
    QStringList mots;
    ASSERT_TRUE(DecoupeLigne(QStringLiteral("G01 X10.5 Y-2"), mots));
    EXPECT_EQ(mots, (QStringList{QStringLiteral("G01 "), QStringLiteral("X10.5 "), QStringLiteral("Y-2")}));
    ASSERT_TRUE(DecoupeLigne(QStringLiteral("N10 g1 x10"), mots));
    EXPECT_EQ(mots, QStringList{QStringLiteral("N10 g1 x10")});

    // Words are written before they are checked; a refused first character
    // leaves them alone.
    EXPECT_FALSE(DecoupeLigne(QStringLiteral("G2 X1"), mots));
    EXPECT_EQ(mots, (QStringList{QStringLiteral("G2 "), QStringLiteral("X1")}));
    EXPECT_FALSE(DecoupeLigne(QStringLiteral("g1 x1"), mots));
    EXPECT_EQ(mots, (QStringList{QStringLiteral("G2 "), QStringLiteral("X1")}));

    // A separator character gives empty words.
    EXPECT_FALSE(DecoupeLigne(QStringLiteral("G1\x07X5"), mots));
    EXPECT_EQ(mots, (QStringList{QStringLiteral("G1"), QString(), QStringLiteral("X5")}));
}

TEST(GcodeDialecte, NumberAfterTheLetter) {
    struct Cas {
        const char* mot;
        double valeur;
    };
    const Cas cas[] = {
        {"X10.5 ", 10.5}, {"Y-2", -2}, {"Z+3", 3}, {"X  7", 7}, {"X\t7", 7}, {"X.5", 0.5}, {"X-.25", -0.25},
        {"X5.", 5}, {"X", 0}, {"X-", 0}, {"Xabc", 0}, {"X1,5", 1}, {"X1.2.3", 1.2}, {"X1e3", 1000},
        {"X2.5e-1", 0.25}, {"X1e", 1}, {"X1e999", 0}, {"X10 (ab)", 10}, {"X12345678901234567890123456789012345678901234567890", 1.2345678901234568e49},
    };
    for (const Cas& c : cas) EXPECT_DOUBLE_EQ(NombreMot(QString::fromLatin1(c.mot)), c.valeur) << c.mot;

    int n = 0;
    EXPECT_TRUE(NumeroMot(u"G32767", n));
    EXPECT_EQ(n, 32767);
    EXPECT_TRUE(NumeroMot(u"G-32768.4", n));
    EXPECT_EQ(n, -32768);
    EXPECT_FALSE(NumeroMot(u"G32767.5", n));  // rounds to 32768
    EXPECT_TRUE(NumeroMot(u"M2.5", n));
    EXPECT_EQ(n, 2);
}

// Every number of a word is read to the last bit as the C++ library reads
// its text, whatever the locale: short ones (what programs are made of) as
// much as long ones.
TEST(GcodeDialecte, NumbersAreReadToTheLastBit) {
    std::mt19937 alea(11);
    std::uniform_int_distribution<int> chiffre(0, 9), longueur(0, 18), de(0, 9);
    for (int n = 0; n < 200'000; ++n) {
        std::string texte;
        if (de(alea) < 3) texte += de(alea) < 5 ? '-' : '+';
        const int entiers = longueur(alea), decimales = de(alea) < 7 ? longueur(alea) : 0;
        for (int i = 0; i < entiers; ++i) texte += char('0' + chiffre(alea));
        if (decimales || de(alea) < 2) texte += '.';
        for (int i = 0; i < decimales; ++i) texte += char('0' + chiffre(alea));
        if (entiers + decimales == 0) texte += '0';
        if (de(alea) == 0) texte += "e" + std::to_string(de(alea) - 4);
        // The reference's sign taken apart: from_chars reads no "+".
        const bool moins = texte[0] == '-';
        const size_t signe = texte[0] == '-' || texte[0] == '+' ? 1 : 0;
        double attendu = 0;
        std::from_chars(texte.data() + signe, texte.data() + texte.size(), attendu);
        if (moins) attendu = -attendu;
        const double lu = NombreMot(QString::fromLatin1("X" + texte));
        ASSERT_EQ(std::memcmp(&lu, &attendu, sizeof lu), 0) << texte << " " << lu << " " << attendu;
    }
}

TEST(GcodeDialecte, LinesAreClassed) {
    EXPECT_EQ(Classer(u"G1 X1"), EtatLigne::Acceptee);
    EXPECT_EQ(Classer(u"(header)"), EtatLigne::Commentaire);
    EXPECT_EQ(Classer(u"; Made by hand"), EtatLigne::Commentaire);
    EXPECT_EQ(Classer(u""), EtatLigne::Refusee);
    EXPECT_EQ(Classer(u"G2 X1 R1"), EtatLigne::Refusee);
    EXPECT_EQ(Classer(u"%"), EtatLigne::Refusee);
}

TEST(GcodeFichier, ReadsEveryLineEndAndWindows1252) {
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("a.nc"));
    kutest::Poser(f, QByteArray("(pi\xe8" "ce)\r\nG21\nG1 X1\rM4\r\n\r\nG1 X2"));
    ProgrammeGcode p;
    ASSERT_TRUE(LireProgramme(f, p));
    ASSERT_EQ(p.lignes.size(), 6);
    EXPECT_EQ(p.lignes[0], QStringLiteral("(pièce)"));
    EXPECT_EQ(p.lignes[2], QStringLiteral("G1 X1"));
    EXPECT_EQ(p.lignes[4], QString());
    EXPECT_EQ(p.lignes[5], QStringLiteral("G1 X2"));
    EXPECT_EQ(p.etats, (std::vector<EtatLigne>{EtatLigne::Commentaire, EtatLigne::Acceptee, EtatLigne::Acceptee,
                                                EtatLigne::Refusee, EtatLigne::Refusee, EtatLigne::Acceptee}));
    EXPECT_TRUE(p.lignesRefusees);

    // Comments alone raise nothing.
    kutest::Poser(f, QByteArray("(a)\r\n;b\r\n"));
    ASSERT_TRUE(LireProgramme(f, p));
    EXPECT_EQ(p.lignes.size(), 2);
    EXPECT_FALSE(p.lignesRefusees);

    // A file that cannot be read leaves the program as it was and says why.
    QString erreur;
    EXPECT_FALSE(LireProgramme(dir.filePath(QStringLiteral("absent.nc")), p, &erreur));
    EXPECT_EQ(p.lignes.size(), 2);
    EXPECT_TRUE(erreur.startsWith(dir.filePath(QStringLiteral("absent.nc")) + QStringLiteral(" : ")));
    EXPECT_FALSE(LireProgramme(dir.path(), p, &erreur));
    EXPECT_EQ(p.lignes.size(), 2);
}

// Saved again by a text editor as "UTF-8 with BOM": the first line is read
// as it stands.
TEST(GcodeFichier, AByteOrderMarkAtTheStartIsSkipped) {
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("a.nc"));
    kutest::Poser(f, QByteArray("\xEF\xBB\xBFG21\r\nG1 X1\r\n"));
    ProgrammeGcode p;
    ASSERT_TRUE(LireProgramme(f, p));
    ASSERT_EQ(p.lignes.size(), 2);
    EXPECT_EQ(p.lignes[0], QStringLiteral("G21"));
    EXPECT_FALSE(p.lignesRefusees);
}

// ---- Interpreter ----

struct Trace {
    std::vector<ActionGcode> actions;
    std::vector<bool> mouvements;  // per line
};

Trace Executer(const QStringList& lignes, Interpreteur* avec = nullptr) {
    Interpreteur local;
    Interpreteur& in = avec ? *avec : local;
    Trace t;
    for (const QString& l : lignes) {
        std::vector<QStringView> m;
        if (!DecoupeLigne(QStringView(l), m)) {
            t.mouvements.push_back(false);
            continue;
        }
        t.mouvements.push_back(in.Ligne(m, t.actions));
    }
    return t;
}

std::vector<ActionGcode> Deplacements(const Trace& t) {
    std::vector<ActionGcode> d;
    for (const ActionGcode& a : t.actions)
        if (a.type == ActionGcode::Type::Deplacement) d.push_back(a);
    return d;
}

void AttendrePoint(const Point3D& p, double x, double y, double z, const char* quoi) {
    EXPECT_NEAR(p.X, x, 1e-9) << quoi;
    EXPECT_NEAR(p.Y, y, 1e-9) << quoi;
    EXPECT_NEAR(p.Z, z, 1e-9) << quoi;
}

TEST(GcodeInterpreteur, FeedsUnitsAndModes) {
    Interpreteur in;
    Executer({QStringLiteral("F600")}, &in);
    EXPECT_DOUBLE_EQ(in.Avance(), 10.0);
    Executer({QStringLiteral("G20 F60")}, &in);
    EXPECT_DOUBLE_EQ(in.Avance(), 25.4);
    // A value read before a unit word keeps the factor it was read with.
    Trace t = Executer({QStringLiteral("G20 X1"), QStringLiteral("G21 X1"), QStringLiteral("X2 G20 Y1")});
    std::vector<ActionGcode> d = Deplacements(t);
    ASSERT_EQ(d.size(), 3u);
    AttendrePoint(d[0].arrivee, 25.4, 0, 0, "G20 X1");
    AttendrePoint(d[1].arrivee, 1, 0, 0, "G21 X1");
    AttendrePoint(d[2].arrivee, 2, 25.4, 0, "X2 G20 Y1");

    // Rapid moves ask for the machine's top speed, feed moves for the feed.
    t = Executer({QStringLiteral("F1200"), QStringLiteral("G0 X100"), QStringLiteral("G1 X0"), QStringLiteral("X5")});
    d = Deplacements(t);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_TRUE(d[0].rapide);
    EXPECT_FLOAT_EQ(d[0].vitesse, VITESSE_RAPIDE);
    EXPECT_FALSE(d[1].rapide);
    EXPECT_FLOAT_EQ(d[1].vitesse, 20.0f);
    EXPECT_FLOAT_EQ(d[2].vitesse, 20.0f);  // G1 stays in force
}

TEST(GcodeInterpreteur, AbsoluteIncrementalAndZeroLengthMoves) {
    Trace t = Executer({QStringLiteral("G90 X10"), QStringLiteral("X10"), QStringLiteral("N5 S100"),
                        QStringLiteral("G91 X10"), QStringLiteral("X10"), QStringLiteral("X10 Y5"),
                        QStringLiteral("X2")});
    EXPECT_EQ(t.mouvements, (std::vector<bool>{true, true, false, true, true, true, true}));
    const std::vector<ActionGcode> d = Deplacements(t);
    ASSERT_EQ(d.size(), 6u);
    AttendrePoint(d[0].arrivee, 10, 0, 0, "first");
    AttendrePoint(d[1].depart, 10, 0, 0, "zero length");
    AttendrePoint(d[1].arrivee, 10, 0, 0, "zero length");
    EXPECT_EQ(d[1].numeroDeplacement, 2);  // still numbered
    AttendrePoint(d[2].arrivee, 20, 0, 0, "G91 X10");
    AttendrePoint(d[3].arrivee, 30, 0, 0, "X10 again");
    AttendrePoint(d[4].arrivee, 40, 5, 0, "X10 Y5");
    AttendrePoint(d[5].arrivee, 42, 5, 0, "X2 moves X only");
    for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i].numeroDeplacement, int32_t(i + 1));
}

TEST(GcodeInterpreteur, WhenALineMoves) {
    // A line of G0 or G1 alone makes a move of zero length; one whose last
    // word is another G does not; the last of two same axes counts.
    const Trace t = Executer({QStringLiteral("G0"), QStringLiteral("G1 F100"), QStringLiteral("F100 G1"),
                              QStringLiteral("G1 G90"), QStringLiteral("G4 P0"), QStringLiteral("X1 X3"),
                              QStringLiteral("M3")});
    EXPECT_EQ(t.mouvements, (std::vector<bool>{true, false, true, false, false, true, false}));
    const std::vector<ActionGcode> d = Deplacements(t);
    ASSERT_EQ(d.size(), 3u);
    AttendrePoint(d[2].arrivee, 3, 0, 0, "X1 X3");
}

TEST(GcodeInterpreteur, PositionResetMovesTheOriginNotTheMachine) {
    // G92 then X0: no motion. Following absolute coordinates start from the
    // machine's place at the G92, and points stay relative to the start.
    Interpreteur in;
    const Trace t = Executer({QStringLiteral("X10 Y5"), QStringLiteral("G92"), QStringLiteral("X0"),
                              QStringLiteral("X3"), QStringLiteral("X7 G92 X1")},
                             &in);
    const std::vector<ActionGcode> d = Deplacements(t);
    ASSERT_EQ(d.size(), 4u);
    AttendrePoint(d[1].depart, 10, 5, 0, "after G92");
    AttendrePoint(d[1].arrivee, 10, 5, 0, "G92 then X0");
    AttendrePoint(d[2].arrivee, 13, 5, 0, "X3 from the new origin");
    // X7 read before the G92 is forgotten; X1 after it moves from the new origin.
    AttendrePoint(d[3].depart, 13, 5, 0, "line with G92");
    AttendrePoint(d[3].arrivee, 14, 5, 0, "line with G92");
    AttendrePoint(in.Position(), 14, 5, 0, "position");
    AttendrePoint(in.PositionProgramme(), 1, 0, 0, "program position");
}

TEST(GcodeInterpreteur, DwellsAndMWordsComeInLineOrderBeforeTheMove) {
    const Trace t = Executer({QStringLiteral("M3 G4 P2 X5 M5"), QStringLiteral("P0 M9"), QStringLiteral("M30")});
    ASSERT_EQ(t.actions.size(), 6u);
    EXPECT_EQ(t.actions[0].type, ActionGcode::Type::MotM);
    EXPECT_EQ(t.actions[0].numero, 3);
    EXPECT_EQ(t.actions[1].type, ActionGcode::Type::Attente);
    EXPECT_DOUBLE_EQ(t.actions[1].secondes, 2.0);
    EXPECT_EQ(t.actions[2].type, ActionGcode::Type::MotM);
    EXPECT_EQ(t.actions[2].numero, 5);
    EXPECT_EQ(t.actions[3].type, ActionGcode::Type::Deplacement);
    EXPECT_EQ(t.actions[4].numero, 9);  // P0 waits for nothing
    EXPECT_EQ(t.actions[5].numero, 30);
}

TEST(GcodeInterpreteur, StartsAfreshOnInitialiser) {
    Interpreteur in;
    Executer({QStringLiteral("G20 G91 G0 F10 X1"), QStringLiteral("G92")}, &in);
    in.Initialiser();
    EXPECT_DOUBLE_EQ(in.FacteurUnite(), 1.0);
    EXPECT_FALSE(in.Incremental());
    EXPECT_FALSE(in.Rapide());
    EXPECT_DOUBLE_EQ(in.Avance(), 0.0);
    EXPECT_EQ(in.NombreDeplacements(), 0);
    AttendrePoint(in.Position(), 0, 0, 0, "position");
}

}  // namespace
