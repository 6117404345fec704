/*
 * These tests check the project text in both directions. The functions of Projet are compared with
 * expected bytes or with a plain version of the same rule, while Module1's save and load run on
 * real files in a temporary folder. Save and load work on global state (the points, the sequence
 * table, the settings and the project context), which SetUp resets before a test starts. A typical
 * test fills those globals, saves, overwrites them with other values and loads, so that what it
 * then finds can only have come from the file.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

#include "core/Decalages.h"
#include "core/DrawingFixture.h"
#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Projet.h"
#include "core/Reglages.h"
#include "platform/ini/Cp1252.h"
#include "support/Fichiers.h"
#include "support/Messages.h"

namespace {

using kutest::Lire;
using kutest::Poser;
// The split is on LF alone, so a line ended by CRLF keeps its CR: "a\r\nb\r\n" gives "a\r" and
// "b\r". The empty piece after the last line end is dropped, otherwise the line counts would be
// one too high.
QList<QByteArray> Lignes(const QByteArray& t) {
    QList<QByteArray> l = t.split('\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

class ProjetTest : public ::testing::Test {
protected:
    // Must stay declared before projet, whose initializer calls dir.filePath: members are
    // initialised in the order of their declaration.
    QTemporaryDir dir;
    QString projet = dir.filePath(QStringLiteral("plan.DVK"));

    void SetUp() override {
        // Its own temporary folder: other test programs running at the same
        // time leave scratch files of their own in the shared one.
        qputenv("TMPDIR", QFile::encodeName(dir.path()));
        // Removed before the four Lire calls below, so that they do not pick up settings written
        // by an earlier test.
        QFile::remove(Dossiers::FichierIni());
        ContexteProjet.clear();
        FichierCourant.clear();
        EcritureAnnulation = false;
        FichierAnnulation.clear();
        QLocale::setDefault(QLocale::c());
        Module1::LireMateriau();
        Module1::LireCouleurs();
        Module1::LireOptions();
        Module1::LireOutil();
    }
    // The default locale and these globals outlive the fixture. A failed ASSERT leaves a test
    // before its own clean-up, so they are reset here as well.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        ContexteProjet.clear();
        FichierCourant.clear();
    }

    // The two-sequence drawing of the format description, with attributes.
    void DeuxSequences() {
        // Three points of " A" and two of " B", one of them a "PC" point. The attributes are set
        // after kutest::Attributs because the lines below index both entries of the table. In the
        // flags, -1 is true and 0 is false.
        kutest::Dessin({{12.5f, -3, " A"}, {20, -3, " A"}, {20, 4, " A"}, {1, 1, " B", "PC"}, {2, 2, " B"}});
        kutest::Attributs();
        TableSequences[0].Poche = -1;
        TableSequences[0].Profondeur = -2.5;
        TableSequences[0].Decal = 3;
        TableSequences[1].Fraiser = 0;
        TableSequences[1].Decal = 2;
    }

    // File > Save: the caller points the project context at the file.
    bool Enregistrer(const QString& chemin) {
        // The context is emptied again whether or not the save worked, so that settings read or
        // written later in the test are not tied to the project.
        ContexteProjet = chemin;
        const bool ok = Module1::EnregistrerProjet(chemin, false);
        ContexteProjet.clear();
        return ok;
    }
    // A successful load leaves ContexteProjet at "Chargt", and this helper does not clear it. A
    // test that goes on to use the settings has to set or clear the context itself.
    bool Charger(const QString& chemin) {
        FichierCourant = chemin;
        return Module1::ChargerProjet(chemin);
    }
};

TEST_F(ProjetTest, FileLayoutOfASavedProject) {
    // The decimal separator written to the file follows the default locale, which is why the
    // numbers expected below carry commas.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    DeuxSequences();
    LargeurEncoche = 4.5;
    MiniEncoche = 1;
    ASSERT_TRUE(Enregistrer(projet));

    const QByteArray octets = Lire(projet);
    ASSERT_TRUE(octets.endsWith("\r\n"));
    EXPECT_EQ(octets.count('\n'), octets.count("\r\n"));
    const QList<QByteArray> l = Lignes(octets);
    // 19 settings, two lines for each of the 2 sequences, 5 points and 2 closing lines: 19 + 4 + 5
    // + 2 = 30.
    ASSERT_EQ(l.size(), 30);
    const QStringList cles = Projet::ClesReglages();
    // The settings stand in the order of ClesReglages. The loop stops at 19, the number of
    // settings lines in an ordinary save.
    for (int i = 0; i < 19; ++i) EXPECT_TRUE(l[i].startsWith("$$" + cles[i].toLatin1() + "=")) << l[i].constData();
    EXPECT_TRUE(l[17].startsWith("$$RayonFraise=3\r"));
    for (int i = 19; i < 30; ++i) EXPECT_EQ(l[i].size(), 61) << i;  // 60 columns and the CR
    // After "$$Seq" come the two characters of the code, a column written as 0, the pocket flag,
    // the machining flag and the depth. " A", 0, 1, 1 and -2,5 therefore give "$$Seq A011-2,5".
    // True is written as 1 although it is -1 in memory.
    EXPECT_EQ(l[19].trimmed(), QByteArray("$$Seq A011-2,5"));
    EXPECT_EQ(l[20].trimmed(), QByteArray("$$SeD3"));
    EXPECT_EQ(l[21].trimmed(), QByteArray("$$Seq B0000"));
    EXPECT_EQ(l[22].trimmed(), QByteArray("$$SeD2"));
    const QByteArray p = l[23];
    // A point line is four fields of 15 columns, padded on the right with blanks: X, Y, point code
    // and sequence code. The sequence code keeps its leading blank.
    EXPECT_EQ(p.mid(0, 15), QByteArray("12,5           "));
    EXPECT_EQ(p.mid(15, 15), QByteArray("-3             "));
    EXPECT_EQ(p.mid(30, 15), QByteArray("PD             "));
    EXPECT_EQ(p.mid(45, 15), QByteArray(" A             "));
    EXPECT_EQ(l[26].mid(30, 2), QByteArray("PC"));
    // The value follows the key without a separator: "$$Mat01" and 4,5 is the tab width, "$$Mat02"
    // and 1 the minimum.
    EXPECT_EQ(l[28].trimmed(), QByteArray("$$Mat014,5"));
    EXPECT_EQ(l[29].trimmed(), QByteArray("$$Mat021"));
}

// What is read back equals what was saved, whichever locales write and read.
TEST_F(ProjetTest, RoundTripAcrossLocales) {
    const QLocale fr(QLocale::French, QLocale::France), en(QLocale::English, QLocale::UnitedStates);
    // The first locale is in force while saving, the second while loading. The mixed pairs show
    // that the reader does not rely on its own locale to understand the separator in the file.
    const std::pair<QLocale, QLocale> cas[] = {{fr, en}, {en, fr}, {fr, fr}};
    std::mt19937 alea(7);
    for (const auto& [ecrit, lu] : cas) {
        QLocale::setDefault(ecrit);
        // Called in each round to start again from five points. Without it the 200 points added
        // below would pile up from one round to the next.
        DeuxSequences();
        // Coordinates whose 7-digit text is not the same float, and others.
        std::uniform_real_distribution<float> u(-5000.f, 5000.f);
        for (int i = 0; i < 200; ++i) {
            // A copy of the last point, so the new points keep the code " B" and extend the second
            // sequence instead of starting others.
            PointTrace pt = TraceInitial.back();
            pt.X = u(alea);
            // Odd points get tiny values that need an exponent. Even points get the float just
            // above 1234.567, whose seven-digit text "1234.567" reads back as its lower neighbour,
            // so the writer has to use more digits.
            pt.Y = i % 2 ? 1e-7f * float(i) : std::nextafter(1234.567f, 2000.f);
            TraceInitial.push_back(pt);
        }
        // The point count is held apart from the vector, so after adding points directly the test
        // brings it into line and reports the change.
        NbPoints = int32_t(TraceInitial.size());
        Module_Sequence::TraceModifiee();
        // Copies, because the load further down replaces both globals.
        const auto points = TraceInitial;
        const auto table = TableSequences;
        RayonFraise = 1.75;
        ProfFraisage = -4.25;
        Vitesse_Mat_H = 3.3f;
        CouleurDecalage = Module1::RGB(1, 2, 3);
        ConfirmSuppr = 0;
        LargeurEncoche = 6.125;
        MiniEncoche = 0.3;
        ASSERT_TRUE(Enregistrer(projet));

        // Other values in memory and in the settings file.
        QLocale::setDefault(lu);
        RayonFraise = 9;
        ProfFraisage = -9;
        Vitesse_Mat_H = 9;
        CouleurDecalage = 9;
        ConfirmSuppr = -1;
        LargeurEncoche = MiniEncoche = 9;
        // The differing values also go to the settings file. A load that fell back on that file
        // instead of the project would then give 9 and be noticed.
        Module1::EcrireOutil();
        Module1::EcrireMateriau();
        kutest::Dessin({{0, 0, " Z"}});

        ASSERT_TRUE(Charger(projet));
        EXPECT_EQ(ContexteProjet, QStringLiteral("Chargt"));
        ASSERT_EQ(TraceInitial.size(), points.size());
        EXPECT_EQ(NbPoints, int32_t(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            // Compared without tolerance: the text has to identify the very float that was saved,
            // or a project would drift a little with each save.
            ASSERT_EQ(TraceInitial[i].X, points[i].X) << i;
            ASSERT_EQ(TraceInitial[i].Y, points[i].Y) << i;
            ASSERT_EQ(TraceInitial[i].CodePoint, points[i].CodePoint) << i;
            ASSERT_EQ(TraceInitial[i].CodeSequence, points[i].CodeSequence) << i;
        }
        ASSERT_EQ(TableSequences.size(), table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(TableSequences[i].Code, table[i].Code);
            EXPECT_EQ(TableSequences[i].Poche, table[i].Poche);
            EXPECT_EQ(TableSequences[i].Fraiser, table[i].Fraiser);
            EXPECT_EQ(TableSequences[i].Profondeur, table[i].Profondeur);
            EXPECT_EQ(TableSequences[i].Decal, table[i].Decal);
            // Selection is not compared with the saved table: after a load the sequences are
            // selected.
            EXPECT_NE(TableSequences[i].Selection, 0);
        }
        EXPECT_EQ(RayonFraise, 1.75);
        EXPECT_EQ(ProfFraisage, -4.25);
        EXPECT_EQ(Vitesse_Mat_H, 3.3f);
        EXPECT_EQ(CouleurDecalage, Module1::RGB(1, 2, 3));
        EXPECT_EQ(ConfirmSuppr, 0);
        EXPECT_EQ(LargeurEncoche, 6.125);
        EXPECT_EQ(MiniEncoche, 0.3);
        // The extents are worked out again from the saved points, since the load has to set the
        // four globals itself.
        float x0 = points[0].X, x1 = x0, y0 = points[0].Y, y1 = y0;
        for (const auto& p : points) {
            x0 = std::min(x0, p.X), x1 = std::max(x1, p.X), y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
        }
        EXPECT_EQ(Xmin, x0);
        EXPECT_EQ(Xmax, x1);
        EXPECT_EQ(Ymin, y0);
        EXPECT_EQ(Ymax, y1);
        ContexteProjet.clear();
    }
}

// Two rules are checked together. The text must read back as the same number, and it must equal
// the short text of TexteSimple when that one already does. Only floats for which the short text
// falls on a neighbour may get more digits.
TEST_F(ProjetTest, NumberTextIsTheShortFormWheneverItReadsBack) {
    std::mt19937 alea(3);
    std::uniform_int_distribution<uint32_t> bits;
    int plusLongs = 0;
    for (int i = 0; i < 20000; ++i) {
        uint32_t b = bits(alea);
        float f;
        // Random bit patterns spread the floats over the whole range of exponents, down to the
        // smallest. Patterns that are infinite or not a number are skipped, as they could not read
        // back.
        std::memcpy(&f, &b, 4);
        if (!std::isfinite(f)) continue;
        char buf[48];
        // TexteNombre fills buf and returns the length. This works in one expression because the
        // arguments are evaluated before fromLatin1 reads the buffer. No terminating zero is
        // relied on.
        const QString t = QString::fromLatin1(buf, Projet::TexteNombre(buf, f, ','));
        // 15 is the width of a coordinate field, and a longer text would run into the next one.
        EXPECT_LE(t.size(), 15);
        const QString court = Nombres::TexteSimple(f, QLocale(QLocale::French));
        if (float(Nombres::LireNombre(court, 0.0)) == f) EXPECT_EQ(t, court);
        else ++plusLongs;
        const QByteArray l = t.toLatin1();
        double v = 0;
        ASSERT_TRUE(Projet::LireChamp(l.constData(), l.constData() + l.size(), v)) << t.toStdString();
        ASSERT_EQ(float(v), f) << t.toStdString();
    }
    // Makes sure that the loop did meet floats whose short text is not enough. Otherwise the
    // second half of the rule would have gone untested.
    EXPECT_GT(plusLongs, 0);
    // Coordinates in thousandths of a millimetre, as drawings hold them, and
    // their neighbouring floats: the same rule.
    std::uniform_int_distribution<int> milliemes(-12'000'000, 12'000'000);
    // The values reach 12000 on either side of zero. From 10000 up, thousandths take eight digits,
    // as in 11999.999, so the longer texts come up here too.
    for (int i = 0; i < 200000; ++i) {
        const float base = float(milliemes(alea) / 1000.0);
        for (float f : {base, std::nextafter(base, 1e9f), std::nextafter(base, -1e9f)}) {
            char buf[48];
            const QString t = QString::fromLatin1(buf, Projet::TexteNombre(buf, f, '.'));
            const QString court = Nombres::TexteSimple(f, QLocale::c());
            if (float(Nombres::LireNombre(court, 0.0)) == f) { ASSERT_EQ(t, court) << f; }
            ASSERT_EQ(float(Nombres::LireNombre(t, 0.0)), f) << t.toStdString();
        }
    }
    char buf[48];
    // Doubles have to come back exactly as well. 1.0 / 3.0 needs sixteen digits for that, far more
    // than a float gets.
    for (double d : {-2.5, 0.1, 1e300, -3.0, 1.0 / 3.0}) {
        const QString t = QString::fromLatin1(buf, Projet::TexteNombre(buf, d, '.'));
        EXPECT_EQ(Nombres::LireNombre(t, 0.0), d) << t.toStdString();
    }
    EXPECT_EQ(QString::fromLatin1(buf, Projet::TexteNombre(buf, -2.5, ',')), QStringLiteral("-2,5"));
    // With seven digits the general format turns to an exponent once the exponent itself reaches
    // 7, so 1e7 is "1E+07" and not "10000000".
    EXPECT_EQ(QString::fromLatin1(buf, Projet::TexteNombre(buf, 1e7f, '.')), QStringLiteral("1E+07"));
}

// A float's text is its 7-digit form, or 8 or 9 digits when fewer would not
// read back as the same float: against that rule written plainly, on floats
// of every magnitude, their neighbours, and the powers of two.
TEST_F(ProjetTest, FloatTextIsTheFirstOfSevenToNineDigitsThatReadsBack) {
    // Tries 7, 8 and then 9 digits, and stops at the first text that gives the float back. For
    // 16777216, seven digits give 1.677722e+07, which reads as 16777220. Eight digits give
    // 16777216, which is kept. Nine digits are enough for any float, so the loop needs no other
    // way out.
    auto regle = [](float v) {
        // Zero of either sign, infinities and values that are not numbers share the text "0". The
        // random patterns below are not filtered, so they do reach this line.
        if (!std::isfinite(v) || v == 0) return std::string("0");
        char b[48];
        int n = 0;
        for (int p = 7; p <= 9; ++p) {
            n = int(std::to_chars(b, b + sizeof b, double(v), std::chars_format::general, p).ptr - b);
            double relu = 0;
            std::from_chars(b, b + n, relu);
            if (float(relu) == v) break;
        }
        std::string t(b, size_t(n));
        for (char& c : t) c = c == 'e' ? 'E' : c;
        return t;
    };
    std::vector<float> cas;
    std::mt19937 alea(7);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 300000; ++i) {
        const uint32_t b = bits(alea);
        float f;
        std::memcpy(&f, &b, 4);
        cas.push_back(f);
    }
    std::uniform_real_distribution<float> mantisse(1.0f, 10.0f);
    // Decades from 1e-12 to 1e12, each value with its two neighbours and its negative. Neighbours
    // are where one digit too few gives the wrong float.
    for (int e = -12; e <= 12; ++e)
        for (int i = 0; i < 4000; ++i) {
            const float f = mantisse(alea) * float(std::pow(10.0, e));
            cas.insert(cas.end(), {f, std::nextafter(f, 1e30f), std::nextafter(f, -1e30f), -f});
        }
    // At a power of two the floats below lie half as far apart as those above, so the range of
    // texts that read back is not symmetrical there.
    for (int e = -40; e <= 40; ++e) {
        const float f = std::ldexp(1.0f, e);
        cas.insert(cas.end(), {f, std::nextafter(f, 0.0f), std::nextafter(f, 1e30f)});
    }
    for (float f : cas) {
        char buf[48];
        const std::string t(buf, size_t(Projet::TexteNombre(buf, f, '.')));
        // The hexadecimal form in the failure message names the float exactly, where a rounded
        // decimal could fit several.
        ASSERT_EQ(t, regle(f)) << std::hexfloat << f;
    }
}

// A field reads as from_chars reads it once blanks are dropped and "," is
// ".": the writer's own texts of floats and doubles, and texts it never
// writes, bit for bit.
TEST_F(ProjetTest, FieldsReadExactlyAsTheStandardReaderReads) {
    // The plain version of the field rule. Blanks and tabs go first, even between digits, so "1 2"
    // is 12. The value is set to 0 before any early return, and LireChamp is held to the same
    // result.
    auto regle = [](const std::string& champ, double& v) {
        std::string t;
        for (char c : champ)
            if (c != ' ' && c != '\t') t += c == ',' ? '.' : c;
        v = 0;
        size_t i = 0;
        bool negatif = false;
        // The sign is taken by hand because from_chars does not accept a leading "+". Applying it
        // at the end also keeps the minus of "-0".
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) negatif = t[i++] == '-';
        // Asking for a digit or a point here keeps out "inf" and "nan", which from_chars would
        // read as numbers, and a second sign.
        if (i >= t.size() || !((t[i] >= '0' && t[i] <= '9') || t[i] == '.')) return false;
        double r = 0;
        const auto e = std::from_chars(t.data() + i, t.data() + t.size(), r, std::chars_format::general);
        if (e.ec == std::errc::invalid_argument) return false;
        // from_chars leaves r untouched when the value is out of range, so "1e400" is given
        // infinity here. Val, by contrast, gives 0 for that text.
        if (e.ec == std::errc::result_out_of_range) r = HUGE_VAL;
        v = negatif ? -r : r;
        return true;
    };
    // Incomplete, over-long and odd fields. 9007199254740993 is 2^53 + 1, halfway between two
    // doubles, where reading the digits with one rounding too many would show.
    std::vector<std::string> champs = {"5.",    ".5",  "1e5",   "007",  "1 2",   "0,5", "1E",  "1.2.3", "12abc",
                                       "-0",    "+3",  "1E+99", "1E-99", "1e400", ".",   "-",   "",      "9007199254740993",
                                       "0.000000000000000000000012345", "123456789012345678", "1E+0007"};
    std::mt19937 alea(11);
    std::uniform_int_distribution<uint32_t> bits32;
    std::uniform_int_distribution<uint64_t> bits64;
    char buf[48];
    for (int i = 0; i < 200000; ++i) {
        uint32_t b = bits32(alea);
        float f;
        std::memcpy(&f, &b, 4);
        champs.emplace_back(buf, size_t(Projet::TexteNombre(buf, f, i % 2 ? ',' : '.')));
        const uint64_t b64 = bits64(alea);
        double d;
        std::memcpy(&d, &b64, 8);
        champs.emplace_back(buf, size_t(Projet::TexteNombre(buf, d, '.')));
        // Plain decimals with a whole part from -1000000 to 999999 and up to three digits after
        // the point, close to what a drawing holds.
        champs.emplace_back(std::to_string(int(b % 2000000) - 1000000) + "." + std::to_string(b % 1000));
    }
    for (const std::string& c : champs) {
        double attendu = 0, lu = 0;
        const bool ok = regle(c, attendu);
        ASSERT_EQ(Projet::LireChamp(c.data(), c.data() + c.size(), lu), ok) << c;
        // The bytes are compared because == takes 0 and -0 for equal. The comparison also covers
        // refused fields, for which both values must be 0.
        ASSERT_EQ(std::memcmp(&lu, &attendu, sizeof lu), 0) << c << " " << lu << " " << attendu;
    }
}

// The snapshots' text is built again from the previous build, copying the
// lines of the points that did not change: after every kind of change it is
// byte for byte the text built from scratch.
TEST_F(ProjetTest, TextBuiltFromThePreviousOneIsTheWholeText) {
    // Thirty points, five for each of the sequences " A" to " F". Point i of sequence s has index
    // 5 * s + i, which tells where the changes below fall.
    std::vector<PointTrace> pts;
    for (int s = 0; s < 6; ++s)
        for (int i = 0; i < 5; ++i) {
            PointTrace p;
            p.X = float(s * 10 + i) + 0.1234567f;
            p.Y = float(i) / 3;
            p.CodePoint = CODE_PD;
            p.CodeSequence = Code2(u' ', char16_t(u'A' + s));
            pts.push_back(p);
        }
    std::vector<AttributsSequence> table(6);
    for (int s = 0; s < 6; ++s) table[size_t(s)].Code = Code2(u' ', char16_t(u'A' + s));
    QStringList reglages{QStringLiteral("$$RayonFraise=1")};
    double largeur = 3, mini = 0.5;
    char sep = '.';
    int32_t n = int32_t(pts.size());

    // The changes add up: each one works on what the previous ones left, so their order matters.
    // The flag tells whether the new text should equal the one built just before it. It is true
    // only for the two entries that change nothing.
    const struct {
        const char* changement;
        std::function<void()> faire;
        bool identique;
    } cas[] = {
        {"nothing", [] {}, true},
        {"one point moved", [&] { pts[12].X += 1; }, false},
        {"two far apart", [&] { pts[1].Y = 7; pts[27].Y = 8; }, false},
        {"a tab", [&] { pts[17].CodePoint = CODE_PC; }, false},
        {"a sequence deleted", [&] { pts.erase(pts.begin() + 10, pts.begin() + 15); n -= 5; }, false},
        {"a point added", [&] { pts.insert(pts.begin() + 3, pts[3]); ++n; }, false},
        {"first and last", [&] { pts.front().X = -1; pts.back().X = -2; }, false},
        {"the count only", [&] { --n; }, false},
        {"a header", [&] { table[3].Profondeur = -4; }, false},
        {"the settings", [&] { reglages[0] = QStringLiteral("$$RayonFraise=2"); }, false},
        {"the trailer", [&] { mini = 0.75; }, false},
        {"the separator", [&] { sep = ','; }, false},
        {"nothing again", [] {}, true},
        {"a longer settings line", [&] { reglages[0] = QStringLiteral("$$RayonFraise=2.125"); }, false},
        {"a sequence added",
         [&] {
             // " G" gets points but no entry in the table, so this adds point lines without adding
             // a header.
             for (int i = 0; i < 5; ++i) pts.push_back({float(i), 9, CODE_PD, Code2(u' ', u'G')});
             n += 5;
         },
         false},
        {"a point gone, a longer line",
         [&] {
             // Two shifts at once: the lines after the removed point move up by 62 bytes, while
             // the longer settings line pushes them down by 2. Lines copied from the previous text
             // must land at the combined offset.
             pts.erase(pts.begin() + 7);
             --n;
             reglages[0] = QStringLiteral("$$RayonFraise=2.12578");
         },
         false},
        {"a point added, a shorter line",
         [&] {
             // The opposite case: one more point line, and a settings line shorter by six
             // characters.
             pts.insert(pts.begin() + 20, pts[20]);
             ++n;
             reglages[0] = QStringLiteral("$$RayonFraise=3");
         },
         false},
        {"all points", [&] { for (PointTrace& p : pts) p.Y += 1; }, false},
    };
    // Lives across the whole loop, because it holds the previous text that the next build copies
    // from.
    Projet::TexteSuivi suivi;
    // Starts as true so that the first call has to set it to false itself.
    bool identique = true;
    suivi.Construire(reglages, pts, n, table, largeur, mini, sep, &identique);
    EXPECT_FALSE(identique) << "a first build has nothing to be identical to";
    for (const auto& c : cas) {
        c.faire();
        const QByteArray& t = suivi.Construire(reglages, pts, n, table, largeur, mini, sep, &identique);
        EXPECT_EQ(t, Projet::Texte(reglages, pts, n, table, largeur, mini, sep)) << c.changement;
        EXPECT_EQ(identique, c.identique) << c.changement;
    }
}

// Floats at the edges of the digit rules: the sign of zero, the ends of the
// range written without a decimal conversion and their neighbours, powers of
// two, a rounding up to the next power of ten, and 7, 8 and 9 digits.
TEST_F(ProjetTest, TrickyFloatsKeepTheirText) {
    // The expected texts, written with a point. 99999999 cannot be held by a float: near 1e8
    // floats are 8 apart, so it becomes 100000000 and its text is "1E+08". The smallest numbers
    // written without an exponent start at 0.0001, while 1e-5 already takes one.
    const struct {
        float v;
        const char* texte;
    } cas[] = {
        {-0.0f, "0"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {1e-5f, "1E-05"},
        {std::nextafter(1e-5f, 0.0f), "9.999999E-06"},
        {1e15f, "1E+15"},
        {std::nextafter(1e15f, 0.0f), "9.999999E+14"},
        {std::ldexp(1.0f, 24), "16777216"},
        {16777215.0f, "16777215"},
        {std::ldexp(1.0f, -10), "0.0009765625"},
        {std::ldexp(1.0f, -17), "7.6293945E-06"},
        {std::ldexp(1.0f, 40), "1.0995116E+12"},
        {8388609.0f, "8388609"},
        {1234.5678f, "1234.5677"},
        {0.000123456789f, "0.00012345679"},
        {9999999.0f, "9999999"},
        {99999999.0f, "1E+08"},
        {1e7f, "1E+07"},
        {123456.7f, "123456.7"},
        {2669.99976f, "2669.9998"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::min(), "1.1754944E-38"},
        {1.00000012f, "1.0000001"},
        {9.9999995e-5f, "0.0001"},
    };
    for (const auto& c : cas) {
        char buf[48];
        EXPECT_EQ(std::string(buf, size_t(Projet::TexteNombre(buf, c.v, '.'))), c.texte) << std::hexfloat << c.v;
        // Only the decimal separator may differ between the two texts, not the digits or the
        // exponent.
        std::string virgule = c.texte;
        for (char& x : virgule) x = x == '.' ? ',' : x;
        EXPECT_EQ(std::string(buf, size_t(Projet::TexteNombre(buf, c.v, ','))), virgule) << std::hexfloat << c.v;
    }

    // A drawing large enough for its lines to be written by several threads:
    // each point line holds the texts above, whole or rebuilt after the
    // drawing moved by a hair and lost a run, as the delete does.
    std::vector<PointTrace> pts;
    std::vector<AttributsSequence> table;
    QString code = QStringLiteral("-1");
    // 1200 sequences of 125 points make 150000 lines of 62 bytes, over 9 MB.
    for (int s = 0; s < 1200; ++s) {
        code = Module_Sequence::CodeSuivant(code);
        AttributsSequence a;
        a.Code = Code2(code);
        table.push_back(a);
        for (int i = 0; i < 125; ++i) {
            // The start in the table shifts with the sequence, so a given value turns up at
            // different places within the sequences.
            const float v = cas[size_t(s + i) % std::size(cas)].v;
            pts.push_back({v, float(s) * 30 + float(i) / 7, i == 20 ? CODE_PC : CODE_PD, Code2(code)});
        }
    }
    const QStringList reglages{QStringLiteral("$$RayonFraise=1")};
    Projet::TexteSuivi suivi;
    bool identique = true;
    // Builds the tracked text, compares it with the text made from scratch, then samples point
    // lines against TexteNombre. The sampling is needed because both builders could share the same
    // mistake. A failed ASSERT leaves only this lambda, not the test.
    auto pareil = [&] {
        const int32_t n = int32_t(pts.size());
        const QByteArray& t = suivi.Construire(reglages, pts, n, table, 3, 0.5, ',', &identique);
        const QByteArray entier = Projet::Texte(reglages, pts, n, table, 3, 0.5, ',');
        ASSERT_EQ(t, entier);
        // The point lines start just after the last "$$SeD" line. From there on, line i begins 62
        // * i bytes further: 60 columns and the CRLF.
        const qsizetype debut = entier.indexOf("\r\n", entier.lastIndexOf("$$SeD")) + 2;
        // The step has no factor in common with 125, so the samples move through different
        // positions within the sequences.
        for (size_t i = 0; i < pts.size(); i += 997) {
            char x[48], y[48];
            const QByteArray ligne = entier.mid(debut + qsizetype(i) * 62, 62);
            EXPECT_EQ(ligne.left(15).trimmed(), QByteArray(x, Projet::TexteNombre(x, pts[i].X, ','))) << i;
            EXPECT_EQ(ligne.mid(15, 15).trimmed(), QByteArray(y, Projet::TexteNombre(y, pts[i].Y, ','))) << i;
        }
    };
    pareil();
    // 70000 is 560 * 125, so exactly one whole sequence loses its points. Its header stays, since
    // the table is left alone.
    pts.erase(pts.begin() + 70000, pts.begin() + 70125);
    // The shift changes a value such as 0.1 but is lost on 1E+15, and on Y above about 2048, where
    // floats lie too far apart. The rebuilt text thus mixes changed and unchanged fields.
    for (PointTrace& p : pts) {
        p.X -= 1e-4f;
        p.Y -= 1e-4f;
    }
    pareil();
    EXPECT_FALSE(identique);
    // Nothing has changed since the last build, so this one must report an identical text.
    pareil();
    EXPECT_TRUE(identique);
}

TEST_F(ProjetTest, FieldsReadWithEitherSeparator) {
    struct { const char* texte; bool nombre; double valeur; } cas[] = {
        {"12,5", true, 12.5},   {" -3.25  ", true, -3.25}, {"1 2,5", true, 12.5}, {"1.5mm", true, 1.5},
        {"", false, 0},         {"  ", false, 0},          {"abc", false, 0},     {"-", false, 0},
        {"1E+07", true, 1e7},   {"+.5", true, 0.5},        {"inf", false, 0},     {"nan", false, 0},
    };
    for (auto& c : cas) {
        // Starts at -1 so that a refused field shows whether LireChamp stored the 0 expected in
        // the table.
        double v = -1;
        EXPECT_EQ(Projet::LireChamp(c.texte, c.texte + std::strlen(c.texte), v), c.nombre) << c.texte;
        EXPECT_EQ(v, c.valeur) << c.texte;
    }
}

// A point line's fields are read where they stand: whatever a field holds,
// and whatever ends its line, the reader gives what LireChamp gives for it.
TEST_F(ProjetTest, PointFieldsReadInTheLineAsOnTheirOwn) {
    const std::vector<std::string> champs = {
        "12.5",   "12,5",   "-0,001", "  3.25", "1 2,5",  "+.5",     ",5",      "1.2.3",  "1,2,3",    "1.5mm",
        "1E+07",  "1,5E-3", "-",      "",       "   ",    "abc",     "\t7\t",   "1e-5",   "0.1234567890123456789",
        "5.",     "1E",     "90071992.54740993", "-0",    "+3",     "1 e5",    "12 ab",  "\t-4,75"};
    const char* fins[] = {"\r\n", "\r", "\n", "\n\r"};
    for (const char* fin : fins) {
        QByteArray texte;
        for (size_t i = 0; i < champs.size(); ++i) {
            // Each field once as X and once as Y, beside a plain number.
            for (int colonne = 0; colonne < 2; ++colonne) {
                std::string ligne = colonne ? "1" : champs[i];
                // Pads a short field with blanks and cuts a long one at 15 characters. The long
                // numbers in the list keep more digits than a float can hold, so the cut does not
                // change the expected value.
                ligne.resize(15, ' ');
                ligne += colonne ? champs[i] : "2";
                ligne.resize(30, ' ');
                // "PD" starts at column 30 and the A falls in column 46. Column 45 is blank, which
                // gives the code " A".
                ligne += "PD              A";
                // Only one field in three has its lines filled up to 60 columns. The others end
                // right after the code, and the reader must accept both.
                if (i % 3 == 0) ligne.resize(60, ' ');
                texte += QByteArray::fromStdString(ligne) + fin;
            }
        }
        texte += "100            100            PD              A";  // the last line has no end
        Projet::Contenu c;
        ASSERT_EQ(Projet::Analyser(texte, c), Projet::Lecture::Ok) << fin;
        // "\n\r" ends each line, then gives a blank one.
        ASSERT_EQ(c.points.size(), 2 * champs.size() + 1) << fin;
        for (size_t i = 0; i < champs.size(); ++i) {
            // LireChamp is the reference here. For a field it refuses, such as "abc", it stores 0,
            // and the point is expected to stay in the drawing with that coordinate.
            double v = -1;
            Projet::LireChamp(champs[i].data(), champs[i].data() + champs[i].size(), v);
            EXPECT_EQ(c.points[2 * i].X, float(v)) << champs[i] << " " << int(fin[1]);
            // The plain number beside the tested field must come through untouched, whatever
            // stands in its neighbour.
            EXPECT_EQ(c.points[2 * i].Y, 2.f);
            EXPECT_EQ(c.points[2 * i + 1].X, 1.f);
            EXPECT_EQ(c.points[2 * i + 1].Y, float(v)) << champs[i];
            EXPECT_EQ(c.points[2 * i + 1].CodeSequence, Code2(" A"));
        }
    }
}

// The sequence records: flags, missing lines, codes without records, "PE" points.
TEST_F(ProjetTest, SequenceHeadersAndPointLines) {
    // Goes to the settings file as -7, while the project below says -5. The depth of " C" then
    // shows which of the two a sequence without a record takes.
    ProfFraisage = -7;
    Module1::EcrireMateriau();
    auto point = [](const char* x, const char* y, const char* pc, const char* code) {
        return QByteArray(x).leftJustified(15, ' ') + QByteArray(y).leftJustified(15, ' ') +
               QByteArray(pc).leftJustified(15, ' ') + QByteArray(code).leftJustified(15, ' ') + "\r\n";
    };
    // In "$$Seq BxY9 -2,25" the x stands in the column before the flags, Y is the pocket flag and
    // 9 the machining flag. " C" has points but no record, and "$$Mat02 abc" holds no number.
    Poser(projet, "$$ProfFraisage=-5\r\n$$MiniEncoche=0,75\r\n"
                  "$$Seq A010-1.5\r\n"            // pocket, not machined, no $$SeD: offset side 2
                  "$$Seq BxY9 -2,25\r\n"          // any character but 0 is true
                  "$$SeD0\r\n" +
                      point("1", "2", "PD", " A") + point("3,5", "4.5", "PE", " A") + point("5", "6", "PD", " A") +
                      point("7", "8", "PD", " B") + point("9", "10", "PC", " C") + point("11", "12", "PD", " C") +
                      "$$Mat01 2,5\r\n$$Mat02 abc\r\n");
    ASSERT_TRUE(Charger(projet));
    ASSERT_EQ(NbPoints, 5);  // the "PE" line is neither counted nor read
    EXPECT_EQ(TraceInitial[1].X, 5.f);
    EXPECT_EQ(TraceInitial[3].CodePoint, CODE_PC);
    // " A" and " B" come from their records. " C" is added after them because points use it.
    ASSERT_EQ(TableSequences.size(), 3u);
    const AttributsSequence& a = TableSequences[0];
    EXPECT_EQ(a.Code, Code2(" A"));
    EXPECT_EQ(a.Poche, -1);
    EXPECT_EQ(a.Fraiser, 0);
    EXPECT_EQ(a.Profondeur, -1.5);
    EXPECT_EQ(a.Decal, 2);
    const AttributsSequence& b = TableSequences[1];
    EXPECT_EQ(b.Poche, -1);
    EXPECT_EQ(b.Fraiser, -1);
    EXPECT_EQ(b.Profondeur, -2.25);
    EXPECT_EQ(b.Decal, 0);
    const AttributsSequence& c = TableSequences[2];  // no $$Seq line: made with the project's depth
    EXPECT_EQ(c.Code, Code2(" C"));
    EXPECT_EQ(c.Poche, 0);
    EXPECT_EQ(c.Fraiser, -1);
    EXPECT_EQ(c.Profondeur, -5);
    EXPECT_EQ(c.Decal, 1);
    EXPECT_EQ(LargeurEncoche, 2.5);
    EXPECT_EQ(MiniEncoche, 0.75);  // not a number: the project's setting stays
}

// A project whose points are coded A A B B A A (as an earlier version could
// save it): the second run of " A" becomes a sequence of its own with " A"'s
// attributes, and gets its own offset path, around its own points.
TEST_F(ProjetTest, ARepeatedCodeBecomesASequenceOfItsOwn) {
    auto point = [](float x, float y, const char* code) {
        const QByteArray xs = QByteArray::number(x), ys = QByteArray::number(y);
        return xs.leftJustified(15, ' ') + ys.leftJustified(15, ' ') + QByteArray("PD").leftJustified(15, ' ') +
               QByteArray(code).leftJustified(15, ' ') + "\r\n";
    };
    // A closed square with a side of 10: five points, the last one equal to the first. Three
    // squares give the 15 points checked below.
    auto carre = [&](float x0, const char* code) {
        return point(x0, 0, code) + point(x0 + 10, 0, code) + point(x0 + 10, 10, code) + point(x0, 10, code) +
               point(x0, 0, code);
    };
    Poser(projet, "$$RayonFraise=1\r\n$$Seq A000-3\r\n$$SeD3\r\n$$Seq B000-1\r\n$$SeD1\r\n"
                  "$$Seq A000-3\r\n$$SeD3\r\n" +
                      carre(0, " A") + carre(20, " B") + carre(40, " A") + "$$Mat01 2\r\n$$Mat02 1\r\n");
    ASSERT_TRUE(Charger(projet));
    ASSERT_EQ(NbPoints, 15);
    // Points 10 to 14 are the third square. It was stored as " A" and takes " C", the next code
    // not yet in use.
    EXPECT_EQ(TraceInitial[10].CodeSequence, Code2(" C"));
    EXPECT_EQ(TraceInitial[14].CodeSequence, Code2(" C"));
    int16_t poche, fraiser, decal;
    double profondeur;
    ASSERT_TRUE(Module_Sequence::LireAttributs(Code2(" C"), poche, fraiser, profondeur, decal));
    EXPECT_EQ(profondeur, -3);
    EXPECT_EQ(decal, 3);

    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_EQ(TraceDecale.size(), 3u);
    // With a cutter radius of 1, side 3 offsets inwards and the width becomes 10 - 2 = 8. Side 1
    // offsets outwards and gives 10 + 2 = 12. Centres of 5, 25 and 45 show that each path
    // surrounds its own square.
    const float centres[] = {5, 25, 45};
    const float cotes[] = {8, 12, 8};  // " A" and its copy inwards, " B" outwards
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_FALSE(TraceDecale[k].Points.empty());
        float x0 = 1e9f, x1 = -1e9f;
        for (const auto& p : TraceDecale[k].Points) x0 = std::min(x0, p.X), x1 = std::max(x1, p.X);
        EXPECT_NEAR((x0 + x1) / 2, centres[k], 1e-3);
        EXPECT_NEAR(x1 - x0, cotes[k], 1e-3);
    }
    EXPECT_EQ(TraceDecale[2].Code, Code2(" C"));
}

TEST_F(ProjetTest, LineEndsLfCrLfAndCr) {
    const QByteArray crlf = "$$Seq A000\r\n1 2            3              PD              A\r\n"
                            "5              6              PD              A\r\n";
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    QByteArray cr = crlf;
    cr.replace("\r\n", "\r");
    // Only a lone LF is turned into CRLF. A CR that stands alone counts as a line end already and
    // is left as it is.
    EXPECT_EQ(Projet::ConvertirFinsDeLigne(lf), crlf);
    EXPECT_EQ(Projet::ConvertirFinsDeLigne(crlf), crlf);
    EXPECT_EQ(Projet::ConvertirFinsDeLigne(QByteArray()), QByteArray());
    EXPECT_EQ(Projet::ConvertirFinsDeLigne("a\nb\r\nc"), QByteArray("a\r\nb\r\nc"));

    for (const QByteArray& t : {crlf, lf, cr}) {
        Poser(projet, t);
        // The file version returns the converted text. For the CRLF and CR files that is the text
        // unchanged.
        EXPECT_EQ(Module1::ConvertirFinsDeLigne(projet), t == lf ? crlf : t);
        // Another drawing is put in memory first, so that the two points found afterwards must
        // come from the load.
        kutest::Dessin({{0, 0, " Z"}});
        ASSERT_TRUE(Charger(projet));
        ASSERT_EQ(NbPoints, 2);
        EXPECT_EQ(TraceInitial[0].X, 12.f);  // "1 2": blanks inside a field are ignored
        EXPECT_EQ(TraceInitial[1].Y, 6.f);
        EXPECT_EQ(TraceInitial[1].CodeSequence, Code2(" A"));
        EXPECT_EQ(Lire(projet), t);  // the file keeps its bytes
    }
}

// A long text is read in stretches cut at line ends: whatever the line ends
// and wherever "$$" lines fall, it reads as the same lines read one by one.
TEST_F(ProjetTest, ALongTextReadsLineForLine) {
    constexpr int kRuns = 150, kParRun = 1000;  // about 9 MB: several stretches
    struct Attendu {
        float x, y;
        Code2 pc, code;
    };
    for (const char* style : {"\r\n", "\r", "\n", "mixed"}) {
        SCOPED_TRACE(style == std::string("\r\n") ? "CRLF" : style == std::string("\r") ? "CR" : style);
        const char* fins[] = {"\r\n", "\n", "\r"};
        int numero = 0;
        // In the mixed style the ends take turns from one call to the next, so a cut can fall next
        // to any of the three.
        auto fin = [&] { return QByteArray(style == std::string("mixed") ? fins[numero++ % 3] : style); };
        QByteArray texte, speciales;
        std::vector<Attendu> attendus;
        for (int r = 0; r < kRuns; ++r) {
            // Two letters give each of the 150 runs its own code: run 0 is "Aa", run 27 is "Bb".
            const QByteArray code = QByteArray() + char('A' + r / 26) + char('a' + r % 26);
            // Each run's attributes, and a tab width midway.
            QByteArray entete = "$$Seq" + code + 'x' + char('0' + r % 2) + char('0' + r % 3 / 2) + " -" +
                                QByteArray::number(r % 7) + ",5" + fin() + "$$SeD" + char('0' + r % 4) + fin();
            if (r == kRuns / 2) entete += "$$Mat01 " + QByteArray::number(r) + fin();
            texte += entete;
            speciales += entete;
            for (int i = 0; i < kParRun; ++i) {
                const int k = r * kParRun + i;
                // Eighths and quarters are exact in a float, and three and two decimals write them
                // out in full. The comparison below can therefore be exact.
                const float x = float(k % 9973) / 8 - 300, y = -float(k % 613) / 4;
                // One line in a hundred is "PE". It is written to the text but left out of the
                // expected points, so the reader has to drop it without losing its place.
                const QByteArray pc = i % 100 == 50 ? "PE" : i % 10 == 0 ? "PC" : "PD";
                texte += QByteArray::number(double(x), 'f', 3).leftJustified(15, ' ') +
                         QByteArray::number(double(y), 'f', 2).leftJustified(15, ' ') + pc.leftJustified(15, ' ') +
                         code.leftJustified(15, ' ') + fin();
                if (i % 333 == 0) texte += "   " + fin();  // a blank line is no point
                if (pc != "PE") attendus.push_back({x, y, Code2(pc.constData()), Code2(code.constData())});
            }
        }
        Projet::Contenu lu, seul;
        ASSERT_EQ(Projet::Analyser(texte, lu), Projet::Lecture::Ok);
        ASSERT_EQ(lu.points.size(), attendus.size());
        float x0 = attendus[0].x, x1 = x0, y0 = attendus[0].y, y1 = y0;
        for (size_t k = 0; k < attendus.size(); ++k) {
            const Attendu& a = attendus[k];
            const PointTrace& p = lu.points[k];
            ASSERT_TRUE(p.X == a.x && p.Y == a.y && p.CodePoint == a.pc && p.CodeSequence == a.code) << k;
            x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
        }
        EXPECT_EQ(lu.xmin, x0);
        EXPECT_EQ(lu.xmax, x1);
        EXPECT_EQ(lu.ymin, y0);
        EXPECT_EQ(lu.ymax, y1);

        // The "$$" lines alone, with one point, read as one short text.
        ASSERT_EQ(Projet::Analyser(speciales + "1 2 PD" + fin() + "3 4 PD" + fin(), seul), Projet::Lecture::Ok);
        ASSERT_EQ(lu.sequences.size(), seul.sequences.size());
        for (size_t k = 0; k < seul.sequences.size(); ++k) {
            const AttributsSequence &a = lu.sequences[k], &b = seul.sequences[k];
            EXPECT_TRUE(a.Code == b.Code && a.Poche == b.Poche && a.Fraiser == b.Fraiser &&
                        a.Profondeur == b.Profondeur && a.Decal == b.Decal)
                << k;
        }
        // The tab width stands once, before run 75 of 150. It has to survive although it is found
        // far from the start of the text.
        EXPECT_TRUE(lu.largeurLue);
        EXPECT_EQ(lu.largeurEncoche, kRuns / 2);
    }
}

// Saved again by a text editor as "UTF-8 with BOM": the mark before the
// first settings line or the first point line is no point and no part of one.
TEST_F(ProjetTest, AByteOrderMarkAtTheStartIsSkipped) {
    const QByteArray points = "1              2              PD              A\r\n"
                              "3              4              PD              A\r\n";
    // In the second text the mark comes right before a coordinate. Left in place, its three bytes
    // would fill the start of the X field and push the other fields three columns to the right.
    for (const QByteArray& t : {QByteArray("$$RayonFraise=2\r\n") + points, points}) {
        Poser(projet, "\xEF\xBB\xBF" + t);
        ASSERT_TRUE(Charger(projet));
        ASSERT_EQ(NbPoints, 2);
        EXPECT_EQ(TraceInitial[0].X, 1.f);
        EXPECT_EQ(TraceInitial[0].Y, 2.f);
        EXPECT_EQ(TraceInitial[1].X, 3.f);
        if (t.startsWith("$$")) { EXPECT_EQ(RayonFraise, 2.0); }
    }
}

TEST_F(ProjetTest, PreScanErrorsLeaveTheDrawing) {
    kutest::MessageRecorder messages;
    // Message 100 is for a text without points, message 101 for one without two different points.
    // In the last case "1,0" and "2.0" read as the same point as "1" and "2", so the second line
    // does not count as another.
    struct { QByteArray texte; QString cle; } cas[] = {
        {"$$RayonFraise=3\r\n$$Mat01 5\r\n", QStringLiteral("100")},
        {"", QStringLiteral("100")},
        {"\r\n   \r\n", QStringLiteral("100")},
        {"1              2              PD              A\r\n", QStringLiteral("101")},
        {"1              2              PD              A\r\n1,0            2.0            PD              A\r\n",
         QStringLiteral("101")},
    };
    for (auto& c : cas) {
        kutest::Dessin({{1, 1, " Q"}, {2, 3, " Q"}});
        kutest::Attributs();
        // Extents that do not match the two points, which span 1 to 2 and 1 to 3. If the failed
        // load worked them out again, the checks below would notice.
        Xmin = -1, Xmax = 9, Ymin = -2, Ymax = 8;
        Poser(projet, c.texte);
        messages.clear();
        EXPECT_FALSE(Charger(projet));
        EXPECT_FALSE(Module1::PreAnalyseProjet(projet));
        // One message from the load and one from the pre-scan, which reports the same error when
        // called alone.
        ASSERT_EQ(messages.shown().size(), 2u);
        EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(QStringLiteral("erreurs"), c.cle));
        EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
        EXPECT_EQ(NbPoints, 2);
        EXPECT_EQ(kutest::Texte(), "1,1  Q; 2,3  Q");
        EXPECT_EQ(TableSequences.size(), 1u);
        EXPECT_EQ(Xmin, -1.f);
        EXPECT_EQ(Ymax, 8.f);
        EXPECT_TRUE(ContexteProjet.isEmpty());
    }
    messages.clear();
    EXPECT_FALSE(Charger(dir.filePath(QStringLiteral("absent.DVK"))));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("absent.DVK")));
    // An empty path is refused as well.
    EXPECT_FALSE(Module1::ChargerProjet(QString()));
}

TEST_F(ProjetTest, PreScanGivesCountAndExtents) {
    // The point at 9, 9 is a "PE" line. Were it taken in, the count would be 3 and the two maxima
    // would be 9.
    Poser(projet, "$$Seq A000\r\n3,5            -1             PD              A\r\n"
                  "-2             4              PD              A\r\n"
                  "9              9              PE              A\r\n");
    ASSERT_TRUE(Module1::PreAnalyseProjet(projet));
    EXPECT_EQ(NbPoints, 2);
    EXPECT_EQ(Xmin, -2.f);
    EXPECT_EQ(Xmax, 3.5f);
    EXPECT_EQ(Ymin, -1.f);
    EXPECT_EQ(Ymax, 4.f);
}

// A project cannot change settings that are not its own.
TEST_F(ProjetTest, OnlyProjectKeysAreTakenFromTheFile) {
    // Written while no project is in context, so they go to the user's settings and not to a
    // project.
    Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("KV3308"));
    Module_INI::INI_Ecrire(QStringLiteral("Language"), QStringLiteral("fr"));
    Poser(projet, "$$TableDefaut=AUTRE\r\n$$Language=xx\r\n$$RayonFraise=2\r\n$$DB1=a\r\n"
                  "1              2              PD              A\r\n3              4              PD              A\r\n");
    ASSERT_TRUE(Charger(projet));
    EXPECT_EQ(RayonFraise, 2.0);
    // With the project in context, its own keys are read from it: RayonFraise gives 2. The other
    // keys still come from the settings file, and DB1, which is absent there, gives the default
    // passed in.
    ContexteProjet = FichierCourant = projet;
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QString()), QStringLiteral("KV3308"));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("Language"), QString()), QStringLiteral("fr"));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("RayonFraise"), QString()), QStringLiteral("2"));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("DB1"), QStringLiteral("-")), QStringLiteral("-"));
}

TEST_F(ProjetTest, SnapshotCarriesTheRecentFilesLengthAndSaveDoesNot) {
    DeuxSequences();
    gMaxMRU = 6;
    const QString instantane = dir.filePath(QStringLiteral("00001.DVK"));
    ContexteProjet = projet;  // an open project: the snapshot must not touch it
    Poser(projet, "keep");
    // Both globals have to be set before the call, since they are what makes this save a snapshot.
    // The flag is cleared right after it, or the ordinary save further down would be taken for one
    // too.
    EcritureAnnulation = true;
    FichierAnnulation = instantane;
    ASSERT_TRUE(Module1::EnregistrerProjet(instantane, false));
    EcritureAnnulation = false;
    EXPECT_EQ(Lire(projet), QByteArray("keep"));
    EXPECT_EQ(ContexteProjet, projet);
    EXPECT_EQ(FichierAnnulation, instantane);
    QList<QByteArray> l = Lignes(Lire(instantane));
    ASSERT_GE(l.size(), 20);
    EXPECT_TRUE(l[15].startsWith("$$TimerInterval="));
    // The snapshot has this line right after TimerInterval, among the other settings, and not at
    // the end.
    EXPECT_EQ(l[16], QByteArray("$$gMaxMRU=6\r"));

    ASSERT_TRUE(Enregistrer(projet));
    EXPECT_FALSE(Lire(projet).contains("gMaxMRU"));
    // Neither wrote the user's settings.
    EXPECT_FALSE(QFile::exists(Dossiers::FichierIni()));
    // No scratch file is left behind.
    EXPECT_TRUE(QDir(Dossiers::Temporaire()).entryList({QStringLiteral("projet-*")}, QDir::Files).isEmpty());
}

TEST_F(ProjetTest, ProjectsInFoldersOfAnyScript) {
    for (const char* nom : {"чертёж/план.DVK", "Σχέδιο/σχέδιο.DVK", "图纸/零件.DVK", "😀/plan 😀.DVK"}) {
        const QString chemin = dir.filePath(QString::fromUtf8(nom));
        // The folder is made first because saving does not create missing folders.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
        DeuxSequences();
        RayonFraise = 2.5;
        ASSERT_TRUE(Enregistrer(chemin)) << nom;
        // The drawing is emptied and the radius changed, so the five points and 2.5 can only come
        // from the file just written.
        kutest::Dessin({});
        RayonFraise = 3;
        ASSERT_TRUE(Charger(chemin)) << nom;
        EXPECT_EQ(NbPoints, 5) << nom;
        EXPECT_EQ(RayonFraise, 2.5) << nom;
    }
}

TEST_F(ProjetTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    kutest::MessageRecorder messages;
    DeuxSequences();
    // Given a place for the error text, the save fills it and shows no message. Called without
    // one, as Enregistrer does below, it shows the message itself.
    QString erreur;
    EXPECT_FALSE(Module1::EnregistrerProjet(dir.filePath(QStringLiteral("absent/plan.DVK")), false, &erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("absent/plan.DVK")));
    EXPECT_TRUE(messages.shown().empty());

    if (geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop root";
    const QString dossier = dir.filePath(QStringLiteral("lecture"));
    ASSERT_TRUE(QDir().mkdir(dossier));
    const QString ancien = dossier + QStringLiteral("/ancien.DVK");
    Poser(ancien, "old");
    // The folder loses its write permission but the old file keeps its own. The save is still
    // expected to fail and to leave the old content whole.
    QFile::setPermissions(dossier, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(Enregistrer(ancien));
    // Restored before the checks, so that the temporary folder can be removed even if one of them
    // ends the test.
    QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(ancien));
    EXPECT_EQ(Lire(ancien), QByteArray("old"));
}

TEST_F(ProjetTest, MaterialLookup) {
    {
        Module_INI::ContexteSuspendu hors;
        // An entry is a row of fields separated by tabs. DB1 has too few of them to match and must
        // not stop the search.
        Module_INI::INI_Ecrire(QStringLiteral("DB1"), QStringLiteral("Court\t3"));
        Module_INI::INI_Ecrire(QStringLiteral("DB2"), QStringLiteral("Depron\t1,5\toutil\t-3\t-1.5\t2.2\t1\t4\t0,5"));
        Module_INI::INI_Ecrire(QStringLiteral("DB3"), QStringLiteral("Balsa\t1.5\toutil\t-3\t-1.5\t2.2\t1\t4\t0.5"));
    }
    // DB2 and DB3 hold the same numbers, one with commas in places and the other with points. Both
    // fit, and the lower entry wins. The text "outil" is not part of the comparison, as no
    // argument is passed for it.
    EXPECT_EQ(Module1::RechercheMateriau(1.5, -3, -1.5, 2.2f, 1.f, 4, 0.5), QStringLiteral("Depron"));
    // The last value alone differs, 0.6 against 0.5. That is enough for no entry to match, which
    // is answered with "-1".
    EXPECT_EQ(Module1::RechercheMateriau(1.5, -3, -1.5, 2.2f, 1.f, 4, 0.6), QStringLiteral("-1"));
}

}  // namespace
