// The main window's commands that open the tool dialogs: which of them need a
// drawing, and what the window does around each dialog.
#include <QAction>
#include <QLabel>
#include <QComboBox>
#include <QTableWidget>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/Annulation.h"
#include "core/Dossiers.h"
#include "core/DrawingFixture.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Projet.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "machine/FabriqueCarte.h"
#include "main_window/F_Representation.h"
#include "support/Messages.h"
#include "tools/F_About.h"
#include "tools/F_Todo.h"
#include "tools/F_BD.h"
#include "tools/F_Dimension.h"
#include "tools/F_Exporter.h"
#include "tools/F_Nettoyage.h"
#include "tools/F_ParamAppli.h"
#include "support/FenetrePrincipale.h"
#include "support/Fichiers.h"

namespace {

// Adds to the loaded main window a way to open a small known project. Each tool dialog gets a hook
// through DefinirExecution that receives the dialog and plays the user, so no test waits for a
// real click.
class CommandesOutils : public kutest::FenetrePrincipale {
protected:
    void TearDown() override {
        // The hooks belong to the dialog classes, not to a window, and they capture locals of the
        // test by reference. They are dropped here so that none outlives its test.
        F_Nettoyage::DefinirExecution(nullptr);
        F_About::DefinirExecution(nullptr);
        F_Todo::DefinirExecution(nullptr);
        F_BD::DefinirExecution(nullptr);
        F_Exporter::DefinirExecution(nullptr);
        F_ParamAppli::DefinirExecution(nullptr);
        F_ParamAppli::DefinirChoixCouleur(nullptr);
        FenetrePrincipale::TearDown();
    }
    // Opens a project of one closed contour whose sides carry points 0.001 mm
    // apart near each corner.
    void OuvrirProjet() {
        // The first and last points coincide, which closes the contour. Points 1 and 2 are 0.001
        // mm apart, and so are points 3 and 4.
        kutest::Dessin({{0, 0, " A"},
                        {0.001f, 0, " A"},
                        {50, 0, " A"},
                        {50, 0.001f, " A"},
                        {50, 30, " A"},
                        {0, 0, " A"}});
        kutest::Attributs();
        const QString c = home.filePath(QStringLiteral("plan.DVK"));
        ContexteProjet = c;
        ASSERT_TRUE(Module1::EnregistrerProjet(c, false));
        ContexteProjet.clear();
        // The drawing is wiped after the save, so the six points counted later can only come from
        // the file that is opened.
        kutest::Dessin({});
        ASSERT_TRUE(f->OuvrirFichier(c));
        // Cleared so that a later check of Modifie sees only what the command under test did.
        Modifie = 0;
    }
};

TEST_F(CommandesOutils, CleanUpAsksTheResolutionThenCleansAndRedraws) {
    // Needs a drawing.
    EXPECT_FALSE(f->Menu("mnu_Nettoyage")->isEnabled());
    EXPECT_FALSE(f->Bouton("mnu_Nettoyage")->isEnabled());
    OuvrirProjet();
    EXPECT_TRUE(f->Menu("mnu_Nettoyage")->isEnabled());
    EXPECT_TRUE(f->Bouton("mnu_Nettoyage")->isEnabled());
    // An ASSERT that fails inside OuvrirProjet leaves only that helper; this one stops the test
    // itself if the project did not load.
    ASSERT_EQ(NbPoints, 6);

    // Cancelled: the drawing stays, the document is marked modified all the same.
    int montre = 0;
    F_Nettoyage::DefinirExecution([&](F_Nettoyage& d) {
        ++montre;
        d.Btn_Annuler->click();
    });
    f->Menu("mnu_Nettoyage")->trigger();
    EXPECT_EQ(montre, 1);
    EXPECT_EQ(NbPoints, 6);
    EXPECT_EQ(Modifie, -1);

    // 0.01 mm from the toolbar: the two close points go, the offsets follow.
    Modifie = 0;
    // Offsets other than zero, so that the zeros checked below prove a reset.
    PointSelX = 3;
    PointSelY = 4;
    F_Nettoyage::DefinirExecution([&](F_Nettoyage& d) {
        ++montre;
        // 0.01 is above the 0.001 gaps and far below the 30 and 50 mm sides, so each close pair
        // loses one point: 6 - 2 = 4.
        d.TB_Resolution->setText(QStringLiteral("0.01"));
        d.Btn_OK->click();
    });
    f->Bouton("mnu_Nettoyage")->trigger();
    EXPECT_EQ(montre, 2);
    EXPECT_EQ(NbPoints, 4);
    EXPECT_EQ(int(TraceInitial.size()), 4);
    EXPECT_EQ(f->TexteStatutLu(2), Module_INI::Traduction("F_Representation", "lib200") + " 4 ");
    EXPECT_FALSE(TraceDecale.empty());
    EXPECT_EQ(PointSelX, 0.f);
    EXPECT_EQ(PointSelY, 0.f);
    EXPECT_EQ(Modifie, -1);
}

TEST_F(CommandesOutils, AboutBoxFromTheHelpMenuAtAnyTime) {
    ASSERT_TRUE(f->Menu("mnu_About")->isEnabled());
    // Counted outside the hook: if the command never opened the dialog, the checks inside would
    // not run and nothing else would report it.
    int montre = 0;
    F_About::DefinirExecution([&](F_About& d) {
        ++montre;
        EXPECT_EQ(d.parentWidget(), f.data());
        d.cmdOK->click();
    });
    f->Menu("mnu_About")->trigger();
    EXPECT_EQ(montre, 1);
    // Unlike the clean-up command, opening this box must not mark the document modified.
    EXPECT_EQ(Modifie, 0);
}

TEST_F(CommandesOutils, ToDoWindowFromTheHelpMenuTranslated) {
    ASSERT_TRUE(f->Menu("mnu_Todo")->isEnabled());
    int montre = 0;
    F_Todo::DefinirExecution([&](F_Todo& d) {
        ++montre;
        // The French title is expected because the base fixture sets Langue to "fr" before it
        // makes the window.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("À faire"));
        EXPECT_FALSE(d.Lbl_Todo->text().isEmpty());
        EXPECT_NE(d.Lbl_Todo->text(), QStringLiteral("2"));
        d.Btn_OK->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    f->Menu("mnu_Todo")->trigger();
    EXPECT_EQ(montre, 1);
}

TEST_F(CommandesOutils, SettingsWindowFromTheSettingsMenuAtAnyTime) {
    ASSERT_TRUE(f->Menu("mnu_ParamAppli")->isEnabled());
    // The current colours are written out first, so that what is stored and what is in memory
    // agree before the dialog changes anything.
    Module1::EcrireCouleurs();
    const int32_t stocke = CouleurDecalage;
    // Stands in for the colour picker: the choice goes back through c, and true means the user
    // accepted it.
    F_ParamAppli::DefinirChoixCouleur([](QColor& c, QWidget*) {
        c = QColor(1, 2, 3);
        return true;
    });
    int montre = 0;
    F_ParamAppli::DefinirExecution([&](F_ParamAppli& d) {
        ++montre;
        d.Btn_Couleur[4]->click();
        // The choice reaches the global at once, before OK, so Cancel has to put the old colour
        // back rather than merely drop the new one.
        EXPECT_EQ(CouleurDecalage, Module1::RGB(1, 2, 3));
        d.Btn_Annuler->click();
    });
    f->Menu("mnu_ParamAppli")->trigger();
    EXPECT_EQ(montre, 1);
    EXPECT_EQ(CouleurDecalage, stocke);
}

// Each redraw writes an undo snapshot; the colour chosen and then cancelled
// must not reach the settings file that way.
TEST_F(CommandesOutils, CancelWithADrawingOpenLeavesTheSettingsFile) {
    // An imported drawing, not a project: the settings file alone holds the colours.
    // The import asks for the size; the user keeps it.
    QTimer::singleShot(0, [] {
        // Queued before the import because OuvrirFichier does not return until the size dialog is
        // closed; the timer fires in that dialog's own event loop. With no such dialog active it
        // does nothing.
        if (auto* d = qobject_cast<F_Dimension*>(QApplication::activeModalWidget())) d->Btn_OK->click();
    });
    ASSERT_TRUE(f->OuvrirFichier(QStringLiteral(KU_TEST_FIXTURES "/geometry/blocs.dxf")));
    ASSERT_GT(NbPoints, 0);
    ASSERT_TRUE(ContexteProjet.trimmed().isEmpty());
    Module1::EcrireCouleurs();
    Module1::EcrireOptions();
    const QByteArray ini = kutest::Lire(Dossiers::FichierIni());
    // Drops the lines beginning with "F_Representation_", which hold the window's placement, and
    // gives a std::string that a failed comparison can print.
    auto SansPlacement = [](const QByteArray& t) {
        QList<QByteArray> l = t.split('\n');
        l.removeIf([](const QByteArray& x) { return x.startsWith("F_Representation_"); });
        return l.join('\n').toStdString();
    };
    const int32_t stocke = CouleurDecalage;
    const int32_t confirmer = ConfirmSuppr;
    F_ParamAppli::DefinirChoixCouleur([](QColor& c, QWidget*) {
        c = QColor(1, 2, 3);
        return true;
    });
    // Redraws still pending are handled before the count, so that a rise seen later comes from the
    // dialog.
    QApplication::processEvents();
    const size_t instantanes = Module_Annulation::Numeros().size();
    F_ParamAppli::DefinirExecution([&](F_ParamAppli& d) {
        d.Btn_Couleur[4]->click();
        // A second setting of another kind, an option beside the colour, so that both are seen to
        // come back on Cancel.
        d.CB_Confirm_Suppr->click();
        QApplication::processEvents();  // the main window redraws before the user answers
        // Without a snapshot written while the dialog is open, the final comparison would pass
        // without having tried the case.
        EXPECT_GT(Module_Annulation::Numeros().size(), instantanes) << "the redraw wrote a snapshot";
        d.Btn_Annuler->click();
    });
    f->Menu("mnu_ParamAppli")->trigger();
    EXPECT_EQ(CouleurDecalage, stocke);
    EXPECT_EQ(ConfirmSuppr, confirmer);
    // The redraw keeps the window's placement, as it always does; nothing else changed.
    EXPECT_EQ(SansPlacement(kutest::Lire(Dossiers::FichierIni())), SansPlacement(ini));
}

TEST_F(CommandesOutils, ExportNeedsADrawingAndChangesNothing) {
    EXPECT_FALSE(f->Menu("mnu_Exporter")->isEnabled());
    EXPECT_FALSE(f->Bouton("mnu_Exporter")->isEnabled());
    OuvrirProjet();
    EXPECT_TRUE(f->Menu("mnu_Exporter")->isEnabled());
    EXPECT_TRUE(f->Bouton("mnu_Exporter")->isEnabled());
    int montre = 0;
    F_Exporter::DefinirExecution([&](F_Exporter& d) {
        ++montre;
        EXPECT_EQ(d.parentWidget(), f.data());
        d.close();
    });
    f->Menu("mnu_Exporter")->trigger();
    // The menu entry and the toolbar button are triggered in turn, so the one hook must count 2.
    f->Bouton("mnu_Exporter")->trigger();
    EXPECT_EQ(montre, 2);
    EXPECT_EQ(Modifie, 0);
    EXPECT_EQ(NbPoints, 6);
}

TEST_F(CommandesOutils, DatabaseEditorRebuildsTheMaterialList) {
    ASSERT_TRUE(f->Menu("mnu_BD")->isEnabled());
    ASSERT_TRUE(f->Bouton("mnu_BD")->isEnabled());
    ASSERT_EQ(f->CB_BD->count(), 6);  // the heading and the five built-in presets
    int choix = 0;
    // Connected before the editor opens, so that a change of current index during the rebuild is
    // counted.
    QObject::connect(f->CB_BD, &QComboBox::currentIndexChanged, [&] { ++choix; });
    int montre = 0;
    F_BD::DefinirExecution([&](F_BD& d) {
        ++montre;
        // Renames the first preset. It comes back as item 1 of the list, since item 0 is the
        // heading.
        d.DefinirCellule(0, 0, QStringLiteral("Balsa 2 mm"));
        d.MSFlexGrid1_MouseDown(Qt::RightButton, 4, {});
        // One preset is deleted, which leaves the heading and four presets: 6 - 1 = 5 entries.
        d.mnu_DB_Delete->trigger();
        d.Btn_OK->click();
    });
    f->Bouton("mnu_BD")->trigger();
    EXPECT_EQ(montre, 1);
    ASSERT_EQ(f->CB_BD->count(), 5);
    EXPECT_EQ(f->CB_BD->itemText(0), Module_INI::Traduction("F_Representation", "50"));
    EXPECT_EQ(f->CB_BD->itemText(1), QStringLiteral("Balsa 2 mm"));
    EXPECT_EQ(f->CB_BD->currentIndex(), -1);
    EXPECT_EQ(choix, 0);  // rebuilding the list applies no preset

    // Cancel leaves the list and the presets alone.
    F_BD::DefinirExecution([&](F_BD& d) {
        // The same counter goes on from the first opening, hence the 2 expected below.
        ++montre;
        // Writes to the cell renamed earlier, so a Cancel that kept the edit would show "Autre" as
        // item 1 instead of "Balsa 2 mm".
        d.DefinirCellule(0, 0, QStringLiteral("Autre"));
        d.Btn_Annuler->click();
    });
    f->Menu("mnu_BD")->trigger();
    EXPECT_EQ(montre, 2);
    EXPECT_EQ(f->CB_BD->itemText(1), QStringLiteral("Balsa 2 mm"));
}

}  // namespace
