// The start-up: the order of its steps, the first start, a second copy, the
// keypad question and the online version check, with a simulated card and
// without window or network.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "app/Startup.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/FabriqueCarte.h"
#include "machine/VariablesCarte.h"
#include "platform/card/SimulateurTOR8M.h"
#include "support/Messages.h"

namespace {

using Module1::VersionLogiciel;

// The published text is read first and compared second, against 4.10.0. The comparison goes from
// left to right: 3.99.99 is older because 3 < 4 settles it before the 99s count.
TEST(VersionPubliee, ReadAndCompared) {
    const VersionLogiciel programme{4, 10, 0};
    const struct {
        const char* texte;
        bool lue;
        bool plusRecente;
    } cas[] = {
        {"4.10.0.KU-DVK", true, false},          // the same version asks nothing
        {"5.0.0.KU-DVK", true, true},
        {"4.11.0.KU-DVK", true, true},
        {"4.10.1.KU-DVK", true, true},
        {"4.9.9.KU-DVK", true, false},           // 9 < 10: numbers, not texts
        {"3.99.99.KU-DVK", true, false},
        {" 4 . 12 . 0 .KU-DVK", true, true},     // blanks around the numbers
        {"9.0.0.KU-DVK not found", false, false},  // "not found" anywhere
        {"9.0.0", false, false},                 // no product name
        {"9.0.0.ku-dvk", false, false},          // the name is case-sensitive
        {"KU-DVK 9.0.0", false, false},          // first piece not a number
        {"9.x.0.KU-DVK", false, false},
        {"9.0.KU-DVK", false, false},            // third piece not a number
        {"9.0", false, false},
        {"", false, false},
        {"-1.0.0.KU-DVK", false, false},
        {"99999999999.0.0.KU-DVK", false, false},
    };
    for (const auto& c : cas) {
        VersionLogiciel v;
        const bool lue = Module1::LireVersionPubliee(QString::fromLatin1(c.texte), &v);
        EXPECT_EQ(lue, c.lue) << c.texte;
        // The comparison is checked only after a successful reading; for a refused text,
        // plusRecente in the table has no meaning.
        if (lue) { EXPECT_EQ(Module1::EstPlusRecente(v, programme), c.plusRecente) << c.texte; }
    }
}

// The real steps with the services that would reach outside replaced: the
// window, the desktop files, the network and the lock; the card is the
// simulator (or none).
class DemarrageTest : public Module1::Demarrage {
public:
    // The names given to Etape, in the order the start-up reaches them. A start that gives up
    // early leaves a shorter list, which shows where it stopped.
    std::vector<std::string> etapes;
    bool autreCopie = false;
    // Passed to the card factory by CreerCarte below: "sim" gives the simulator, "none" gives no
    // card.
    QString choixCarte = QStringLiteral("sim");
    uint8_t touchesTenues = 0;
    // A version the start-up accepts without a message; the test of an old library lowers it to
    // 61.
    int32_t versionGeometrie = 64;
    bool connecte = true;
    QString document;
    // Each download is recorded here, even when its text leads to no question, so a test can tell
    // "not looked up" from "looked up and ignored".
    QStringList adressesLues;
    QStringList sitesOuverts;
    int fenetres = 0;
    int typesAssocies = 0;

protected:
    void Etape(const char* nom) override { etapes.emplace_back(nom); }
    QString LangueSysteme() override { return QStringLiteral("fr"); }
    bool PrendreInstance() override { return !autreCopie; }
    void AssocierTypeFichier() override { ++typesAssocies; }
    int32_t VersionGeometrie() override { return versionGeometrie; }
    bool EstConnecte() override { return connecte; }
    QString TelechargerTexte(const QString& a) override {
        adressesLues << a;
        return document;
    }
    void OuvrirSite(const QString& a) override { sitesOuverts << a; }
    // Runs inside Executer, at the card step, so the held keys must be chosen in touchesTenues
    // beforehand. They are set on the simulator as soon as it exists, before the start-up goes on
    // to look at the keypad.
    void CreerCarte() override {
        auto sim = Module_Carte::CreerCarte(choixCarte);
        // Null when choixCarte is "none"; the start-up then goes on without a card and
        // touchesTenues has no effect.
        if (sim) {
            sim->HorlogeVirtuelle();
            sim->TenirTouches(touchesTenues);
        }
    }
    void AfficherFenetrePrincipale() override { ++fenetres; }
};

// Puts the settings file and the globals back to a first start before each test. A test that needs
// a setting writes it in its own body, after SetUp has removed the file and before it calls
// Executer.
class Demarrage : public ::testing::Test {
protected:
    void SetUp() override {
        // A temporary folder of the test's own: snapshots of other runs stay out of it.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        QFile::remove(Dossiers::FichierIni());
        ContexteProjet.clear();
        // A language the start-up never chooses here, so a test that finds "fr" or "en" knows that
        // the run set it and not an earlier test.
        Langue = QStringLiteral("xx");
        TableCourante.clear();
    }
    // The card is held globally and outlives the DemarrageTest that created it; without this the
    // next test would begin with the card of this one.
    void TearDown() override { Module_Carte::LibererCarte(); }
    // The raw bytes of the settings file, or an empty array if it cannot be opened: a missing file
    // then fails the expectation on its content.
    static QByteArray Ini() {
        QFile f(Dossiers::FichierIni());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir tmp;
    kutest::MessageRecorder messages;
};

// The reference run: nothing is configured, so each value checked below comes from the defaults or
// from the services replaced in DemarrageTest.
TEST_F(Demarrage, StepsRunInOrderAndTheFirstStartUsesTheDefaultFile) {
    DemarrageTest d;
    ASSERT_TRUE(d.Executer());
    const std::vector<std::string> attendu = {"Langue", "NomOS", "Instance", "Valeurs", "Compteur", "DebugTOR8M",
                                              "TypeFichier", "Geometrie", "Temporaire", "IniDefaut", "TableDefaut",
                                              "Version", "Reglages", "Carte", "TableVerif", "Fenetre"};
    // Whole lists are compared, so a step that is added, missing or moved fails here. The order
    // carries dependencies: "IniDefaut" comes before "TableDefaut", and "Carte" before
    // "TableVerif", which needs the card.
    EXPECT_EQ(d.etapes, attendu);
    EXPECT_EQ(d.fenetres, 1);
    EXPECT_EQ(d.typesAssocies, 1);
    // The default file was written before the table was read: the very first
    // start already works with the table it names.
    EXPECT_TRUE(Ini().contains("TableDefaut=KU-DVK"));
    EXPECT_EQ(TableCourante, QStringLiteral("KU-DVK"));
    EXPECT_EQ(Langue, QStringLiteral("fr"));
    EXPECT_EQ(NomOS, QStringLiteral("Linux"));
    // Values of the run.
    EXPECT_EQ(CaracteresNumeriques, QStringLiteral("0123456789-.,") + QChar(8));
    // Follows the locale of the machine that runs the test, so no fixed character is expected.
    EXPECT_EQ(SeparateurDecimal, QString(QLocale().decimalPoint()));
    EXPECT_DOUBLE_EQ(Pi, 3.14159265358979323846);
    EXPECT_GT(FrequenceCompteur, 0);
    EXPECT_EQ(ModeDebugTOR8M, 0);
    EXPECT_FALSE(DossierTemp.isEmpty());
    EXPECT_EQ(DeplacementEnCours, 0);
    // Asserted rather than expected, like the simulator below: the test stops here instead of
    // going on to use a card that is not there.
    ASSERT_TRUE(CarteTOR8M);
    // The machine table was checked against the card, which now holds it.
    ASSERT_TRUE(Module_Carte::Simulateur());
    EXPECT_TRUE(Module_Carte::Simulateur()->Slot(0).ecrit);
    // A fresh start asks nothing: no keypad key held, the same version.
    EXPECT_TRUE(messages.shown().empty());
}

// Only a name of exactly five digits followed by .DVK counts as an old snapshot. 00012.DVK goes;
// 0001.DVK has four digits, .00013.DVK starts with a dot and plan.DVK has no number, so they stay.
TEST_F(Demarrage, OldUndoSnapshotsGoOtherFilesStay) {
    const QString temp = Dossiers::Temporaire();
    ASSERT_FALSE(temp.isEmpty());
    for (const char* nom : {"00012.DVK", ".00013.DVK", "plan.dxf", "plan.DVK", "0001.DVK"}) {
        QFile f(temp + "/" + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("$$x=1\r\n");
    }
    // The snapshot is made read-only to show that this does not save it: on Linux, deleting a file
    // depends on the rights of its folder, not on its own.
    QFile::setPermissions(temp + "/00012.DVK", QFileDevice::ReadOwner);
    DemarrageTest d;
    ASSERT_TRUE(d.Executer());
    EXPECT_FALSE(QFile::exists(temp + "/00012.DVK"));
    for (const char* reste : {"plan.dxf", "plan.DVK", "0001.DVK", ".00013.DVK"}) {
        EXPECT_TRUE(QFile::exists(temp + "/" + reste)) << reste;
        QFile::remove(temp + "/" + reste);
    }
}

TEST_F(Demarrage, SecondCopyShowsMessage31AndWritesNothing) {
    DemarrageTest d;
    d.autreCopie = true;
    EXPECT_FALSE(d.Executer());
    // The run ends at the instance step, before "Valeurs". The language step comes earlier, which
    // is why the message can already be shown in the right language.
    EXPECT_EQ(d.etapes, (std::vector<std::string>{"Langue", "NomOS", "Instance"}));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("erreurs", "31"));
    EXPECT_NE(messages.shown()[0].text, QStringLiteral("31"));  // a real text in the language file
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Erreur"));
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Warning);
    // SetUp removed the settings file, so its absence shows that the steps before the refusal only
    // read settings and wrote none.
    EXPECT_FALSE(QFile::exists(Dossiers::FichierIni()));
    EXPECT_EQ(d.fenetres, 0);
}

// LangueSysteme answers "fr" in this fixture, so "en" can come only from the setting written
// before the run.
TEST_F(Demarrage, LanguageSettingWinsOverTheSystem) {
    Module_INI::INI_Ecrire("Language", "en");
    DemarrageTest d;
    ASSERT_TRUE(d.Executer());
    EXPECT_EQ(Langue, QStringLiteral("en"));
}

// The comparison is exact, capital included: "faux" in lower case still switches the mode on. On
// is -1, off is 0, as the first-start test shows with the default file.
TEST_F(Demarrage, DebugModeIsOnForAnythingButFaux) {
    for (const char* v : {"", "faux", "Vrai"}) {
        QFile::remove(Dossiers::FichierIni());
        Module_INI::INI_Ecrire("DebugTOR8M", QString::fromLatin1(v));
        DemarrageTest d;
        ASSERT_TRUE(d.Executer());
        EXPECT_EQ(ModeDebugTOR8M, -1) << v;
        // TearDown runs once, after the whole loop, so each start releases its own card before the
        // next one creates another.
        Module_Carte::LibererCarte();
    }
}

TEST_F(Demarrage, OldGeometryLibraryIsReportedAndStartUpGoesOn) {
    DemarrageTest d;
    // Below the version the start-up wants. It is reported for information only: Executer still
    // returns true and the window still opens.
    d.versionGeometrie = 61;
    ASSERT_TRUE(d.Executer());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("erreurs", "lib001"));
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Information);
    EXPECT_EQ(d.fenetres, 1);
}

