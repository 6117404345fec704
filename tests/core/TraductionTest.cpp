/*
 * Checks how texts are looked up by section and key, and how a whole window is translated from
 * them. The fixture writes a small translation file for the made-up language xx beside the program
 * and selects it through the global Langue. The lookup tests then ask for single texts, while the
 * window test builds controls whose dynamic properties name their keys and lets Traduire walk over
 * them. The object name of the window, F_Test, is also the section its texts come from. Langue is
 * global, so it is set back after each test.
 */
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Traduction.h"
#include "platform/ini/Cp1252.h"

using Module_INI::Traduction;

namespace {

// SetUp writes the file anew for each test and TearDown removes it, so no test sees changes made
// by another.
class TraductionTest : public ::testing::Test {
protected:
    QString fichier = Dossiers::Programme() + QStringLiteral("/KU-DVKxx.trad");
    void SetUp() override {
        Langue = QStringLiteral("xx");
        QFile q(fichier);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        // The file is written in code page 1252, so the accented letters have to go through the
        // encoder; a plain UTF-8 literal would store two bytes for each of them. The local QFile
        // closes at the end of SetUp, which puts the text on disk before a test reads it.
        q.write(Cp1252::Encoder(QStringLiteral(
            "[erreurs]\r\n320=Enregistrer sous\r\nlib306=Fichier absent\r\n"
            "[F_Test]\r\ntitre=Fenêtre d'essai\r\nlib001=Libellé\r\nlib002=$$texte\r\ntt12=Bulle\r\n"
            "b001_1=un\r\nb001_2=deux\r\nb001_3=trois\r\nb002_1=seul\r\nb002_3=orphelin\r\n"
            "c_0=zéro\r\nc_1=un\r\n"
            "onglets_0=Premier\r\nonglets_1=Second\r\n1000=&Fichier\r\n1001=&Ouvrir\r\ntt5=Ouvrir un dessin\r\n"
            "h1=Code\r\nh2=Profondeur\r\nbtn=Valider\r\n")));
    }
    void TearDown() override {
        QFile::remove(fichier);
        Langue = QStringLiteral("fr");
    }
};

// An empty key gives three underscores and an unknown key comes back as itself. Sections and keys
// are found whatever their case.
TEST_F(TraductionTest, Lookup) {
    struct { const char* section; const char* cle; const char* attendu; } cas[] = {
        {"erreurs", "", "___"},
        {"F_Test", "", "___"},
        {"erreurs", "320", "Enregistrer sous"},
        {"ERREURS", "LIB306", "Fichier absent"},
        {"F_Representation", "lib999", "lib999"},
        {"F_Test", "lib999", "lib999"},
        {"F_Test", "lib002", "lib002"},  // "$$" text counts as missing
    };
    for (auto& c : cas)
        EXPECT_EQ(Traduction(QString::fromLatin1(c.section), QString::fromLatin1(c.cle)), QString::fromLatin1(c.attendu))
            << c.section << "/" << c.cle;
    // Stands apart from the table because fromLatin1 would turn each byte of a UTF-8 ê into a
    // character of its own.
    EXPECT_EQ(Traduction(QStringLiteral("F_Test"), QStringLiteral("titre")), QStringLiteral("Fenêtre d'essai"));
    // A language without a translation file shows the English texts, never the keys.
    Langue = QStringLiteral("it");
    EXPECT_EQ(Traduction(QStringLiteral("erreurs"), QStringLiteral("320")), QStringLiteral("Save as"));
    // A code that contains a path gives the English texts too, although xx itself has a file.
    Langue = QStringLiteral("../xx");
    EXPECT_EQ(Traduction(QStringLiteral("erreurs"), QStringLiteral("320")), QStringLiteral("Save as"));
}

// Codes with texts of their own are kept: xx through the fixture's file, and fr and en. The
// others, the empty code included, become en.
TEST_F(TraductionTest, ALanguageWithoutTextsRunsInEnglish) {
    const struct {
        const char* code;
        const char* langue;
    } cas[] = {{"xx", "xx"}, {"fr", "fr"}, {"en", "en"}, {"de", "en"}, {"es", "en"},
               {"it", "en"}, {"ca", "en"}, {"", "en"},   {"../xx", "en"}};
    for (const auto& c : cas) EXPECT_EQ(Module1::LangueDisponible(QString::fromLatin1(c.code)), c.langue) << c.code;
}

// Makes a control owned by its parent. A null tag or tooltip leaves the property unset, which is
// not the same as "0": a tag of "0" keeps the design text, and a tooltip of "0" clears the design
// tooltip.
template <typename T>
T* Controle(QWidget* parent, const char* nom, const char* tag, const char* bulle) {
    auto* c = new T(parent);
    c->setObjectName(QString::fromLatin1(nom));
    if (tag) c->setProperty(Module1::PROP_TAG, QString::fromLatin1(tag));
    if (bulle) c->setProperty(Module1::PROP_TOOLTIP, QString::fromLatin1(bulle));
    return c;
}

// Covers one case for each kind of control, then translates twice and finally changes the
// language, to show that nothing piles up and that the keys outlive the first translation.
TEST_F(TraductionTest, WindowWalk) {
    QMainWindow w;
    w.setObjectName(QStringLiteral("F_Test"));
    w.setProperty(Module1::PROP_TAG, QStringLiteral("titre"));
    auto* central = new QWidget(&w);
    w.setCentralWidget(central);

    auto* label = Controle<QLabel>(central, "Label1", "0", "tt12");
    label->setText(QStringLiteral("design"));
    auto* label2 = Controle<QLabel>(central, "Label2", "lib001", "0");
    label2->setToolTip(QStringLiteral("design tip"));
    auto* bouton = Controle<QPushButton>(central, "Cmd", "0", "0");
    bouton->setText(QStringLiteral("design"));
    bouton->setToolTip(QStringLiteral("design tip"));
    auto* bouton2 = Controle<QPushButton>(central, "Cmd2", "btn", "lib999");
    // An input field has a tag with a valid text, yet what the user typed must not be overwritten;
    // only its tooltip is translated.
    auto* texte = Controle<QLineEdit>(central, "TB", "lib001", "tt12");
    texte->setText(QStringLiteral("saisie"));
    auto* combo = Controle<QComboBox>(central, "Combo1", "b001", "0");
    // An item present before the translation has to stay in front, and the current index must keep
    // pointing to it.
    combo->addItem(QStringLiteral("déjà là"));
    combo->setCurrentIndex(0);
    // The file has b002_1 and b002_3 but no b002_2.
    auto* combo2 = Controle<QComboBox>(central, "Combo2", "b002", nullptr);
    // These keys start at c_0, whereas those of b001 start at b001_1; both numberings have to
    // work.
    auto* combo3 = Controle<QComboBox>(central, "Combo3", "c", nullptr);
    auto* liste = Controle<QListWidget>(central, "List1", "b001", nullptr);
    auto* onglets = Controle<QTabWidget>(central, "SSTab1", "onglets", nullptr);
    onglets->addTab(new QWidget, QStringLiteral("a"));
    onglets->addTab(new QWidget, QStringLiteral("b"));
    auto* arbre = Controle<QTreeWidget>(central, "LV", nullptr, nullptr);
    arbre->setColumnCount(2);
    // Column titles come from a list of keys, one for each column in order.
    arbre->setProperty(Module1::PROP_COLONNES, QStringList{"h1", "h2"});

    // Menus and actions hold their key as their text at first. The name hides the fixture's member
    // fichier for the rest of this body.
    QMenu* fichier = w.menuBar()->addMenu(QStringLiteral("1000"));
    fichier->setObjectName(QStringLiteral("mnu_Fichier"));
    QAction* ouvrir = fichier->addAction(QStringLiteral("1001"));
    ouvrir->setObjectName(QStringLiteral("mnu_Ouvrir"));
    QAction* absent = fichier->addAction(QStringLiteral("1099"));
    absent->setObjectName(QStringLiteral("mnu_Absent"));
    QToolBar* barre = w.addToolBar(QStringLiteral("outils"));
    barre->setObjectName(QStringLiteral("Toolbar1"));
    barre->addAction(ouvrir);
    // The tooltip property holds just the number 5, while the file has the text under tt5.
    ouvrir->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("5"));
    QAction* sansBulle = barre->addAction(QStringLiteral("x"));
    sansBulle->setToolTip(QStringLiteral("design"));
    // An empty tooltip property leaves the design tooltip, unlike "0", which clears it.
    sansBulle->setProperty(Module1::PROP_TOOLTIP, QString());

