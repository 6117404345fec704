// The file commands on the main window itself: what an open, a redraw and an
// undo do to its caption, commands and side panel.
#include <cmath>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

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
#include "core/Decalages.h"
#include "main_window/CanevasWidget.h"
#include "main_window/CommandesFichier.h"
#include "main_window/ModeleArbre.h"
#include "main_window/Vue.h"
#include "platform/desktop/Ecran.h"
#include "main_window/F_Representation.h"
#include "platform/ini/Cp1252.h"
#include "support/FenetrePrincipale.h"
#include "support/DisquePlein.h"
#include "support/Fichiers.h"
#include "support/Messages.h"
#include "tools/ExecutionModale.h"
#include "tools/F_Dimension.h"
#include "support/Locale.h"

namespace {

class FenetreFichier : public kutest::FenetrePrincipale {
protected:
    // A window of 700 x 500 pixels, where the settings keep it (twips).
    void Preparer() override {
        Module_INI::INI_Ecrire("F_Representation_Width", QString::number(Ecran::PixelsVersTwipsX(700)));
        Module_INI::INI_Ecrire("F_Representation_Height", QString::number(Ecran::PixelsVersTwipsY(500)));
    }
    // The program started again on the same settings.
    void Redemarrer() {
        kutest::Dessin({});
        ContexteProjet.clear();
        FichierCourant.clear();
        Modifie = 0;
        Demarrer();
    }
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
    // A 10 mm square from the origin, in plotter units (40 per mm), opened
    // through File > Open and the resize dialog's "Valider".
    // With `nombre` above 1, that many 20-sided polygons 10 mm across, 15 mm
    // apart, 100 to a row.
    QString OuvrirCarre(int nombre = 1) {
        const QString plt = home.filePath(QStringLiteral("carre.plt"));
        QFile fichier(plt);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
        QByteArray hpgl = "IN;";
        if (nombre == 1) hpgl += "PU0,0;PD400,0,400,400,0,400,0,0;";
        for (int k = 0; nombre > 1 && k < nombre; ++k) {
            const int cx = k % 100 * 600 + 200, cy = k / 100 * 600 + 200;
            auto sommet = [&](int i) {
                const double a = 2 * M_PI * (i % 20) / 20;
                return QByteArray::number(cx + int(std::lround(200 * std::cos(a)))) + "," +
                       QByteArray::number(cy + int(std::lround(200 * std::sin(a))));
            };
            hpgl += "PU" + sommet(0) + ";PD";
            for (int i = 1; i <= 20; ++i) hpgl += sommet(i) + (i == 20 ? ";" : ",");
        }
        fichier.write(hpgl + "PU;\r\n");
        fichier.close();
        ExecutionModale<F_Dimension>::Definir([](F_Dimension& d) { d.Btn_OK->click(); });
        Module1::SetDialogueFichierHandler([&](const Module1::DemandeFichier&) { return plt; });
        f->Menu("mnu_Ouvrir")->trigger();
        Module1::SetDialogueFichierHandler({});
        ExecutionModale<F_Dimension>::Definir(nullptr);
        return plt;
    }
};

TEST_F(FenetreFichier, OpenRedrawAndUndo) {
    EXPECT_TRUE(f->Menu("mnu_Ouvrir")->isEnabled());
    EXPECT_TRUE(f->Bouton("mnu_Ouvrir")->isEnabled());
    const QString projet = Projet();
    ASSERT_TRUE(f->OuvrirFichier(projet));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("KU-DVK <-> plan.DVK"));
    EXPECT_EQ(f->TexteStatutLu(1), QStringLiteral("plan.DVK "));
    EXPECT_EQ(f->TB_RayonFraise->text(), kutest::Decimal("1.5"));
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

// A drill grid of 100 x 100 holes has more contours than a drawing can hold
// (one sequence code each, written in Windows-1252): File > Open refuses it
// with a message that says how many it has and how many it may have, in
// either language, and the drawing open before stays.
TEST_F(FenetreFichier, TooManyContoursSaysHowManyThereAreAndMayBe) {
    ASSERT_TRUE(f->OuvrirFichier(Projet()));
    const std::vector<PointTrace> avant = TraceInitial;
    const QString trous = QStringLiteral(KU_TEST_FIXTURES "/geometry/holes_10000.drl");
    for (const char* langue : {"fr", "en"}) {
        Langue = QString::fromLatin1(langue);
        messages.clear();
        Module1::SetDialogueFichierHandler([&](const Module1::DemandeFichier&) { return trous; });
        f->Menu("mnu_Ouvrir")->trigger();
        Module1::SetDialogueFichierHandler({});
        ASSERT_EQ(messages.shown().size(), 1u) << langue;
        const QString& t = messages.shown()[0].text;
        EXPECT_TRUE(t.contains(QStringLiteral("10000"))) << langue << ": " << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("9256"))) << langue << ": " << t.toStdString();
        EXPECT_EQ(TraceInitial.size(), avant.size()) << langue;
    }
    Langue = QStringLiteral("fr");
}

