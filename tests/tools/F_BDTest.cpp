#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Traduction.h"
#include "main_window/Materiaux.h"
#include "platform/ini/Cp1252.h"
#include "support/DisquePlein.h"
#include "support/Fichiers.h"
#include "support/Messages.h"
#include "tools/F_BD.h"

namespace {

QString Preset(std::initializer_list<const char*> champs) {
    QStringList l;
    for (const char* c : champs) l << QString::fromUtf8(c);
    return l.join(QLatin1Char('\t'));
}

class F_BDTest : public ::testing::Test {
protected:
    kutest::MessageRecorder messages;
    std::unique_ptr<F_BD> f;

    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        Langue = QStringLiteral("fr");
        ContexteProjet.clear();
        QLocale::setDefault(QLocale::c());
        Ecrire(1, Preset({"Dépron 3 mm", "0.5", "2 lèvres", "-4", "-4", "8.33", "2", "5", "4"}));
        Ecrire(2, Preset({"CTP", "0,8", "Diamant", "-4.5", "-4.5", "2.5", "2", "2", "4.5"}));
        Ecrire(3, Preset({"Alu", "0.8", "", "-2.5", "-2", "1.0", "2", "2", "2"}));
    }
    void TearDown() override {
        f.reset();
        QLocale::setDefault(QLocale::c());
        ContexteProjet.clear();
        FichierCourant.clear();
    }
    static void Ecrire(int n, const QString& v) { Module_INI::INI_Ecrire(QStringLiteral("DB%1").arg(n), v); }
    static QString Lu(int n) { return Module_INI::INI_Lire(QStringLiteral("DB%1").arg(n), QStringLiteral("$$")); }
    F_BD& Ouvrir() {
        f = std::make_unique<F_BD>();
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        f->MSFlexGrid1->setFocus();
        return *f;
    }
    QTableWidget* G() const { return f->MSFlexGrid1; }
    void Aller(int r, int c) { G()->setCurrentCell(r, c); }
    void Touche(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(G(), k, m); }
    void Saisir(const QString& texte) {
        QTest::keyClicks(f->txtSaisie, texte);
        QTest::keyClick(f->txtSaisie, Qt::Key_Return);
    }
    QStringList Numeros() const {
        QStringList l;
        for (int r = 0; r < G()->rowCount(); ++r) l << f->NumeroLigne(r);
        return l;
    }
};

TEST_F(F_BDTest, LoadFillsTheGridUpToTheFirstMissingPreset) {
    Ecrire(5, Preset({"Caché", "1", "", "-1", "-1", "1", "1", "1", "1"}));  // after a gap
    auto& w = Ouvrir();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Base de données matières/outils"));
    EXPECT_EQ(G()->columnCount(), 9);
    EXPECT_EQ(G()->rowCount(), 4);
    EXPECT_EQ(Numeros(), (QStringList{"1", "2", "3", ""}));
    EXPECT_EQ(w.Cellule(0, 0), QStringLiteral("Dépron 3 mm"));
    EXPECT_EQ(w.Cellule(1, 1), QStringLiteral("0,8"));
    EXPECT_EQ(w.Cellule(2, 8), QStringLiteral("2"));
    EXPECT_EQ(w.Cellule(3, 0), QString());
    EXPECT_EQ(G()->horizontalHeaderItem(1)->text(), Module_INI::Traduction("F_BD", "lib011"));
    EXPECT_NE(G()->horizontalHeaderItem(1)->text(), QStringLiteral("lib011"));
    // The French help texts, as the users' guides quote them.
    EXPECT_EQ(w.Label1[0]->text(), QStringLiteral("F2 ou clic pour modifier une cellule"));
    EXPECT_EQ(w.Label1[1]->text(), QStringLiteral("CTRL+C / CTRL+V pour copier/coller"));
    EXPECT_EQ(w.Label1[2]->text(), QStringLiteral("Clic droit pour supprimer/insérer"));
    EXPECT_EQ(w.Label1[3]->text(), QStringLiteral("Entrée pour Valider une cellule"));
    EXPECT_EQ(w.faIndex(2, 3), 23);

    // A project's "$$" lines never stand in for the presets.
    const QString projet = Dossiers::Programme() + QStringLiteral("/p.DVK");
    QFile p(projet);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write("$$DB1=Autre&&1&&&&-1&&-1&&1&&1&&1&&1\r\n");
    p.close();
    ContexteProjet = projet;
    FichierCourant = projet;
    EXPECT_EQ(Module_BD::LirePresets().value(0).left(6), QStringLiteral("Dépron"));
}

