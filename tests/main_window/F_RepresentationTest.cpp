// The main window as a frame: its controls and commands, the load, the
// placement, the progress display, the closing question and the unload.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include "core/Decalages.h"
#include "core/Dossiers.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/FabriqueCarte.h"
#include "main_window/CanevasWidget.h"
#include "main_window/F_Representation.h"
#include "machine/PilMan.h"
#include "main_window/Vue.h"
#include "platform/desktop/Ecran.h"
#include "support/Messages.h"

namespace {

// A file that cannot be opened reads as empty, just like an empty file. A test that compares two
// reads therefore also has to check that one of them is not empty.
QByteArray Lire(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh settings file, an empty document and a home folder of its own. The
// drawing and its flags are globals that outlive a test, so SetUp resets those that decide how a
// window loads and closes. Globals it does not list, such as LargeurEncoche or Zoom, keep what the
// previous test left until something sets them again.
class Fenetre : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        QFile::remove(Dossiers::Programme() + "/KU-DVK.inisav");
        Langue = QStringLiteral("fr");
        ContexteProjet.clear();
        FichierCourant.clear();
        NbPoints = 0;
        TraceInitial.clear();
        Modifie = 0;
        DeplacementEnCours = 0;
        DefautsALaSortie = 0;
        // The unload writes its backup copy to Documents under the home folder. Pointing HOME at
        // the temporary directory keeps that copy out of the real one and lets the tests look for
        // it through home.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("TMPDIR", QFile::encodeName(home.path()));
        QDir(home.path()).mkpath("Documents");
    }
    // Closes whatever window the test left. The job flag goes first because a window refuses to
    // close while it is set, and the answer No gets past the question about a changed drawing. The
    // card is released last, once no window is left that could use it.
    void TearDown() override {
        if (f) {
            DeplacementEnCours = 0;
            messages.answer(ku::MsgResult::No);
            f->close();
            // Null when the close has already destroyed the window, and then the delete does
            // nothing. Otherwise it ends the window here rather than in the middle of the next
            // test.
            delete f.data();
        }
        Module_Carte::LibererCarte();
    }
    // A loaded window, as the start-up leaves it (not shown unless asked).
    F_Representation* Charger(bool montrer = false) {
        // Replaces the pointer without deleting the window it held, so a test that loads twice
        // must delete the first one itself.
        f = new F_Representation;
        // Form_Load treats this text as a file to open and reports an unknown type, so it is
        // emptied before the load and not after.
        f->LigneDeCommande.clear();
        f->Form_Load();
        if (montrer) {
            f->show();
            // Lets the show and resize events through, so that the sizes a test reads are those of
            // the laid-out window.
            QApplication::processEvents();
        }
        return f;
    }
    QTemporaryDir home;
    // Turns null by itself when the window is destroyed. That is how the closing tests tell a
    // window that is gone (f is false) from one that refused to close.
    QPointer<F_Representation> f;
    kutest::MessageRecorder messages;
};

