/*
 * Tests the settings window F_ParamAppli: what it shows on opening, and when a change reaches the
 * global settings and the ini file. Colours, the recent files count and the interval change the
 * globals at once and are stored by OK, while the default colours and the language are stored as
 * soon as they are chosen. Cancel and Escape bring the stored colours back; the close box leaves
 * the globals as they are. SetUp deletes the ini file and resets globals so that tests do not
 * depend on each other, and a lambda takes the place of the colour dialog.
 */
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "support/Messages.h"
#include "tools/F_ParamAppli.h"

namespace {

using Module1::RGB;

class F_ParamAppliTest : public ::testing::Test {
protected:
    kutest::MessageRecorder messages;
    // Full paths of the files Fichier() made in the program folder. That folder is not temporary,
    // so TearDown has to delete them or later tests would find extra languages.
    QStringList crees;

    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        Langue = QStringLiteral("fr");
        ContexteProjet.clear();
        // -1 is the ticked state of the confirmation box, 0 the unticked one.
        ConfirmSuppr = -1;
        TimerInterval = 275;
        gMaxMRU = 4;
        // Comes after the ini file is removed, so the colours start from their defaults.
        Module1::LireCouleurs();
    }
    void TearDown() override {
        for (const QString& f : crees) QFile::remove(f);
        F_ParamAppli::DefinirChoixCouleur(nullptr);
        F_ParamAppli::DefinirExecution(nullptr);
        // The language test changes both the window's language and Qt's own texts. Langue is set
        // first because the reload is given no language.
        Langue = QStringLiteral("fr");
        Module1::ChargerTraductionsQt();
    }
    // Makes a minimal translation file in the program folder. The ASSERT ends this helper alone,
    // so a path is noted once its file has been opened. The file is closed, and so flushed, on
    // return, before the test opens a window.
    void Fichier(const QString& nom) {
        const QString c = Dossiers::Programme() + QLatin1Char('/') + nom;
        QFile f(c);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[F_ParamAppli]\r\n1=Instellingen\r\n");
        crees << c;
    }
    // The No button of a question, as the message service shows it.
    static QString BoutonNon() {
        // Built but not shown: the button's text is enough to tell which language the standard
        // buttons are in.
        QMessageBox box;
        ku::PreparerBoite({QStringLiteral("?"), QStringLiteral("KU-DVK"), ku::MsgButtons::YesNo, ku::MsgIcon::Question}, box);
        return box.button(QMessageBox::No)->text();
    }
    // An absent key gives $$, so a setting that was not written cannot pass for a stored one.
    static QString Lu(const char* cle) { return Module_INI::INI_Lire(QLatin1String(cle), QStringLiteral("$$")); }
    static QStringList Entrees(const F_ParamAppli& f) {
        QStringList l;
        // An entry is the language code, a tab and the language's name.
        for (int i = 0; i < f.LB_Langues->count(); ++i) l << f.LB_Langues->item(i)->text();
        return l;
    }
};