TEST_F(Demarrage, HeldKeypadKeyAsksAndYesSwitchesTheKeypadOff) {
    DemarrageTest d;
    d.touchesTenues = 0x01;
    // The answer is prepared before Executer because the question is asked and answered within
    // that call.
    messages.answer(ku::MsgResult::Yes);
    ASSERT_TRUE(d.Executer());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("erreurs", "410"));
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::YesNo);
    EXPECT_EQ(ClavierActif, 0);
    // Yes acts twice: on the running program through ClavierActif, and on the table's section so
    // that the next start finds the keypad off. The "?" is what a missing key would give, so "0"
    // proves that the value was written.
    EXPECT_EQ(Module_INI::INI_LireSection("table_KU-DVK", "CB_SAV_17", "?"), QStringLiteral("0"));
}

TEST_F(Demarrage, HeldKeypadKeyAnsweredNoChangesNothing) {
    DemarrageTest d;
    d.touchesTenues = 0x01;
    messages.answer(ku::MsgResult::No);
    ASSERT_TRUE(d.Executer());
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_NE(ClavierActif, 0);
    // After No the key still holds "1", the value the default table came with: the question comes
    // back at the next start if a key is held again.
    EXPECT_EQ(Module_INI::INI_LireSection("table_KU-DVK", "CB_SAV_17", "?"), QStringLiteral("1"));
}

