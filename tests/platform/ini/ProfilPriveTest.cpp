/*
 * Checks how settings files in INI form are read and changed, and how text is turned into their
 * Windows-1252 bytes and back. The fixture tests put exact bytes into a temporary file, call
 * ProfilPrive on it, then compare the values returned or the raw bytes left, so line ends, line
 * order and blank lines count as well. The Cp1252 tests work mostly on strings in memory; the last
 * one also sends escaped text through a real file, which joins the two layers.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ini/Cp1252.h"
#include "platform/ini/ProfilPrive.h"

namespace {

class ProfilPriveTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Must stay declared after dir, whose path it uses, since members are initialised in order of
    // declaration. The file itself does not exist until a test writes it.
    QString f = dir.filePath(QStringLiteral("t.ini"));

    // Opened without the Text flag, so the line ends reach the disk as given. The file is closed
    // on return, before ProfilPrive opens it.
    void Poser(const QByteArray& octets) {
        QFile q(f);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        q.write(octets);
    }
    // A file that is missing or cannot be opened gives the same empty array as an empty file.
    QByteArray Octets() {
        QFile q(f);
        return q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray();
    }
};

TEST_F(ProfilPriveTest, ReadRules) {
    Poser("[KU-DVK]\r\n F_Representation_Left = 1860 \r\nA=1\r\na=2\r\nVide=\r\nSansEgal\r\n"
          "[Autre]\nA=3\n[ku-dvk]\nB=4\r"
          "[Dernier]\rX=fin");
    // The default "<defaut>" occurs nowhere in the file, which tells a missing key from one that
    // is present with an empty value.
    struct { const char* section; const char* cle; const char* attendu; } cas[] = {
        {"KU-DVK", "F_Representation_Left", "1860"},  // blanks around key and value
        {"ku-dvk", "a", "1"},                        // case-insensitive, first occurrence wins
        {"KU-DVK", "B", "<defaut>"},                 // a repeated section is not read
        {"KU-DVK", "Vide", ""},                      // present but empty
        {"KU-DVK", "SansEgal", "<defaut>"},
        {"AUTRE", "a", "3"},                         // LF line ends
        {"Dernier", "X", "fin"},                     // CR line ends, no end of line at the end
        {"Absente", "A", "<defaut>"},
    };
    for (auto& c : cas)
        EXPECT_EQ(ProfilPrive::Lire(f, QString::fromLatin1(c.section), QString::fromLatin1(c.cle), QStringLiteral("<defaut>")),
                  QString::fromLatin1(c.attendu))
            << c.section << "/" << c.cle;
    EXPECT_EQ(ProfilPrive::Lire(dir.filePath(QStringLiteral("absent.ini")), QStringLiteral("A"), QStringLiteral("B"),
                                QStringLiteral("d")),
              QStringLiteral("d"));
}

// Saved again by a text editor as "UTF-8 with BOM": the first section is
// still found, and a write keeps the file readable.
TEST_F(ProfilPriveTest, AByteOrderMarkAtTheStartIsSkipped) {
    Poser("\xEF\xBB\xBF[KU-DVK]\r\nTableDefaut=KV3308\r\n");
    EXPECT_EQ(ProfilPrive::Lire(f, QStringLiteral("KU-DVK"), QStringLiteral("TableDefaut"), QString()),
              QStringLiteral("KV3308"));
    ASSERT_TRUE(ProfilPrive::Ecrire(f, QStringLiteral("KU-DVK"), QStringLiteral("Language"), QStringLiteral("fr")));
    // The rewritten file no longer has the mark, and the new key follows the last line of its
    // section.
    EXPECT_EQ(Octets(), QByteArray("[KU-DVK]\r\nTableDefaut=KV3308\r\nLanguage=fr\r\n"));
}

TEST_F(ProfilPriveTest, WriteReplacesInPlaceAndKeepsLineOrder) {
    Poser("; note\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    // Section and key are matched without regard to case. The header keeps its spelling [A], while
    // the key line takes the caller's: x=1 becomes X=10.
    ASSERT_TRUE(ProfilPrive::Ecrire(f, QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("10")));
    // A new key goes after the last filled line of its section, before the blank line that
    // separates it from [B].
    ASSERT_TRUE(ProfilPrive::Ecrire(f, QStringLiteral("A"), QStringLiteral("w"), QStringLiteral("new")));
    ASSERT_TRUE(ProfilPrive::Ecrire(f, QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("é")));
    // A write turns every line end into CRLF, on untouched lines too, and sets a blank line before
    // a new section.
    EXPECT_EQ(Octets(), QByteArray("; note\r\n[A]\r\nX=10\r\ny=2\r\nw=new\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nk=\xe9\r\n"));
}

TEST_F(ProfilPriveTest, CreatesFileDeletesKeysAndSections) {
    ASSERT_TRUE(ProfilPrive::Ecrire(f, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(Octets(), QByteArray("[S]\r\nk=v\r\n"));
    ProfilPrive::Ecrire(f, QStringLiteral("T"), QStringLiteral("a"), QStringLiteral("1"));
    // S is no longer the last section here, so j must be inserted above [T], not appended to the
    // file.
    ProfilPrive::Ecrire(f, QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("2"));
    ASSERT_TRUE(ProfilPrive::SupprimerCle(f, QStringLiteral("s"), QStringLiteral("K")));
    EXPECT_FALSE(ProfilPrive::Existe(f, QStringLiteral("S"), QStringLiteral("k")));
    EXPECT_TRUE(ProfilPrive::Existe(f, QStringLiteral("S"), QStringLiteral("j")));
    ASSERT_TRUE(ProfilPrive::SupprimerSection(f, QStringLiteral("t")));
    EXPECT_EQ(ProfilPrive::Sections(f), QStringList{QStringLiteral("S")});
    // The blank line that stood before [T] belongs to S, so it outlives the deleted section.
    EXPECT_EQ(Octets(), QByteArray("[S]\r\nj=2\r\n\r\n"));
}

TEST_F(ProfilPriveTest, SectionsAndEntries) {
    EXPECT_TRUE(ProfilPrive::Sections(f).isEmpty());
    // x=1 stands before any header and belongs to no section.
    Poser("x=1\n[KU-DVK]\na=1\n[table_KV3308]\nCombo_SAV_12=1\nSld_SAV_0=5\nE=a=b\nrien\nsld_sav_0=9\n[table_Mousse]\n");
    EXPECT_EQ(ProfilPrive::Sections(f),
              (QStringList{QStringLiteral("KU-DVK"), QStringLiteral("table_KV3308"), QStringLiteral("table_Mousse")}));
    auto e = ProfilPrive::Entrees(f, QStringLiteral("TABLE_kv3308"));
    // Five lines give three entries: "rien" has no equals sign, and sld_sav_0=9 repeats Sld_SAV_0,
    // whose first value wins.
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e[0], qMakePair(QStringLiteral("Combo_SAV_12"), QStringLiteral("1")));
    EXPECT_EQ(e[1], qMakePair(QStringLiteral("Sld_SAV_0"), QStringLiteral("5")));
    // Only the first equals sign separates key from value.
    EXPECT_EQ(e[2], qMakePair(QStringLiteral("E"), QStringLiteral("a=b")));
    Poser("no sections\n");
    EXPECT_TRUE(ProfilPrive::Sections(f).isEmpty());
}

TEST_F(ProfilPriveTest, RenameKeepsLinesAndRefusesAnExistingName) {
    Poser("[table_a]\nk=1\n[table_b]\nk=2\n");
    // The two names differ only in case, so the section must not be taken for an existing one that
    // blocks its own renaming.
    EXPECT_TRUE(ProfilPrive::RenommerSection(f, QStringLiteral("table_a"), QStringLiteral("table_A")));
    EXPECT_EQ(Octets(), QByteArray("[table_A]\r\nk=1\r\n[table_b]\r\nk=2\r\n"));
    EXPECT_FALSE(ProfilPrive::RenommerSection(f, QStringLiteral("table_A"), QStringLiteral("TABLE_B")));
}

TEST_F(ProfilPriveTest, ALineBreakInAValueDoesNotCutTheFile) {
    // Written raw, this value would open a section [X] and leave a stray line "b".
    ProfilPrive::Ecrire(f, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a\r\n[X]\nb"));
    EXPECT_EQ(ProfilPrive::Sections(f), QStringList{QStringLiteral("S")});
}

TEST_F(ProfilPriveTest, AnUnreadableFileIsNeverReplaced) {
    Poser("[S]\nk=1\n");
    // Writable but not readable: if the failed read were taken for an empty file, the write would
    // wipe out k=1.
    QFile::setPermissions(f, QFileDevice::WriteOwner);
    QFile probe(f);
    // An account such as root ignores the permission bits, so the case cannot be set up there.
    if (probe.open(QIODevice::ReadOnly)) GTEST_SKIP() << "running with rights that read anything";
    Fichiers::Echec echec;
    EXPECT_FALSE(ProfilPrive::Ecrire(f, QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("2"), &echec));
    EXPECT_EQ(echec.chemin, f);
    QFile::setPermissions(f, QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    // The bare LF ends also prove that nothing was rewritten, since a write would have made them
    // CRLF.
    EXPECT_EQ(Octets(), QByteArray("[S]\nk=1\n"));
}

TEST(Cp1252, RoundTripAndLines) {
    // Windows-1252 assigns no character to byte 0x81, yet U+0081 must survive the round trip.
    const QString t = QStringLiteral("Dépron € œ „x“ \u0081");
    EXPECT_EQ(Cp1252::Decoder(Cp1252::Encoder(t)), t);
    EXPECT_EQ(Cp1252::Encoder(QStringLiteral("€")), QByteArray("\x80"));
    EXPECT_EQ(Cp1252::Encoder(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
    EXPECT_FALSE(Cp1252::Representable(QStringLiteral("\u4e2d")));
    // A line end closes a line and does not start another: "a\r\nb\r\n" gives two lines, an empty
    // line in the middle is kept, and empty text gives none.
    struct { const char* in; QStringList out; } cas[] = {
        {"a\r\nb\r\n", {"a", "b"}}, {"a\nb", {"a", "b"}}, {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}}, {"", {}},
    };
    for (auto& c : cas) EXPECT_EQ(Cp1252::Lignes(QString::fromLatin1(c.in)), c.out) << c.in;
}

// Text the code page lacks (a Cyrillic, Greek, Chinese folder, an emoji)
// goes through the settings files as references and comes back exactly; so
// does every "&" a user may type, references look-alikes included.
TEST(Cp1252, EscapedTextReadsBackExactly) {
    // A typed "&#x444;" left alone would read back as a Cyrillic letter. Its "&" is therefore
    // written as &#x26;, and decoding restores "&" without looking at the result again. "&#x41;"
    // needs no such care, as decoding leaves it alone. The emoji, two UTF-16 units in a QString,
    // becomes a single reference.
    const struct {
        const char* texte;    // UTF-8
        const char* octets;   // in the file
    } cas[] = {
        {"/home/u/чертёж.dxf", "/home/u/&#x447;&#x435;&#x440;&#x442;&#x451;&#x436;.dxf"},
        {"Σχέδιο", "&#x3A3;&#x3C7;&#x3AD;&#x3B4;&#x3B9;&#x3BF;"},
        {"图纸/零件.DVK", "&#x56FE;&#x7EB8;/&#x96F6;&#x4EF6;.DVK"},
        {"plan 😀.dxf", "plan &#x1F600;.dxf"},
        {"Dépron € œ", "D\xe9pron \x80 \x9c"},       // what the code page holds stays one byte
        {"a&&b &Fichier &#x41; &#x; &#", "a&&b &Fichier &#x41; &#x; &#"},  // no reference: unchanged
        {"&#x444; &#X26;", "&#x26;#x444; &#x26;#X26;"},  // typed look-alikes are kept as typed
        {"&", "&"},
    };
    for (const auto& c : cas) {
        const QString t = QString::fromUtf8(c.texte);
        EXPECT_EQ(Cp1252::EncoderEchappe(t), QByteArray(c.octets)) << c.texte;
        EXPECT_EQ(Cp1252::DecoderEchappe(Cp1252::EncoderEchappe(t)), t) << c.texte;
    }
    // Written by hand, in lower case.
    EXPECT_EQ(Cp1252::DecoderEchappe("&#x444;&#x1f600;"), QString::fromUtf8("ф😀"));

    // Through the settings file.
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("t.ini"));
    // An ideographic space at the end is part of the name, not a blank around the value.
    const QString chemin = QString::fromUtf8("/home/u/чертёж/Σχέδιο/图纸 😀.dxf\u3000");
    ASSERT_TRUE(ProfilPrive::Ecrire(f, QStringLiteral("KU-DVK"), QStringLiteral("MRUFiles1"), chemin));
    EXPECT_EQ(ProfilPrive::Lire(f, QStringLiteral("KU-DVK"), QStringLiteral("MRUFiles1")), chemin);
    // Section names are escaped as values are, and Sections gives them back decoded.
    ASSERT_TRUE(ProfilPrive::Ecrire(f, QString::fromUtf8("table_Станок"), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_EQ(ProfilPrive::Sections(f), (QStringList{QStringLiteral("KU-DVK"), QString::fromUtf8("table_Станок")}));
    QFile q(f);
    ASSERT_TRUE(q.open(QIODevice::ReadOnly));
    const QByteArray octets = q.readAll();
    // A "?" would mean that a character had been lost in plain encoding.
    EXPECT_FALSE(octets.contains('?'));
    // Where char is signed, a byte from 0x80 up is negative and would pass the comparison without
    // the cast.
    for (char o : octets) EXPECT_LT(static_cast<unsigned char>(o), 0x80) << "every byte plain ASCII here";
}

}  // namespace
