// The machine settings window: a table loaded into the controls, edited and
// saved back into its section, the table list (choose, copy, rename,
// delete), the linked boxes and their formatting, numbers refused, the
// layout of the interface kinds, the orientation box, the interface presets,
// the check against the card when the window closes, its translation and
// the main window's command.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <deque>

#include "core/Dossiers.h"
#include "core/EtatDocument.h"
#include "core/Numbers.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/F_ParamMachine.h"
#include "machine/FabriqueCarte.h"
#include "machine/ModuleDecoupe.h"
#include "machine/PreParametrage.h"
#include "main_window/F_Representation.h"
#include "support/BancCarte.h"
#include "support/DisquePlein.h"
#include "support/Fichiers.h"
#include "support/Messages.h"

namespace {

// Section of the translation files that holds this window's texts. Tests compare a message with
// Traduction(kSection, key) and not with a literal, so a reworded text does not break them.
const QString kSection = QStringLiteral("F_ParamMachine");

// Reads straight from the stored settings, past the window. The default "<absent>" tells a key
// that was not written from one saved with an empty value.
QString Lu(const QString& table, const QString& cle) {
    return Module_INI::INI_LireSection(QStringLiteral("table_") + table, cle, QStringLiteral("<absent>"));
}

// Writes a key without going through the window, so a test can build a table with missing keys,
// foreign separators or indexes out of range.
void Ecrire(const QString& table, const QString& cle, const QString& valeur) {
    Module_INI::INI_EcrireSection(QStringLiteral("table_") + table, cle, valeur);
}

// Keeps the sections whose name starts with "table_" and cuts those six characters: "table_MOUSSE"
// gives "MOUSSE". The order is the one INI_ListerSections returns, and the tests compare it as
// well as the names.
QStringList Tables() {
    QStringList r;
    for (const QString& s : Module_INI::INI_ListerSections(QStringLiteral("KU-DVK.ini")))
        if (s.startsWith(QLatin1String("table_"))) r << s.mid(6);
    return r;
}

QStringList Items(const QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
}

// Types into a box as the user does: emptied, the keys, then the focus
// leaves it.
void Taper(F_ParamMachine& f, int index, const QString& texte, bool quitter = true) {
    QLineEdit* b = f.TB_SAV(index);
    b->selectAll();
    // Backspace empties the selected text even when texte is "", where keyClicks would send
    // nothing and leave the old text in place.
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClicks(b, texte);
    // The window is often not shown in these tests, so no focus event would come; the handler is
    // called directly. With quitter false the box stays in mid-typing, which lets a test look at
    // the linked boxes before any formatting.
    if (quitter) f.TB_SAV_LostFocus(index);
}

// Stands in for the main window's drawing and counts the redraw requests it receives.
struct Redessin : Module_Decoupe::VueRepresentation {
    int n = 0;
    void Redessiner() override { ++n; }
};

// Common ground of the tests. The window works on globals and on one settings file, so SetUp puts
// back the file, the language, the separator and the state variables that a former test may have
// changed.
class ParamMachine : public ::testing::Test {
protected:
    void SetUp() override {
        // No settings file at the start: a test that needs tables calls Reglages or writes its own
        // keys.
        QFile::remove(Dossiers::FichierIni());
        Langue = QStringLiteral("fr");
        LocaleC();
        ContexteProjet.clear();
        DeplacementEnCours = 0;
        DemandeArret = 0;
        // The value of a ticked keypad box. A test that later reads 0 therefore knows that loading
        // a table has set it.
        ClavierActif = -1;
        // Replaces the name prompt, which would block the test. A call is recorded, then answered
        // with the front of reponses; once the queue is empty the null string returned acts as
        // Cancel, so a prompt that asks again cannot loop for ever.
        F_ParamMachine::DefinirSaisie([this](const QString& invite, const QString& titre, const QString& propose) {
            saisies.push_back({invite, titre, propose});
            if (reponses.empty()) return QString();
            const QString r = reponses.front();
            reponses.pop_front();
            return r;
        });
    }
    void TearDown() override {
        // The prompt handler captures this fixture and the execution handler of the main window
        // test captures a local counter. Both must go before the objects they point to do.
        F_ParamMachine::DefinirSaisie({});
        F_ParamMachine::DefinirExecution({});
        LocaleC();
        DemandeArret = 0;
        DeplacementEnCours = 0;
    }
    // The Qt locale and the program's own separator are two settings and have to change together,
    // or numbers would be formatted with one and filtered with the other.
    static void LocaleC() {
        QLocale::setDefault(QLocale::c());
        SeparateurDecimal = QStringLiteral(".");
    }
    static void LocaleVirgule() {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        SeparateurDecimal = QStringLiteral(",");
    }
    // The default settings file (table "KU-DVK", current) and a table of
    // the card's kind with its own values, made current when asked.
    static void Reglages(bool mousseCourante = true) {
        // A failed ASSERT leaves this helper but not the calling test, which would go on without
        // its tables.
        ASSERT_TRUE(Module_INI::CreerIniDefaut(QStringLiteral("Linux")));
        const QString m = QStringLiteral("MOUSSE");
        // The values cover the loader's special cases: a comma in a point locale, an angle of 3.6
        // that contradicts the 200 steps (360 / 200 = 1.8), and index 9 for a list of six items.
        // Other keys are left out on purpose of the tests on missing keys.
        Ecrire(m, "TB_SAV_0", "5,08");
        Ecrire(m, "TB_SAV_3", "200");
        Ecrire(m, "TB_SAV_6", "3.6");
        Ecrire(m, "TB_SAV_12", "6");
        Ecrire(m, "TB_SAV_15", "40");
        Ecrire(m, "TB_SAV_18", "800");
        Ecrire(m, "Combo_SAV_0", "0");
        Ecrire(m, "Combo_SAV_11", "9");
        Ecrire(m, "CB_SAV_17", "0");
        Ecrire(m, "Sld_SAV_0", "7");
        // Without this line "KU-DVK" stays current, which the delete test needs.
        if (mousseCourante) Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), m);
    }
    struct Saisie {
        QString invite, titre, propose;
    };
    std::vector<Saisie> saisies;
    // Answers for the name prompt, used from the front. Tests fill it before the click, since the
    // prompt runs inside Cmd_Gestion_Click.
    std::deque<QString> reponses;
    kutest::MessageRecorder messages;
};

}  // namespace

