// The file commands on the main window itself: what an open, a redraw and an
// undo do to its caption, commands and side panel.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/Annulation.h"
#include "core/Dossiers.h"
#include "core/DrawingFixture.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/ModuleMRU.h"
#include "core/Projet.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/FabriqueCarte.h"
#include "main_window/CommandesFichier.h"
#include "main_window/F_Representation.h"
#include "support/FenetrePrincipale.h"
#include "support/Fichiers.h"
#include "support/Messages.h"

namespace {

class FenetreFichier : public kutest::FenetrePrincipale {
protected:
    QString Projet() {
        kutest::Dessin({{0, 0, " A"}, {50, 0, " A"}, {50, 30, " A"}, {0, 0, " A"}});
        kutest::Attributs();
        RayonFraise = 1.5;
        const QString c = home.filePath(QStringLiteral("plan.DVK"));
        ContexteProjet = c;
        EXPECT_TRUE(Module1::EnregistrerProjet(c, false));
        ContexteProjet.clear();
        kutest::Dessin({});
        RayonFraise = 3;
        return c;
    }
};

TEST_F(FenetreFichier, OpenRedrawAndUndo) {
    EXPECT_TRUE(f->Menu("mnu_Ouvrir")->isEnabled());
    EXPECT_TRUE(f->Bouton("mnu_Ouvrir")->isEnabled());
    const QString projet = Projet();
    ASSERT_TRUE(f->OuvrirFichier(projet));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("KU-DVK <-> plan.DVK"));
    EXPECT_EQ(f->TexteStatutLu(1), QStringLiteral("plan.DVK "));
    EXPECT_EQ(f->TB_RayonFraise->text(), QStringLiteral("1.5"));
    for (const char* actif : {"mnu_Save", "mnu_SaveAs", "mnu_Fraisage"})
        EXPECT_TRUE(f->Menu(actif)->isEnabled()) << actif;
    for (const char* actif : {"mnu_Save", "mnu_Zoom1", "mnu_ZoomPlus", "mnu_Sequence", "mnu_Lever"})
        EXPECT_TRUE(f->Bouton(actif)->isEnabled()) << actif;
    EXPECT_EQ(Module_Annulation::Numeros(), std::vector<int>{1});
    EXPECT_FALSE(f->Bouton("mnu_Undo")->isEnabled());
    EXPECT_GT(f->MemoCoeffInit, 0.f);

    TraceInitial[1].X = 60;
    f->Dessin();
    EXPECT_TRUE(f->Bouton("mnu_Undo")->isEnabled());
    f->Bouton("mnu_Undo")->trigger();
    EXPECT_EQ(TraceInitial[1].X, 50.f);
    EXPECT_EQ(Module_Annulation::Numeros(), std::vector<int>{1});
    EXPECT_FALSE(f->Bouton("mnu_Undo")->isEnabled());
    EXPECT_TRUE(f->Bouton("mnu_Undo")->isVisible());
    EXPECT_EQ(FichierCourant, projet);
}

TEST_F(FenetreFichier, ARecentFileThatIsGoneLeavesTheList) {
    const QString parti = home.filePath(QStringLiteral("parti.dxf"));
    Module_MRU::MRU_Ajouter(parti, f);
    QAction* entree = f->findChild<QAction*>(QStringLiteral("mnu_MRU_0"));
    ASSERT_TRUE(entree && entree->isVisible());
    entree->trigger();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(QStringLiteral("F_Representation"), QStringLiteral("lib340")));
    EXPECT_FALSE(entree->isVisible());
    EXPECT_TRUE(FichierCourant.isEmpty());
}

TEST_F(FenetreFichier, SaveAsWritesAndNamesTheProject) {
    const QString projet = Projet();
    ASSERT_TRUE(f->OuvrirFichier(projet));
    const QString copie = home.filePath(QStringLiteral("copie"));
    Module1::SetDialogueFichierHandler([&](const Module1::DemandeFichier&) { return copie; });
    f->Menu("mnu_SaveAs")->trigger();
    Module1::SetDialogueFichierHandler({});
    EXPECT_TRUE(QFile::exists(copie + QStringLiteral(".DVK")));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("KU-DVK <-> copie.DVK"));
    EXPECT_EQ(f->TexteStatutLu(1), QStringLiteral("KU-DVK <-> copie.DVK "));
}

TEST_F(FenetreFichier, NoAtQuitLeavesTheProjectAsItWas) {
    const QString projet = Projet();
    ASSERT_TRUE(f->OuvrirFichier(projet));
    const QByteArray avant = kutest::Lire(projet);
    f->Menu("mnu_Optimisation")->trigger();
    ASSERT_NE(Modifie, 0);
    messages.clear();
    messages.answer(ku::MsgResult::No);
    f->close();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::YesNoCancel);
    EXPECT_EQ(kutest::Lire(projet), avant);
}

}  // namespace