// A redraw skips its snapshot only when the project's text would be the
// newest snapshot's: every road that changes what a project holds (points,
// tabs, headers, settings, trailer) gives one undo step, and Undo gives back
// the state before it; a click that only selects gives none.
TEST_F(FenetreFichier, EveryChangeIsOneUndoStepAndUndoGivesItBack) {
    kutest::Dessin({{0, 0, " A"}, {50, 0, " A"}, {50, 30, " A"}, {0, 0, " A"},
                    {80, 0, " B"}, {100, 0, " B"}, {100, 20, " B"}, {80, 0, " B"}});
    kutest::Attributs();
    const QString chemin = home.filePath(QStringLiteral("deux.DVK"));
    ContexteProjet = chemin;
    ASSERT_TRUE(Module1::EnregistrerProjet(chemin, false));
    ContexteProjet.clear();
    ASSERT_TRUE(f->OuvrirFichier(chemin));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    auto etat = [] {
        return Projet::Texte({QString::number(RayonFraise), QString::number(LargeurEncoche)}, TraceInitial,
                             NbPoints, TableSequences, LargeurEncoche, MiniEncoche, '.');
    };
    // The first sequence alone, by a click on its node of the drawing's tree.
    auto choisirA = [this] {
        f->Option1_Click(2);
        f->Option_DI_Click(0);
        QApplication::processEvents();
        const QModelIndex a = f->TreeView1->Modele()->index(0, 0, f->TreeView1->Racine());
        f->TreeView1->scrollTo(a);
        QTest::mouseClick(f->TreeView1->viewport(), Qt::LeftButton, {}, f->TreeView1->visualRect(a).center());
    };
    auto taper = [this](QLineEdit* e, const char* texte) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(texte));
        QTest::keyClick(e, Qt::Key_Tab);
    };
    const struct {
        const char* route;
        std::function<void()> faire;
    } cas[] = {
        {"move right", [&] { f->CB_Droite->click(); }},
        {"mirror", [&] { f->CB_Miroir[0]->click(); }},
        {"tab on the canvas",
         [&] {
             f->EnfoncerBouton("mnu_Lever", true);
             const PointTrace s = Module1::VersEcran(25.0f, 0.0f, *f->PB1);
             const QPoint p(int(s.X / f->PB1->TwipsParPixel()), int(s.Y / f->PB1->TwipsParPixel()));
             QTest::mouseClick(f->PB1, Qt::LeftButton, {}, p);
             f->EnfoncerBouton("mnu_Lever", false);
         }},
        {"tool radius typed", [&] { f->Option1_Click(1); taper(f->TB_RayonFraise, "2"); }},
        {"tab width typed", [&] { f->Option1_Click(1); taper(f->TB_LargeurEncoche, "7"); }},
        {"delete", [&] { messages.answer(ku::MsgResult::Yes); f->CB_Supprimer->click(); }},
    };
    for (const auto& c : cas) {
        choisirA();
        ASSERT_EQ(TableSequences[0].Selection, -1) << c.route;
        ASSERT_EQ(TableSequences[1].Selection, 0) << c.route;
        const QByteArray avant = etat();
        const int n = Module_Annulation::NumeroMax();
        f->CB_Tout->click();
        EXPECT_EQ(Module_Annulation::NumeroMax(), n) << "a selection is no step";
        choisirA();
        c.faire();
        QApplication::processEvents();
        EXPECT_NE(etat(), avant) << c.route;
        EXPECT_EQ(Module_Annulation::NumeroMax(), n + 1) << c.route;
        f->Bouton("mnu_Undo")->trigger();
        EXPECT_EQ(etat(), avant) << c.route;
        EXPECT_EQ(Module_Annulation::NumeroMax(), n) << c.route;
    }
    EXPECT_TRUE(messages.shown().empty() || messages.shown().size() == 1u);
}