TEST_F(ParamMachine, OpensOnTheCurrentTableWithItsValues) {
    Reglages();
    F_ParamMachine f;
    f.Form_Load();

    EXPECT_EQ(Items(f.Combo_Table), (QStringList{"KU-DVK", "MOUSSE"}));
    EXPECT_EQ(f.Combo_Table->currentText(), QStringLiteral("MOUSSE"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("MOUSSE"));
    EXPECT_EQ(f.TableAffichee, QStringLiteral("MOUSSE"));
    EXPECT_EQ(TableCourante, QStringLiteral("MOUSSE"));
    EXPECT_EQ(FeuilleActive.data(), &f);

    EXPECT_EQ(f.TB_SAV(0)->text(), QStringLiteral("5.08")) << "a comma read back";
    EXPECT_EQ(f.TB_SAV(3)->text(), QStringLiteral("200")) << "the steps stored decide the pair";
    // The stored 3.6 is dropped: the angle is worked out again from the steps, 360 / 200 = 1.8.
    EXPECT_EQ(f.TB_SAV(6)->text(), QStringLiteral("1.8"));
    EXPECT_EQ(f.TB_SAV(18)->text(), QStringLiteral("800"));
    // A table of the card keeps its speeds with acceleration.
    EXPECT_EQ(f.TB_SAV(12)->text(), QStringLiteral("6"));
    // Speed 6 without acceleration and limit 40 stay apart for the card. With another interface
    // the limit would be overwritten by the 6, as InterfacesOtherThanTheCard shows.
    EXPECT_EQ(f.TB_SAV(15)->text(), QStringLiteral("40"));
    EXPECT_FLOAT_EQ(VitesseMaxX, 40.0f);
    // Keys the table lacks keep the values shown before (here the design's).
    EXPECT_EQ(f.TB_SAV(19)->text(), QStringLiteral("500"));
    EXPECT_EQ(f.TB_SAV(31)->text(), QStringLiteral("30"));

    EXPECT_EQ(f.Combo_SAV(0)->count(), 5);
    EXPECT_EQ(f.Combo_SAV(0)->currentText(), QStringLiteral("Carte TOR8M (USB)"));
    EXPECT_EQ(f.Combo_SAV(11)->count(), 6);
    EXPECT_EQ(f.Combo_SAV(11)->currentIndex(), 5) << "an index beyond the list selects its last item";
    EXPECT_EQ(Items(f.Combo_SAV(1)),
              (QStringList{"Dir X", "Step X", "Dir Y", "Step Y", "Dir Z", "Step Z", "Aucun"}));
    EXPECT_EQ(f.Combo_SAV(1)->currentIndex(), 0) << "a list whose key is missing shows its first item";
    // The table stores "0" for box 17 and SetUp had left -1, so loading has passed the box on to
    // the program.
    EXPECT_EQ(ClavierActif, 0);
    EXPECT_FALSE(f.CB_SAV(17)->isChecked());
    // Reglages writes neither option key and nothing was chosen before, so no button of the pair
    // is on.
    EXPECT_FALSE(f.Option_SAV(0)->isChecked());
    EXPECT_FALSE(f.Option_SAV(1)->isChecked());
    EXPECT_EQ(f.Sld_SAV(0)->value(), 7);
    EXPECT_EQ(f.TB_Pente->text(), QStringLiteral("7"));

    // The card's layout: output inversions, acceleration.
    EXPECT_FALSE(f.CB_SAV(101)->isHidden());
    EXPECT_FALSE(f.Lbl_InverSign->isHidden());
    EXPECT_TRUE(f.CB_SAV(1)->isHidden());
    EXPECT_TRUE(f.Lbl_InversionSens->isHidden());
    EXPECT_TRUE(f.Frame_Accel->isEnabled());
    EXPECT_FALSE(f.Img_Machine->isHidden());
    EXPECT_TRUE(f.Img_MachineInv->isHidden());
    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    EXPECT_TRUE(f.Frame_Avancement->isHidden());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ParamMachine, ClosingSavesEveryControlIntoTheTableShown) {
    Reglages();
    {
        F_ParamMachine f;
        f.Form_Load();
        Taper(f, 19, "450");
        Taper(f, 2, "4");
        QTest::mouseClick(f.CB_SAV(12), Qt::LeftButton);
        f.Option_SAV(1)->click();
        f.Combo_SAV(11)->setCurrentIndex(2);
        f.Sld_SAV(0)->setValue(3);
        // A wrong table name planted in the section while the window is open. The save has to
        // replace it with the name of the table shown.
        Ecrire("MOUSSE", "COMBO_TABLE", "autre");
        f.close();
    }
    // Leaving a box formats it before the save: "450" becomes "450.0" in box 19 and "4" becomes
    // "4.0000" in box 2. Box 15 was not touched and keeps its "40" as loaded.
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_19"), QStringLiteral("450.0"));
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_2"), QStringLiteral("4.0000"));
    EXPECT_EQ(Lu("MOUSSE", "CB_SAV_12"), QStringLiteral("1"));
    // Both buttons of the pair are written, the one not chosen as "0", so a later load does not
    // have to guess from a missing key.
    EXPECT_EQ(Lu("MOUSSE", "Option_SAV_0"), QStringLiteral("0"));
    EXPECT_EQ(Lu("MOUSSE", "Option_SAV_1"), QStringLiteral("1"));
    EXPECT_EQ(Lu("MOUSSE", "Combo_SAV_11"), QStringLiteral("2"));
    EXPECT_EQ(Lu("MOUSSE", "Sld_SAV_0"), QStringLiteral("3"));
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_15"), QStringLiteral("40"));
    EXPECT_EQ(Lu("MOUSSE", "COMBO_TABLE"), QStringLiteral("MOUSSE"));
    // Follows from the interface list: index 0, the card, gives "20", while index 4 gives "10" in
    // InterfacesOtherThanTheCard.
    EXPECT_EQ(Lu("MOUSSE", "OptionLPT"), QStringLiteral("20"));
    // Walks the program's own list of keys, so a key added there but not written on closing fails
    // here under its name.
    for (const TableMachine::DefinitionCle& d : TableMachine::Cles())
        EXPECT_NE(Lu("MOUSSE", TableMachine::NomCle(d)), QStringLiteral("<absent>")) << TableMachine::NomCle(d).toStdString();
    EXPECT_EQ(DemandeArret, 0);

    // Opened again, the window shows what it saved.
    F_ParamMachine g;
    g.Form_Load();
    EXPECT_EQ(g.TB_SAV(19)->text(), QStringLiteral("450.0"));
    EXPECT_TRUE(g.Option_SAV(1)->isChecked());
    EXPECT_EQ(g.Sld_SAV(0)->value(), 3);
}

TEST_F(ParamMachine, ChoosingAnotherTableSavesTheShownOneFirst) {
    Reglages();
    // A table saved by no window: most keys are missing.
    Ecrire("SANS", "TB_SAV_20", "3");
    Ecrire("SANS", "TB_SAV_15", "25");
    F_ParamMachine f;
    f.Form_Load();
    Taper(f, 20, "75");
    QTest::mouseClick(f.CB_SAV(12), Qt::LeftButton);  // limit switches on in MOUSSE

    // Changing the index runs the same path as a choice by the user: save MOUSSE, then load SANS.
    // In the other order the typed 75 would be lost and the values of SANS would end up in MOUSSE.
    f.Combo_Table->setCurrentIndex(f.Combo_Table->findText(QStringLiteral("SANS")));
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_20"), QStringLiteral("75.0"));
    EXPECT_EQ(Lu("MOUSSE", "CB_SAV_12"), QStringLiteral("1"));
    EXPECT_EQ(TableCourante, QStringLiteral("SANS"));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QString()), QStringLiteral("SANS"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("SANS"));
    // Shown as stored, "3" and not "3.0": loading does not format, leaving a box does.
    EXPECT_EQ(f.TB_SAV(20)->text(), QStringLiteral("3"));
    EXPECT_EQ(f.TB_SAV(18)->text(), QStringLiteral("800")) << "a missing key keeps the value shown";
    EXPECT_TRUE(f.CB_SAV(12)->isChecked()) << "a missing key keeps the box as it was";
    // SANS has no interface key, so the card stays selected and the limit comes from the table's
    // own TB_SAV_15.
    EXPECT_FLOAT_EQ(VitesseMaxX, 25.0f);
    EXPECT_EQ(ClavierActif, 0) << "the keypad box kept its value, and the program follows it";
    f.close();
    // Closing writes the whole window, so SANS now owns the values it had merely inherited from
    // the table shown before.
    EXPECT_EQ(Lu("SANS", "CB_SAV_12"), QStringLiteral("1"));
    EXPECT_EQ(Lu("SANS", "TB_SAV_18"), QStringLiteral("800"));
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_20"), QStringLiteral("75.0"));
}