    for (int passe = 0; passe < 2; ++passe) {  // a second translation changes nothing
        Module1::Traduire(&w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Fenêtre d'essai"));
        EXPECT_EQ(label->text(), QStringLiteral("design"));
        EXPECT_EQ(label->toolTip(), QStringLiteral("Bulle"));
        EXPECT_EQ(label2->text(), QStringLiteral("Libellé"));
        EXPECT_EQ(label2->toolTip(), QString());
        EXPECT_EQ(bouton->text(), QStringLiteral("design"));
        EXPECT_EQ(bouton->toolTip(), QString());
        EXPECT_EQ(bouton2->text(), QStringLiteral("Valider"));
        EXPECT_EQ(bouton2->toolTip(), QStringLiteral("lib999"));
        EXPECT_EQ(texte->text(), QStringLiteral("saisie"));
        EXPECT_EQ(texte->toolTip(), QStringLiteral("Bulle"));
        // One item of its own and three translated ones. The second pass must give 4 again and not
        // 7, so the translated items are replaced and not added.
        ASSERT_EQ(combo->count(), 4) << passe;
        EXPECT_EQ(combo->itemText(0), QStringLiteral("déjà là"));
        EXPECT_EQ(combo->itemText(3), QStringLiteral("trois"));
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(combo2->count(), 1);  // stops at the first missing item
        ASSERT_EQ(combo3->count(), 2);
        EXPECT_EQ(combo3->itemText(0), QStringLiteral("zéro"));
        EXPECT_EQ(liste->count(), 3);
        EXPECT_EQ(onglets->tabText(0), QStringLiteral("Premier"));
        EXPECT_EQ(onglets->tabText(1), QStringLiteral("Second"));
        EXPECT_EQ(arbre->headerItem()->text(1), QStringLiteral("Profondeur"));
        EXPECT_EQ(fichier->title(), QStringLiteral("&Fichier"));
        EXPECT_EQ(ouvrir->text(), QStringLiteral("&Ouvrir"));
        // The file has no text for 1099, so the action goes on showing its key.
        EXPECT_EQ(absent->text(), QStringLiteral("1099"));
        EXPECT_EQ(ouvrir->toolTip(), QStringLiteral("Ouvrir un dessin"));
        EXPECT_EQ(sansBulle->toolTip(), QStringLiteral("design"));
    }

    // Another language: the menu keys are still known, the items replaced.
    QFile q(Dossiers::Programme() + QStringLiteral("/KU-DVKyy.trad"));
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    q.write("[F_Test]\r\n1000=&File\r\n1001=&Open\r\nb001_1=one\r\n");
    // Closing writes the buffered text out, so that Traduire can read it.
    q.close();
    Langue = QStringLiteral("yy");
    Module1::Traduire(&w);
    EXPECT_EQ(fichier->title(), QStringLiteral("&File"));
    EXPECT_EQ(ouvrir->text(), QStringLiteral("&Open"));
    // The three items of xx have made way for the single one of yy, behind the item that was there
    // from the start.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("one"));
    // yy has no text for the title, so the key shows, and not the title left from xx.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("titre"));
    // TearDown removes only the xx file.
    q.remove();
}

}  // namespace