TEST_F(F_ParamAppliTest, LoadShowsTheValuesAndTheLanguagesFound) {
    // Of these four, nl alone is expected in the list: nld has three letters, 1x starts with a
    // digit and the last one is not a .trad file.
    Fichier(QStringLiteral("KU-DVKnl.trad"));
    Fichier(QStringLiteral("KU-DVKnld.trad"));
    Fichier(QStringLiteral("KU-DVK1x.trad"));
    Fichier(QStringLiteral("KU-DVKde.txt"));
    // The stored colour and the global differ on purpose, so the checks below show that opening
    // the window reads the ini file again.
    Module_INI::INI_Ecrire(QStringLiteral("CouleurDecalage"), QString::number(RGB(1, 2, 3)));
    CouleurDecalage = 0;
    ConfirmSuppr = 0;
    TimerInterval = 2;
    F_ParamAppli f;
    EXPECT_FALSE(f.CB_Confirm_Suppr->isChecked());
    // The bar cannot show 2: it shows 5, the value stays.
    EXPECT_EQ(f.PositionIntervalle(), 5);
    EXPECT_EQ(TimerInterval, 2);
    EXPECT_EQ(f.PositionMRU(), 4);
    EXPECT_EQ(f.TB_MRU->text(), QStringLiteral("4"));
    EXPECT_EQ(f.SSTab1->currentIndex(), 1);
    EXPECT_EQ(f.SSTab1->tabText(2), QStringLiteral("Langue"));
    // Colours re-read from the settings.
    EXPECT_EQ(CouleurDecalage, RGB(1, 2, 3));
    EXPECT_EQ(f.CouleurPastille(4), RGB(1, 2, 3));
    EXPECT_EQ(f.LB_Couleur[4]->palette().color(QPalette::Window), QColor(1, 2, 3));
    EXPECT_EQ(f.LB_Couleur[4]->text(), QStringLiteral("Trajet de l'outil"));
    // nl is listed with no name after its tab; en and fr are there without a file made by this
    // test.
    EXPECT_EQ(Entrees(f), (QStringList{"en\tEnglish", "fr\tFrançais", "nl\t"}));
    EXPECT_EQ(f.LB_Langues->currentItem()->text(), QStringLiteral("fr\tFrançais"));

    // A code found in two folders is listed once.
    QTemporaryDir a, b;
    for (const QString& d : {a.path(), b.path()})
        for (const char* nom : {"/KU-DVKfr.trad", "/KU-DVKit.trad"}) {
            // Empty files will do, as the codes come from the file names.
            QFile fichier(d + QLatin1String(nom));
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        }
    // Four files, two codes: fr and it. Here en is not added, unlike in the window's list.
    EXPECT_EQ(Module_ParamAppli::CodesLangues({a.path(), b.path()}).size(), 2);

    // A stored count above what the list can hold shows as 9.
    gMaxMRU = 12;
    F_ParamAppli g;
    EXPECT_EQ(g.PositionMRU(), 9);
    // Unlike the interval above, the count itself is brought down to 9, not just its display.
    EXPECT_EQ(gMaxMRU, 9);
}