TEST_F(ParamMachine, TextBoxRulesWithoutTheWindow) {
    LocaleVirgule();
    using namespace Module_ParamMachine;
    // The partner of a value is 360 divided by it, in both directions, shown with at most two
    // decimals: 360 / 333 = 1.081... gives "1,08", and 360 / 1.08 gives "333,33". Either separator
    // is read; the locale's one is written. Zero and text without a number give an empty string
    // instead of a division.
    EXPECT_EQ(TextePartenaire("200"), QStringLiteral("1,8"));
    EXPECT_EQ(TextePartenaire("1.8"), QStringLiteral("200"));
    EXPECT_EQ(TextePartenaire("333"), QStringLiteral("1,08"));
    EXPECT_EQ(TextePartenaire("1,08"), QStringLiteral("333,33"));
    EXPECT_EQ(TextePartenaire("0"), QString());
    EXPECT_EQ(TextePartenaire("-"), QString());
    EXPECT_EQ(TextePartenaire(""), QString());
    // Values above 127 are cut to 127; others come back as typed.
    EXPECT_EQ(TexteTempsMoteurs("150"), QStringLiteral("127"));
    EXPECT_EQ(TexteTempsMoteurs("12,5"), QStringLiteral("12,5"));

    // Decimals are filled up to a minimum for the box but extra digits stay: box 0 turns "5.08"
    // into "5,0800", while box 2 keeps "1,23456". Box 9 is rounded to a whole number, "3,5" to
    // "4", and box 31 is held to 100. Box 30 just loses its leading zero here; its limit of 127 is
    // applied during typing.
    struct {
        int index;
        const char* texte;
        const char* attendu;
    } cas[] = {
        {0, "5.08", "5,0800"},   {2, "1,23456", "1,23456"}, {6, "1,8", "1,80"},  {7, "1,085", "1,085"},
        {3, "333,33", "333,33"}, {4, "2,5", "2,5"},          {9, "3,5", "4"},     {12, "6", "6,0"},
        {15, "12,25", "12,25"},  {21, "0", "0,0"},           {31, "150", "100"},  {32, "55", "55"},
        {30, "0150", "150"},     {18, "-2", "-2,0"},          {5, "3200", "3200"}, {8, "0,225", "0,225"},
    };
    for (const auto& c : cas) {
        QString r;
        EXPECT_TRUE(TexteFormate(c.index, QString::fromLatin1(c.texte), &r)) << c.index << " " << c.texte;
        EXPECT_EQ(r, QString::fromUtf8(c.attendu)) << c.index << " " << c.texte;
    }
    // Texts with no readable number are refused. That includes "1-2", whose start alone would be a
    // number. The result pointer may be null for them.
    for (const char* pas : {"-", "1-2", "", ",", "--1"}) EXPECT_FALSE(TexteFormate(0, QString::fromLatin1(pas), nullptr)) << pas;

    // 0 accepts the name, 1 means longer than eight characters, 2 means a character that is not
    // allowed. The length counts after the change to upper case: "straßeab" has eight letters, but
    // ß becomes SS and makes nine.
    EXPECT_EQ(RefusNomTable(QStringLiteral("MOUSSE")), 0);
    EXPECT_EQ(RefusNomTable(QStringLiteral("12345678")), 0);
    EXPECT_EQ(RefusNomTable(QStringLiteral("123456789")), 1);
    EXPECT_EQ(RefusNomTable(QStringLiteral("straßeab")), 1) << "upper case makes it longer";
    EXPECT_EQ(RefusNomTable(QStringLiteral("A]B")), 2);
    EXPECT_EQ(RefusNomTable(QStringLiteral("A=B")), 2);
    EXPECT_EQ(RefusNomTable(QString::fromUtf8("Ω")), 2);
    EXPECT_EQ(RefusNomTable(QStringLiteral("A\tB")), 2);
}

TEST_F(ParamMachine, LinkedBoxesAndTheirFormatting) {
    LocaleVirgule();
    Reglages();
    F_ParamMachine f;
    f.Form_Load();
    EXPECT_EQ(f.TB_SAV(0)->text(), QStringLiteral("5,08")) << "a comma read in the comma locale";

    // The partner follows while typing, before the focus leaves the box.
    Taper(f, 3, "200", false);
    EXPECT_EQ(f.TB_SAV(6)->text(), QStringLiteral("1,8"));
    Taper(f, 7, "1.8", false);  // the key filter turns the point into the locale's comma
    EXPECT_EQ(f.TB_SAV(7)->text(), QStringLiteral("1,8"));
    EXPECT_EQ(f.TB_SAV(4)->text(), QStringLiteral("200"));
    Taper(f, 5, "200", false);
    EXPECT_EQ(f.TB_SAV(8)->text(), QStringLiteral("1,8"));

    // 360 / 333 shows as "1,08". If that change came back through the partner rule, 360 / 1.08
    // would replace the typed 333 by "333,33"; the update must therefore run one way, from the box
    // being typed in.
    Taper(f, 3, "333", false);
    EXPECT_EQ(f.TB_SAV(6)->text(), QStringLiteral("1,08"));
    EXPECT_EQ(f.TB_SAV(3)->text(), QStringLiteral("333")) << "the box typed in is never rewritten by its partner";
    f.TB_SAV_LostFocus(3);
    EXPECT_EQ(f.TB_SAV(3)->text(), QStringLiteral("333"));
    EXPECT_EQ(f.TB_SAV(6)->text(), QStringLiteral("1,08"));

    // The two boxes are limited at different moments: box 30 is cut to 127 during typing, box 31
    // keeps "150" until the focus leaves it and then becomes "100".
    Taper(f, 30, "150", false);
    EXPECT_EQ(f.TB_SAV(30)->text(), QStringLiteral("127"));
    Taper(f, 31, "150", false);
    EXPECT_EQ(f.TB_SAV(31)->text(), QStringLiteral("150"));
    f.TB_SAV_LostFocus(31);
    EXPECT_EQ(f.TB_SAV(31)->text(), QStringLiteral("100"));

    // The speed limits follow the boxes at once, with either separator.
    Taper(f, 16, "12,345", false);
    EXPECT_FLOAT_EQ(VitesseMaxY, 12.345f);
    f.TB_SAV_LostFocus(16);
    EXPECT_EQ(f.TB_SAV(16)->text(), QStringLiteral("12,345")) << "no digit typed is cut off";

    // The focus leaving a box formats it, through a real focus change.
    f.show();
    QApplication::setActiveWindow(&f);
    // The box must be on the front page, since a widget on a hidden page cannot take the focus.
    f.SSTab1->setCurrentIndex(1);
    f.TB_SAV(0)->setFocus();
    // The cursor goes to the end first, so the digit is appended: "5,08" becomes "5,081", then
    // "5,0810" when the focus moves on.
    QTest::keyClick(f.TB_SAV(0), Qt::Key_End);
    QTest::keyClicks(f.TB_SAV(0), "1");
    f.TB_SAV(1)->setFocus();
    EXPECT_EQ(f.TB_SAV(0)->text(), QStringLiteral("5,0810"));
    f.hide();
    EXPECT_TRUE(messages.shown().empty());
}