// The entries of the menu bar a user can reach (not the recent files, nor the
// hidden undo entry), by name.
std::map<QString, QAction*> EntreesMenus(F_Representation& f) {
    std::map<QString, QAction*> r;
    std::function<void(const QList<QAction*>&)> parcourir = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->isSeparator() || !a->isVisible() || a->objectName().startsWith(QLatin1String("mnu_MRU_"))) continue;
            if (a->menu()) parcourir(a->menu()->actions());
            else r[a->objectName()] = a;
        }
    };
    parcourir(f.menuBar()->actions());
    return r;
}

TEST_F(FenetreFichier, EveryMenuEntryBeforeAndAfterAnOpen) {
    // Before: what needs a drawing is off, everything else is on (the zoom
    // and the machining window included).
    const std::map<QString, bool> avant = {
        {"mnu_Ouvrir", true},        {"mnu_Texte", true},         {"mnu_Gcode", true},
        {"mnu_Save", false},         {"mnu_SaveAs", false},       {"mnu_Exporter", false},
        {"mnu_BD", true},            {"mnu_Quitter", true},       {"mnu_Optimisation", false},
        {"mnu_Vinyl", false},        {"mnu_Nettoyage", false},    {"mnu_ZoomMoins", true},
        {"mnu_ZoomPlus", true},      {"mnu_Zoom1", true},         {"mnu_Fraisage", true},
        {"mnu_ParamAppli", true},    {"mnu_TOR8M", true},         {"mnu_Defaut", true},
        {"mnu_About", true},         {"mnu_Todo", true},          {"mnu_Help", true},
    };
    auto entrees = EntreesMenus(*f);
    ASSERT_EQ(entrees.size(), avant.size());
    for (const auto& [nom, actif] : avant) {
        ASSERT_TRUE(entrees.count(nom)) << nom.toStdString();
        EXPECT_EQ(entrees[nom]->isEnabled(), actif) << nom.toStdString();
    }
    EXPECT_EQ(f->Menu("mnu_Fraisage")->text(), QStringLiteral("&Usinage"));
    const QStringList boutonsOff = {"mnu_Save",          "mnu_Exporter", "mnu_Optimisation", "mnu_ZoomMoins",
                                    "mnu_ZoomPlus",      "mnu_Zoom1",    "mnu_ZoomSelection", "mnu_Sequence",
                                    "mnu_NumPoint",      "mnu_Nettoyage", "mnu_Lever",       "mnu_Undo"};
    for (const char* b : {"mnu_Ouvrir", "mnu_BD", "mnu_Fraisage", "mnu_TOR8M"})
        EXPECT_TRUE(f->Bouton(b)->isEnabled()) << b;
    for (const QString& b : boutonsOff) EXPECT_FALSE(f->Bouton(b)->isEnabled()) << b.toStdString();
    // The side panel waits for a drawing too.
    EXPECT_FALSE(f->Frame_Sequence->isEnabled());

    // The open, as the user starts it: File > Open and a project chosen.
    const QString projet = Projet();
    Module1::SetDialogueFichierHandler([&](const Module1::DemandeFichier&) { return projet; });
    f->Menu("mnu_Ouvrir")->trigger();
    Module1::SetDialogueFichierHandler({});
    ASSERT_EQ(FichierCourant, projet);
    for (const auto& [nom, a] : EntreesMenus(*f)) EXPECT_TRUE(a->isEnabled()) << nom.toStdString();
    EXPECT_TRUE(f->Frame_Sequence->isEnabled());
    EXPECT_FALSE(f->Menu("mnu_Vinyl")->isChecked());
    for (const QString& b : boutonsOff)
        EXPECT_EQ(f->Bouton(b)->isEnabled(), b != QLatin1String("mnu_Undo")) << b.toStdString();

    // The zoom entries work on what was opened.
    const float ajuste = f->MemoCoeffInit;
    ASSERT_GT(ajuste, 0.f);
    f->Menu("mnu_ZoomPlus")->trigger();
    EXPECT_NEAR(Zoom, ajuste * 1.1, ajuste * 1e-5);
    f->Menu("mnu_ZoomMoins")->trigger();
    EXPECT_NEAR(Zoom, ajuste * 1.1 * 0.9, ajuste * 1e-5);
    // Back to the fit zoom, which the layout fits again to the drawing alone.
    f->Menu("mnu_Zoom1")->trigger();
    EXPECT_NEAR(Zoom, f->MemoCoeffInit, ajuste * 1e-5);
    EXPECT_NE(Zoom, ajuste * 1.1f * 0.9f);
}

