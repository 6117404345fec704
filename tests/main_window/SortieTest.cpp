// What the main window does with files at load and unload, without the
// window: built-in presets, the command line, the settings backup and the
// restore-defaults rename.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "main_window/Sortie.h"

namespace {

// Follows the settings file and the command line through the steps around a session: presets are
// written and listed, an argument is judged, and the settings are copied or renamed to the backup
// name. The tests use the paths given by Dossiers, which the fixture empties of settings and
// backup before each test. Results are checked through the modules and also as raw bytes, to show
// which file was written and which was left alone. A file that cannot be opened reads as an empty
// array.
QByteArray Lire(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces any earlier content, and writes the bytes as given since no text mode is asked for, so
// CR LF and LF stay distinct. ASSERT_TRUE needs a void function and on failure leaves only this
// helper, not the calling test.
void Ecrire(const QString& p, const QByteArray& o) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(o);
}

struct Sortie : ::testing::Test {
    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        QFile::remove(Dossiers::Programme() + "/KU-DVK.inisav");
        // This global outlives a test, so a project set by one test would otherwise still be the
        // context of the next.
        ContexteProjet.clear();
    }
};

TEST_F(Sortie, BuiltInPresetsAreWrittenOnceWithTheirExactTexts) {
    EXPECT_TRUE(Module_Materiaux::EcrireSiAbsents());
    EXPECT_EQ(Module_INI::INI_Lire("DB1", ""), QStringLiteral("Dépron 3 mm\t0.5\t2 lèvres\t-4\t-4\t8.33\t2\t5\t4"));
    EXPECT_EQ(Module_INI::INI_Lire("DB3", ""), QStringLiteral("Formica 0,7 mm\t0.8\t2 lèvres\t-2\t-1\t5.0\t2\t3\t1"));
    EXPECT_EQ(Module_INI::INI_Lire("DB5", ""), QStringLiteral("Alu 2 mm\t0.8\t2 lèvres\t-2.5\t-2\t1.0\t2\t2\t2"));
    // Stored with "&&" for the TABs, in Windows-1252.
    EXPECT_TRUE(Lire(Dossiers::FichierIni()).contains("DB4=CTP 3 mm&&0.8&&Diamant&&-4.5&&-4.5&&2.5&&2&&2&&4.5"));
    // A name is the part of the preset before its first TAB, and the list follows the DB numbers.
    EXPECT_EQ(Module_Materiaux::Noms(), (QStringList{"Dépron 3 mm", "Dépron 6 mm", "Formica 0,7 mm", "CTP 3 mm",
                                                     "Alu 2 mm"}));
    EXPECT_FALSE(Module_Materiaux::EcrireSiAbsents());
}

// DB3 is missing, so DB4 is not listed. Presets already exist, so EcrireSiAbsents returns false,
// and the byte comparison shows that it did not fill the gap either.
TEST_F(Sortie, PresetListStopsAtTheFirstGapAndNothingIsWritten) {
    Module_INI::INI_Ecrire("DB1", "Mousse\t1");
    Module_INI::INI_Ecrire("DB2", "Balsa");  // no TAB: listed whole
    Module_INI::INI_Ecrire("DB4", "Perdu\t2");
    const QByteArray avant = Lire(Dossiers::FichierIni());
    EXPECT_FALSE(Module_Materiaux::EcrireSiAbsents());
    EXPECT_EQ(Module_Materiaux::Noms(), (QStringList{"Mousse", "Balsa"}));
    EXPECT_EQ(Lire(Dossiers::FichierIni()), avant);
}

TEST_F(Sortie, PresetsNeverComeFromAProject) {
    QTemporaryDir d;
    const QString projet = d.filePath("p.DVK");
    Ecrire(projet, "$$DB1=Projet\t1\r\n");
    FichierCourant = projet;
    ContexteProjet = projet;
    // True although the project holds a DB1: the search for existing presets must look at the
    // settings file and not at the current project.
    EXPECT_TRUE(Module_Materiaux::EcrireSiAbsents());
    EXPECT_EQ(Module_Materiaux::Noms().value(0), QStringLiteral("Dépron 3 mm"));
    EXPECT_EQ(Lire(projet), QByteArray("$$DB1=Projet\t1\r\n"));
    EXPECT_EQ(ContexteProjet, projet);
    ContexteProjet.clear();
    // SetUp does not reset FichierCourant, so the test has to do it before its temporary folder
    // goes away.
    FichierCourant.clear();
}