// Types into a box of the shown window as a person does: a click into it,
// the old text selected and replaced key by key, then Tab to the next box.
void TaperAuClavier(F_ParamMachine& f, int index, const QString& texte) {
    QLineEdit* b = f.TB_SAV(index);
    // Brings forward the page that holds the box; on a page behind, it would not get the click and
    // the keys as a user's box does.
    for (int t = 0; t < f.SSTab1->count(); ++t)
        if (f.SSTab1->widget(t)->isAncestorOf(b)) f.SSTab1->setCurrentIndex(t);
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(b, texte);
    // Tab moves the real focus, so the window's own event handling does the formatting. Taper
    // calls the handler itself and would not notice a lost connection.
    QTest::keyClick(b, Qt::Key_Tab);
}

// Text without a number gives NaN, which equals nothing, not even another NaN. A comparison with
// an unreadable or absent value therefore fails instead of passing by chance.
double Nombre(const QString& texte) { return Nombres::LireNombre(texte, std::nan("")); }

// Steps per revolution or step angle of each axis, typed key by key on a
// comma and on a point desktop: what the table keeps for both boxes, and the
// steps per mm the card then moves with (5 mm per revolution, full steps:
// the card counts whole steps per revolution).
TEST_F(ParamMachine, StepsOrAngleTypedKeyByKeyAreWhatTheMachineUses) {
    struct Cas {
        int boite;  // 3 steps per revolution, 6 step angle (X; Y and Z follow)
        const char* tape;
        // Expected steps, angle and steps per mm. The last is the whole number of steps divided by
        // 5 mm: 200 / 5 = 40. For a typed angle of 1,08 the table keeps 360 / 1.08 = 333.33 steps,
        // but the card uses 333, so 333 / 5 = 66.6.
        double pas, angle, pasParMm;
    } cas[] = {
        {3, "200", 200, 1.8, 40},          {3, "400", 400, 0.9, 80},
        {3, "1600", 1600, 0.225, 320},     {3, "3200", 3200, 0.1125, 640},
        {3, "5000", 5000, 0.072, 1000},    {3, "6400", 6400, 0.05625, 1280},
        {3, "10000", 10000, 0.036, 2000},  {3, "12800", 12800, 0.028125, 2560},
        {3, "25600", 25600, 0.0140625, 5120}, {3, "333", 333, 360.0 / 333, 66.6},
        {6, "0.225", 1600, 0.225, 320},    {6, "0,225", 1600, 0.225, 320},
        {6, "1.8", 200, 1.8, 40},          {6, "1,8", 200, 1.8, 40},
        {6, "0,9", 400, 0.9, 80},          {6, "7.5", 48, 7.5, 9.6},
        {6, "1,08", 360 / 1.08, 1.08, 66.6}, {6, "0,1125", 3200, 0.1125, 640},
    };
    for (bool virgule : {true, false}) {
        for (size_t i = 0; i < std::size(cas); ++i) {
            {
                const Cas& c = cas[i];
                // Spreads the cases over the axes: case 4, "5000", has 4 % 3 = 1 and is typed into
                // box 3 + 1 = 4.
                const int axe = int(i % 3);  // every box of the pairs gets its share of the values
                const std::string nom = std::string(virgule ? "fr " : "C ") + "axis " + std::to_string(axe) + " box " +
                                        std::to_string(c.boite + axe) + " typed " + c.tape;
                // A new file for each case, so the steps and angles of the case before cannot be
                // inherited.
                QFile::remove(Dossiers::FichierIni());
                kutest::BancCarte banc;
                if (virgule) LocaleVirgule();
                else LocaleC();
                // Has to be written before Form_Load, which opens the window on this table.
                Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
                for (int a = 0; a < 3; ++a) {
                    Ecrire("ESSAI", QStringLiteral("TB_SAV_%1").arg(a), "5");
                    // Slow enough for the card at every resolution typed.
                    Ecrire("ESSAI", QStringLiteral("TB_SAV_%1").arg(12 + a), "1");
                    Ecrire("ESSAI", QStringLiteral("TB_SAV_%1").arg(15 + a), "1");
                }
                {
                    F_ParamMachine f;
                    f.Form_Load();
                    f.show();
                    QApplication::setActiveWindow(&f);
                    TaperAuClavier(f, c.boite + axe, QString::fromLatin1(c.tape));
                    EXPECT_EQ(Nombre(f.TB_SAV(c.boite + axe)->text()), Nombre(QString::fromLatin1(c.tape)))
                        << nom << ": the box typed in shows what was typed";
                    f.close();
                }
                // The tolerance is far below the two decimals shown. With 333 typed the partner
                // displays 1.08, yet the table must hold 360 / 333 = 1.081081..., so the save
                // cannot simply take over the rounded text of the partner box.
                EXPECT_NEAR(Nombre(Lu("ESSAI", QStringLiteral("TB_SAV_%1").arg(3 + axe))), c.pas, c.pas * 1e-12) << nom;
                EXPECT_NEAR(Nombre(Lu("ESSAI", QStringLiteral("TB_SAV_%1").arg(6 + axe))), c.angle, c.angle * 1e-12) << nom;
                // These factors are mm per step, so their inverse is compared: 1 / 0.025 = 40
                // steps per mm. They are read after the window has closed, when the card works
                // with the saved table.
                const double demult[] = {banc.carte->X_Demult, banc.carte->Y_Demult, banc.carte->Z_demult};
                EXPECT_NEAR(1.0 / demult[axe], c.pasParMm, 1e-9) << nom;
                EXPECT_TRUE(messages.shown().empty()) << nom;
            }
        }
    }
}

