/*
 * Exercises the settings layer, where a read looks first at the "$$key=value" lines of the open
 * project and then at the settings file, and a write normally goes to both. The project side is
 * kept in memory until a save, whereas an undo snapshot is written to its file. ContexteProjet and
 * FichierCourant select the project, EcritureAnnulation and FichierAnnulation send the mirror to a
 * snapshot, and scope guards hold back one side or group the writes. All this state is global, so
 * the fixture resets these variables and drops pending project lines before each test. Other tests
 * cover whole sections, number reads and plain text files.
 */
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "platform/ini/Cp1252.h"
#include "platform/ini/ProfilPrive.h"
#include "support/Fichiers.h"

using namespace Module_INI;

namespace {

using kutest::Lire;
using kutest::Poser;

class ModuleINITest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Must stay declared after dir: members are initialised in order of declaration, and this path
    // is built from dir. No file exists there until a test writes one.
    QString projet = dir.filePath(QStringLiteral("plan.DVK"));
    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        ContexteProjet.clear();
        FichierCourant.clear();
        EcritureAnnulation = false;
        FichierAnnulation.clear();
        // Pending project lines live outside the fixture and would otherwise carry over from one
        // test to the next.
        OublierProjets();
        QLocale::setDefault(QLocale::c());
    }
    // The default locale belongs to the whole process, and the number test leaves it on English.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    // Sets both globals, because project reads need both: the tests below show that a blank
    // ContexteProjet, or a FichierCourant naming an absent file, makes INI_Lire fall back to the
    // settings file.
    void OuvrirProjet(const QByteArray& contenu) {
        Poser(projet, contenu);
        FichierCourant = projet;
        ContexteProjet = projet;
    }
};