// Each title wraps between its words: its longest word fits its column, in
// French ("Profondeur par passe (mm)" was cut to "rofondeu") and in English.
TEST_F(F_BDTest, EveryColumnTitleShowsItsWordsWhole) {
    for (const char* langue : {"fr", "en"}) {
        Langue = QLatin1String(langue);
        auto& w = Ouvrir();
        const QFontMetrics fm(G()->horizontalHeader()->font());
        for (int c = 0; c < G()->columnCount(); ++c) {
            const QString titre = G()->horizontalHeaderItem(c)->text();
            for (const QString& mot : titre.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                EXPECT_LT(fm.horizontalAdvance(mot), G()->columnWidth(c)) << langue << ": " << titre.toStdString();
        }
        EXPECT_EQ(G()->horizontalHeaderItem(4)->text(), Module_INI::Traduction("F_BD", "lib014"));
        (void)w;
    }
    Langue = QStringLiteral("fr");
}

TEST_F(F_BDTest, CellsAreEditedInPlace) {
    auto& w = Ouvrir();
    // The current cell stands out in light orange, and only it.
    Aller(0, 0);
    Aller(0, 1);
    EXPECT_EQ(G()->item(0, 1)->background().color(), QColor(255, 224, 192));
    EXPECT_EQ(G()->item(0, 0)->background().style(), Qt::NoBrush);
    // F2 edits the cell's text; Enter writes numbers with a comma and moves on.
    Touche(Qt::Key_F2);
    ASSERT_TRUE(w.EditionEnCours());
    EXPECT_EQ(w.txtSaisie->text(), QStringLiteral("0.5"));
    QTest::keyClick(w.txtSaisie, Qt::Key_Backspace);
    Saisir(QStringLiteral("8"));
    EXPECT_EQ(w.Cellule(0, 1), QStringLiteral("0,8"));
    EXPECT_FALSE(w.EditionEnCours());
    EXPECT_EQ(G()->currentColumn(), 2);
    // Typing starts an edit; a name keeps its dots.
    Aller(1, 0);
    QTest::keyClicks(G(), QStringLiteral("A"));
    ASSERT_TRUE(w.EditionEnCours());
    Saisir(QStringLiteral("lu 2.5 mm"));
    EXPECT_EQ(w.Cellule(1, 0), QStringLiteral("Alu 2.5 mm"));
    // Escape gives the edit up and leaves the window open.
    Aller(2, 3);
    Touche(Qt::Key_Backspace);
    EXPECT_EQ(w.txtSaisie->text(), QString());
    QTest::keyClicks(w.txtSaisie, QStringLiteral("-9"));
    QTest::keyClick(w.txtSaisie, Qt::Key_Escape);
    EXPECT_FALSE(w.EditionEnCours());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Cellule(2, 3), QStringLiteral("-2.5"));
    // Leaving the editor for another cell keeps what was typed, in its own cell.
    Touche(Qt::Key_F2);
    QTest::keyClicks(w.txtSaisie, QStringLiteral("5"));
    Aller(0, 0);
    EXPECT_FALSE(w.EditionEnCours());
    EXPECT_EQ(w.Cellule(2, 3), QStringLiteral("-2,55"));
    EXPECT_EQ(w.Cellule(0, 0), QStringLiteral("Dépron 3 mm"));
    // Delete empties the cell; Escape on the grid does nothing at all.
    Touche(Qt::Key_Delete);
    EXPECT_EQ(w.Cellule(0, 0), QString());
    Touche(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(F_BDTest, TabEnterAndTheBlankRow) {
    auto& w = Ouvrir();
    Aller(0, 8);
    Touche(Qt::Key_Tab);
    EXPECT_EQ(G()->currentRow(), 1);
    EXPECT_EQ(G()->currentColumn(), 0);
    Touche(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(G()->currentRow(), 0);
    EXPECT_EQ(G()->currentColumn(), 8);
    Aller(0, 0);
    Touche(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(G()->currentRow(), 0);
    EXPECT_EQ(G()->currentColumn(), 0);
    // Reaching the blank row makes it a numbered row and adds a new blank one.
    Aller(3, 2);
    EXPECT_EQ(Numeros(), (QStringList{"1", "2", "3", "4", ""}));
    EXPECT_EQ(G()->currentRow(), 3);
    EXPECT_EQ(G()->currentColumn(), 2);
    // Enter in the last column of the last row appends a row and goes to its first column.
    Aller(4, 8);
    EXPECT_EQ(G()->rowCount(), 6);
    Aller(5, 8);
    Touche(Qt::Key_Return);
    EXPECT_EQ(G()->currentRow(), 6);
    EXPECT_EQ(G()->currentColumn(), 0);
    EXPECT_EQ(G()->rowCount(), 8);
    EXPECT_EQ(w.NumeroLigne(6), QStringLiteral("7"));
    EXPECT_EQ(w.NumeroLigne(7), QString());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(F_BDTest, CopyAndPasteCells) {
    auto& w = Ouvrir();
    Aller(1, 2);
    Touche(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Diamant"));
    Aller(0, 5);
    Touche(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.Cellule(0, 5), QStringLiteral("Diamant"));  // checked only at OK
    // A pasted TAB or line break would split the preset into other fields.
    QApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc&d\n"));
    Touche(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.Cellule(0, 5), QStringLiteral("a b  c&d"));
    // So would "&&", the settings file's TAB: refused, the cell named.
    QApplication::clipboard()->setText(QStringLiteral("R&&D"));
    Aller(1, 0);
    Touche(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.Cellule(1, 0), QStringLiteral("CTP"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_BD", "lib002").arg(2).arg("Matière"));
}

// Texts typed key by key into the name and tool cells: a preset is stored
// with its fields joined by TAB, which the settings file writes "&&", so a
// text that would read back as another break between fields is refused with
// a message naming its cell; one "&" inside a text is kept.
TEST_F(F_BDTest, TextsThatWouldSplitAPresetAreRefused) {
    const QString avant = Lu(1);
    struct Cas {
        int colonne;
        const char* tape;
        bool accepte;
    } cas[] = {
        {0, "Bois R&&D", false}, {2, "fraise && foret", false}, {0, "&&Bois", false}, {2, "fraise&&", false},
        {0, "&&", false},        {0, "Bois &", false},          {0, "R&D", true},      {2, "& foret", true},
        {0, "&", false},         {2, "fraise & foret", true},   {8, "4&&", false},     {8, "4&", true},
    };
    for (const Cas& c : cas) {
        const QString tape = QString::fromUtf8(c.tape);
        const std::string nom = std::to_string(c.colonne) + " " + c.tape;
        Ecrire(1, avant);
        messages.clear();
        auto& w = Ouvrir();
        Aller(0, c.colonne);
        Touche(Qt::Key_Backspace);  // the cell retyped from scratch
        Saisir(tape);
        if (c.accepte) {
            EXPECT_TRUE(messages.shown().empty()) << nom;
            EXPECT_EQ(w.Cellule(0, c.colonne), tape) << nom;
        } else {
            ASSERT_EQ(messages.shown().size(), 1u) << nom;
            const QString titre = G()->horizontalHeaderItem(c.colonne)->text().simplified();
            EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_BD", "lib002").arg(1).arg(titre)) << nom;
            // The editor stays on the cell, with what was typed, to be mended.
            EXPECT_TRUE(w.EditionEnCours()) << nom;
            EXPECT_EQ(w.txtSaisie->text(), tape) << nom;
            EXPECT_EQ(G()->currentColumn(), c.colonne) << nom;
            // OK refuses it again, and saves nothing.
            w.Btn_OK->click();
            EXPECT_EQ(messages.shown().size(), 2u) << nom;
            EXPECT_TRUE(w.isVisible()) << nom;
            EXPECT_EQ(Lu(1), avant) << nom;
            QTest::keyClick(w.txtSaisie, Qt::Key_Escape);
        }
        w.Btn_OK->click();
        EXPECT_FALSE(w.isVisible()) << nom;
        // Read back, the preset has its nine fields, the text where it was typed.
        const QStringList champs = Lu(1).split(QLatin1Char('\t'));
        ASSERT_EQ(champs.size(), 9) << nom;
        EXPECT_EQ(champs[c.colonne], c.accepte ? tape : Module_BD::Champs(avant)[c.colonne]) << nom;
        EXPECT_EQ(champs[1], QStringLiteral("0.5")) << nom;
    }
}

// Numbers typed key by key into the cells on a point and on a comma desktop:
// what the preset keeps and what the main window applies from it.
TEST_F(F_BDTest, NumbersTypedKeyByKeyAreTheNumbersApplied) {
    const QString avant = Lu(1);
    struct Cas {
        int colonne;
        const char* tape;
        double applique;  // NaN: refused at OK
        double Module_Materiaux::FicheMatiere::*champ;
    } cas[] = {
        {1, "0.225", 0.225, &Module_Materiaux::FicheMatiere::rayon},
        {1, "0,225", 0.225, &Module_Materiaux::FicheMatiere::rayon},
        {1, "2", 2, &Module_Materiaux::FicheMatiere::rayon},
        {1, "-1", std::nan(""), &Module_Materiaux::FicheMatiere::rayon},
        {3, "-0,225", -0.225, &Module_Materiaux::FicheMatiere::profondeur},
        {4, "-25600", -25600, &Module_Materiaux::FicheMatiere::passe},
        {5, "12.5", 12.5, &Module_Materiaux::FicheMatiere::vitesseH},
        {6, "25600", 25600, &Module_Materiaux::FicheMatiere::vitesseV},
        {7, "2,5", 2.5, &Module_Materiaux::FicheMatiere::largeurEncoche},
        {8, "0.225", 0.225, &Module_Materiaux::FicheMatiere::miniEncoche},
    };
    for (bool virgule : {false, true}) {
        QLocale::setDefault(virgule ? QLocale(QLocale::French, QLocale::France) : QLocale::c());
        for (const Cas& c : cas) {
            const std::string nom = std::string(virgule ? "fr " : "C ") + std::to_string(c.colonne) + " " + c.tape;
            Ecrire(1, avant);
            messages.clear();
            auto& w = Ouvrir();
            Aller(0, c.colonne);
            Touche(Qt::Key_Backspace);
            Saisir(QString::fromLatin1(c.tape));
            w.Btn_OK->click();
            if (std::isnan(c.applique)) {
                EXPECT_EQ(messages.shown().size(), 1u) << nom;
                EXPECT_EQ(Lu(1), avant) << nom;
                continue;
            }
            EXPECT_TRUE(messages.shown().empty()) << nom;
            const Module_Materiaux::FicheMatiere fiche = Module_Materiaux::AnalyserFiche(Lu(1));
            EXPECT_FALSE(fiche.endommagee) << nom;
            EXPECT_EQ(fiche.*c.champ, c.applique) << nom;
        }
    }
}

// A preset stored with more than nine fields (a "&&" written by an older
// version): the grid tells which rows to mend.
TEST_F(F_BDTest, ADamagedPresetIsPointedOutOnLoad) {
    Ecrire(2, Preset({"Bois R", "D", "0.8", "fraise ", " foret", "-4", "-2", "2", "2", "2", "4"}));
    Ouvrir();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_BD", "lib003").arg("2"));
}

TEST_F(F_BDTest, RowMenuInsertsAndDeletes) {
    auto& w = Ouvrir();
    const QPoint ici(10, 10);
    // Neither on the blank row nor outside the rows.
    w.MSFlexGrid1_MouseDown(Qt::RightButton, 3, ici);
    w.MSFlexGrid1_MouseDown(Qt::RightButton, -1, ici);
    w.MSFlexGrid1_MouseDown(Qt::LeftButton, 1, ici);
    EXPECT_FALSE(w.mnu_DB->isVisible());
    EXPECT_EQ(w.LigneRetenue(), -1);

    // A right click on the second row, through the grid itself.
    const QRect r = G()->visualItemRect(G()->item(1, 0));
    QTest::mouseClick(G()->viewport(), Qt::RightButton, {}, r.center());
    EXPECT_TRUE(w.mnu_DB->isVisible());
    EXPECT_EQ(w.LigneRetenue(), 1);
    w.mnu_DB->hide();
    w.mnu_DB_Insert->trigger();
    EXPECT_EQ(Numeros(), (QStringList{"1", "2", "3", "4", ""}));
    EXPECT_EQ(w.Cellule(1, 0), QString());
    EXPECT_EQ(w.Cellule(2, 0), QStringLiteral("CTP"));
    EXPECT_EQ(G()->currentRow(), 1);
    EXPECT_EQ(G()->currentColumn(), 0);

    w.MSFlexGrid1_MouseDown(Qt::RightButton, 0, ici);
    w.mnu_DB->hide();
    w.mnu_DB_Delete->trigger();
    EXPECT_EQ(Numeros(), (QStringList{"1", "2", "3", ""}));
    EXPECT_EQ(w.Cellule(0, 0), QString());
    EXPECT_EQ(w.Cellule(1, 0), QStringLiteral("CTP"));
}

TEST_F(F_BDTest, OkChecksThenRewritesEveryPreset) {
    struct Cas {
        int champ;
        const char* texte;
        bool accepte;
    } cas[] = {
        {1, "0", true},   {1, "-0.1", false}, {1, "x", false}, {3, "0", true},   {3, "0.1", false},
        {4, "0", true},   {4, "1", false},    {5, "0", false}, {6, "0,5", true}, {6, "-1", false},
        {7, "abc", true}, {8, "", true},      {0, "", true},   {2, "", true},
    };
    for (const Cas& c : cas) EXPECT_EQ(Module_BD::ChampValide(c.champ, QString::fromLatin1(c.texte)), c.accepte) << c.champ << c.texte;

    auto& w = Ouvrir();
    // A refused value: message, nothing saved, the window stays.
    w.DefinirCellule(2, 5, QStringLiteral("0"));
    w.Btn_OK->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_BD", "lib001"));
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::None);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Lu(3), Preset({"Alu", "0.8", "", "-2.5", "-2", "1.0", "2", "2", "2"}));
    // A blank row that was inserted fails too.
    w.DefinirCellule(2, 5, QStringLiteral("1"));
    w.MSFlexGrid1_MouseDown(Qt::RightButton, 0, {});
    w.mnu_DB->hide();
    w.mnu_DB_Insert->trigger();
    messages.clear();
    w.Btn_OK->click();
    EXPECT_EQ(messages.shown().size(), 1u);
    w.mnu_DB_Delete->trigger();

    // Second preset deleted: the third becomes DB2, DB3 goes.
    w.MSFlexGrid1_MouseDown(Qt::RightButton, 1, {});
    w.mnu_DB->hide();
    w.mnu_DB_Delete->trigger();
    messages.clear();
    w.Btn_OK->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Lu(1), Preset({"Dépron 3 mm", "0.5", "2 lèvres", "-4", "-4", "8.33", "2", "5", "4"}));
    EXPECT_EQ(Lu(2), Preset({"Alu", "0.8", "", "-2.5", "-2", "1", "2", "2", "2"}));
    EXPECT_EQ(Lu(3), QStringLiteral("$$"));
}

TEST_F(F_BDTest, EveryRowDeletedDeletesEveryPresetCancelKeepsThem) {
    auto& w = Ouvrir();
    for (int i = 0; i < 3; ++i) {
        w.MSFlexGrid1_MouseDown(Qt::RightButton, 0, {});
        w.mnu_DB->hide();
        w.mnu_DB_Delete->trigger();
    }
    EXPECT_EQ(G()->rowCount(), 1);
    w.Btn_Annuler->click();
    EXPECT_EQ(Lu(3).left(3), QStringLiteral("Alu"));

    auto& v = Ouvrir();
    for (int i = 0; i < 3; ++i) {
        v.MSFlexGrid1_MouseDown(Qt::RightButton, 0, {});
        v.mnu_DB->hide();
        v.mnu_DB_Delete->trigger();
    }
    v.Btn_OK->click();
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(Lu(n), QStringLiteral("$$")) << n;
}

TEST_F(F_BDTest, DecimalPointsBecomeTheLocalesAtOk) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto& w = Ouvrir();
    w.Btn_OK->click();
    EXPECT_FALSE(w.isVisible());
    // The checked columns only; the others keep what they hold.
    EXPECT_EQ(Lu(1), Preset({"Dépron 3 mm", "0,5", "2 lèvres", "-4", "-4", "8,33", "2", "5", "4"}));
    EXPECT_EQ(Lu(2), Preset({"CTP", "0,8", "Diamant", "-4,5", "-4,5", "2,5", "2", "2", "4.5"}));
}

TEST_F(F_BDTest, PresetsThatDoNotFitAreToldOnceAndKeptForTheSession) {
    kutest::DisquePlein disque;
    KU_EXIGER_DISQUE(disque);
    kutest::DossierProgramme programme(disque.Chemin(QStringLiteral("KU-DVK")));
    const QString ini = Dossiers::FichierIni();
    for (bool existe : {true, false}) {
        QFile::remove(ini);
        if (existe) Ecrire(1, Preset({"Dépron 3 mm", "0.5", "2 lèvres", "-4", "-4", "8.33", "2", "5", "4"}));
        const QByteArray avant = kutest::Lire(ini);
        auto& w = Ouvrir();
        // A first preset typed cell by cell; the last cell is left for the
        // first one, so that no blank preset row is opened below.
        Aller(0, 0);
        for (const char* champ : {"Balsa", "1", "outil", "-2", "-1", "5", "2", "3"}) {
            Touche(Qt::Key_Backspace);
            Saisir(QString::fromUtf8(champ));
        }
        Touche(Qt::Key_Backspace);
        QTest::keyClicks(w.txtSaisie, QStringLiteral("1"));
        Aller(0, 0);
        disque.Remplir();
        messages.clear();
        w.Btn_OK->click();
        kutest::DisquePlein::VerifierRefus(messages.shown(), ini, avant,
                                           Module_INI::Traduction("erreurs", "reglages_ecriture"));
        // The presets typed stay in force for the session.
        EXPECT_EQ(Lu(1), Preset({"Balsa", "1", "outil", "-2", "-1", "5", "2", "3", "1"}));
        // With room again, the next write brings them to the file.
        disque.Liberer();
        Module_INI::INI_Ecrire(QStringLiteral("F_BD_Left"), QStringLiteral("0"));
        EXPECT_TRUE(Cp1252::Decoder(kutest::Lire(ini)).contains(QStringLiteral("DB1=Balsa&&1&&outil"))) << existe;
        f.reset();
    }
}

}  // namespace