// The other number boxes of a table typed key by key: the number saved and
// the one the program works with.
TEST_F(ParamMachine, NumbersTypedKeyByKeyAreKeptAsTyped) {
    struct Cas {
        int boite;
        const char* tape;
        // Differs from the typed number in one case, box 9, where "3,5" is rounded to 4. Elsewhere
        // the number has to survive with its digits, whichever separator was typed.
        double enregistre;  // the number the table holds
    } cas[] = {
        {0, "5,08", 5.08},     {0, "1.23456", 1.23456}, {1, "25600", 25600}, {2, "0,225", 0.225},
        {9, "3,5", 4},         {9, "-2", -2},           {15, "12,345", 12.345}, {16, "0.225", 0.225},
        {17, "25600", 25600},  {12, "7,25", 7.25},      {18, "-5", -5},      {19, "25600", 25600},
        {20, "1.05", 1.05},    {21, "0,225", 0.225},    {31, "55", 55},      {30, "127", 127},
    };
    for (bool virgule : {true, false}) {
        for (const Cas& c : cas) {
            const std::string nom =
                std::string(virgule ? "fr " : "C ") + "box " + std::to_string(c.boite) + " typed " + c.tape;
            QFile::remove(Dossiers::FichierIni());
            if (virgule) LocaleVirgule();
            else LocaleC();
            Reglages();
            F_ParamMachine f;
            f.Form_Load();
            f.show();
            QApplication::setActiveWindow(&f);
            TaperAuClavier(f, c.boite, QString::fromLatin1(c.tape));
            f.close();
            const QString cle = QStringLiteral("TB_SAV_%1").arg(c.boite);
            // Compares numbers and not texts, because the format adds zeros: "5,08" is shown with
            // four decimals.
            EXPECT_NEAR(Nombre(Lu("MOUSSE", cle)), c.enregistre, 1e-12) << nom;
            // What the program reads back from the table.
            Module1::LireTable(QStringLiteral("MOUSSE"));
            if (c.boite == 0) { EXPECT_NEAR(MmParTourX, c.enregistre, 1e-12) << nom; }
            if (c.boite == 15) { EXPECT_FLOAT_EQ(VitesseMaxX, float(c.enregistre)) << nom; }
            if (c.boite == 19) { EXPECT_NEAR(CourseY, c.enregistre, 1e-12) << nom; }
            EXPECT_TRUE(messages.shown().empty()) << nom;
        }
        // The speed test's boxes: start, end, step and distance.
        const struct {
            int boite;
            const char* tape;
            const char* cle;
        } essais[] = {{1, "0,225", "F_ParamMachine_VitDep"}, {2, "25600", "F_ParamMachine_VitArr"},
                      {3, "0.5", "F_ParamMachine_Incr"},     {4, "-12,5", "F_ParamMachine_Depl"}};
        {
            F_ParamMachine f;
            f.Form_Load();
            f.show();
            QApplication::setActiveWindow(&f);
            // The test's boxes are on page 2, which must be in front before they can be clicked.
            f.SSTab1->setCurrentIndex(2);
            for (const auto& e : essais) {
                QLineEdit* b = f.TB_Param[size_t(e.boite)];
                QTest::mouseClick(b, Qt::LeftButton);
                QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(b, QString::fromLatin1(e.tape));
                QTest::keyClick(b, Qt::Key_Tab);
            }
            f.close();
        }
        for (const auto& e : essais)
            EXPECT_EQ(Nombre(Module_INI::INI_Lire(QLatin1String(e.cle), QString())), Nombre(QString::fromLatin1(e.tape)))
                << (virgule ? "fr " : "C ") << e.cle;
    }
}

TEST_F(ParamMachine, TextThatIsNoNumberIsRefused) {
    Reglages();
    F_ParamMachine f;
    f.Form_Load();
    // A lone minus can be typed, as it may start a negative number, so the refusal comes when the
    // focus leaves the box.
    Taper(f, 18, "-");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(kSection, "lib010"));
    EXPECT_EQ(f.TB_SAV(18)->text(), QStringLiteral("800")) << "the last number is back";
    // The number restored is the last readable one during typing, not the one before it: "1" and
    // "12" are read, "12-" and "12-5" are not, so "12" comes back and not "800".
    Taper(f, 18, "12-5");
    EXPECT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(f.TB_SAV(18)->text(), QStringLiteral("12"));

    // A box left empty, or without a number, is saved with its last number.
    Taper(f, 19, "", false);
    Taper(f, 20, "-", false);
    f.close();
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_19"), QStringLiteral("500"));
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_20"), QStringLiteral("2"));
    EXPECT_EQ(f.TB_SAV(19)->text(), QStringLiteral("500"));
    EXPECT_EQ(messages.shown().size(), 2u);
}

TEST_F(ParamMachine, InterfacesOtherThanTheCard) {
    Reglages();
    F_ParamMachine f;
    f.Form_Load();
    f.Combo_SAV(0)->setCurrentIndex(2);
    EXPECT_TRUE(f.CB_SAV(101)->isHidden());
    EXPECT_TRUE(f.Lbl_InverSign->isHidden());
    EXPECT_FALSE(f.CB_SAV(1)->isHidden());
    EXPECT_FALSE(f.Lbl_InversionSens->isHidden());
    EXPECT_FALSE(f.Frame_Accel->isEnabled());
    // The table's 40 has been replaced by the speed without acceleration of box 12. From here on
    // the limit box follows box 12 key by key.
    EXPECT_EQ(f.TB_SAV(15)->text(), QStringLiteral("6")) << "the limits are the speeds without acceleration";
    Taper(f, 12, "8", false);
    EXPECT_EQ(f.TB_SAV(15)->text(), QStringLiteral("8"));
    EXPECT_FLOAT_EQ(VitesseMaxX, 8.0f);

    // A preset changes the hidden inversion boxes too.
    f.CB_SAV(105)->setChecked(true);
    f.LB_Interf_Gener->setCurrentRow(0);
    EXPECT_FALSE(f.CB_SAV(105)->isChecked());

    f.Combo_SAV(0)->setCurrentIndex(0);
    EXPECT_TRUE(f.Frame_Accel->isEnabled());
    EXPECT_FALSE(f.CB_SAV(101)->isHidden());
    // Going back to the card frees the limit box again but does not bring back the former 40; it
    // keeps the 8 copied from box 12.
    EXPECT_EQ(f.TB_SAV(15)->text(), QStringLiteral("8"));
    f.Combo_SAV(0)->setCurrentIndex(4);
    f.close();
    EXPECT_EQ(Lu("MOUSSE", "OptionLPT"), QStringLiteral("10"));
    EXPECT_EQ(Lu("MOUSSE", "Combo_SAV_0"), QStringLiteral("4"));

    // Loaded again: the layout follows the table's interface.
    F_ParamMachine g;
    g.Form_Load();
    EXPECT_FALSE(g.Frame_Accel->isEnabled());
    EXPECT_TRUE(g.CB_SAV(101)->isHidden());
}