TEST_F(ModuleINITest, TabIsStoredAsDoubleAmpersand) {
    INI_Ecrire(QStringLiteral("DB1"), QStringLiteral("Dépron\t3\t-1"));
    // ProfilPrive returns the text as stored, without the tab rule, which is why "&&" is visible
    // here and a tab through INI_Lire.
    EXPECT_EQ(ProfilPrive::Lire(Dossiers::FichierIni(), QStringLiteral("KU-DVK"), QStringLiteral("DB1")),
              QStringLiteral("Dépron&&3&&-1"));
    EXPECT_EQ(INI_Lire(QStringLiteral("DB1"), QString()), QStringLiteral("Dépron\t3\t-1"));
    EXPECT_EQ(INI_Lire(QStringLiteral("db1"), QString()), QStringLiteral("Dépron\t3\t-1"));
    INI_EcrireSection(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a\tb"));
    EXPECT_EQ(INI_LireSection(QStringLiteral("s"), QStringLiteral("K"), QString()), QStringLiteral("a\tb"));
    EXPECT_TRUE(Lire(Dossiers::FichierIni()).contains("k=a&&b\r\n"));
}

TEST_F(ModuleINITest, ProjectOverrideMatchesTheWholeKey) {
    INI_Ecrire(QStringLiteral("RayonFraise"), QStringLiteral("4"));
    INI_Ecrire(QStringLiteral("HautDeg"), QStringLiteral("7"));
    // The settings file holds 4 and 7 for the first two keys, so a wrong fallback would show.
    // HautDeg comes first without "=" and the search must go on to the line with 12; the blanks
    // around 2,5 are trimmed.
    OuvrirProjet("$$RayonFraiseX=9\r\n$$HautDeg\r\n$$RayonFraise= 2,5 \r\n$$HautDeg=12\r\n$$Vide=\r\n"
                 "$$DB1=a&&b\r\n$$Debut\r\n");
    struct { const char* cle; const char* defaut; const char* attendu; } cas[] = {
        {"RayonFraise", "3", "2,5"},  // not the "$$RayonFraiseX" line before it
        {"HautDeg", "10", "12"},      // a line without "=" is passed over
        {"Vide", "x", ""},            // an empty override still decides
        {"DB1", "", "a\tb"},
        {"Absente", "d", "d"},
        {"rayonfraise", "3", "4"},    // override lines are exact, the settings file is not
    };
    for (auto& c : cas)
        EXPECT_EQ(INI_Lire(QString::fromLatin1(c.cle), QString::fromLatin1(c.defaut)), QString::fromLatin1(c.attendu))
            << c.cle;
    // For a text read the empty override is the answer, but it is no number, so the numeric read
    // gives the default 10.
    EXPECT_EQ(INI_LireNombre(QStringLiteral("Vide"), QStringLiteral("10")), QStringLiteral("10"));

    ContexteProjet = QStringLiteral("  ");  // blank: the project is not read
    EXPECT_EQ(INI_Lire(QStringLiteral("RayonFraise"), QStringLiteral("3")), QStringLiteral("4"));
    ContexteProjet = projet;
    FichierCourant = dir.filePath(QStringLiteral("absent.DVK"));
    EXPECT_EQ(INI_Lire(QStringLiteral("RayonFraise"), QStringLiteral("3")), QStringLiteral("4"));
}

TEST_F(ModuleINITest, AnOpenProjectKeepsItsWritesInMemoryAndItsFileAsItWas) {
    // LF line ends and a last line without one: any rewrite would show.
    const QByteArray contenu("$$RayonFraise=3\n$$HautDeg=10\n$$P1 0 0 PD\nlast line without end");
    OuvrirProjet(contenu);
    INI_Ecrire(QStringLiteral("RayonFraise"), QStringLiteral("2,5"));
    INI_Ecrire(QStringLiteral("Nouveau"), QStringLiteral("x\ty"));
    // The second write of a key replaces its pending value and keeps its place: one line with 1,5,
    // still ahead of Nouveau.
    INI_Ecrire(QStringLiteral("RayonFraise"), QStringLiteral("1,5"));
    EXPECT_EQ(Lire(projet), contenu);
    EXPECT_EQ(INI_Lire(QStringLiteral("RayonFraise"), QString()), QStringLiteral("1,5"));
    EXPECT_EQ(INI_Lire(QStringLiteral("Nouveau"), QString()), QStringLiteral("x\ty"));
    EXPECT_EQ(INI_Lire(QStringLiteral("HautDeg"), QString()), QStringLiteral("10"));
    // What a save will write, in the order of the first writes.
    EXPECT_EQ(LignesProjet(projet), QStringList({QStringLiteral("$$RayonFraise=1,5"), QStringLiteral("$$Nouveau=x&&y")}));
    // The settings file follows every write.
    EXPECT_EQ(ProfilPrive::Lire(Dossiers::FichierIni(), QStringLiteral("KU-DVK"), QStringLiteral("RayonFraise")),
              QStringLiteral("1,5"));
    // Read again (or saved), the file decides once more.
    OublierProjets();
    // The settings file has 1,5 by now, so 3 can only come from the project file, once the pending
    // lines are dropped.
    EXPECT_EQ(INI_Lire(QStringLiteral("RayonFraise"), QString()), QStringLiteral("3"));
    EXPECT_TRUE(LignesProjet(projet).isEmpty());
}

TEST_F(ModuleINITest, WhatIsNeverMirrored) {
    // Window placement stays out of the project.
    OuvrirProjet("$$A=1\r\n");
    for (const char* k : {"F_Representation_Left", "F_PilMan_Top", "F_BD_Width", "F_BD_Height", "F_Representation_Max"})
        INI_Ecrire(QString::fromLatin1(k), QStringLiteral("100"));
    EXPECT_TRUE(LignesProjet(projet).isEmpty());
    EXPECT_EQ(INI_Lire(QStringLiteral("F_PilMan_Top"), QString()), QStringLiteral("100"));

    // "Chargt" reads from the project but writes into the settings file only.
    ContexteProjet = QStringLiteral("Chargt");
    // "Chargt" is a bare name. Were it used as a path, it would resolve against the current
    // folder, so moving there lets the exists check below find a stray file.
    QDir::setCurrent(dir.path());
    EXPECT_EQ(INI_Lire(QStringLiteral("A"), QStringLiteral("0")), QStringLiteral("1"));
    INI_Ecrire(QStringLiteral("A"), QStringLiteral("2"));
    // The settings file now holds 2, but the project line still comes first and gives 1.
    EXPECT_EQ(INI_Lire(QStringLiteral("A"), QStringLiteral("0")), QStringLiteral("1"));
    EXPECT_TRUE(LignesProjet(QStringLiteral("Chargt")).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Chargt"))));

    // A blank context touches no project; a missing target is not created.
    ContexteProjet.clear();
    INI_Ecrire(QStringLiteral("A"), QStringLiteral("3"));
    EXPECT_TRUE(LignesProjet(projet).isEmpty());
    ContexteProjet = dir.filePath(QStringLiteral("absent.DVK"));
    INI_Ecrire(QStringLiteral("A"), QStringLiteral("4"));
    EXPECT_FALSE(QFile::exists(ContexteProjet));
    EXPECT_EQ(ProfilPrive::Lire(Dossiers::FichierIni(), QStringLiteral("KU-DVK"), QStringLiteral("A")), QStringLiteral("4"));
}

TEST_F(ModuleINITest, SnapshotTakesTheMirrorWhateverTheContext) {
    QString snapshot = dir.filePath(QStringLiteral("00001.DVK"));
    // The snapshot starts empty, so its final content is exactly what was mirrored.
    Poser(snapshot, "");
    OuvrirProjet("$$A=1\r\n");
    EcritureAnnulation = true;
    FichierAnnulation = snapshot;
    {
        // Suspends the project context for this block and restores it at the closing brace. The
        // mirrored line still arrives, because during a snapshot the target is FichierAnnulation
        // and not the context.
        ContexteSuspendu hors;
        INI_Ecrire(QStringLiteral("A"), QStringLiteral("5"));
    }
    EXPECT_EQ(ContexteProjet, projet);
    EXPECT_EQ(Lire(snapshot), QByteArray("$$A=5\r\n"));
    EXPECT_EQ(Lire(projet), QByteArray("$$A=1\r\n"));
}

TEST_F(ModuleINITest, PathsInAnyScriptComeBackFromTheSettingsAndTheProject) {
    // The last path contains literal text shaped like a character reference. It must come back as
    // typed and not turn into one character.
    const char* chemins[] = {"/home/u/чертёж.dxf", "/home/u/Σχέδιο/plan.DVK", "/home/u/图纸/零件.dxf",
                             "/home/u/😀 dessins/plan.dxf", "/home/u/Dépron & co/&#x444;.dxf"};
    for (const char* c : chemins) {
        const QString chemin = QString::fromUtf8(c);
        ContexteProjet.clear();
        FichierCourant.clear();
        INI_Ecrire(QStringLiteral("MRUFiles1"), chemin);
        EXPECT_EQ(INI_Lire(QStringLiteral("MRUFiles1"), QString()), chemin) << c;
        // The project mirror, and the project's line read before the settings file's.
        OuvrirProjet("$$RayonFraise=3\r\n");
        INI_Ecrire(QStringLiteral("Fichier"), chemin);
        // A '?' is taken as the sign of a character lost in encoding, so the pending lines must
        // already be in a form that code page 1252 can hold.
        EXPECT_FALSE(Cp1252::Encoder(LignesProjet(projet).join(QLatin1Char('\n'))).contains('?')) << c;
        // Changes the settings file without going through INI_Ecrire, so the project line keeps
        // the path and the next read can find it only there.
        ProfilPrive::Ecrire(Dossiers::FichierIni(), QStringLiteral("KU-DVK"), QStringLiteral("Fichier"), QStringLiteral("x"));
        EXPECT_EQ(INI_Lire(QStringLiteral("Fichier"), QString()), chemin) << c;
    }
}

TEST_F(ModuleINITest, APathIsNeverTouchedByTheTabRule) {
    // Each path contains "&&", which INI_Lire would turn into a tab. Paths therefore need the
    // matching pair INI_EcrireChemin and INI_LireChemin.
    const char* chemins[] = {"/home/u/R&D/a&&b.dxf", "/home/u/&&/&#x26;&&.dxf", "/home/u/a&&&b.DVK"};
    for (const char* c : chemins) {
        const QString chemin = QString::fromUtf8(c);
        INI_EcrireChemin(QStringLiteral("MRUFiles1"), chemin);
        EXPECT_EQ(INI_LireChemin(QStringLiteral("MRUFiles1"), QString()), chemin) << c;
        EXPECT_EQ(INI_LireChemin(QStringLiteral("mrufiles1"), QString()), chemin) << c;
    }
    // A value that is not a path keeps the rule.
    INI_Ecrire(QStringLiteral("DB1"), QStringLiteral("a\tb"));
    EXPECT_EQ(INI_Lire(QStringLiteral("DB1"), QString()), QStringLiteral("a\tb"));
}

TEST_F(ModuleINITest, BlanksAroundTheEqualSignOfAProjectLine) {
    OuvrirProjet("$$HautDeg = 12\r\n$$RayonFraise\t=\t2,5\r\n$$ProfPasse  -1\r\n$$ProfPasse=-2\r\n");
    EXPECT_EQ(INI_Lire(QStringLiteral("HautDeg"), QStringLiteral("10")), QStringLiteral("12"));
    EXPECT_EQ(INI_Lire(QStringLiteral("RayonFraise"), QStringLiteral("3")), QStringLiteral("2,5"));
    EXPECT_EQ(INI_Lire(QStringLiteral("ProfPasse"), QStringLiteral("-1")), QStringLiteral("-2"));  // no "=": passed over
    EXPECT_EQ(INI_Lire(QStringLiteral("Haut"), QStringLiteral("x")), QStringLiteral("x"));  // the key is whole
    // A write takes the place of the line the reads took.
    INI_Ecrire(QStringLiteral("HautDeg"), QStringLiteral("15"));
    // The pending 15 hides the file's "$$HautDeg = 12", although that line has blanks around "="
    // and the written form has none.
    EXPECT_EQ(INI_Lire(QStringLiteral("HautDeg"), QStringLiteral("10")), QStringLiteral("15"));
}

TEST_F(ModuleINITest, WritingAProjectOrASnapshotLeavesTheSettingsFile) {
    INI_Ecrire(QStringLiteral("RayonFraise"), QStringLiteral("3"));
    // Kept as bytes, so the comparison after the block would show even a rewrite with the same
    // values.
    const QByteArray ini = Lire(Dossiers::FichierIni());
    const QString instantane = dir.filePath(QStringLiteral("00001.DVK"));
    Poser(instantane, "");
    EcritureAnnulation = true;
    FichierAnnulation = instantane;
    {
        // MiroirSeul keeps writes out of the settings file and LotIni groups them. Locals are
        // destroyed in reverse order, so the batch ends while MiroirSeul is still in force; keep
        // them in this order.
        MiroirSeul seul;
        LotIni lot;
        INI_Ecrire(QStringLiteral("RayonFraise"), QStringLiteral("9"));
        INI_Ecrire(QStringLiteral("CouleurDecalage"), QStringLiteral("65280"));
    }
    EcritureAnnulation = false;
    EXPECT_EQ(Lire(instantane), QByteArray("$$RayonFraise=9\r\n$$CouleurDecalage=65280\r\n"));
    EXPECT_EQ(Lire(Dossiers::FichierIni()), ini);
    INI_Ecrire(QStringLiteral("RayonFraise"), QStringLiteral("4"));  // and after it, writes reach the file again
    EXPECT_EQ(INI_LireSection(QStringLiteral("KU-DVK"), QStringLiteral("RayonFraise"), QString()), QStringLiteral("4"));
}

TEST_F(ModuleINITest, AnOpenProjectGetsOnlyItsOwnKeys) {
    const QByteArray contenu("$$RayonFraise=3\n$$HautDeg=10\nP 1 2\n");
    OuvrirProjet(contenu);
    // Limits what a project receives to the named keys. Of the three writes below only HautDeg is
    // mirrored; the other two go to the settings file alone.
    DefinirClesProjet({QStringLiteral("RayonFraise"), QStringLiteral("HautDeg")});
    INI_Ecrire(QStringLiteral("F_Representation_BD"), QStringLiteral("0"));
    INI_Ecrire(QStringLiteral("Fichier"), QStringLiteral("/tmp/a.dxf"));
    INI_Ecrire(QStringLiteral("HautDeg"), QStringLiteral("12"));
    EXPECT_EQ(LignesProjet(projet), QStringList{QStringLiteral("$$HautDeg=12")});
    EXPECT_EQ(Lire(projet), contenu);
    EXPECT_EQ(INI_LireSection(QStringLiteral("KU-DVK"), QStringLiteral("F_Representation_BD"), QString()),
              QStringLiteral("0"));
    // The key list is global and SetUp does not reset it. With an empty list any key may be
    // mirrored again, as the batch test below needs for A and B.
    DefinirClesProjet({});
}

TEST_F(ModuleINITest, ABatchWritesOnceAndReadsItsOwnWrites) {
    Poser(projet, "");
    ContexteProjet = FichierCourant = projet;
    {
        LotIni lot;
        INI_Ecrire(QStringLiteral("A"), QStringLiteral("1"));
        INI_Ecrire(QStringLiteral("B"), QStringLiteral("2"));
        INI_Ecrire(QStringLiteral("A"), QStringLiteral("3"));
        // Inside the batch nothing has reached the disk yet; the settings file appears when lot is
        // destroyed.
        EXPECT_FALSE(QFile::exists(Dossiers::FichierIni()));
        EXPECT_EQ(INI_Lire(QStringLiteral("A"), QString()), QStringLiteral("3"));
        // With the project set aside, B can no longer come from its pending lines, so the 2 below
        // has to come from the batch itself.
        ContexteSuspendu hors;
        EXPECT_EQ(INI_Lire(QStringLiteral("B"), QString()), QStringLiteral("2"));
    }
    EXPECT_EQ(Lire(projet), QByteArray());
    EXPECT_EQ(LignesProjet(projet), QStringList({QStringLiteral("$$A=3"), QStringLiteral("$$B=2")}));
    // A was written as 1 and then 3, yet it appears once, with the last value and in the place of
    // its first write.
    EXPECT_EQ(Lire(Dossiers::FichierIni()), QByteArray("[KU-DVK]\r\nA=3\r\nB=2\r\n"));
}

TEST_F(ModuleINITest, NumericReadsAcceptBothSeparators) {
    INI_Ecrire(QStringLiteral("P"), QStringLiteral("2.5"));
    INI_Ecrire(QStringLiteral("V"), QStringLiteral("2,5"));
    INI_Ecrire(QStringLiteral("T"), QStringLiteral("abc"));
    INI_Ecrire(QStringLiteral("G"), QStringLiteral("1,000.5"));
    // The result uses the decimal separator of the default locale: a stored 2.5 reads as "2,5" in
    // French, and a stored 2,5 as "2.5" in English. Text that is no number, the grouped 1,000.5
    // and an absent key all give the default 9.
    struct { QLocale::Language langue; const char* cle; const char* attendu; } cas[] = {
        {QLocale::French, "P", "2,5"}, {QLocale::French, "V", "2,5"},
        {QLocale::English, "P", "2.5"}, {QLocale::English, "V", "2.5"},  // "," is never a thousands separator
        {QLocale::French, "T", "9"}, {QLocale::English, "G", "9"}, {QLocale::English, "Absent", "9"},
    };
    for (auto& c : cas) {
        QLocale::setDefault(QLocale(c.langue));
        const QString cle = QString::fromLatin1(c.cle);
        EXPECT_EQ(INI_LireNombre(cle, QStringLiteral("9")), QString::fromLatin1(c.attendu)) << c.cle;
        EXPECT_EQ(INI_LireSectionNombre(QStringLiteral("ku-dvk"), cle, QStringLiteral("9")), QString::fromLatin1(c.attendu))
            << c.cle;
    }
    // The locale is still English from the last row, yet the stored "2,5" gives 2.5 and not 25.
    EXPECT_DOUBLE_EQ(INI_LireValeur(QStringLiteral("V"), 0), 2.5);
    EXPECT_DOUBLE_EQ(INI_LireSectionValeur(QStringLiteral("KU-DVK"), QStringLiteral("T"), 7), 7);
}

TEST_F(ModuleINITest, WholeSections) {
    const QString ini = Dossiers::FichierIni();
    // Both tables hold the same slider key in different letter case, with 5 in the source and 1 in
    // the target. The value of E contains a second "=".
    Poser(ini, "[KU-DVK]\r\nTableDefaut=KV3308\r\n[table_KV3308]\r\nCombo_SAV_12=1\r\nSld_SAV_0=5\r\nE=a=b\r\n"
               "[table_Mousse]\r\nSLD_SAV_0=1\r\nautre=x\r\n");
    INI_CopierSection(QStringLiteral("table_KV3308"), QStringLiteral("table_Mousse"), ini);
    // Copying merges: the target's SLD_SAV_0 keeps its name and place and takes 5, autre stays
    // although the source lacks it, and missing keys are added at the end. Combo_SAV_12 arrives as
    // COMBO_SAV_12, and E is split at its first "=" only.
    EXPECT_EQ(ProfilPrive::Entrees(ini, QStringLiteral("table_Mousse")),
              (QList<QPair<QString, QString>>{{"SLD_SAV_0", "5"}, {"autre", "x"}, {"COMBO_SAV_12", "1"}, {"E", "a=b"}}));

    // The two names differ only in letter case and so mean the same section. Copying and then
    // deleting the old name would lose the content, which is why autre is read again below.
    INI_RenommerSection(QStringLiteral("table_Mousse"), QStringLiteral("table_MOUSSE"), ini);
    // INI_ListerSections takes a bare file name, while the copy, rename and delete functions take
    // the full path.
    EXPECT_EQ(INI_ListerSections(QStringLiteral("KU-DVK.ini")),
              (QStringList{"KU-DVK", "table_KV3308", "table_MOUSSE"}));
    EXPECT_EQ(INI_LireSection(QStringLiteral("table_mousse"), QStringLiteral("autre"), QString()), QStringLiteral("x"));

    INI_RenommerSection(QStringLiteral("table_KV3308"), QStringLiteral("table_NEUF"), ini);
    // A rename to a new name moves the section to the end: table_KV3308 stood before the other
    // table, table_NEUF comes after it.
    EXPECT_EQ(INI_ListerSections(QStringLiteral("KU-DVK.ini")), (QStringList{"KU-DVK", "table_MOUSSE", "table_NEUF"}));
    EXPECT_EQ(INI_LireSection(QStringLiteral("table_NEUF"), QStringLiteral("sld_sav_0"), QString()), QStringLiteral("5"));

    INI_SupprimerSection(QStringLiteral("TABLE_neuf"), ini);
    EXPECT_EQ(INI_ListerSections(QStringLiteral("KU-DVK.ini")), (QStringList{"KU-DVK", "table_MOUSSE"}));
    EXPECT_TRUE(INI_ListerSections(QStringLiteral("absent.ini")).isEmpty());

    INI_Supprimer(QStringLiteral("tabledefaut"));
    EXPECT_EQ(INI_Lire(QStringLiteral("TableDefaut"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(ModuleINITest, RemplacerLigneFichier) {
    // The search text may stand anywhere in a line, and the whole line is replaced. Without a
    // match the new line goes at the end, and an empty file gets just that line, with no blank one
    // before it. Lines are written back with CR LF whatever they ended with.
    struct { QByteArray avant; const char* recherche; QByteArray apres; } cas[] = {
        {"a\r\nxKEYy\r\nKEY2\r\n", "KEY", "a\r\nNEW\r\nKEY2\r\n"},  // first line containing it, anywhere
        {"a\r\nb", "KEY", "a\r\nb\r\nNEW\r\n"},                    // last line without CR LF kept
        {"a\nb\n", "b", "a\r\nNEW\r\n"},                           // LF-only file keeps its lines
        {"", "KEY", "NEW\r\n"},
    };
    const QString f = dir.filePath(QStringLiteral("t.txt"));
    for (auto& c : cas) {
        Poser(f, c.avant);
        RemplacerLigneFichier(f, QString::fromLatin1(c.recherche), QStringLiteral("NEW"));
        EXPECT_EQ(Lire(f), c.apres) << c.avant.constData();
    }
    RemplacerLigneFichier(dir.filePath(QStringLiteral("absent")), QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("absent"))));
    Poser(f, "a\r\n");
    QFile::setPermissions(f, QFileDevice::ReadOwner);
    // Must be asked while the file is read-only. Root can write to it all the same, and then the
    // unchanged content cannot be expected.
    const bool lectureSeule = !QFileInfo(f).isWritable();  // not so for root
    RemplacerLigneFichier(f, QStringLiteral("a"), QStringLiteral("b"));
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (lectureSeule) { EXPECT_EQ(Lire(f), QByteArray("a\r\n")); }
}

TEST_F(ModuleINITest, LireFichierTexteReportsErrors) {
    int n = 0;
    QString d;
    EXPECT_EQ(LireFichierTexte(dir.filePath(QStringLiteral("absent")), &n, &d), QString());
    // n started at 0, so another value proves that the failed read set it; the successful read
    // below has to bring it back to 0.
    EXPECT_NE(n, 0);
    EXPECT_FALSE(d.isEmpty());
    // The byte e9 is "é" in code page 1252. The escape ends there because "p" is not a hexadecimal
    // digit.
    Poser(projet, "D\xe9pron\r\n");
    EXPECT_EQ(LireFichierTexte(projet, &n, &d), QStringLiteral("Dépron\r\n"));
    EXPECT_EQ(n, 0);
}

}  // namespace
