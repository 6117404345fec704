/*
 * Checks how settings held in global variables are read from and written to an INI file, with an
 * open project's own lines taking part for some of them. Tests write raw INI bytes, call the read
 * functions and compare the globals; the round trips set the globals, call the write functions,
 * wipe the globals and read them back. The remaining tests cover per-machine table sections and
 * the combo box that lists them. Because the globals outlive a test, the fixture resets the file,
 * the project context and the locale before each one.
 */
#include <QComboBox>
#include <QFile>
#include <QLocale>
#include <vector>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"

using namespace Module_INI;

namespace {

// Opening with WriteOnly truncates, so a call replaces the whole file instead of adding to it. The
// data is flushed when q is destroyed on return. A failed ASSERT_TRUE leaves only this helper, not
// the calling test.
void PoserIni(const QByteArray& octets) {
    QFile q(Dossiers::FichierIni());
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    q.write(octets);
}

class ReglagesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        ContexteProjet.clear();
        FichierCourant.clear();
        EcritureAnnulation = false;
        QLocale::setDefault(QLocale::c());
    }
    // The default locale is process-wide and one test switches it to French. Restoring it here
    // also covers a test that stops early on a failed ASSERT.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(ReglagesTest, DefaultsOfAnEmptySettingsFile) {
    PoserIni("");
    // 7 is neither default, so the checks below pass only if the read really assigns both
    // variables.
    CouleurDecalage = Couleurselectionne = 7;
    Module1::LireCouleurs();
    Module1::LireOutil();
    Module1::LireOptions();
    Module1::LireMateriau();
    EXPECT_EQ(CouleurDecalage, 255);
    EXPECT_EQ(Couleurselectionne, 100);
    EXPECT_EQ(CouleurSequence, 16711680);
    EXPECT_EQ(CouleurEncoche, 100 * 65536);
    EXPECT_EQ(RayonFraise, 3.0);
    EXPECT_EQ(DecalageOutil, 1);
    EXPECT_EQ(LargeurEncoche, 5.0);
    EXPECT_EQ(PCPoche, 15);
    EXPECT_EQ(ConfirmSuppr, -1);
    EXPECT_EQ(TimerInterval, 275);
    EXPECT_EQ(gMaxMRU, 4);
    EXPECT_EQ(Vitesse_Mat_H, 2.0f);
    EXPECT_EQ(HautDeg, 10.0f);
    EXPECT_EQ(ProfFraisage, -3.0);
    EXPECT_EQ(ProfPasse, -1.0);
    EXPECT_EQ(ModeTOR8M, 0);
}

TEST_F(ReglagesTest, StoredValuesAndTheirFixes) {
    // Each row gives the key, its stored text, the global to look at and the value expected after
    // reading. Both decimal separators are accepted, an unusable number falls back to the default,
    // and out-of-range values are corrected: a ProfPasse of 0 becomes -0.1 and a DecalageOutil of
    // 99999 stops at 32767.
    struct { const char* cle; const char* stocke; const char* variable; double attendu; } cas[] = {
        {"ProfPasse", "0", "ProfPasse", -0.1},
        {"ProfPasse", "-0", "ProfPasse", -0.1},
        {"ProfPasse", "-0,5", "ProfPasse", -0.5},
        {"DecalageOutil", "0", "DecalageOutil", 1},
        {"DecalageOutil", "-3", "DecalageOutil", 1},
        {"DecalageOutil", "2.6", "DecalageOutil", 3},
        {"DecalageOutil", "2,5", "DecalageOutil", 2},  // half to even
        {"DecalageOutil", "99999", "DecalageOutil", 32767},
        {"ConfirmSuppr", "faux", "ConfirmSuppr", -1},
        {"ConfirmSuppr", "Faux", "ConfirmSuppr", 0},
        {"CouleurDecalage", "123abc", "CouleurDecalage", 123},
        {"CouleurDecalage", "abc", "CouleurDecalage", 0},
        {"PCPoche", "12.5", "PCPoche", 12},
        {"RayonFraise", "1,5", "RayonFraise", 1.5},
        {"RayonFraise", "n/a", "RayonFraise", 3},
        {"HautDeg", "", "HautDeg", 10},
    };
    for (auto& c : cas) {
        PoserIni(QByteArray("[KU-DVK]\r\n") + c.cle + "=" + c.stocke + "\r\n");
        Module1::LireCouleurs();
        Module1::LireOutil();
        Module1::LireOptions();
        Module1::LireMateriau();
        const QString v = QString::fromLatin1(c.variable);
        // The chain ends in HautDeg without testing the name, so a row for a new variable needs
        // its own branch here or it is compared with HautDeg.
        double lu = v == "ProfPasse" ? ProfPasse : v == "DecalageOutil" ? DecalageOutil : v == "ConfirmSuppr" ? ConfirmSuppr
                  : v == "CouleurDecalage" ? CouleurDecalage : v == "PCPoche" ? PCPoche : v == "RayonFraise" ? RayonFraise
                  : HautDeg;
        EXPECT_DOUBLE_EQ(lu, c.attendu) << c.cle << "=" << c.stocke;
    }
}