TEST_F(Fenetre, MenusAndToolbarCarryTheirNamesKeysAndStates) {
    Charger();
    // Captions from the language file, and the state each entry starts in.
    const struct {
        const char* nom;
        const char* texte;
        // The state right after a load without a drawing, before any command has been switched.
        bool actif;
    } entrees[] = {
        {"mnu_Ouvrir", "&Ouvrir...", true},    {"mnu_Save", "&Enregistrer", false},
        {"mnu_SaveAs", "Enregistrer &sous...", false}, {"mnu_Exporter", "E&xporter...", false},
        {"mnu_Optimisation", "&Optimisation des départs", false},
        {"mnu_Fraisage", "&Usinage", true},    {"mnu_TOR8M", "&Machine...", true},
        {"mnu_Quitter", "&Quitter", true},     {"mnu_Defaut", "Réglages par &défaut...", true},
        {"mnu_Help", "&Manuel", true},
    };
    for (const auto& e : entrees) {
        QAction* a = f->Menu(e.nom);
        ASSERT_TRUE(a) << e.nom;
        EXPECT_EQ(a->text(), QString::fromUtf8(e.texte)) << e.nom;
        EXPECT_EQ(a->isEnabled(), e.actif) << e.nom;
    }
    // Without a drawing there is nothing to save, export or machine.
    for (const char* nom : {"mnu_Save", "mnu_SaveAs", "mnu_Exporter", "mnu_Optimisation", "mnu_Nettoyage"})
        EXPECT_FALSE(f->Menu(nom)->isEnabled()) << nom;
    EXPECT_EQ(f->Menu("mnu_Save")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_FALSE(f->Menu("mnu_Undo")->isVisible());
    EXPECT_FALSE(f->Menu("mnu_MRU_0")->isVisible());
    EXPECT_EQ(f->mnu_Fichier->title(), QStringLiteral("&Fichier"));

    // Toolbar: the buttons by key, left to right, with their tooltips.
    QStringList cles;
    // Separators and other entries without a Key are passed over, so the list below checks the
    // order of the commands and not how they are grouped.
    for (QAction* a : f->TB1->actions())
        if (!a->property("Key").toString().isEmpty()) cles << a->property("Key").toString();
    EXPECT_EQ(cles, (QStringList{"mnu_Ouvrir", "mnu_Save", "mnu_Exporter", "mnu_BD", "CB_BD", "mnu_Optimisation",
                                 "mnu_Fraisage", "mnu_TOR8M", "mnu_ZoomMoins", "mnu_ZoomPlus", "mnu_Zoom1",
                                 "mnu_ZoomSelection", "mnu_Sequence", "mnu_NumPoint", "mnu_Nettoyage", "mnu_Lever",
                                 "mnu_Undo", "Combo_Zoom"}));
    EXPECT_EQ(f->Bouton("mnu_Ouvrir")->toolTip(), Module_INI::Traduction("F_Representation", "tt2001"));
    // The check above would also hold if both sides gave back the bare key. This one proves that a
    // real text was found.
    EXPECT_NE(f->Bouton("mnu_Ouvrir")->toolTip(), QStringLiteral("tt2001"));
    EXPECT_EQ(f->CB_BD->property(Module1::PROP_TOOLTIP).toString(), QStringLiteral("tt50"));
    EXPECT_EQ(f->CB_BD->toolTip(), Module_INI::Traduction("F_Representation", "tt50"));
    for (const char* deuxEtats : {"mnu_ZoomSelection", "mnu_Sequence", "mnu_NumPoint", "mnu_Lever"})
        EXPECT_TRUE(f->Bouton(deuxEtats)->isCheckable()) << deuxEtats;
    EXPECT_FALSE(f->Bouton("mnu_Save")->isCheckable());
    // Not every menu command has a button: Bouton gives nullptr for such a name, so callers must
    // test the result before they use it.
    EXPECT_EQ(f->Bouton("mnu_SaveAs"), nullptr);

    // Switching a command acts on its menu entry and its button together.
    f->ActiverCommande("mnu_Save", true);
    EXPECT_TRUE(f->Menu("mnu_Save")->isEnabled());
    EXPECT_TRUE(f->Bouton("mnu_Save")->isEnabled());
}

TEST_F(Fenetre, CanvasModesExcludeEachOther) {
    Charger();
    // The tab mode needs a width other than 0. With 0 the click would bring up the message tested
    // further down.
    LargeurEncoche = 5;
    // A real click changes the state of a two-state button before its handler runs. The test keeps
    // that order: first the button goes down, then TB1_ButtonClick reads it and releases the other
    // mode.
    f->EnfoncerBouton("mnu_Lever", true);
    f->TB1_ButtonClick("mnu_Lever");
    EXPECT_FALSE(f->PB1->toolTip().isEmpty());
    f->EnfoncerBouton("mnu_ZoomSelection", true);
    f->TB1_ButtonClick("mnu_ZoomSelection");
    EXPECT_FALSE(f->BoutonEnfonce("mnu_Lever"));
    EXPECT_TRUE(f->BoutonEnfonce("mnu_ZoomSelection"));
    EXPECT_FALSE(f->PB1->toolTip().isEmpty()) << "the tab pointer stays until the tab button is clicked";
    // A tab width of 0 says so, shows the parameters and keeps the mode.
    LargeurEncoche = 0;
    f->EnfoncerBouton("mnu_Lever", true);
    f->TB1_ButtonClick("mnu_Lever");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_Representation", "lib312"));
    // The message does not cancel the click: the tab button stays down and the zoom button is
    // released, just as with a valid width.
    EXPECT_TRUE(f->BoutonEnfonce("mnu_Lever"));
    EXPECT_FALSE(f->BoutonEnfonce("mnu_ZoomSelection"));
    EXPECT_FALSE(f->FRAME1_OUTIL->isHidden());
    // SetUp does not reset this global, so the 0 is not left behind for the tests that follow.
    LargeurEncoche = 5;
}

TEST_F(Fenetre, FirstLoadWritesThePresetsAndFillsTheLists) {
    Charger();
    // The heading at index 0 and five presets, from index 1 (Dépron 3 mm) to index 5 (Alu 2 mm).
    EXPECT_EQ(f->CB_BD->count(), 6);
    EXPECT_EQ(f->CB_BD->itemText(0), Module_INI::Traduction("F_Representation", "50"));
    EXPECT_EQ(f->CB_BD->itemText(1), QStringLiteral("Dépron 3 mm"));
    EXPECT_EQ(f->CB_BD->itemText(5), QStringLiteral("Alu 2 mm"));
    EXPECT_EQ(f->CB_BD->currentIndex(), 0);
    ASSERT_EQ(f->Combo_Zoom->count(), 3);
    EXPECT_EQ(f->Combo_Zoom->itemText(0), QStringLiteral("+"));
    EXPECT_EQ(f->Combo_Zoom->itemText(2), QStringLiteral("-"));
    // The list rests on its middle entry, between "+" and "-", so picking either one is a change
    // of index.
    EXPECT_EQ(f->Combo_Zoom->currentIndex(), 1);
    EXPECT_EQ(f->TB_DecalageX->text(), QStringLiteral("5"));
    EXPECT_EQ(SequenceCourante, CODE_NONE);
    EXPECT_EQ(MargeVue, 180.0f);
    EXPECT_EQ(FeuilleActive, f.data());
    EXPECT_EQ(TableCourante, QStringLiteral("KV3308"));  // no settings file: the built-in name
    EXPECT_EQ(f->TB_PCPoche->text(), QString::number(PCPoche));
    EXPECT_FALSE(f->TB_RayonFraise->text().isEmpty());
    // Panels 8 to 10 belong to the progress display and stay hidden until SB_Avancement starts
    // one.
    for (int n = 8; n <= 10; ++n) EXPECT_TRUE(f->SB1->findChild<QLabel*>(QStringLiteral("SB1_Panneau%1").arg(n))->isHidden());
}

TEST_F(Fenetre, PlacementIsReadInTwipsAndBroughtOntoTheScreen) {
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    const double tx = Ecran::TwipsParPixelX(), ty = Ecran::TwipsParPixelY();
    // Far off to the right and below: moved back so that it fits.
    Module_INI::INI_Ecrire("F_Representation_Left", QString::number(int(ecran.right() * tx * 3)));
    // The stored number is in twips. With 15 twips to the pixel and a bottom edge at 699, three
    // times that gives 31455, far below any place where the window would fit.
    Module_INI::INI_Ecrire("F_Representation_Top", QString::number(int(ecran.bottom() * ty * 3)));
    Module_INI::INI_Ecrire("F_Representation_Width", QString::number(int(500 * tx)));
    Module_INI::INI_Ecrire("F_Representation_Height", QString::number(int(400 * ty)));
    Charger();
    const QRect g = f->frameGeometry();
    // The test screen may be narrower than the 500 pixels asked for, and then the window takes the
    // width of the screen.
    EXPECT_EQ(f->width(), std::min(500, ecran.width()));
    // QRect::right() is left + width - 1, hence the + 1 to get the real edge. The same goes for
    // bottom() below.
    EXPECT_LE(g.left() + f->width(), ecran.right() + 1);
    EXPECT_LE(g.top() + f->height(), ecran.bottom() + 1);
    EXPECT_GE(g.left(), ecran.left());
}

// Needs no window: Ecran::Borner works on plain rectangles. The size is limited to the screen and
// the minimum, and the position must then suit that size. For 300 x 200 wanted at (900, 650) on
// 1000 x 700, the left edge becomes 1000 - 300 = 700 and the top 700 - 200 = 500.
TEST(Placement, ClampedToTheScreenArea) {
    const QRect ecran(0, 0, 1000, 700);
    const struct {
        QRect voulu;
        QRect attendu;
    } cas[] = {
        {{10, 20, 300, 200}, {10, 20, 300, 200}},
        {{900, 650, 300, 200}, {700, 500, 300, 200}},    // Left beyond width - window width
        {{-50, -30, 300, 200}, {0, 0, 300, 200}},
        {{0, 0, 5000, 4000}, {0, 0, 1000, 700}},         // never larger than the screen
        {{100, 100, 10, 5}, {100, 100, 200, 150}},       // never smaller than its minimum
    };
    // The wanted x names the failing case, which works because it differs in every row: 10, 900,
    // -50, 0 and 100. Keep it so when adding one.
    for (const auto& c : cas) EXPECT_EQ(Ecran::Borner(c.voulu, ecran, QSize(200, 150)), c.attendu) << c.voulu.x();
    // A screen area elsewhere on the desktop.
    EXPECT_EQ(Ecran::Borner({0, 0, 300, 200}, {1920, 0, 1280, 1024}), QRect(1920, 0, 300, 200));
}

TEST_F(Fenetre, SavedMaximisedStateIsRestoredAndKeepsThePlacementKeys) {
    Module_INI::INI_Ecrire("F_Representation_Max", "-1");
    // A width that the maximised window does not have, so any write of the current size would show
    // up at the end.
    Module_INI::INI_Ecrire("F_Representation_Width", "9000");
    Charger(true);
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    // Called directly while maximised: neither this nor the close may replace the stored width, or
    // the window would have no normal size to go back to.
    f->Form_Resize();
    f->close();
    QApplication::processEvents();
    EXPECT_EQ(Module_INI::INI_Lire("F_Representation_Width", ""), QStringLiteral("9000"));
    EXPECT_EQ(Module_INI::INI_Lire("F_Representation_Max", ""), QStringLiteral("-1"));
}

TEST_F(Fenetre, ResizeWritesThePlacementButNeverIntoAnOpenProject) {
    QTemporaryDir d;
    const QString projet = d.filePath("p.DVK");
    {
        QFile p(projet);
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        // A project carries settings of its own in the same key=value form, so a setting written
        // to the wrong place would end up in this file.
        p.write("$$RayonFraise=3\r\n");
    }
    Charger(true);
    FichierCourant = projet;
    // Set only after the load, so that the window starts from the ordinary settings and the resize
    // alone happens with a project open.
    ContexteProjet = projet;
    f->resize(QSize(640, 480));
    QApplication::processEvents();
    EXPECT_EQ(Module_INI::INI_Lire("F_Representation_Width", ""),
              QString::number(qRound(Ecran::PixelsVersTwipsX(f->width(), f))));
    // Compared byte for byte: even one added placement line would change the user's project.
    EXPECT_EQ(Lire(projet), QByteArray("$$RayonFraise=3\r\n"));
    // The temporary project folder is gone before TearDown closes the window, so the close must no
    // longer find a project there.
    ContexteProjet.clear();
    FichierCourant.clear();
}

TEST_F(Fenetre, ResizeLaysOutPanelAndCanvas) {
    Charger(true);
    f->resize(900, 600);
    QApplication::processEvents();
    EXPECT_EQ(f->Frame_Sequence->x(), 0);
    // Never narrower than designed; wider when the trees' labels need it.
    EXPECT_GE(f->Frame_Sequence->width(), Ecran::TwipsVersPixelsX(3135, f));
    // This and the next check leave no gap: the canvas starts where the panel ends and reaches the
    // right edge of the central widget.
    EXPECT_EQ(f->PB1->x(), f->Frame_Sequence->width());
    EXPECT_EQ(f->PB1->x() + f->PB1->width(), f->centralWidget()->width());
    EXPECT_EQ(f->PB1->height(), f->centralWidget()->height());
    // The view is centred: its offset is half the canvas, in the canvas's own units and not in
    // pixels, so it has to follow each resize.
    EXPECT_FLOAT_EQ(DecalageVueX, f->PB1->LargeurExterne() / 2);
    EXPECT_FLOAT_EQ(DecalageVueY, f->PB1->HauteurExterne() / 2);
}

TEST_F(Fenetre, FitZoomKeepsTheUsersFactor) {
    Charger(true);
    FichierCourant = "plan.dxf";
    TraceInitial = {{0, 0, CODE_PD, " A"}, {100, 50, CODE_PD, " A"}};
    NbPoints = 2;
    // The points are put in directly, so their limits have to be given by hand. The fit is worked
    // out from these limits.
    Xmin = 0, Xmax = 100, Ymin = 0, Ymax = 50;
    f->Form_Resize();
    const float ajuste = f->MemoCoeffInit;
    EXPECT_GT(ajuste, 0);
    // Zoom is absolute, and the user's share of it is its ratio to MemoCoeffInit. Here that is 1.1
    // x 1.1 = 1.21, and a resize must carry this ratio over to the new fit.
    Zoom = ajuste * 1.21f;  // zoomed in by 1.1 twice
    f->resize(f->width() + 100, f->height() + 50);
    QApplication::processEvents();
    // Without a different fit the next check would hold even if Form_Resize had done nothing.
    EXPECT_NE(f->MemoCoeffInit, ajuste);
    EXPECT_NEAR(Zoom / f->MemoCoeffInit, 1.21, 1e-5);
    // Flat along one axis: the other one decides, nothing fails.
    Ymax = 0;
    f->Form_Resize();
    // 360 is the view margin of 180 on both sides, 100 the width of the drawing, and 1.2 the room
    // left around it. A canvas 9360 wide gives 9000 / 100 / 1.2 = 75. The height of 0 takes no
    // part, as it would mean a division by zero.
    EXPECT_NEAR(f->MemoCoeffInit, (f->PB1->LargeurExterne() - 360) / 100.0 / 1.2, 1e-3);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Fenetre, DrawingWithoutExtentIsReportedOnce) {
    Charger(true);
    FichierCourant = "point.dat";
    TraceInitial = {{5, 5, CODE_PD, " A"}, {5, 5, CODE_PD, " A"}};
    NbPoints = 2;
    // No extent on either axis, so neither can give a fit. A drawing that is flat on one axis only
    // still has one, as the previous test shows.
    Xmin = Xmax = 5;
    Ymin = Ymax = 5;
    Zoom = 3;
    f->Form_Resize();
    f->resize(f->width() + 20, f->height());
    QApplication::processEvents();
    f->Form_Resize();
    // Three layouts, two direct and one through the resize, give one message. Without that memory,
    // dragging the window's edge would bring up a box at each step.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_Representation", "lib005"));
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
    // The zoom keeps its last value instead of taking one from an extent of 0.
    EXPECT_EQ(Zoom, 3.0f);
    // Another such drawing is reported again.
    FichierCourant = "autre.dat";
    // Only the file name has changed, so the report is remembered per drawing and not once for the
    // whole session.
    f->Form_Resize();
    EXPECT_EQ(messages.shown().size(), 2u);
}

TEST_F(Fenetre, StepProgressInTheStatusBar) {
    Charger(true);
    auto panneau = [&](int n) { return f->SB1->findChild<QLabel*>(QStringLiteral("SB1_Panneau%1").arg(n)); };
    f->SB_Avancement(3);
    for (int n = 8; n <= 10; ++n) EXPECT_FALSE(panneau(n)->isHidden()) << n;
    EXPECT_EQ(f->PB_Avancement->parentWidget(), panneau(8));
    EXPECT_FALSE(f->PB_Avancement->isHidden());
    // The text starts at 1 while the bar starts at 0. SB_AvancementPlus(1) then leaves the text as
    // it is and moves the bar.
    EXPECT_EQ(panneau(9)->text(), QStringLiteral("1/3"));
    EXPECT_EQ(f->PB_Avancement->value(), 0);
    EXPECT_EQ(f->PB_Avancement->maximum(), 3);
    EXPECT_TRUE(f->Timer_Decalage->isActive());
    for (int i = 1; i <= 3; ++i) {
        f->SB_AvancementPlus(i);
        EXPECT_EQ(panneau(9)->text(), QStringLiteral("%1/3").arg(i));
        EXPECT_EQ(f->PB_Avancement->value(), i);
    }
    f->SB_AvancementPlus(5);  // beyond the end: full bar, the text says so
    EXPECT_EQ(f->PB_Avancement->value(), 3);
    EXPECT_EQ(panneau(9)->text(), QStringLiteral("5/3"));
    // A new start restarts the bar with the new count.
    f->SB_Avancement(10);
    // Starting again without SB_AvancementFin in between is allowed: nothing of the old count of 3
    // or the full bar remains.
    EXPECT_EQ(f->PB_Avancement->value(), 0);
    EXPECT_EQ(panneau(9)->text(), QStringLiteral("1/10"));
    f->SB_AvancementFin();
    for (int n = 8; n <= 10; ++n) EXPECT_TRUE(panneau(n)->isHidden()) << n;
    EXPECT_TRUE(f->PB_Avancement->isHidden());
    EXPECT_FALSE(f->Timer_Decalage->isActive());
}

TEST_F(Fenetre, FigureWalksEveryHundredMilliseconds) {
    Charger(true);
    QLabel* image = f->SB1->findChild<QLabel*>(QStringLiteral("SB1_Panneau10"));
    f->SB_Avancement(2);
    // Copies of a pixmap share their cache key, so comparing keys tells which picture is shown
    // without comparing pixels.
    EXPECT_EQ(image->pixmap().cacheKey(), f->picStanding.cacheKey());
    // A computation that never lets the timer run still moves the figure on.
    QElapsedTimer t;
    t.start();
    // A busy wait on purpose: no event is handled, so the timer cannot fire. As 120 ms is more
    // than the 100 ms of one step, SB_AvancementPlus has to move the figure on itself.
    while (t.elapsed() < 120) {
    }
    f->SB_AvancementPlus(1);
    EXPECT_EQ(image->pixmap().cacheKey(), f->picWalking[1].cacheKey());
    // And the timer does it while the event loop runs.
    QEventLoop boucle;
    QTimer::singleShot(250, &boucle, &QEventLoop::quit);
    boucle.exec();
    const qint64 cle = image->pixmap().cacheKey();
    // In 250 ms the timer fires about twice, but not to the millisecond. Any picture other than
    // number 1, where the figure stood, proves that it moved.
    EXPECT_TRUE(cle == f->picWalking[2].cacheKey() || cle == f->picWalking[3].cacheKey() ||
                cle == f->picWalking[0].cacheKey());
    f->SB_AvancementFin();
}

TEST_F(Fenetre, SavingBoxBarCyclesOnItsTimer) {
    Charger();
    // One step before the end, so the wrap comes within the short wait.
    CompteurAvancement = 99;
    f->ProgressBar_Avancement->setMaximum(100);
    QEventLoop boucle;
    QTimer::singleShot(450, &boucle, &QEventLoop::quit);
    boucle.exec();
    EXPECT_GE(CompteurAvancement, 0);
    // From 99 the counter goes 100, 0, 1, 2. A result below 3 means that it passed the end and
    // started again from 0.
    EXPECT_LT(CompteurAvancement, 3) << "100 is followed by 0";
    EXPECT_EQ(f->ProgressBar_Avancement->value(), CompteurAvancement);
}

TEST_F(Fenetre, ClosingWithoutProjectAsksNothingAndSavesTheGroups) {
    Charger(true);
    // Changed in memory only. The value read back at the end can come only from the write made
    // while closing.
    RayonFraise = 1.25;
    f->close();
    QApplication::processEvents();
    // Closing destroys the window, so nothing may use f after this point.
    EXPECT_FALSE(f);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(Module_INI::INI_LireValeur("RayonFraise", 0), 1.25);
    EXPECT_FALSE(CarteTOR8M);
}

TEST_F(Fenetre, ChangedDrawingAsksBeforeClosingAndCancelKeepsTheWindow) {
    Module_Carte::CreerCarte("sim");
    Charger(true);
    FichierCourant = "plan.dxf";
    TraceInitial = {{0, 0, CODE_PD, " A"}, {10, 10, CODE_PD, " A"}};
    NbPoints = 2;
    // With a drawing loaded, this is what makes the close ask its question.
    Modifie = -1;
    // The manual control window that the load opened stays through a Cancel.
    auto pilman = [] {
        // The test has no pointer to that window, so it is looked up by object name among the
        // top-level ones. One that exists but is hidden counts as closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("F_PilMan") && w->isVisible()) return true;
        return false;
    };
    ASSERT_TRUE(pilman());
    messages.answer(ku::MsgResult::Cancel);
    f->close();
    QApplication::processEvents();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(pilman()) << "closed by a quit that did not happen";
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_Representation", "lib004"));
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::YesNoCancel);
    EXPECT_TRUE(CarteTOR8M) << "the card stays while the window does";
    // Yes with no way to save it (yet): the drawing is not thrown away.
    messages.answer(ku::MsgResult::Yes);
    f->close();
    QApplication::processEvents();
    // The drawing is still marked as modified after Yes, and that must stop the close as firmly as
    // Cancel does.
    ASSERT_TRUE(f);
    // No closes without saving, and the other windows with it.
    messages.answer(ku::MsgResult::No);
    f->close();
    QApplication::processEvents();
    EXPECT_FALSE(f);
    EXPECT_FALSE(pilman());
    EXPECT_FALSE(CarteTOR8M);
}