TEST_F(F_ParamAppliTest, RecentFilesCountFromTheBoxAndTheBar) {
    F_ParamAppli f;
    f.show();
    // Typed: a sign cannot be typed; above 9 becomes 9; the bar stays where it was.
    f.TB_MRU->setFocus();
    f.TB_MRU->selectAll();
    QTest::keyClicks(f.TB_MRU, QStringLiteral("-12"));
    EXPECT_EQ(f.TB_MRU->text(), QStringLiteral("12"));
    QTest::keyClick(f.TB_MRU, Qt::Key_Return);
    EXPECT_EQ(f.TB_MRU->text(), QStringLiteral("9"));
    EXPECT_EQ(gMaxMRU, 9);
    EXPECT_EQ(f.PositionMRU(), 4);
    EXPECT_TRUE(f.isVisible());  // Enter in the box does not close the window
    // Typed key by key on a point and on a comma desktop: the box shows the
    // whole count the list keeps.
    struct {
        // The keys typed, then the count kept. Decimals are rounded (2.6 gives 3, 0,225 gives 0),
        // the minus is refused (-5 gives 5) and 25600 stops at 9.
        const char* tape;
        int garde;
    } cas[] = {{"2.6", 3}, {"2,6", 3}, {"25600", 9}, {"0,225", 0}, {"-5", 5}, {"3", 3}};
    for (bool virgule : {false, true}) {
        // The two settings describe the same desktop and change together. Both separators must
        // work on both desktops.
        SeparateurDecimal = virgule ? QStringLiteral(",") : QStringLiteral(".");
        QLocale::setDefault(virgule ? QLocale(QLocale::French, QLocale::France) : QLocale::c());
        for (const auto& c : cas) {
            f.TB_MRU->selectAll();
            QTest::keyClicks(f.TB_MRU, QString::fromLatin1(c.tape));
            QTest::keyClick(f.TB_MRU, Qt::Key_Return);
            EXPECT_EQ(gMaxMRU, c.garde) << c.tape << " " << virgule;
            EXPECT_EQ(f.TB_MRU->text(), QString::number(c.garde)) << c.tape << " " << virgule;
        }
    }
    // SetUp does not touch these two, so they are put back here for the tests that follow.
    SeparateurDecimal = QStringLiteral(".");
    QLocale::setDefault(QLocale::c());
    f.TB_MRU->setText(QString());
    // An empty box counts as 0.
    f.TB_MRU_Validate();
    EXPECT_EQ(f.TB_MRU->text(), QStringLiteral("0"));
    EXPECT_EQ(gMaxMRU, 0);

    // The bar's upper arrow goes up from 4 to 5.
    QTest::mouseClick(f.VScroll_MRU, Qt::LeftButton, {}, QPoint(f.VScroll_MRU->width() / 2, 2));
    EXPECT_EQ(f.PositionMRU(), 5);
    EXPECT_EQ(gMaxMRU, 5);
    EXPECT_EQ(f.TB_MRU->text(), QStringLiteral("5"));

    // Moving the interval bar chooses an interval.
    f.HScroll_TimerInterval->setValue(-100);
    EXPECT_EQ(TimerInterval, 100);
    // Goes from ticked to unticked, which the ini file holds as Faux.
    f.CB_Confirm_Suppr->click();
    EXPECT_EQ(ConfirmSuppr, 0);

    // OK writes them.
    f.Btn_OK->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Lu("gMaxMRU"), QStringLiteral("5"));
    EXPECT_EQ(Lu("TimerInterval"), QStringLiteral("100"));
    EXPECT_EQ(Lu("ConfirmSuppr"), QStringLiteral("Faux"));
}

TEST_F(F_ParamAppliTest, ColoursActAtOnceCancelAndEscapeBringTheStoredOnesBack) {
    // Gives the ini file the colours that Cancel and Escape must bring back.
    Module1::EcrireCouleurs();
    const int32_t avant = CouleurSequence;
    QColor propose;
    bool accepter = true;
    // Notes the colour it is offered, then puts 10, 20, 30 in its place even when it reports a
    // refusal. The window therefore has to go by the return value and not by the colour.
    F_ParamAppli::DefinirChoixCouleur([&](QColor& c, QWidget*) {
        propose = c;
        c = QColor(10, 20, 30);
        return accepter;
    });
    for (const bool echap : {false, true}) {
        F_ParamAppli f;
        f.show();
        f.Btn_Couleur[1]->click();
        EXPECT_EQ(propose, Module_ParamAppli::VersQColor(avant));
        EXPECT_EQ(CouleurSequence, RGB(10, 20, 30));
        EXPECT_EQ(f.CouleurPastille(1), RGB(10, 20, 30));
        // A cancelled choice changes nothing.
        accepter = false;
        f.Btn_Couleur[2]->click();
        EXPECT_EQ(CouleurInitial, RGB(0, 0, 0));
        EXPECT_EQ(f.CouleurPastille(2), RGB(0, 0, 0));
        accepter = true;
        if (echap) QTest::keyClick(&f, Qt::Key_Escape);
        else f.Btn_Annuler->click();
        EXPECT_FALSE(f.isVisible());
        // The old colour must be back before the next round too, which expects it to be proposed
        // again.
        EXPECT_EQ(CouleurSequence, avant);
    }
    // The close box keeps the window's values, unsaved.
    F_ParamAppli f;
    f.show();
    f.Btn_Couleur[0]->click();
    f.close();
    EXPECT_EQ(CouleurNumero, RGB(10, 20, 30));
    EXPECT_EQ(Lu("CouleurNumero"), QString::number(RGB(0, 0, 0)));
    // OK stores them.
    F_ParamAppli g;
    g.Btn_Couleur[5]->click();
    g.Btn_OK->click();
    EXPECT_EQ(Lu("CouleurEncoche"), QString::number(RGB(10, 20, 30)));
}