// A held key raises the question only if there is a card to read it from and the keypad is
// switched on. Each block removes one of these two conditions and leaves the key held.
TEST_F(Demarrage, KeypadOffOrNoCardAsksNothing) {
    {
        DemarrageTest d;
        d.choixCarte = QStringLiteral("none");
        d.touchesTenues = 0x01;
        ASSERT_TRUE(d.Executer());
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_EQ(d.fenetres, 1);  // the window opens all the same
        // The second block starts the program again within the same test, so the state of the card
        // is reset by hand here.
        Module_Carte::LibererCarte();
    }
    {
        // The same value that answering Yes saves in the test above, so this start also shows that
        // the saved answer is respected.
        Module_INI::INI_EcrireSection("table_KU-DVK", "CB_SAV_17", "0");
        DemarrageTest d;
        d.touchesTenues = 0x01;
        ASSERT_TRUE(d.Executer());
        EXPECT_TRUE(messages.shown().empty());
    }
}

TEST_F(Demarrage, VersionCheckOnlyWithAnAddress) {
    DemarrageTest d;
    // A newer version is waiting to be read, so the silence below can only come from the missing
    // address.
    d.document = QStringLiteral("9.0.0.KU-DVK");
    ASSERT_TRUE(d.Executer());
    EXPECT_TRUE(d.adressesLues.isEmpty());  // empty by default: no check at all
    EXPECT_TRUE(messages.shown().empty());
}