// The extension is compared without regard to case and is taken from the last part of the path, so
// a folder named dossier.dxf does not count. An existing project must also begin with "$$",
// leading blanks aside: mauvais has such a line only in second place and is refused. The path is
// returned without its quotes, even when the verdict is a refusal.
TEST_F(Sortie, CommandLineVerdicts) {
    QTemporaryDir d;
    const QString bon = d.filePath("bon.dvk"), mauvais = d.filePath("mauvais.DVK"), lf = d.filePath("lf.DVK");
    Ecrire(bon, "$$RayonFraise=3\r\n1 2\r\n");
    Ecrire(mauvais, "X=1\r\n$$RayonFraise=3\r\n");
    Ecrire(lf, "  $$RayonFraise=3\n");
    using V = Module_LigneCommande::Verdict;
    const struct {
        QString ligne;
        V verdict;
        QString chemin;
    } cas[] = {
        {"", V::Rien, ""},
        {"  ", V::Rien, ""},
        {"\"/tmp/a plan.dxf\"", V::Ouvrir, "/tmp/a plan.dxf"},
        {"/tmp/plan.DAT", V::Ouvrir, "/tmp/plan.DAT"},
        {"/tmp/plan.plt", V::Ouvrir, "/tmp/plan.plt"},
        {"/tmp/trous.drl", V::Ouvrir, "/tmp/trous.drl"},
        {"/tmp/plan.prn", V::ExtensionInconnue, "/tmp/plan.prn"},
        {"/tmp/plan", V::ExtensionInconnue, "/tmp/plan"},
        {"/tmp/dossier.dxf/plan", V::ExtensionInconnue, "/tmp/dossier.dxf/plan"},
        {"\"" + bon + "\"", V::Ouvrir, bon},
        {lf, V::Ouvrir, lf},
        {mauvais, V::ProjetCorrompu, mauvais},
        {d.filePath("absent.dvk"), V::Ouvrir, d.filePath("absent.dvk")},  // the open stops on it silently
    };
    for (const auto& c : cas) {
        QString chemin;
        EXPECT_EQ(Module_LigneCommande::Examiner(c.ligne, &chemin), c.verdict) << c.ligne.toStdString();
        EXPECT_EQ(chemin, c.chemin) << c.ligne.toStdString();
    }
}

TEST_F(Sortie, BackupCopyReplacesTheOldOne) {
    QTemporaryDir documents;
    Module_INI::INI_Ecrire("TableDefaut", "Mousse");
    // QFile::copy does not overwrite an existing file, so this old backup checks that the target
    // is replaced all the same.
    Ecrire(documents.filePath("KU-DVK.inisav"), "old");
    EXPECT_TRUE(Module_Sortie::CopierSauvegarde(documents.path()));
    EXPECT_EQ(Lire(documents.filePath("KU-DVK.inisav")), Lire(Dossiers::FichierIni()));
    EXPECT_TRUE(QFile::exists(Dossiers::FichierIni()));
    // A missing documents folder is not an error worth stopping for.
    EXPECT_FALSE(Module_Sortie::CopierSauvegarde(documents.filePath("absent")));
    EXPECT_FALSE(Module_Sortie::CopierSauvegarde(QString()));
}

TEST_F(Sortie, RestoreDefaultsGivesTheSettingsFileTheBackupName) {
    Module_INI::INI_Ecrire("TableDefaut", "Mousse");
    // Read before the call, because the settings file no longer exists under its own name
    // afterwards.
    const QByteArray reglages = Lire(Dossiers::FichierIni());
    Ecrire(Dossiers::Programme() + "/KU-DVK.inisav", "older backup");
    EXPECT_TRUE(Module_Sortie::PreparerDefauts());
    EXPECT_FALSE(QFile::exists(Dossiers::FichierIni()));
    EXPECT_EQ(Lire(Dossiers::Programme() + "/KU-DVK.inisav"), reglages);
    EXPECT_FALSE(Module_Sortie::PreparerDefauts());  // nothing left to rename
}

}  // namespace