TEST_F(ParamMachine, RenameMakesTheUpperCaseNameCurrent) {
    Reglages();
    F_ParamMachine f;
    f.Form_Load();
    // Typed but not saved yet: the rename has to carry it along, as "900.0" under the new name
    // shows.
    Taper(f, 18, "900");
    reponses = {QStringLiteral("mousse2")};
    // Argument 1 copies, 2 renames and 3 deletes the table shown.
    f.Cmd_Gestion_Click(2);
    ASSERT_EQ(saisies.size(), 1u);
    EXPECT_EQ(saisies[0].invite, Module_INI::Traduction(kSection, "lib007"));
    EXPECT_EQ(saisies[0].titre, QStringLiteral("MOUSSE"));
    // The proposed text has nine characters, one more than a name may have, so it cannot be taken
    // over as it stands.
    EXPECT_EQ(saisies[0].propose, QStringLiteral("NewTable-"));
    EXPECT_EQ(Tables(), (QStringList{"KU-DVK", "MOUSSE2"}));
    EXPECT_EQ(f.Combo_Table->currentText(), QStringLiteral("MOUSSE2"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("MOUSSE2"));
    EXPECT_EQ(TableCourante, QStringLiteral("MOUSSE2"));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QString()), QStringLiteral("MOUSSE2"));
    EXPECT_EQ(Lu("MOUSSE2", "TB_SAV_18"), QStringLiteral("900.0"));
    EXPECT_EQ(Lu("MOUSSE2", "TB_SAV_15"), QStringLiteral("40"));
    EXPECT_EQ(f.TB_SAV(18)->text(), QStringLiteral("900.0"));
    f.close();
    EXPECT_EQ(Tables(), (QStringList{"KU-DVK", "MOUSSE2"})) << "the old name is not written again";
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ParamMachine, CopyAsksAgainForALongNameAndCancelChangesNothing) {
    Reglages();
    F_ParamMachine f;
    f.Form_Load();
    // The whole file is compared byte by byte later: a cancelled copy must not even save the table
    // shown.
    const QByteArray avant = kutest::Lire(Dossiers::FichierIni());
    // "NOUVELLE1" has nine characters, so it brings the message and a second prompt; the null
    // string then cancels that one.
    reponses = {QStringLiteral("NOUVELLE1"), QString()};
    f.Cmd_Gestion_Click(1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(kSection, "lib006"));
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
    ASSERT_EQ(saisies.size(), 2u);
    EXPECT_EQ(saisies[1].propose, QStringLiteral("NOUVELLE1")) << "the last text typed is proposed";
    EXPECT_EQ(kutest::Lire(Dossiers::FichierIni()), avant);
    EXPECT_EQ(f.Combo_Table->currentText(), QStringLiteral("MOUSSE"));

    // Accepting the proposal unchanged asks again without a message; the
    // current name, or a character a section cannot hold, changes nothing.
    messages.clear();
    saisies.clear();
    // One click uses up the three answers. The first two lead to another prompt, and the second of
    // them brings the single message; the third becomes "MOUSSE" in upper case, the current name,
    // and ends the questions.
    reponses = {QStringLiteral("NewTable-"), QStringLiteral("a]b"), QStringLiteral("mousse")};
    f.Cmd_Gestion_Click(1);
    EXPECT_EQ(saisies.size(), 3u);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(kSection, "lib012"));
    EXPECT_EQ(Tables(), (QStringList{"KU-DVK", "MOUSSE"}));
}

TEST_F(ParamMachine, CopyTakesTheValuesShownUnderTheNewName) {
    Reglages();
    F_ParamMachine f;
    f.Form_Load();
    Taper(f, 1, "2,5");
    // The blanks around the name are removed and it is put in upper case, which gives "COPIE".
    reponses = {QStringLiteral(" copie ")};
    f.Cmd_Gestion_Click(1);
    EXPECT_EQ(Tables(), (QStringList{"KU-DVK", "MOUSSE", "COPIE"}));
    // The copy first saves the table shown, so the edit is in the source as well as in the copy.
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_1"), QStringLiteral("2.5000"));
    EXPECT_EQ(Lu("COPIE", "TB_SAV_1"), QStringLiteral("2.5000"));
    EXPECT_EQ(Lu("COPIE", "TB_SAV_15"), QStringLiteral("40"));
    EXPECT_EQ(TableCourante, QStringLiteral("COPIE"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("COPIE"));
    // After the copy the window edits COPIE; MOUSSE must keep its 2.5000 when the window closes.
    Taper(f, 1, "3");
    f.close();
    EXPECT_EQ(Lu("COPIE", "TB_SAV_1"), QStringLiteral("3.0000"));
    EXPECT_EQ(Lu("COPIE", "COMBO_TABLE"), QStringLiteral("COPIE"));
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_1"), QStringLiteral("2.5000"));
}

TEST_F(ParamMachine, DeleteAsksAndLeavesNoSectionBehind) {
    Reglages(false);  // KU-DVK, the first table, is current
    F_ParamMachine f;
    f.Form_Load();
    ASSERT_EQ(f.Combo_Table->currentText(), QStringLiteral("KU-DVK"));

    messages.answer(ku::MsgResult::Cancel);
    f.Cmd_Gestion_Click(3);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(kSection, "lib002") + " KU-DVK ?");
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::OkCancel);
    EXPECT_EQ(Tables(), (QStringList{"KU-DVK", "MOUSSE"}));

    // No reply is set this time, yet the table is deleted: the Cancel above counted for one
    // question.
    f.Cmd_Gestion_Click(3);
    EXPECT_EQ(Tables(), (QStringList{"MOUSSE"}));
    EXPECT_EQ(f.Combo_Table->currentText(), QStringLiteral("MOUSSE"));
    EXPECT_EQ(TableCourante, QStringLiteral("MOUSSE"));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QString()), QStringLiteral("MOUSSE"));
    // The controls were loaded from the table that is left. Had they kept the deleted table's
    // values, closing would write these into MOUSSE.
    EXPECT_EQ(f.TB_SAV(15)->text(), QStringLiteral("40"));

    // The last table stays.
    messages.clear();
    f.Cmd_Gestion_Click(3);
    // One message, the refusal, and no question before it.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(kSection, "lib011"));
    f.close();
    // Closing saves under the name of the table shown. A leftover of the deleted name would create
    // its section again.
    EXPECT_EQ(Tables(), (QStringList{"MOUSSE"}));
}

TEST_F(ParamMachine, WithoutAnyTableTheCurrentNameIsCreatedOnClosing) {
    // A current name without a section: the list is empty, but the title and the save on closing
    // go by this name.
    Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("NEUVE"));
    F_ParamMachine f;
    f.Form_Load();
    EXPECT_EQ(f.Combo_Table->count(), 0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("NEUVE"));
    EXPECT_EQ(f.TB_SAV(15)->text(), QStringLiteral("15"));
    f.close();
    EXPECT_EQ(Tables(), (QStringList{"NEUVE"}));
    // With no section to load, the list keeps the choice it starts with, index 2. In a table that
    // exists without this key, the opening test sees index 0 instead.
    EXPECT_EQ(Lu("NEUVE", "Combo_SAV_1"), QStringLiteral("2"));
}