TEST_F(Fenetre, ChangedProjectAsksAndYesSavesThroughTheSaveCommand) {
    QTemporaryDir d;
    Charger(true);
    FichierCourant = d.filePath("p.DVK");
    ContexteProjet = FichierCourant;
    NbPoints = 2;
    Modifie = -1;
    int sauvegardes = 0;
    // Triggering a disabled action does nothing, and this one starts disabled, so Yes could not
    // reach the save without this line.
    f->ActiverCommande("mnu_Save", true);
    // Counts the saves and clears the flag, which tells the close that the save went through. If
    // Modifie stayed set, the window would stay open, as in the previous test.
    QObject::connect(f->Menu("mnu_Save"), &QAction::triggered, [&] {
        ++sauvegardes;
        Modifie = 0;
    });
    messages.answer(ku::MsgResult::Yes);
    f->close();
    QApplication::processEvents();
    EXPECT_EQ(sauvegardes, 1);
    EXPECT_FALSE(f);
    ContexteProjet.clear();
    FichierCourant.clear();
}

TEST_F(Fenetre, ClosingIsRefusedWhileAJobRuns) {
    Module_Carte::CreerCarte("sim");
    Charger(true);
    // A nonzero value means that a job is running. The close is then refused with a single
    // message, before the card is touched.
    DeplacementEnCours = -1;
    f->close();
    QApplication::processEvents();
    ASSERT_TRUE(f);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_Representation", "travail_en_cours"));
    EXPECT_TRUE(CarteTOR8M) << "never released under a running job";
    DeplacementEnCours = 0;
}