TEST_F(F_ParamAppliTest, DefaultColoursAreWrittenAtOnce) {
    Fichier(QStringLiteral("KU-DVKnl.trad"));
    // A colour that is none of the defaults, so a default that was not written would show.
    for (const char* cle : {"CouleurNumero", "CouleurSequence", "CouleurInitial", "Couleurselectionne",
                            "CouleurDecalage", "CouleurEncoche"})
        Module_INI::INI_Ecrire(QLatin1String(cle), QString::number(RGB(7, 7, 7)));
    F_ParamAppli f;
    const QStringList langues = Entrees(f);
    ASSERT_EQ(langues.size(), 3);
    f.Btn_Valeurs_Defaut->click();
    // The second click shows that repeating it does not add the languages to the list again.
    f.Btn_Valeurs_Defaut->click();
    EXPECT_EQ(Entrees(f), langues);
    // In the order of the colour buttons: swatch i, attendues[i] and cles[i] belong together.
    const int32_t attendues[6] = {RGB(0, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(100, 0, 100)};
    const char* cles[6] = {"CouleurNumero", "CouleurSequence", "CouleurInitial", "Couleurselectionne", "CouleurDecalage",
                           "CouleurEncoche"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.CouleurPastille(i), attendues[i]) << i;
        EXPECT_EQ(Lu(cles[i]), QString::number(attendues[i])) << i;
    }
    EXPECT_EQ(Couleurselectionne, RGB(255, 0, 0));
    // Cancel does not undo them.
    f.Btn_Annuler->click();
    // Cancel goes back to the stored colours, and those are now the defaults.
    EXPECT_EQ(CouleurDecalage, RGB(0, 255, 0));
}

TEST_F(F_ParamAppliTest, ChoosingALanguageWritesItAndTranslatesTheWindow) {
    F_ParamAppli f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Paramètres"));
    // The tab closes the code, so a longer code starting with en would not match.
    const QList<QListWidgetItem*> en = f.LB_Langues->findItems(QStringLiteral("en\t"), Qt::MatchStartsWith);
    ASSERT_EQ(en.size(), 1);
    // Selecting the entry is enough: the language changes and is stored without OK.
    f.LB_Langues->setCurrentItem(en[0]);
    EXPECT_EQ(Langue, QStringLiteral("en"));
    EXPECT_EQ(Module_INI::INI_LireSection(QStringLiteral("KU-DVK"), QStringLiteral("Language"), QString()),
              QStringLiteral("en"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(f.SSTab1->tabText(0), QStringLiteral("Colours"));
    EXPECT_EQ(f.LB_Couleur[2]->text(), QStringLiteral("Drawing"));
    EXPECT_EQ(f.Btn_Annuler->text(), QStringLiteral("Cancel"));
    // Translating the window must not list the two languages a second time.
    EXPECT_EQ(f.LB_Langues->count(), 2);
    EXPECT_EQ(BoutonNon(), QStringLiteral("&No"));

    // Qt's own texts follow: a question whose text says "Non" offers a "Non" button.
    f.LB_Langues->setCurrentItem(f.LB_Langues->findItems(QStringLiteral("fr\t"), Qt::MatchStartsWith).value(0));
    EXPECT_EQ(Langue, QStringLiteral("fr"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Paramètres"));
    // The & marks the shortcut letter and is part of the text.
    EXPECT_EQ(BoutonNon(), QStringLiteral("&Non"));
    QMessageBox box;
    ku::PreparerBoite({QStringLiteral("?"), QStringLiteral("KU-DVK"), ku::MsgButtons::YesNoCancel, ku::MsgIcon::Question},
                      box);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Oui"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Annuler"));
}

}  // namespace