TEST_F(ParamMachine, OrientationIsWrittenAtOnceAndTheMainWindowRedrawn) {
    Reglages();
    Redessin vue;
    Module_Decoupe::DefinirVueRepresentation(&vue);
    F_ParamMachine f;
    f.Form_Load();
    // A pending edit, used below to show that the click on the orientation box writes its own key
    // and not the whole table.
    Taper(f, 18, "700");
    QTest::mouseClick(f.CB_SAV(13), Qt::LeftButton);
    EXPECT_EQ(Lu("MOUSSE", "CB_SAV_13"), QStringLiteral("1"));
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_18"), QStringLiteral("800")) << "nothing else is written yet";
    // One request for one click; a second would mean that the change is handled twice.
    EXPECT_EQ(vue.n, 1);
    EXPECT_TRUE(f.Img_Machine->isHidden());
    EXPECT_FALSE(f.Img_MachineInv->isHidden());

    // The keypad box acts on the program at once.
    QTest::mouseClick(f.CB_SAV(17), Qt::LeftButton);
    // The program holds a ticked box as -1 and a cleared one as 0, whereas the table stores "1"
    // and "0".
    EXPECT_EQ(ClavierActif, -1);
    f.close();
    // vue is a local object, so the drawing module must let go of its address before the test
    // ends.
    Module_Decoupe::DefinirVueRepresentation(nullptr);
    EXPECT_EQ(Lu("MOUSSE", "CB_SAV_13"), QStringLiteral("1"));
    EXPECT_EQ(Lu("MOUSSE", "CB_SAV_17"), QStringLiteral("1"));
}

TEST_F(ParamMachine, InterfacePresets) {
    Reglages();
    // An ASSERT, since the rows up to 4 are used below and a missing item would be a null pointer.
    ASSERT_EQ(PreParametrage::Cablages().size(), 5u);
    F_ParamMachine f;
    f.Form_Load();
    ASSERT_EQ(f.LB_Interf_Gener->count(), 5);
    EXPECT_EQ(f.LB_Interf_Gener->item(4)->text(), QStringLiteral("BreakOut Drive (Hobby-Pratique)"));
    // Reads the choices of lists 1 to 10 as indexes into the signal names checked in the opening
    // test: 0 is Dir X, 1 Step X and so on to 6 for none. {1, 0, ...} thus means Step X in list 1
    // and Dir X in list 2.
    auto signaux = [&f] {
        std::vector<int> s;
        for (int i = 1; i <= 10; ++i) s.push_back(f.Combo_SAV(i)->currentIndex());
        return s;
    };
    auto clic = [&f](int ligne) {
        QListWidgetItem* item = f.LB_Interf_Gener->item(ligne);
        f.LB_Interf_Gener->setCurrentItem(item);
        // setCurrentItem does not send itemClicked, which a real click does, so it is sent by
        // hand. It also covers a click on a row that is already current.
        emit f.LB_Interf_Gener->itemClicked(item);
    };

    clic(2);
    EXPECT_EQ(signaux(), (std::vector<int>{1, 0, 3, 2, 6, 6, 5, 4, 6, 6}));
    f.CB_SAV(101)->setChecked(true);
    f.CB_SAV(102)->setChecked(true);
    clic(3);  // CNC3AX keeps the inversions
    EXPECT_EQ(signaux(), (std::vector<int>{1, 0, 3, 2, 5, 4, 6, 6, 6, 6}));
    EXPECT_TRUE(f.CB_SAV(101)->isChecked());
    EXPECT_TRUE(f.CB_SAV(102)->isChecked());
    // Same signals as row 3, so the inversion boxes are what tells the two presets apart.
    clic(1);  // the same signals, inversions cleared
    EXPECT_EQ(signaux(), (std::vector<int>{1, 0, 3, 2, 5, 4, 6, 6, 6, 6}));
    EXPECT_FALSE(f.CB_SAV(101)->isChecked());
    EXPECT_FALSE(f.CB_SAV(102)->isChecked());
    clic(4);
    EXPECT_EQ(signaux(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 6, 6, 6}));
    EXPECT_EQ(Lu("MOUSSE", "Combo_SAV_1"), QStringLiteral("<absent>")) << "nothing written before the table is saved";

    clic(0);
    f.close();
    // Saved as index texts; list i is entry i - 1. A signal may serve twice: lists 3 and 7 both
    // hold 0, lists 4 and 8 both hold 1.
    const char* kv3308[10] = {"2", "3", "0", "1", "4", "5", "0", "1", "6", "6"};
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(Lu("MOUSSE", QStringLiteral("Combo_SAV_%1").arg(i)), QString::fromLatin1(kv3308[i - 1])) << i;
}

TEST_F(ParamMachine, ClosingIsRefusedWhileTheSpeedTestRuns) {
    Reglages();
    F_ParamMachine f;
    f.Form_Load();
    f.show();
    // Set by hand in place of a running test. Closing then turns into a stop request: the window
    // stays and nothing is saved.
    f.TestEnCours = true;
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(DemandeArret, -1) << "the running test sees the stop request";
    // Reglages does not write this key and a save does, so its absence shows that the refused
    // close wrote nothing.
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_2"), QStringLiteral("<absent>"));
    f.TestEnCours = false;
    // Escape takes the same way out as close: it saves the table and clears the stop request left
    // by the refused attempt.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(DemandeArret, 0);
    EXPECT_NE(Lu("MOUSSE", "TB_SAV_2"), QStringLiteral("<absent>"));
}

TEST_F(ParamMachine, ClosingChecksTheTableAgainstTheCard) {
    kutest::BancCarte banc;
    Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
    // The card already holds another table in slot 0 and ESSAI in slot 1.
    kutest::EcrireTableEssai(QStringLiteral("AUTRE"));
    ASSERT_TRUE(banc.carte->TableEcrire(QStringLiteral("AUTRE"), 0));
    TableCourante = QStringLiteral("ESSAI");
    ASSERT_TRUE(banc.carte->TableEcrire(QStringLiteral("ESSAI"), 1));
    // The default starts on the other slot, so that the change to slot 1 by Form_Load can be seen.
    banc.sim->DefinirSlotDefaut(0);

    F_ParamMachine f;
    f.Form_Load();
    EXPECT_EQ(banc.sim->SlotDefaut(), 1) << "the table shown becomes the card's default";
    Taper(f, 30, "20");
    // Must be set before close, because the question is asked and answered inside that call.
    messages.answer(ku::MsgResult::Yes);  // the card's slot differs: rewrite it
    f.close();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("erreurs", "2"));
    // The value typed into box 30 has reached the card's slot, so the answer Yes led to a rewrite
    // after the save and not before it.
    EXPECT_EQ(banc.sim->Slot(1).entete[30], 20);
    EXPECT_EQ(banc.sim->SlotDefaut(), 1);
    // The name starts at byte 4 of the header and takes eight characters, filled with blanks. Slot
    // 0 must still hold the other table.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(banc.sim->Slot(0).entete.data() + 4), 8),
              QByteArray("AUTRE   "));

    // Unchanged: closing again finds the card equal.
    messages.clear();
    F_ParamMachine g;
    g.Form_Load();
    g.close();
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ParamMachine, ClosingStopsACardStillMoving) {
    kutest::BancCarte banc;
    Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
    // Simulated time moves just when Avancer is called, so the test does not depend on the speed
    // of the computer.
    banc.sim->HorlogeVirtuelle();
    // While the card code waits it calls this function, which moves the time on by 0.01. Without
    // it the clock would stand still during close and the stop could not take effect.
    ClsCdeTOR8M::DefinirCeder([&banc] { banc.sim->Avancer(0.01); });
    F_ParamMachine f;
    f.Form_Load();

    // A long move running on the card.
    banc.carte->EnvoiUSB();
    float v = 10.0f, t = 0.0f;
    ASSERT_TRUE(banc.carte->CommandeDATA(100000, 0, 0, v, t, 0));
    banc.carte->CommandeDATAend();
    banc.carte->GoBuffer();
    banc.sim->Avancer(0.5);
    // Makes sure the move is really under way; otherwise the checks after close would pass with
    // nothing to stop.
    ASSERT_TRUE(banc.sim->EnExecution());
    f.close();
    EXPECT_FALSE(banc.sim->EnExecution());
    EXPECT_EQ(banc.carte->Step_Processed, 0);
    EXPECT_EQ(DemandeArret, 0);
    // Short of the target: the move was cut off, not waited for until its end.
    EXPECT_LT(banc.sim->PositionVraie()[0], 100000);
}