TEST_F(FenetreFichier, AnImportKeepsTheDrawingBeforeItsShiftForUndo) {
    const QString plt = OuvrirCarre();
    ASSERT_EQ(FichierCourant, plt);
    ASSERT_EQ(NbPoints, 5);
    EXPECT_EQ(TraceInitial[0].X, 5.f);
    EXPECT_EQ(TraceInitial[2].Y, 15.f);
    // The drawing before the 5 mm shift, then after it.
    EXPECT_EQ(Module_Annulation::Numeros(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(f->Bouton("mnu_Undo")->isEnabled());
    EXPECT_EQ(Modifie, 0);

    f->Bouton("mnu_Undo")->trigger();
    EXPECT_EQ(TraceInitial[0].X, 0.f);
    EXPECT_EQ(TraceInitial[0].Y, 0.f);
    EXPECT_EQ(TraceInitial[2].X, 10.f);
    EXPECT_EQ(TraceInitial[2].Y, 10.f);
    EXPECT_EQ(Module_Annulation::Numeros(), std::vector<int>{1});
    EXPECT_FALSE(f->Bouton("mnu_Undo")->isEnabled());
    EXPECT_EQ(FichierCourant, plt);
}

// Opened and shown on its points page, a drawing has no point chosen yet: the
// commands that move the machine to a point or declare its position there
// are not offered (they once drove the tool to (0, 0)).
TEST_F(FenetreFichier, AnOpenedDrawingOffersNoPointCommand) {
    OuvrirCarre();
    ASSERT_EQ(NbPoints, 5);
    f->Option1_Click(2);
    for (QPushButton* b : {f->CB_Depart, f->CB_Position, f->CB_Goto, f->CB_Supprimer_Point, f->CB_Origine})
        EXPECT_FALSE(b->isVisibleTo(f)) << b->objectName().toStdString();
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

TEST_F(FenetreFichier, ARecentFileWithAmpersandsInItsPathOpensAfterARestart) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("R&D")));
    const QString chemin = home.filePath(QStringLiteral("R&D/a&&b.DVK"));
    ASSERT_TRUE(QFile::copy(Projet(), chemin));
    ASSERT_TRUE(f->OuvrirFichier(chemin));
    f->close();
    QApplication::processEvents();
    ASSERT_FALSE(f);

    Redemarrer();
    QAction* entree = f->findChild<QAction*>(QStringLiteral("mnu_MRU_0"));
    ASSERT_TRUE(entree && entree->isVisible());
    EXPECT_EQ(entree->data().toString(), chemin);
    messages.clear();
    entree->trigger();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(FichierCourant, chemin);
    EXPECT_EQ(NbPoints, 4);
}