TEST_F(Fenetre, UnloadWritesPlacementPresetAndTheBackupCopy) {
    Charger(true);
    // Differs from the 0 that a first load selects, so the 2 read back must have been stored by
    // the unload.
    f->CB_BD->setCurrentIndex(2);
    f->close();
    QApplication::processEvents();
    EXPECT_EQ(Module_INI::INI_Lire("F_Representation_BD", ""), QStringLiteral("2"));
    EXPECT_EQ(Module_INI::INI_Lire("F_Representation_Max", ""), QStringLiteral("0"));
    EXPECT_FALSE(Module_INI::INI_Lire("F_Representation_Left", "").isEmpty());
    const QByteArray sauvegarde = Lire(home.filePath("Documents/KU-DVK.inisav"));
    // Needed before the comparison: if both files were missing, Lire would return two empty arrays
    // and they would be equal.
    EXPECT_FALSE(sauvegarde.isEmpty());
    // Equal contents mean that the copy is made after the last setting is written. A setting
    // written later would be missing from it.
    EXPECT_EQ(sauvegarde, Lire(Dossiers::FichierIni()));
}

TEST_F(Fenetre, RestoreDefaultsAsksThenRenamesTheSettingsFile) {
    Charger(true);
    f->Menu("mnu_Defaut")->trigger();  // Yes (the recorder's first button) to the question
    QApplication::processEvents();
    EXPECT_FALSE(f);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_Representation", "lib205"));
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
    // The settings file has to be gone after the close, so the unload must not write a new one
    // under the old name.
    EXPECT_FALSE(QFile::exists(Dossiers::FichierIni()));
    // The old settings are kept under the new name, down to the selected preset, so the user can
    // still get them back.
    EXPECT_TRUE(Lire(Dossiers::Programme() + "/KU-DVK.inisav").contains("F_Representation_BD=0"));
    EXPECT_FALSE(QFile::exists(home.filePath("Documents/KU-DVK.inisav"))) << "no backup copy after a reset";
}