TEST_F(ParamMachine, EveryTextShownIsTranslatedInBothLanguages) {
    Reglages();
    for (const char* langue : {"fr", "en"}) {
        // Set before the window is built and loaded, as the texts are put in place then.
        Langue = QString::fromLatin1(langue);
        F_ParamMachine f;
        f.Form_Load();
        for (QObject* o : f.findChildren<QObject*>()) {
            for (const char* prop : {Module1::PROP_TAG, Module1::PROP_TOOLTIP}) {
                const QString cle = o->property(prop).toString();
                // An empty property or "0" stands for a control without a text to translate.
                if (cle.isEmpty() || cle == QLatin1String("0")) continue;
                // Compares the pointers and not the texts, which works because prop is taken from
                // these same constants. For lists and tab sets the tag is not a single text; their
                // items and tabs are checked further down.
                if (qobject_cast<QComboBox*>(o) && prop == Module1::PROP_TAG) continue;  // list items below
                if (qobject_cast<QTabWidget*>(o) && prop == Module1::PROP_TAG) continue;
                // A key that comes back unchanged counts as one without a translation.
                EXPECT_NE(Module_INI::Traduction(kSection, cle), cle)
                    << langue << " " << o->objectName().toStdString() << " " << cle.toStdString();
            }
        }
        for (int i = 0; i < 4; ++i) EXPECT_NE(f.SSTab1->tabText(i), QStringLiteral("20_%1").arg(i)) << langue;
        EXPECT_EQ(f.Combo_SAV(0)->count(), 5) << langue;
        EXPECT_EQ(f.Combo_SAV(11)->count(), 6) << langue;
        for (int i = 12; i <= 14; ++i) EXPECT_EQ(f.Combo_SAV(i)->count(), 5) << langue;
        // Keys used by messages and prompts rather than carried by a control, so the walk above
        // would not meet them.
        for (const char* cle : {"lib002", "lib003", "lib006", "lib007", "lib010", "lib011", "lib012", "Frame_Avancement"})
            EXPECT_NE(Module_INI::Traduction(kSection, cle), QString::fromLatin1(cle)) << langue << " " << cle;
        if (Langue == QLatin1String("en")) {
            EXPECT_EQ(f.SSTab1->tabText(3), QStringLiteral("Dimensions"));
            EXPECT_EQ(f.Cmd_Gestion[1]->text(), QStringLiteral("Copy"));
            EXPECT_EQ(f.Combo_SAV(1)->itemText(6), QStringLiteral("None"));
        }
    }
}

TEST_F(ParamMachine, MainWindowCommand) {
    QTemporaryDir home;
    // Set before the main window exists, so that what it keeps in the home and temporary folders
    // goes into a directory removed with the test.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("TMPDIR", QFile::encodeName(home.path()));
    Reglages();
    // Becomes null if the window deletes itself on closing, so the delete at the end is right in
    // both cases: deleting null does nothing.
    QPointer<F_Representation> fr = new F_Representation;
    fr->LigneDeCommande.clear();
    fr->Form_Load();
    EXPECT_TRUE(fr->Menu("mnu_TOR8M")->isEnabled());
    EXPECT_TRUE(fr->Bouton("mnu_TOR8M")->isEnabled());

    int ouvertures = 0;
    // Takes the place of the modal run, which would wait for a user. The handler gets the loaded
    // window, edits it and closes it; the counter tells how often the command really opened one.
    F_ParamMachine::DefinirExecution([&](F_ParamMachine& w) {
        ++ouvertures;
        EXPECT_EQ(w.Combo_Table->currentText(), QStringLiteral("MOUSSE"));
        Taper(w, 18, "640");
        w.close();
    });
    fr->Menu("mnu_TOR8M")->trigger();
    EXPECT_EQ(ouvertures, 1);
    EXPECT_EQ(Lu("MOUSSE", "TB_SAV_18"), QStringLiteral("640.0"));
    fr->Bouton("mnu_TOR8M")->trigger();
    EXPECT_EQ(ouvertures, 2);

    // The machine table is locked while a job runs.
    DeplacementEnCours = -1;
    fr->Menu("mnu_TOR8M")->trigger();
    EXPECT_EQ(ouvertures, 2);
    DeplacementEnCours = 0;

    messages.answer(ku::MsgResult::No);
    fr->close();
    delete fr.data();
    Module_Carte::LibererCarte();
}

TEST_F(ParamMachine, ATableThatDoesNotFitIsToldOnceAndKeptForTheSession) {
    kutest::DisquePlein disque;
    KU_EXIGER_DISQUE(disque);
    kutest::DossierProgramme programme(disque.Chemin(QStringLiteral("KU-DVK")));
    // Taken after the program's folder has been placed on the small disk, so that the path leads
    // there.
    const QString ini = Dossiers::FichierIni();
    for (bool existe : {true, false}) {
        QFile::remove(ini);
        // Without a settings file the window saves what it shows as the
        // current table, into a new file.
        if (existe) Reglages();
        const QByteArray avant = kutest::Lire(ini);
        messages.clear();
        {
            F_ParamMachine f;
            f.Form_Load();
            Taper(f, 19, "450");
            // Filled after loading and typing, so the save on closing is the write that fails.
            disque.Remplir();
            f.close();
        }
        kutest::DisquePlein::VerifierRefus(messages.shown(), ini, avant,
                                           Module_INI::Traduction("erreurs", "reglages_ecriture"));
        // Kept in memory: the program goes on with the table as typed...
        EXPECT_EQ(Lu(TableCourante, QStringLiteral("TB_SAV_19")), QStringLiteral("450.0"));
        // ...and the next write, with room again, brings it to the file.
        disque.Liberer();
        // The key has nothing to do with the table: a write brings out whatever is still pending
        // in memory, including the table that was refused before.
        Module_INI::INI_Ecrire(QStringLiteral("F_ParamMachine_Left"), QStringLiteral("0"));
        EXPECT_TRUE(kutest::Lire(ini).contains("TB_SAV_19=450.0")) << existe;
    }
}