TEST_F(ReglagesTest, GroupsRoundTripThroughAProject) {
    QString projet = dir.filePath(QStringLiteral("p.DVK"));
    QFile q(projet);
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    q.write("$$ProfFraisage=-5\r\n$$gMaxMRU=9\r\n");
    q.close();
    PoserIni("[KU-DVK]\r\ngMaxMRU=3\r\nProfFraisage=-2\r\n");
    ContexteProjet = FichierCourant = projet;
    Module1::LireMateriau();
    Module1::LireOptions();
    // Both files hold this key: the project's -5 wins over the INI's -2.
    EXPECT_EQ(ProfFraisage, -5.0);
    EXPECT_EQ(gMaxMRU, 3);  // never from a project
    EXPECT_EQ(ContexteProjet, projet);

    // French makes the written decimals use a comma, which the expected lines below rely on.
    QLocale::setDefault(QLocale(QLocale::French));
    Vitesse_Mat_H = 2.5f;
    ProfPasse = -0.25;
    gMaxMRU = 6;
    Module1::EcrireMateriau();
    Module1::EcrireOptions();
    // The project keeps them for its next save; its file is as it was.
    ASSERT_TRUE(q.open(QIODevice::ReadOnly));
    EXPECT_EQ(q.readAll(), QByteArray("$$ProfFraisage=-5\r\n$$gMaxMRU=9\r\n"));
    q.close();
    const QStringList lignes = Module_INI::LignesProjet(projet);
    EXPECT_EQ(lignes.value(0), QStringLiteral("$$Vitesse_Mat_H=2,5"));
    EXPECT_TRUE(lignes.contains(QStringLiteral("$$ProfPasse=-0,25")));
    EXPECT_TRUE(lignes.contains(QStringLiteral("$$ConfirmSuppr=Vrai")));
    EXPECT_FALSE(lignes.filter(QStringLiteral("gMaxMRU")).size());
    // Zeroed so that -0.25 can only come from the read, which sees the project's unsaved lines.
    ProfPasse = 0;
    Module1::LireMateriau();
    EXPECT_EQ(ProfPasse, -0.25);
    EXPECT_EQ(INI_LireSection(QStringLiteral("KU-DVK"), QStringLiteral("gMaxMRU"), QString()), QStringLiteral("6"));
    Module_INI::OublierProjets();

    // With no project context the reads use the INI file. Finding the same values there shows that
    // writing under a project stored them in both places.
    ContexteProjet.clear();
    ProfPasse = 0;
    Vitesse_Mat_H = 0;
    Module1::LireMateriau();
    EXPECT_EQ(ProfPasse, -0.25);
    EXPECT_EQ(Vitesse_Mat_H, 2.5f);
}