// A drawing opened from the command line leaves the same undo history as one
// opened through File > Open: its first Undo has something to undo.
TEST_F(FenetreFichier, ACommandLineOpenWritesTheUndoHistoryOfAnOpen) {
    const QString projet = Projet();
    ASSERT_TRUE(f->OuvrirFichier(projet));
    const std::vector<int> parOuvrir = Module_Annulation::Numeros();
    f->close();
    QApplication::processEvents();
    ASSERT_FALSE(f);

    Module_Annulation::Purger();
    kutest::Dessin({});
    ContexteProjet.clear();
    FichierCourant.clear();
    Demarrer(QLatin1Char('"') + projet + QLatin1Char('"'));
    ASSERT_EQ(FichierCourant, projet);
    EXPECT_EQ(Module_Annulation::Numeros(), parOuvrir);

    TraceInitial[1].X = 60;
    f->Dessin();
    f->Bouton("mnu_Undo")->trigger();
    EXPECT_EQ(TraceInitial[1].X, 50.f) << "the first Undo undoes";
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

// The tool radius typed into its box, as a user does.
void TaperRayon(F_Representation& f, const QString& texte) {
    f.Option1_Click(1);
    f.activateWindow();
    (void)QTest::qWaitForWindowActive(&f);
    f.TB_RayonFraise->setFocus();
    f.TB_RayonFraise->clear();
    QTest::keyClicks(f.TB_RayonFraise, texte);
    QTest::keyClick(f.TB_RayonFraise, Qt::Key_Return);
}

TEST_F(FenetreFichier, AParameterChangedInAProjectReachesItsFileOnlyBySave) {
    // A first session with the project, so that the settings file holds what
    // every quit writes (placements, the recent files).
    const QString projet = Projet();
    ASSERT_TRUE(f->OuvrirFichier(projet));
    f->close();
    QApplication::processEvents();
    ASSERT_FALSE(f);
    Redemarrer();

    ASSERT_TRUE(f->OuvrirFichier(projet));
    const QByteArray avant = kutest::Lire(projet);
    TaperRayon(*f, QStringLiteral("4"));
    ASSERT_EQ(RayonFraise, 4.0);
    ASSERT_NE(Modifie, 0);
    EXPECT_EQ(kutest::Lire(projet), avant) << "changed before any save";
    EXPECT_EQ(Module_INI::INI_LireValeur("RayonFraise", 0), 4.0) << "the project's value in use";

    // "Non" at quit: the project stays as it is on disk, and the quit writes
    // nothing of it into the settings file.
    const QByteArray reglages = kutest::Lire(Dossiers::FichierIni());
    messages.clear();
    messages.answer(ku::MsgResult::No);
    f->close();
    QApplication::processEvents();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_FALSE(f);
    EXPECT_EQ(kutest::Lire(projet), avant);
    EXPECT_EQ(kutest::Lire(Dossiers::FichierIni()).toStdString(), reglages.toStdString());

    // Opened again, the project has its own radius.
    Redemarrer();
    ASSERT_TRUE(f->OuvrirFichier(projet));
    EXPECT_EQ(RayonFraise, 1.5);
}

TEST_F(FenetreFichier, SaveWritesTheChangedParameterIntoTheProject) {
    const QString projet = Projet();
    ASSERT_TRUE(f->OuvrirFichier(projet));
    TaperRayon(*f, QStringLiteral("4"));
    // An undo brings the project's radius back, for the project too.
    f->Bouton("mnu_Undo")->trigger();
    EXPECT_EQ(RayonFraise, 1.5);
    EXPECT_EQ(Module_INI::INI_LireValeur("RayonFraise", 0), 1.5);
    TaperRayon(*f, QStringLiteral("4"));
    f->Menu("mnu_Save")->trigger();
    EXPECT_EQ(Modifie, 0);
    EXPECT_TRUE(kutest::Lire(projet).contains("$$RayonFraise=4\r\n"));
    // Opened again, the project brings its saved radius back.
    RayonFraise = 3;
    ASSERT_TRUE(f->OuvrirFichier(projet));
    EXPECT_EQ(RayonFraise, 4.0);
}

TEST_F(FenetreFichier, ASaveThatDoesNotFitKeepsTheOldProjectAndTheDrawingModified) {
    kutest::DisquePlein disque;
    KU_EXIGER_DISQUE(disque);
    OuvrirCarre();
    f->Menu("mnu_Optimisation")->trigger();
    ASSERT_NE(Modifie, 0);
    const QString legende = f->windowTitle();
    for (bool existe : {false, true}) {
        const QString projet = disque.Chemin(existe ? QStringLiteral("ancien.DVK") : QStringLiteral("neuf.DVK"));
        const QByteArray ancien = QByteArray("$$RayonFraise=3\r\n").repeated(80);
        if (existe) kutest::Poser(projet, ancien);
        disque.Remplir();
        messages.clear();
        Module1::SetDialogueFichierHandler([&](const Module1::DemandeFichier&) { return projet; });
        f->Menu("mnu_Save")->trigger();
        Module1::SetDialogueFichierHandler({});
        kutest::DisquePlein::VerifierRefus(messages.shown(), projet, existe ? ancien : QByteArray(),
                                           Module_INI::Traduction("erreurs", "projet_ecriture"));
        EXPECT_NE(Modifie, 0);
        EXPECT_EQ(f->windowTitle(), legende);
        disque.Liberer();
    }
    // The quit still offers to save the drawing.
    messages.clear();
    messages.answer(ku::MsgResult::Cancel);
    f->close();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::YesNoCancel);
    EXPECT_TRUE(f->isVisible());
}