TEST_F(Fenetre, RestoreDefaultsAnsweredNoLeavesTheSettings) {
    Charger(true);
    messages.answer(ku::MsgResult::No);
    f->Menu("mnu_Defaut")->trigger();
    QApplication::processEvents();
    // After No nothing is renamed. As the window is not unloaded either, no backup copy appears in
    // Documents.
    EXPECT_TRUE(QFile::exists(Dossiers::FichierIni()));
    EXPECT_FALSE(QFile::exists(Dossiers::Programme() + "/KU-DVK.inisav"));
    EXPECT_FALSE(QFile::exists(home.filePath("Documents/KU-DVK.inisav")));
}

// The messages of the load (an unknown type on the command line) and of Help
// (the manual missing), in the interface's language.
TEST_F(Fenetre, LoadAndHelpMessagesInTheUsersLanguage) {
    const struct {
        const char* langue;
        const char* extension;
        const char* manuel;
    } cas[] = {{"fr", "Extension fichier inconnue", "Fichier non trouvé !"},
               {"en", "Unknown file extension", "File not found !"}};
    for (const auto& c : cas) {
        Langue = QLatin1String(c.langue);
        messages.clear();
        // Each language needs a new window, because the texts are set during the load. In the
        // first round the pointer is null and the delete does nothing.
        delete f.data();
        f = new F_Representation;
        f->LigneDeCommande = "\"/tmp/plan.prn\"";
        // Read before the load, so it is the text given at design time. The load stops at the
        // unknown type before it fills the boxes.
        const QString avant = f->TB_RayonFraise->text();
        f->Form_Load();
        ASSERT_EQ(messages.shown().size(), 1u) << c.langue;
        EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8(c.extension));
        EXPECT_EQ(f->TB_RayonFraise->text(), avant) << "the parameter boxes keep their design texts";

        messages.clear();
        // Makes sure the manual is missing, so that Help has to report it and does not open a
        // viewer.
        QFile::remove(Dossiers::Programme() + "/KU-DVK V4.pdf");
        f->Menu("mnu_Help")->trigger();
        ASSERT_EQ(messages.shown().size(), 1u) << c.langue;
        EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8(c.manuel));
        EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
    }
    Langue = QStringLiteral("fr");
}