TEST_F(ReglagesTest, ColoursAndToolRoundTrip) {
    CouleurNumero = Module1::RGB(1, 2, 3);
    CouleurEncoche = Module1::RGB(255, 255, 255);
    DecalageOutil = 2;
    RayonFraise = 1.25;
    LargeurEncoche = 4;
    Module1::EcrireCouleurs();
    Module1::EcrireOutil();
    // Without this reset the checks would pass even if nothing had been read back.
    CouleurNumero = CouleurEncoche = DecalageOutil = 0;
    RayonFraise = LargeurEncoche = 0;
    Module1::LireCouleurs();
    Module1::LireOutil();
    EXPECT_EQ(CouleurNumero, 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(CouleurEncoche, 16777215);
    EXPECT_EQ(DecalageOutil, 2);
    EXPECT_EQ(RayonFraise, 1.25);
    EXPECT_EQ(LargeurEncoche, 4.0);
}

TEST_F(ReglagesTest, LireTable) {
    // The key and section case differs from the names asked for, since lookup ignores case. Steps
    // per turn are multiplied by 2 to the power of the combo index: 200 x 2^3 = 1600 for X.
    PoserIni("[table_A]\r\nTB_SAV_3=200\r\ncombo_sav_12=3\r\nTB_SAV_0=1,25\r\nTB_SAV_16=7.5\r\nCB_SAV_16=0\r\nCB_SAV_17=0\r\n"
             "TB_SAV_18=800\r\n"
             "[table_Zero]\r\nTB_SAV_3=0\r\nTB_SAV_4=-10\r\nTB_SAV_5=100\r\nCOMBO_SAV_14=40\r\n");
    Module1::LireTable(QStringLiteral("a"));
    EXPECT_EQ(PasParTourX, 1600);
    EXPECT_EQ(PasParTourY, 48);
    EXPECT_EQ(PasParTourZ, 48);
    EXPECT_EQ(MmParTourX, 1.25);
    EXPECT_EQ(MmParTourY, 1.0);
    EXPECT_EQ(VitesseMaxX, 5.0f);
    EXPECT_EQ(VitesseMaxY, 7.5f);
    EXPECT_EQ(PWMAuto, 0);
    EXPECT_EQ(ClavierActif, 0);
    EXPECT_EQ(CourseX, 800.0);
    EXPECT_EQ(CourseY, 500.0);

    // Steps per revolution of 0, below 0 or beyond 32 bits never reach a division.
    Module1::LireTable(QStringLiteral("Zero"));
    // X is stored as 0, Y as -10, and Z would be 100 x 2^40; all three fall back to 48.
    EXPECT_EQ(PasParTourX, 48);
    EXPECT_EQ(PasParTourY, 48);
    EXPECT_EQ(PasParTourZ, 48);

    Module1::LireTable(QStringLiteral("Absente"));
    EXPECT_EQ(PWMAuto, 1);
    EXPECT_EQ(ClavierActif, -1);
    EXPECT_EQ(CourseX, 1000.0);
    EXPECT_EQ(VitesseMaxZ, 5.0f);
}

TEST_F(ReglagesTest, PasMini) {
    // The result is the smaller of the X and Y steps, each being mm per turn / (steps x 2^index).
    // First row: X gives 5 / 200 = 0.025 and Y gives 4 / (200 x 2) = 0.01, so 0.01 is expected.
    struct { const char* table; float attendu; } cas[] = {
        {"TB_SAV_0=5\r\nTB_SAV_3=200\r\nCombo_SAV_12=0\r\nTB_SAV_1=4\r\nTB_SAV_4=200\r\nCombo_SAV_13=1\r\n", 0.01f},
        {"", 0.005f},                                            // defaults 1 / (100 x 2)
        {"TB_SAV_3=0\r\nTB_SAV_1=2\r\n", 0.005f},                // a zero denominator takes the default
        {"TB_SAV_4=-5\r\nTB_SAV_0=0,5\r\n", 0.0025f},
    };
    TableCourante = QStringLiteral("T");
    for (auto& c : cas) {
        PoserIni(QByteArray("[table_T]\r\n") + c.table);
        // Two consecutive rows expect 0.005, so a leftover result must not be able to satisfy the
        // next one.
        ResolutionNettoyage = -1;
        Module1::PasMini();
        EXPECT_FLOAT_EQ(ResolutionNettoyage, c.attendu) << c.table;
    }
}

TEST_F(ReglagesTest, RemplirComboTable) {
    QWidget w;
    auto* combo = new QComboBox(&w);
    // The combo is looked up under its parent widget by this object name.
    combo->setObjectName(QStringLiteral("Combo_Table"));
    combo->addItem(QStringLiteral("ancien"));
    std::vector<int> spy;
    QObject::connect(combo, &QComboBox::currentIndexChanged, [&](int i) { spy.push_back(i); });

    // Only sections starting with lowercase "table_" are listed, with the prefix removed; unlike
    // the lookup in LireTable, this match is case-sensitive.
    PoserIni("[KU-DVK]\r\nA=1\r\n[table_KV3308]\r\n[TABLE_x]\r\n[table_Mousse]\r\n");
    Module_Interface::RemplirComboTable(&w);
    EXPECT_EQ(TableCourante, QStringLiteral("KV3308"));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("KV3308"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Mousse"));
    EXPECT_EQ(combo->currentIndex(), 0);
    // Removing "ancien" and refilling must stay silent: listeners get a single signal, for the
    // final choice.
    EXPECT_EQ(spy, std::vector<int>{0});

    spy.clear();
    INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("mousse"));  // exact comparison
    Module_Interface::RemplirComboTable(&w);
    EXPECT_EQ(combo->currentIndex(), -1);
    // The index went from 0 to -1, yet no signal is sent when the default table matches no entry.
    EXPECT_TRUE(spy.empty());
}

}  // namespace