// A large drawing's steps are written while the window goes on: the failure
// is told at the next step all the same.
TEST_F(FenetreFichier, UndoStepsThatDoNotFitAreToldOnceAndTheWorkGoesOn) {
    kutest::DisquePlein disque(48 * 1024);
    KU_EXIGER_DISQUE(disque);
    // The undo steps go to the temporary folder, here on the small disk.
    qputenv("TMPDIR", QFile::encodeName(disque.Chemin()));
    for (int carres : {1, 4000}) {  // 4000 polygons: steps of 5 MB
        SCOPED_TRACE(carres);
        Module_Annulation::Purger();
        messages.answer(ku::MsgResult::No);  // the drawing before is not saved
        OuvrirCarre(carres);
        TaperRayon(*f, QStringLiteral("1"));
        TaperRayon(*f, QStringLiteral("2"));
        ASSERT_TRUE(f->Bouton("mnu_Undo")->isEnabled());
        // Before the disk fills, the step of radius 2 is on it.
        ASSERT_FALSE(Module_Annulation::Numeros().empty());
        // Room for the settings, not for a large step.
        disque.Remplir(carres > 1 ? 3 << 20 : 0);
        messages.clear();
        TaperRayon(*f, QStringLiteral("4"));
        TaperRayon(*f, QStringLiteral("5"));
        ASSERT_EQ(messages.shown().size(), 1u);
        const QString texte = messages.shown()[0].text;
        EXPECT_TRUE(texte.startsWith(Module_INI::Traduction("F_Representation", "annulation_echec")))
            << texte.toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("Plus de place sur le disque"))) << texte.toStdString();
        EXPECT_EQ(RayonFraise, 5.0);
        EXPECT_FALSE(f->Bouton("mnu_Undo")->isEnabled());
        // With room again the steps are written and undo comes back, to the
        // last step that was written.
        disque.Liberer();
        TaperRayon(*f, QStringLiteral("6"));
        EXPECT_TRUE(f->Bouton("mnu_Undo")->isEnabled());
        EXPECT_EQ(messages.shown().size(), 1u);
        f->Bouton("mnu_Undo")->trigger();
        EXPECT_EQ(RayonFraise, 2.0);
        EXPECT_EQ(messages.shown().size(), 1u);
        // Nothing half written is left beside the steps.
        for (const QString& nom : disque.Contenu())
            EXPECT_TRUE(Module_Annulation::EstInstantane(nom)) << nom.toStdString();
    }
    Module_Annulation::Purger();
    qputenv("TMPDIR", QFile::encodeName(home.path()));
}