// Calls the check directly, without the other steps of a start, so neither card nor window is
// involved. The cases cover a newer version with each answer, an older version, an error page that
// still begins like a version, and no connection.
TEST_F(Demarrage, NewerVersionAsksAndYesOpensTheSite) {
    const struct {
        const char* document;
        bool connecte;
        ku::MsgResult reponse;
        int questions;
        int sites;
    } cas[] = {
        {"9.0.0.KU-DVK", true, ku::MsgResult::Yes, 1, 1},
        {"9.0.0.KU-DVK", true, ku::MsgResult::No, 1, 0},
        {"4.0.0.KU-DVK", true, ku::MsgResult::Yes, 0, 0},
        {"9.0.0.KU-DVK 404 not found", true, ku::MsgResult::Yes, 0, 0},
        {"9.0.0.KU-DVK", false, ku::MsgResult::Yes, 0, 0},
    };
    for (const auto& c : cas) {
        // The recorder belongs to the fixture and lasts through the loop; without this, the
        // questions of earlier cases would be counted again.
        messages.clear();
        Module_INI::INI_Ecrire(Module1::CLE_ADRESSE_VERSION, "https://example.org/ku-dvk/ver.txt");
        Module_INI::INI_Ecrire(Module1::CLE_ADRESSE_SITE, "https://example.org/ku-dvk/");
        DemarrageTest d;
        d.document = QString::fromLatin1(c.document);
        d.connecte = c.connecte;
        messages.answer(c.reponse);
        d.VerifierVersionEnLigne();
        EXPECT_EQ(int(messages.shown().size()), c.questions) << c.document;
        if (c.questions) { EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("erreurs", "Lib091")); }
        // The connection is tested before the download: offline nothing is fetched, while online
        // the text is fetched once, even if it then proves older or unusable.
        EXPECT_EQ(d.adressesLues.size(), c.connecte ? 1 : 0) << c.document;
        EXPECT_EQ(d.sitesOuverts.size(), c.sites) << c.document;
        // The page opened is the one of the site setting, not the address the version text was
        // read from.
        if (c.sites) { EXPECT_EQ(d.sitesOuverts[0], QStringLiteral("https://example.org/ku-dvk/")); }
    }
}

}  // namespace