// On a 1024 x 768 screen the main window is left 1024 pixels less the manual
// control window beside it: the whole toolbar, the zoom list included, still
// shows, in French and in English.
TEST_F(Fenetre, TheWholeToolbarShowsBesideTheManualControlWindowAt1024) {
    for (const char* langue : {"fr", "en"}) {
        Langue = QLatin1String(langue);
        delete f.data();
        Charger(true);
        // What remains of 1024 pixels after the gap between the two windows and the 262 pixels of
        // the control window.
        f->resize(1024 - Module_PilMan::ECART_FENETRES - 262, 700);
        QApplication::processEvents();
        QToolBar* barre = f->findChild<QToolBar*>(QStringLiteral("TB1"));
        ASSERT_TRUE(barre);
        // A QToolBar that is too narrow hides the widgets that do not fit and moves them to its
        // extension menu, so visibility shows whether there was room. The zoom list comes last and
        // would be among the first to go.
        EXPECT_TRUE(f->Combo_Zoom->isVisible()) << langue;
        for (QAction* a : barre->actions())
            if (QWidget* w = barre->widgetForAction(a); w && !a->isSeparator()) {
                EXPECT_TRUE(w->isVisible()) << langue << ": " << a->objectName().toStdString();
            }
    }
    Langue = QStringLiteral("fr");
}

}  // namespace