// A large drawing's step still being written when the user undoes: the undo
// waits for it; one that could not be written is told, and undo waits for
// the next step, as for a small drawing.
TEST_F(FenetreFichier, AnUndoRightAfterALargeStepThatDidNotFit) {
    kutest::DisquePlein disque(48 * 1024);
    KU_EXIGER_DISQUE(disque);
    qputenv("TMPDIR", QFile::encodeName(disque.Chemin()));
    Module_Annulation::Purger();
    OuvrirCarre(4000);
    TaperRayon(*f, QStringLiteral("2"));
    TaperRayon(*f, QStringLiteral("3"));
    f->Bouton("mnu_Undo")->trigger();
    EXPECT_EQ(RayonFraise, 2.0);
    disque.Remplir(3 << 20);
    messages.clear();
    TaperRayon(*f, QStringLiteral("4"));
    f->Bouton("mnu_Undo")->trigger();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("Plus de place sur le disque")));
    EXPECT_EQ(RayonFraise, 4.0);  // nothing undone: the drawing is in no step
    EXPECT_FALSE(f->Bouton("mnu_Undo")->isEnabled());
    // A step that did not fit, then another drawing opened: the history goes
    // and nothing is told of that step.
    TaperRayon(*f, QStringLiteral("5"));
    messages.clear();
    messages.answer(ku::MsgResult::No);  // the drawing is not saved
    OuvrirCarre();
    for (const auto& m : messages.shown())
        EXPECT_FALSE(m.text.contains(QStringLiteral("Plus de place sur le disque"))) << m.text.toStdString();
    EXPECT_EQ(NbPoints, 5);
    disque.Liberer();
    Module_Annulation::Purger();
    qputenv("TMPDIR", QFile::encodeName(home.path()));
}

// The main window whose program folder is on a small disk.
class FenetreDisquePlein : public FenetreFichier {
protected:
    kutest::DisquePlein disque;
    std::unique_ptr<kutest::DossierProgramme> programme;
    void SetUp() override {
        KU_EXIGER_DISQUE(disque);
        programme = std::make_unique<kutest::DossierProgramme>(disque.Chemin(QStringLiteral("KU-DVK")));
        FenetreFichier::SetUp();
    }
    void TearDown() override {
        FenetreFichier::TearDown();
        programme.reset();
    }
};

TEST_F(FenetreDisquePlein, ASettingThatDoesNotFitIsToldOnceAndKeptForTheSession) {
    const QString ini = Dossiers::FichierIni();
    OuvrirCarre();
    for (bool existe : {true, false}) {
        if (!existe) QFile::remove(ini);
        const QByteArray avant = kutest::Lire(ini);
        disque.Remplir();
        messages.clear();
        TaperRayon(*f, QStringLiteral("4"));
        TaperRayon(*f, QStringLiteral("5"));
        kutest::DisquePlein::VerifierRefus(messages.shown(), ini, avant,
                                           Module_INI::Traduction("erreurs", "reglages_ecriture"));
        // Kept in memory, and written with the next change once there is room.
        EXPECT_EQ(Module_INI::INI_LireValeur("RayonFraise", 0), 5.0);
        disque.Liberer();
        TaperRayon(*f, QStringLiteral("6"));
        EXPECT_TRUE(Cp1252::Decoder(kutest::Lire(ini)).contains(QStringLiteral("RayonFraise=6"))) << existe;
        EXPECT_EQ(messages.shown().size(), 1u);
    }
}

}  // namespace

