// The manual control window on the card simulator's virtual clock, its timers
// stepped by hand: the load and its settings, the display, the poll (read-outs
// that follow the card, the card's buttons, the spindle output), jogs from the
// keyboard, the mouse and the card, the typed values, the origin and the
// return to it, the switches, the job runner's view and the main window's load.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "core/DrawingFixture.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Projet.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "machine/F_PilMan.h"
#include "machine/FabriqueCarte.h"
#include "machine/ModuleDecoupe.h"
#include "main_window/CanevasWidget.h"
#include "main_window/F_Representation.h"
#include "main_window/Vue.h"
#include "platform/desktop/Ecran.h"
#include "support/BancCarte.h"
#include "support/Messages.h"

using namespace Module_PilMan;

namespace {

const char* const kSuffixes[] = {"_Left",    "_Top",     "_Vitesse",  "_Pas",      "_DistX",    "_DistY",
                                 "_DistZ",   "_ValeurX", "_ValeurY",  "_ValeurZ",  "_posX",     "_posY",
                                 "_posZ",    "_posReelX", "_posReelY", "_posReelZ"};

void OublierReglages() {
    for (const char* s : kSuffixes) Module_INI::INI_Supprimer(QStringLiteral("F_PilMan") + QLatin1String(s));
}

QString Erreur(const char* cle) { return Module_INI::Traduction("erreurs", cle); }
QString Texte(const char* cle) { return Module_INI::Traduction("F_PilMan", cle); }
QString S(float v) { return Nombres::TexteSimple(v, QLocale()); }
QString Mm(double v) { return TextePosition(v); }

struct Fenetre : ::testing::Test {
    std::unique_ptr<kutest::BancCarte> banc;
    F_PilMan* f = nullptr;
    kutest::MessageRecorder messages;
    // Runs at every yield of a wait on the card (a release, a fault).
    std::function<void()> pendant;
    int attentes = 0;

    void SetUp() override {
        Minuterie::DefinirManuel(true);
        OublierReglages();
        banc = std::make_unique<kutest::BancCarte>();
        TableCourante = QStringLiteral("ESSAI");
        for (const char* k : {"CB_SAV_12", "CB_SAV_13", "TB_SAV_30"})
            Module_INI::INI_EcrireSection("table_ESSAI", k, "0");
        Module_INI::INI_EcrireSection("table_ESSAI", "TB_SAV_30", "30");
        ClsCdeTOR8M::DefinirCeder([this] {
            ++attentes;
            banc->sim->Avancer(0.01);
            if (pendant) pendant();
        });
        Module_Decoupe::DefinirHorloge([this] { return banc->sim->Temps(); });
        HautDeg = 10;
        PWMAuto = 0;
        DeplacementEnCours = 0;
        ToucheCarte = 0;
        ArretAvecReprise = 0;
    }
    void TearDown() override {
        pendant = nullptr;
        delete f;
        Module_Decoupe::DefinirHorloge({});
        banc.reset();
        Minuterie::DefinirManuel(false);
        DeplacementEnCours = 0;
        DemandeArret = 0;
    }
    // The main window loaded as the start-up loads it, in a home of its
    // own: its load opens this window.
    std::unique_ptr<QTemporaryDir> maison;
    QPointer<F_Representation> Principale() {
        maison = std::make_unique<QTemporaryDir>();
        qputenv("HOME", QFile::encodeName(maison->path()));
        QPointer<F_Representation> p = new F_Representation;
        p->LigneDeCommande.clear();
        p->Form_Load();
        return p;
    }
    // The main window closed as the user closes it, with this window, when
    // no job runs.
    void FermerPrincipale(QPointer<F_Representation>& principale) {
        principale->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete principale.data();
        banc->carte = nullptr;
    }
    F_PilMan& Charger() {
        f = new F_PilMan;
        f->Form_Load();
        f->show();
        return *f;
    }
    // Program and card agree on where the machine is (steps from the start).
    void PositionExacte(const char* quand) {
        const auto vraie = banc->sim->PositionVraie();
        EXPECT_EQ(banc->carte->posReelX, vraie[0]) << quand;
        EXPECT_EQ(banc->carte->posReelY, vraie[1]) << quand;
        EXPECT_EQ(banc->carte->posReelZ, vraie[2]) << quand;
    }
    // Polls until the card is at rest.
    void Attendre() {
        for (int i = 0; i < 200; ++i) {
            banc->sim->Avancer(0.05);
            f->TimerPosition_Timer();
            if (!banc->carte->Step_Processed && !banc->sim->EnExecution()) break;
        }
        f->TimerPosition_Timer();
    }
    void Placer(double x, double y, double z) {
        ClsCdeTOR8M& c = *banc->carte;
        c.posx = c.posReelX = int32_t(Nombres::Round(x / 0.01));
        c.posy = c.posReelY = int32_t(Nombres::Round(y / 0.01));
        c.posz = c.posReelZ = int32_t(Nombres::Round(z / 0.01));
        c.posReelmmX = x;
        c.posReelmmY = y;
        c.posReelmmZ = z;
    }
    static void Choisir(QListWidget* l, bool x, bool y, bool z) {
        l->item(0)->setSelected(x);
        l->item(1)->setSelected(y);
        l->item(2)->setSelected(z);
    }
};

}  // namespace

TEST_F(Fenetre, FirstLoadShowsDefaultsAndTheContinuousSquareRollsDown) {
    Charger();
    EXPECT_EQ(f->windowTitle(), Texte("1"));
    EXPECT_EQ(f->VitesseManuelle, 4.0f);
    EXPECT_EQ(f->ModePas, 1);
    EXPECT_EQ(f->TB_Vitesse_Manuel->text(), S(4) + " mm/s");
    EXPECT_EQ(f->TexteStatut(), "...");
    for (QLabel* l : {f->Lbl_PosX, f->Lbl_PosY, f->Lbl_PosZ}) EXPECT_EQ(l->text(), "---");
    EXPECT_EQ(f->Lbl_Motor->text(), Erreur("308"));
    EXPECT_EQ(f->Lbl_Broche->text(), Erreur("311"));
    EXPECT_EQ(f->Lbl_Stop->text(), Texte("201"));
    EXPECT_EQ(f->Lbl_RAZ->text(), Texte("205"));
    for (QListWidget* l : {f->List_Origine, f->List_R_Origine}) EXPECT_EQ(l->selectedItems().size(), 3);
    EXPECT_TRUE(f->TimerPosition->Enabled());
    EXPECT_EQ(f->TimerPosition->Interval(), 50);
    EXPECT_FALSE(f->FrameValeur->isVisible());
    EXPECT_FALSE(f->FrameAide->isVisible());
    EXPECT_EQ(banc->carte->posReelX, 0);

    // F5's highlighted face rolls down in 20 ticks of 40 twips; the others
    // stay behind their plain twins at full height.
    EXPECT_EQ(f->HauteurCarreAffichee(1), 0.0f);
    EXPECT_TRUE(f->TimerCarre->Enabled());
    for (int i = 0; i < 19; ++i) f->TimerCarre_Timer();
    EXPECT_EQ(f->HauteurCarreAffichee(1), 760.0f);
    f->TimerCarre_Timer();
    f->TimerCarre_Timer();
    EXPECT_EQ(f->HauteurCarreAffichee(1), 795.0f);
    for (int i : {2, 3, 4, 9, 11, 12, 13, 14, 19}) EXPECT_EQ(f->HauteurCarreAffichee(i), 795.0f) << i;

    // The tool-zero label follows the limit-switch option of the table.
    f->TimerPosition_Timer();
    EXPECT_FALSE(f->Lbl_Palpeur->isVisible());
    Module_INI::INI_EcrireSection("table_ESSAI", "CB_SAV_12", "1");
    f->TimerPosition_Timer();
    EXPECT_TRUE(f->Lbl_Palpeur->isVisible());
    // The first poll that reaches the card shows the position.
    EXPECT_EQ(f->Lbl_PosX->text(), Mm(0));
}

TEST_F(Fenetre, SavedModeGivesItsSquareAndStatusText) {
    const struct {
        const char* pas;
        int carre;
        const char* statut;
    } cas[] = {{"2", 2, " = 10 mm"}, {"3", 3, " = 1 mm"}, {"4", 4, " = 0.1 mm"}, {"7", 0, ""}, {"0", 9, nullptr}};
    for (const auto& c : cas) {
        Module_INI::INI_Ecrire("F_PilMan_Pas", c.pas);
        Module_INI::INI_Ecrire("F_PilMan_DistX", "5");
        Charger();
        for (int i : {1, 2, 3, 4, 9})
            EXPECT_EQ(f->HauteurCarreAffichee(i), i == c.carre ? 0.0f : 795.0f) << c.pas << " square " << i;
        if (c.statut) EXPECT_EQ(f->TexteStatut(), c.statut) << c.pas;
        else EXPECT_EQ(f->TexteStatut(), "X=" + S(0) + " mm Y=" + S(0) + " mm Z=" + S(0) + " mm");
        EXPECT_EQ(f->TB_ValeurX->text(), S(5)) << "the boxes start with the saved distances";
        delete f;
        f = nullptr;
    }
}

TEST_F(Fenetre, UnloadSavesAndTheNextLoadRestoresThePosition) {
    Charger();
    f->VitesseManuelle = 2.5f;
    f->ModePas = 3;
    f->DistX = 1.5;
    Placer(12.5, -3.25, 4);
    f->close();
    EXPECT_EQ(Module_INI::INI_LireValeur("F_PilMan_Vitesse", 0), 2.5);
    EXPECT_EQ(Module_INI::INI_LireValeur("F_PilMan_posReelY", 0), -325);
    EXPECT_EQ(Module_INI::INI_LireValeur("F_PilMan_ValeurX", 0), 12.5);
    delete f;
    f = nullptr;

    // A new run: a fresh card object starts where the last run left it.
    banc->carte->posReelX = banc->carte->posx = 0;
    banc->carte->posReelmmX = 0;
    Charger();
    EXPECT_EQ(banc->carte->posReelX, 1250);
    EXPECT_EQ(banc->carte->posx, 1250);
    EXPECT_EQ(banc->carte->posReelmmY, -3.25);
    EXPECT_EQ(f->ModePas, 3);
    EXPECT_EQ(f->VitesseManuelle, 2.5f);
    EXPECT_EQ(f->DistX, 1.5);
    EXPECT_EQ(f->Lbl_PosX->text(), "---");
    f->TimerPosition_Timer();
    EXPECT_EQ(f->Lbl_PosX->text(), Mm(12.5));
    EXPECT_EQ(f->Lbl_PosY->text(), Mm(-3.25));
}

TEST_F(Fenetre, StepJogFromTheKeyboardAndTheReadOutsFollowTheCard) {
    Charger();
    f->Form_KeyDown(Touche::F7, 0);  // 1 mm
    EXPECT_EQ(f->TexteStatut(), " = 1 mm");
    QTest::keyClick(f, Qt::Key_9, Qt::KeypadModifier);
    Attendre();
    EXPECT_EQ(DeplacementEnCours, 0);
    EXPECT_EQ(banc->sim->PositionVraie()[0], 100);
    EXPECT_EQ(banc->sim->PositionVraie()[1], 100);
    PositionExacte("after keypad 9");
    EXPECT_EQ(f->Lbl_PosX->text(), Mm(1));
    EXPECT_EQ(f->Lbl_PosY->text(), Mm(1));
    EXPECT_EQ(PWMAuto, 0);
    EXPECT_TRUE(f->TimerPosition->Enabled()) << "the runner gives the poll back";

    // The feed: the jog speed, capped by the slower moving axis.
    Module_INI::INI_EcrireSection("table_ESSAI", "TB_SAV_16", "3");
    f->VitesseManuelle = 5;
    QTest::keyClick(f, Qt::Key_PageDown);
    Attendre();
    ASSERT_GE(NbDeplacements(), 1);
    EXPECT_FLOAT_EQ(TableDeplacements.back().Vitesse, 5.0f);
    EXPECT_EQ(TableDeplacements.back().PasZ, -100);
    QTest::keyClick(f, Qt::Key_Down);
    Attendre();
    EXPECT_FLOAT_EQ(TableDeplacements.back().Vitesse, 3.0f);
    PositionExacte("after Page Down and Down");
    EXPECT_EQ(f->Lbl_PosZ->text(), Mm(-1));
    EXPECT_EQ(f->Lbl_PosY->text(), Mm(0));

    // With the orientation option, keypad 6 moves X the negative way.
    Module_INI::INI_EcrireSection("table_ESSAI", "CB_SAV_13", "1");
    QTest::keyClick(f, Qt::Key_6, Qt::KeypadModifier);
    Attendre();
    EXPECT_EQ(banc->sim->PositionVraie()[0], 0);
    PositionExacte("mirrored X");
}

TEST_F(Fenetre, ContinuousJogEndsAtTheRelease) {
    Charger();
    ASSERT_EQ(f->ModePas, 1);
    // The key is let go after a second: the move of 2000 mm stops there.
    pendant = [this] {
        if (attentes == 100) QTest::keyRelease(f, Qt::Key_6, Qt::KeypadModifier);
    };
    QTest::keyPress(f, Qt::Key_6, Qt::KeypadModifier);
    ASSERT_EQ(NbDeplacements(), 1);
    EXPECT_EQ(TableDeplacements[0].PasX, 200000);
    pendant = nullptr;
    EXPECT_EQ(DeplacementEnCours, 0);
    Attendre();
    const int64_t x = banc->sim->PositionVraie()[0];
    EXPECT_GT(x, 100);
    EXPECT_LT(x, 1000);
    PositionExacte("after the release");

    // The same when the window loses the keyboard while the key is held.
    attentes = 0;
    pendant = [this] {
        if (attentes == 50) {
            QEvent e(QEvent::WindowDeactivate);
            QApplication::sendEvent(f, &e);
        }
    };
    QTest::keyPress(f, Qt::Key_4, Qt::KeypadModifier);
    pendant = nullptr;
    Attendre();
    EXPECT_LT(banc->sim->PositionVraie()[0], x);
    EXPECT_GT(banc->sim->PositionVraie()[0], x - 1000);
    PositionExacte("after the window lost the keyboard");

    // A mouse press on keypad 8 jogs until the button is released.
    attentes = 0;
    const QPoint p = f->VersPixels(QPointF(1620, 2970)).toPoint();
    pendant = [this, p] {
        if (attentes == 60) QTest::mouseRelease(f, Qt::LeftButton, {}, p);
    };
    const int64_t y0 = banc->sim->PositionVraie()[1];
    QTest::mousePress(f, Qt::LeftButton, {}, p);
    pendant = nullptr;
    Attendre();
    EXPECT_GT(banc->sim->PositionVraie()[1], y0);
    EXPECT_LT(banc->sim->PositionVraie()[1], y0 + 1000);
    PositionExacte("after the mouse release");
}

TEST_F(Fenetre, JogAtRampedSpeedEndsHaltedWhereTheReadOutsSay) {
    // 16 mm/s is above the bench's no-ramp speed (10 mm/s): the card slows
    // down after the release. Once the jog has returned the card is halted,
    // the read-outs show where it stands, and the next jog runs.
    Module_INI::INI_Ecrire(QStringLiteral("F_PilMan_Vitesse"), QStringLiteral("16"));
    Charger();
    ASSERT_FLOAT_EQ(f->VitesseManuelle, 16.0f);
    ASSERT_EQ(f->ModePas, 1);
    for (int relache : {2, 5, 9, 14, 22, 35, 60, 90}) {
        SCOPED_TRACE(relache);
        attentes = 0;
        pendant = [this, relache] {
            if (attentes == relache) QTest::keyRelease(f, Qt::Key_6, Qt::KeypadModifier);
        };
        const int64_t avant = banc->sim->PositionVraie()[0];
        QTest::keyPress(f, Qt::Key_6, Qt::KeypadModifier);
        pendant = nullptr;
        EXPECT_FALSE(banc->sim->EnExecution());
        EXPECT_EQ(banc->carte->Step_Processed, 0);
        PositionExacte("as the jog returns");
        f->TimerPosition_Timer();
        const double mm = double(banc->sim->PositionVraie()[0]) * 0.01;
        EXPECT_EQ(f->Lbl_PosX->text(), Mm(mm));

        // The next jog goes: back the other way.
        attentes = 0;
        pendant = [this] {
            if (attentes == 20) QTest::keyRelease(f, Qt::Key_4, Qt::KeypadModifier);
        };
        const int64_t x = banc->sim->PositionVraie()[0];
        EXPECT_GT(x, avant);
        QTest::keyPress(f, Qt::Key_4, Qt::KeypadModifier);
        pendant = nullptr;
        EXPECT_LT(banc->sim->PositionVraie()[0], x) << "the next jog ran";
        PositionExacte("after the jog back");
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Fenetre, CardButtonsJogWithASlowStart) {
    ClavierActif = -1;
    Charger();
    f->Form_KeyDown(Touche::F6, 0);  // 10 mm at 4 mm/s
    // Held all along: legs of 0.4 mm and 1.6 mm, then the 10 mm.
    banc->sim->TenirTouches(0x80);  // RIGHT
    // Let go once the move is done (held on, the button repeats the jog).
    pendant = [this] {
        if (banc->sim->PositionVraie()[0] >= 1200) banc->sim->TenirTouches(0);
    };
    f->TimerPosition_Timer();
    pendant = nullptr;
    ASSERT_EQ(NbDeplacements(), 3);
    EXPECT_EQ(TableDeplacements[0].PasX, 40);
    EXPECT_FLOAT_EQ(TableDeplacements[0].Vitesse, 0.2f);
    EXPECT_EQ(TableDeplacements[1].PasX, 160);
    EXPECT_FLOAT_EQ(TableDeplacements[1].Vitesse, 0.8f);
    EXPECT_EQ(TableDeplacements[2].PasX, 1000);
    EXPECT_FLOAT_EQ(TableDeplacements[2].Vitesse, 4.0f);
    EXPECT_EQ(ToucheCarte, 0);
    Attendre();
    EXPECT_EQ(banc->sim->PositionVraie()[0], 1200);
    PositionExacte("button held");

    // A short press on UP: released during the first leg.
    DemandeArret = 0;
    attentes = 0;
    pendant = [this] {
        if (attentes == 50) banc->sim->TenirTouches(0);
    };
    banc->sim->TenirTouches(0x40);
    f->TimerPosition_Timer();
    pendant = nullptr;
    Attendre();
    const int64_t y = banc->sim->PositionVraie()[1];
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 40);
    PositionExacte("short press");

    // A button whose jog the table check refuses: the next keyboard jog
    // gets no slow start.
    TableCourante.clear();
    banc->sim->TenirTouches(0x80);
    f->TimerPosition_Timer();
    EXPECT_FALSE(messages.shown().empty());
    EXPECT_EQ(ToucheCarte, 0);
    banc->sim->TenirTouches(0);
    f->TimerPosition_Timer();
    TableCourante = QStringLiteral("ESSAI");
    f->Form_KeyDown(Touche::F7, 0);
    f->Form_KeyDown(Touche::Pave6, 0);
    ASSERT_EQ(NbDeplacements(), 1);
    EXPECT_EQ(TableDeplacements[0].PasX, 100);
    ClavierActif = 0;
}

TEST_F(Fenetre, JogsThatSendNothing) {
    Charger();
    // Typed values all 0.
    f->Form_KeyDown(Touche::V, 0);
    EXPECT_TRUE(f->FrameValeur->isVisible());
    EXPECT_EQ(f->ModePas, 0);
    f->TB_ValeurX->setText("0");
    f->TB_ValeurY->setText("0");
    f->TB_ValeurZ->setText("0");
    TableDeplacements.clear();
    f->Form_KeyDown(Touche::Pave6, 0);
    EXPECT_TRUE(TableDeplacements.empty());
    EXPECT_EQ(DeplacementEnCours, 0);

    // While a job runs: the key flashes, the running table is left alone.
    f->Form_KeyDown(Touche::F7, 0);
    DeplacementEnCours = -1;
    TableDeplacements.assign(3, Deplacement{});
    f->Form_KeyDown(Touche::Pave6, 0);
    EXPECT_EQ(NbDeplacements(), 3);
    EXPECT_TRUE(f->TimerFlash->Enabled());
    // ... and the speed keys are refused, the mode keys are not.
    f->Form_KeyDown(Touche::PavePlus, 0);
    EXPECT_EQ(f->VitesseManuelle, 4.0f);
    f->Form_KeyDown(Touche::F8, 0);
    EXPECT_EQ(f->ModePas, 4);
    // ... and the window does not close under its own jog.
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(F_PilMan::Instance(), f);
    DeplacementEnCours = 0;

    // No card object: nothing at all.
    TableDeplacements.clear();
    CarteTOR8M.reset();
    f->TimerPosition_Timer();
    f->Form_KeyDown(Touche::Pave6, 0);
    EXPECT_TRUE(TableDeplacements.empty());
    EXPECT_EQ(DeplacementEnCours, 0);
}

TEST_F(Fenetre, SpeedKeysArrowsAndModifiers) {
    Module_INI::INI_EcrireSection("table_ESSAI", "TB_SAV_15", "5");
    Module_INI::INI_EcrireSection("table_ESSAI", "TB_SAV_16", "6");
    Charger();
    QTest::keyClick(f, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(f->VitesseManuelle, 4.5f);
    QTest::keyClick(f, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(f, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(f->VitesseManuelle, 5.0f) << "never above the slower of X and Y";
    EXPECT_EQ(f->TB_Vitesse_Manuel->text(), S(5) + " mm/s");
    // The arrows repeat every 150 ms while held.
    f->Img_Fleche_MouseDown(0);
    EXPECT_EQ(f->VitesseManuelle, 4.5f);
    EXPECT_TRUE(f->TimerFleche->Enabled());
    EXPECT_EQ(f->TimerFleche->Interval(), 150);
    for (int i = 0; i < 20; ++i) f->TimerFleche_Timer();
    EXPECT_EQ(f->VitesseManuelle, 0.5f);
    f->Img_Fleche_MouseUp(0);
    EXPECT_FALSE(f->TimerFleche->Enabled());
    QTest::keyClick(f, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(f->VitesseManuelle, 5.0f);

    // Shift and Ctrl change the read-out while held.
    QTest::keyPress(f, Qt::Key_Shift);
    EXPECT_EQ(f->TB_Vitesse_Manuel->text(), S(0.5f) + " mm/s");
    EXPECT_EQ(f->TB_Vitesse_Manuel->property("Fond").toInt(), Module1::RGB(0, 255, 0));
    QTest::keyRelease(f, Qt::Key_Shift);
    QTest::keyPress(f, Qt::Key_Control);
    EXPECT_EQ(f->TB_Vitesse_Manuel->text(), S(5) + " mm/s");
    EXPECT_EQ(f->TB_Vitesse_Manuel->property("Fond").toInt(), Module1::RGB(255, 0, 0));
    QTest::keyRelease(f, Qt::Key_Control);
    EXPECT_EQ(f->TB_Vitesse_Manuel->text(), S(5) + " mm/s");
    EXPECT_EQ(f->TB_Vitesse_Manuel->property("Fond").toInt(), Module1::RGB(192, 255, 192));
    EXPECT_EQ(f->CtrlAppuye, 0);

    // Shift held on a 1 mm jog: a twentieth of the speed.
    f->Form_KeyDown(Touche::F7, 0);
    f->Form_KeyDown(Touche::Pave6, 1);
    EXPECT_FLOAT_EQ(TableDeplacements.back().Vitesse, 0.25f);
}

TEST_F(Fenetre, SquaresHelpEscapeAndTheMouseOnTheKeypad) {
    Charger();
    QTest::mouseClick(f->Carre[12], Qt::LeftButton);
    EXPECT_EQ(f->ModePas, 2);
    QTest::mouseClick(f->Carre[19], Qt::LeftButton);
    EXPECT_EQ(f->ModePas, 0);
    EXPECT_TRUE(f->FrameValeur->isVisible());
    f->Btn_OK_Click();
    EXPECT_FALSE(f->FrameValeur->isVisible());
    f->Carre_Click(13);
    f->Carre_Click(3);  // the highlighted face does nothing
    EXPECT_EQ(f->ModePas, 3);

    QTest::keyClick(f, Qt::Key_F1);
    EXPECT_TRUE(f->FrameAide->isVisible());
    EXPECT_EQ(f->FrameAide->title(), Texte("10"));
    QTest::keyClick(f, Qt::Key_F1);
    EXPECT_FALSE(f->FrameAide->isVisible());

    // Escape while idle: the stop label lights until the flash ends, the
    // stop request stays for the next jog to clear.
    QTest::mouseClick(f->Lbl_Stop, Qt::LeftButton);
    EXPECT_TRUE(f->Lbl_Stop->Surlignee());
    EXPECT_NE(DemandeArret, 0);
    f->TimerFlash_Timer();
    EXPECT_FALSE(f->Lbl_Stop->Surlignee());
    EXPECT_FALSE(f->TimerFlash->Enabled());

    // A click near keypad 2 (1 mm mode) jogs Y-; a click far from any key does nothing.
    const QPoint pres = f->VersPixels(QPointF(1620 + 300, 5160)).toPoint();
    QTest::mouseClick(f, Qt::LeftButton, {}, pres);
    Attendre();
    EXPECT_EQ(banc->sim->PositionVraie()[1], -100);
    EXPECT_EQ(DemandeArret, 0);
    PositionExacte("keypad 2 clicked");
    TableDeplacements.clear();
    QTest::mouseClick(f, Qt::LeftButton, {}, f->VersPixels(QPointF(1620, 6200)).toPoint());
    EXPECT_TRUE(TableDeplacements.empty());
}

TEST_F(Fenetre, TypedValues) {
    Charger();
    f->Form_KeyDown(Touche::V, 0);
    QLineEdit* x = f->TB_ValeurX;
    x->setFocus();
    x->clear();
    QTest::keyClicks(x, "-5");
    EXPECT_EQ(x->text(), "5") << "no sign: the key gives the direction";
    // Keys typed into a box stay there: no jog.
    TableDeplacements.clear();
    QTest::keyClick(x, Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(x->text(), "52");
    EXPECT_TRUE(TableDeplacements.empty());
    QTest::keyClick(x, Qt::Key_Backspace);
    // Enter keeps the value and mode 0 without closing the frame.
    f->ModePas = 3;
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_EQ(f->ValeurX, 5.0f);
    EXPECT_EQ(f->ModePas, 0);
    EXPECT_TRUE(f->FrameValeur->isVisible());
    f->TB_ValeurY->setText("2");
    f->TB_ValeurZ->setText("pas un nombre");
    f->Btn_OK_Click();
    EXPECT_FALSE(f->FrameValeur->isVisible());
    EXPECT_EQ(f->ValeurY, 2.0f);
    EXPECT_EQ(f->ValeurZ, 0.0f);
    EXPECT_EQ(f->TB_ValeurZ->text(), S(0)) << "a text that is no number counts as 0, and shows it";
    EXPECT_EQ(f->TexteStatut(), "X=" + S(5) + " mm Y=" + S(2) + " mm Z=" + S(0) + " mm");

    // Keypad 9 with X = 5 and Y = 2: one straight move.
    QTest::keyClick(f, Qt::Key_9, Qt::KeypadModifier);
    Attendre();
    EXPECT_EQ(banc->sim->PositionVraie()[0], 500);
    EXPECT_EQ(banc->sim->PositionVraie()[1], 200);
    EXPECT_EQ(f->DistX, 5.0);
    PositionExacte("typed values");
}

TEST_F(Fenetre, SetOriginOfTheChosenAxes) {
    Charger();
    Placer(12, 34, 5.5);
    DeplacementEnCours = -1;
    QTest::mouseClick(f->Lbl_RAZ, Qt::LeftButton);
    EXPECT_FALSE(f->FrameOrigine->isVisible()) << "not while a job runs";
    DeplacementEnCours = 0;
    QTest::mouseClick(f->Lbl_RAZ, Qt::LeftButton);
    ASSERT_TRUE(f->FrameOrigine->isVisible());
    Choisir(f->List_Origine, false, false, true);
    QTest::mouseClick(f->Btn_OKOrigine, Qt::LeftButton);
    EXPECT_FALSE(f->FrameOrigine->isVisible());
    EXPECT_EQ(banc->carte->posReelmmZ, 0.0);
    EXPECT_EQ(banc->carte->posReelZ, 0);
    EXPECT_EQ(banc->carte->posz, 0);
    EXPECT_EQ(banc->carte->posReelmmX, 12.0);
    EXPECT_EQ(banc->carte->posReelY, 3400);
    f->TimerPosition_Timer();
    EXPECT_EQ(f->Lbl_PosZ->text(), Mm(0));
    EXPECT_EQ(f->Lbl_PosX->text(), Mm(12));

    // Every axis: the next jog counts from the new origin.
    QTest::mouseClick(f->Lbl_RAZ, Qt::LeftButton);
    Choisir(f->List_Origine, true, true, true);
    f->Btn_OKOrigine_Click();
    f->Form_KeyDown(Touche::F7, 0);
    f->Form_KeyDown(Touche::Pave4, 0);
    Attendre();
    EXPECT_EQ(banc->carte->posReelX, -100);
    EXPECT_EQ(f->Lbl_PosX->text(), Mm(-1));

    // No card: the frame does not open.
    banc->sim->Debrancher();
    f->FrameOrigine->hide();
    f->Lbl_RAZ_Click();
    EXPECT_FALSE(f->FrameOrigine->isVisible());
    banc->sim->Rebrancher();
}

TEST_F(Fenetre, ACardThatRestartedDuringAJogLeavesThePositionUnknownUntilTheOrigin) {
    // The card goes during a continuous jog at 16 mm/s and is not back when
    // the message is closed; it restarts before it is plugged back. The
    // read-outs show the position unknown and the return to origin asks for
    // the origin first; jogs still run. Setting the origin of X and Y leaves
    // Z unknown; setting Z too makes the return run again.
    Module_INI::INI_Ecrire(QStringLiteral("F_PilMan_Vitesse"), QStringLiteral("16"));
    Charger();
    pendant = [this] {
        if (attentes == 30) banc->sim->Debrancher();
    };
    QTest::keyPress(f, Qt::Key_6, Qt::KeypadModifier);
    pendant = nullptr;
    QTest::keyRelease(f, Qt::Key_6, Qt::KeypadModifier);
    ASSERT_EQ(messages.shown().size(), 1u);
    messages.clear();
    banc->sim->Avancer(1.0);
    banc->sim->Redemarrer();
    f->TimerPosition_Timer();
    banc->sim->Rebrancher();
    f->TimerPosition_Timer();
    EXPECT_FALSE(banc->carte->PositionConnue());
    for (QLabel* l : {f->Lbl_PosX, f->Lbl_PosY, f->Lbl_PosZ}) EXPECT_EQ(l->text(), QStringLiteral("---"));

    const uint32_t recus = banc->sim->MouvementsRecus();
    f->Btn_OKR_Origine_Click(0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("ClsCdeTOR8M", "lib018"));
    EXPECT_EQ(banc->sim->MouvementsRecus(), recus) << "nothing moves";
    messages.clear();

    f->Form_KeyDown(Touche::F7, 0);
    f->Form_KeyDown(Touche::Pave4, 0);
    Attendre();
    EXPECT_GT(banc->sim->MouvementsRecus(), recus) << "the jog ran";

    QTest::mouseClick(f->Lbl_RAZ, Qt::LeftButton);
    Choisir(f->List_Origine, true, true, false);
    f->Btn_OKOrigine_Click();
    f->TimerPosition_Timer();
    EXPECT_EQ(f->Lbl_PosX->text(), Mm(0));
    EXPECT_EQ(f->Lbl_PosZ->text(), QStringLiteral("---"));
    f->Btn_OKR_Origine_Click(0);
    EXPECT_EQ(messages.shown().size(), 1u);
    messages.clear();
    QTest::mouseClick(f->Lbl_RAZ, Qt::LeftButton);
    Choisir(f->List_Origine, true, true, true);
    f->Btn_OKOrigine_Click();
    EXPECT_TRUE(banc->carte->PositionConnue());
    const auto origine = banc->sim->PositionVraie();
    f->Form_KeyDown(Touche::Pave6, 0);
    Attendre();
    EXPECT_EQ(banc->sim->PositionVraie()[0], origine[0] + 100);
    f->Btn_OKR_Origine_Click(0);
    Attendre();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(banc->carte->posReelX, 0);
    EXPECT_EQ(banc->sim->PositionVraie(), origine) << "back at the origin";
}

TEST_F(Fenetre, ReturnToOriginOverTheClearanceHeight) {
    Charger();
    const struct {
        bool x, y, z;
        int bouton;
        double fx, fy, fz;
    } cas[] = {
        {true, false, false, 0, 0, 20, 3},
        {false, false, true, 0, 50, 20, 0},
        {true, true, true, 1, 0, 0, 0},
    };
    for (const auto& c : cas) {
        // The program's idea of the position; the card counts its own steps.
        Placer(50, 20, 3);
        const auto depart = banc->sim->PositionVraie();
        f->VitesseManuelle = 4;
        f->Lbl_Origine_Click();
        ASSERT_TRUE(f->FrameR_Origine->isVisible());
        EXPECT_EQ(f->Btn_OKR_Origine[0]->text(), S(4) + "mm/s");
        Choisir(f->List_R_Origine, c.x, c.y, c.z);
        QTest::mouseClick(f->Btn_OKR_Origine[size_t(c.bouton)], Qt::LeftButton);
        Attendre();
        EXPECT_FALSE(f->FrameR_Origine->isVisible());
        EXPECT_NEAR(banc->carte->posReelmmX, c.fx, 1e-9) << c.x << c.y << c.z;
        EXPECT_NEAR(banc->carte->posReelmmY, c.fy, 1e-9) << c.x << c.y << c.z;
        EXPECT_NEAR(banc->carte->posReelmmZ, c.fz, 1e-9) << c.x << c.y << c.z;
        ASSERT_GE(NbDeplacements(), 2);
        EXPECT_EQ(TableDeplacements[0].PasZ, 700) << "up to the clearance height first";
        EXPECT_FLOAT_EQ(TableDeplacements[0].Z, 10.0f);
        const auto fin = banc->sim->PositionVraie();
        EXPECT_EQ(fin[0] - depart[0], int64_t(Nombres::Round(c.fx / 0.01)) - 5000);
        EXPECT_EQ(fin[2] - depart[2], int64_t(Nombres::Round(c.fz / 0.01)) - 300);
        EXPECT_TRUE(f->TimerPosition->Enabled());
        EXPECT_FALSE(f->Lbl_Origine->Surlignee());
        // Planar feed: the jog speed, or the slower of X and Y for "Vmax".
        for (const Deplacement& d : TableDeplacements)
            if (d.PasZ == 0) { EXPECT_FLOAT_EQ(d.Vitesse, c.bouton == 0 ? 4.0f : 50.0f); }
    }

    // No axis chosen: nothing moves, the label stays lit until the flash.
    TableDeplacements.clear();
    f->Lbl_Origine_Click();
    Choisir(f->List_R_Origine, false, false, false);
    f->Btn_OKR_Origine_Click(0);
    EXPECT_TRUE(TableDeplacements.empty());
    EXPECT_TRUE(f->Lbl_Origine->Surlignee());
    f->TimerFlash_Timer();
    EXPECT_FALSE(f->Lbl_Origine->Surlignee());
}

TEST_F(Fenetre, SpindleSwitchShowsTheOutputAndMotorSwitchWithItsTimeOut) {
    Charger();
    f->TimerPosition_Timer();
    EXPECT_FALSE(banc->sim->PWMActif());
    // A click switches the output at once; the switch shows it.
    QTest::mouseClick(f->Lbl_Broche, Qt::LeftButton);
    EXPECT_TRUE(banc->sim->PWMActif());
    EXPECT_EQ(f->Lbl_Broche->text(), Erreur("309"));
    EXPECT_EQ(f->Lbl_Broche->CouleurTexteLue(), Module1::RGB(255, 0, 0));
    f->TimerPosition_Timer();
    EXPECT_TRUE(banc->sim->PWMActif());
    QTest::mouseClick(f->Lbl_Broche, Qt::LeftButton);
    EXPECT_FALSE(banc->sim->PWMActif());
    EXPECT_EQ(f->Lbl_Broche->text(), Erreur("311"));
    EXPECT_EQ(f->Lbl_Broche->CouleurTexteLue(), Module1::RGB(0, 255, 0));

    // Switched off by something else (a stopped job, a program's M5): the
    // poll turns the switch off and never switches the output on again.
    f->Lbl_Broche_Click();
    ASSERT_TRUE(banc->sim->PWMActif());
    banc->carte->CommandePWM(0, 255);
    for (int i = 0; i < 20; ++i) f->TimerPosition_Timer();
    EXPECT_FALSE(banc->sim->PWMActif());
    EXPECT_EQ(f->Lbl_Broche->text(), Erreur("311"));
    // Switched on at the card's side: the switch shows it too.
    banc->carte->CommandePWM(1, 255);
    f->TimerPosition_Timer();
    EXPECT_EQ(f->Lbl_Broche->text(), Erreur("309"));
    banc->carte->CommandePWM(0, 255);
    f->TimerPosition_Timer();

    // Clicked while the card is unplugged: nothing is kept to be switched on
    // once it is back.
    banc->sim->Debrancher();
    f->Lbl_Broche_Click();
    f->TimerPosition_Timer();
    banc->sim->Rebrancher();
    for (int i = 0; i < 20; ++i) f->TimerPosition_Timer();
    EXPECT_FALSE(banc->sim->PWMActif());
    EXPECT_EQ(f->Lbl_Broche->text(), Erreur("311"));

    QTest::mouseClick(f->Lbl_Motor, Qt::LeftButton);
    EXPECT_TRUE(banc->sim->MoteursSousTension());
    EXPECT_EQ(f->Lbl_Motor->text(), Erreur("307"));
    EXPECT_EQ(f->Lbl_Motor->CouleurTexteLue(), Module1::RGB(255, 0, 0));
    EXPECT_TRUE(f->TimerMotorOn->Enabled());
    EXPECT_EQ(f->TimerMotorOn->Interval(), 30000);
    f->TimerMotorOn_Timer();
    EXPECT_FALSE(f->TimerMotorOn->Enabled());
    EXPECT_EQ(f->Lbl_Motor->text(), Erreur("308"));
    EXPECT_EQ(f->Lbl_Motor->CouleurTexteLue(), Module1::RGB(0, 255, 0));
    Module_INI::INI_EcrireSection("table_ESSAI", "TB_SAV_30", "2,5");
    f->Lbl_Motor_Click();
    EXPECT_EQ(f->TimerMotorOn->Interval(), 2500);
}

TEST_F(Fenetre, SwitchesAndLimitLabelFromTheCardStatus) {
    Charger();
    banc->sim->DeclencherOrigine(true);
    f->TimerPosition_Timer();
    EXPECT_EQ(f->Lbl_Stop->text(), "END/ORIG");
    banc->sim->DeclencherOrigine(false);
    f->TimerPosition_Timer();
    EXPECT_EQ(f->Lbl_Stop->text(), Texte("201"));
}

TEST_F(Fenetre, TheJobRunnerShrinksTheWindowAndStopsItsPoll) {
    Charger();
    const int haute = f->height();
    Module_Decoupe::VuePilMan* vue = Module_Decoupe::VuePilManInstallee();
    ASSERT_TRUE(vue);
    vue->Hauteur(Module_Decoupe::HAUTEUR_PILMAN_REDUITE);
    vue->TimerPosition(false);
    EXPECT_EQ(f->HauteurTwips(), 2900);
    EXPECT_LT(f->height(), haute / 2);
    EXPECT_GT(f->height(), f->Lbl_PosX->geometry().bottom()) << "the read-outs stay in view";
    EXPECT_FALSE(f->TimerPosition->Enabled());
    vue->Hauteur(Module_Decoupe::HAUTEUR_PILMAN_NORMALE);
    vue->TimerPosition(true);
    EXPECT_EQ(f->height(), haute);
    EXPECT_TRUE(f->TimerPosition->Enabled());

    // A job from another window: shrunk while it runs, read-outs moving.
    Module_Decoupe::InitDecoupe();
    Module_Decoupe::DeplacementRelatif(3, 0, 0, 10);
    int hauteurPendant = 0;
    QString lecturePendant;
    pendant = [&] {
        if (!hauteurPendant) hauteurPendant = f->HauteurTwips();
        if (attentes == 20) lecturePendant = f->Lbl_PosX->text();
    };
    Vitesse_Mat_H = 10;
    Module_Decoupe::Decoupe(10, "F_Fraisage");
    pendant = nullptr;
    EXPECT_EQ(hauteurPendant, 2900);
    EXPECT_EQ(f->HauteurTwips(), 7800);
    EXPECT_NE(lecturePendant, "---");
    EXPECT_NE(lecturePendant, Mm(3));
}

// The main window's close box during a job: the job waits behind the
// "quit refused" message while the card goes on moving, and the read-outs go
// on following it until the message is answered.
TEST_F(Fenetre, TheReadOutsFollowTheCardWhileAMessageHoldsAJob) {
    QPointer<F_Representation> principale = Principale();
    principale->show();
    F_PilMan* p = F_PilMan::Instance();
    ASSERT_TRUE(p);

    QString avant;
    std::vector<std::string> ecarts;
    messages.answer(ku::MsgResult::Ok, [&] {
        avant = p->Lbl_PosX->text();
        auto* suivi = p->findChild<Minuterie*>(QStringLiteral("TimerMessage"));
        ASSERT_TRUE(suivi) << "no timer runs while a message is shown";
        EXPECT_TRUE(suivi->Enabled());
        for (int i = 0; i < 10; ++i) {
            banc->sim->Avancer(0.1);
            suivi->Timer();
            const ClsCdeTOR8M& c = *banc->carte;
            const auto vraie = banc->sim->PositionVraie();
            if (p->Lbl_PosX->text() != Mm(c.posReelmmX) || p->Lbl_PosY->text() != Mm(c.posReelmmY) ||
                std::abs(c.posReelmmX - double(vraie[0]) * 0.01) > 0.05 ||
                std::abs(c.posReelmmY - double(vraie[1]) * 0.01) > 0.05)
                ecarts.push_back(p->Lbl_PosX->text().toStdString() + " / " + p->Lbl_PosY->text().toStdString() +
                                 " while the card is at " + std::to_string(vraie[0]) + ", " +
                                 std::to_string(vraie[1]) + " steps");
        }
        EXPECT_NE(p->Lbl_PosX->text(), avant) << "the read-out stood still";
    });
    pendant = [&] {
        if (attentes == 20) principale->close();
    };
    Module_Decoupe::InitDecoupe();
    Module_Decoupe::DeplacementRelatif(40, 30, 0, 10);
    Vitesse_Mat_H = 10;
    Module_Decoupe::Decoupe(10, "F_Fraisage");
    pendant = nullptr;
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_Representation", "travail_en_cours"));
    EXPECT_TRUE(principale->isVisible()) << "the quit was refused";
    EXPECT_FALSE(avant.isEmpty());
    EXPECT_TRUE(ecarts.empty()) << ecarts.front();
    PositionExacte("at the end of the job");

    FermerPrincipale(principale);
}

// The same road on a long cut: the card's buffer holds under a second of
// it, so the card must go on getting its moves while the message is up, or
// it stands still in the middle of the cut.
TEST_F(Fenetre, TheCardGetsItsMovesWhileAMessageHoldsAJob) {
    QPointer<F_Representation> principale = Principale();
    principale->show();
    F_PilMan* p = F_PilMan::Instance();
    ASSERT_TRUE(p);

    Module_Decoupe::InitDecoupe();
    for (int k = 0; k < 200; ++k) Module_Decoupe::DeplacementRelatif(0.5f, k % 2 ? -0.5f : 0.5f, 0, 10);
    const uint32_t total = 200;
    int arrets = 0;
    uint32_t recusPendant = 0, recusAvant = 0;
    messages.answer(ku::MsgResult::Ok, [&] {
        auto* suivi = p->findChild<Minuterie*>(QStringLiteral("TimerMessage"));
        ASSERT_TRUE(suivi);
        recusAvant = banc->sim->MouvementsRecus();
        for (int i = 0; i < 40; ++i) {
            banc->sim->Avancer(0.05);
            suivi->Timer();
            if (banc->sim->MouvementsEnFile() == 0 && banc->sim->MouvementsRecus() < total) ++arrets;
        }
        recusPendant = banc->sim->MouvementsRecus();
    });
    pendant = [&] {
        if (attentes == 20) principale->close();
    };
    Vitesse_Mat_H = 10;
    EXPECT_EQ(Module_Decoupe::Decoupe(10, "F_Fraisage"), Module_Decoupe::FinDecoupe::Terminee);
    pendant = nullptr;
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(arrets, 0) << "the card ran out of moves while the message was up";
    EXPECT_GT(recusPendant, recusAvant + 20) << "no move reached the card while the message was up";
    EXPECT_EQ(banc->sim->MouvementsRecus(), total);
    PositionExacte("at the end of the job");
    EXPECT_EQ(banc->sim->PositionVraie()[1], 0);

    FermerPrincipale(principale);
}

// The card goes in the middle of a long cut and answers again while the
// message that says so is up: what it holds now is unknown, so no further
// move of the job reaches it, and the job ends as stopped.
TEST_F(Fenetre, ACardLostInAJobGetsNoMoveOnceItAnswersAgain) {
    Charger();
    Module_Decoupe::InitDecoupe();
    for (int k = 0; k < 200; ++k) Module_Decoupe::DeplacementRelatif(0.5f, k % 2 ? -0.5f : 0.5f, 0, 10);
    uint32_t recus = 0;
    messages.answer(ku::MsgResult::Ok, [&] {
        auto* suivi = f->findChild<Minuterie*>(QStringLiteral("TimerMessage"));
        ASSERT_TRUE(suivi);
        banc->sim->Rebrancher();
        recus = banc->sim->MouvementsRecus();
        for (int i = 0; i < 20; ++i) {
            banc->sim->Avancer(0.05);
            suivi->Timer();
        }
        EXPECT_EQ(banc->sim->MouvementsRecus(), recus) << "a move went to a card lost meanwhile";
    });
    pendant = [&] {
        if (attentes == 20) banc->sim->Debrancher();
    };
    Vitesse_Mat_H = 10;
    EXPECT_EQ(Module_Decoupe::Decoupe(10, "F_Fraisage"), Module_Decoupe::FinDecoupe::Arretee);
    pendant = nullptr;
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("ClsCdeTOR8M", "lib001"));
    EXPECT_GT(recus, 0u);
    EXPECT_LT(recus, 200u);
    EXPECT_EQ(banc->sim->MouvementsRecus(), recus);
}

TEST_F(Fenetre, TheMainWindowsLoadOpensItBesideAndItsClosingClosesIt) {
    QPointer<F_Representation> principale = Principale();
    F_PilMan* p = F_PilMan::Instance();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->parentWidget()) << "without owner";
    p->VitesseManuelle = 7;
    // Closed alone, then the machine moves: the end of the run still keeps
    // where it is.
    p->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(F_PilMan::Instance());
    EXPECT_EQ(Module_INI::INI_LireValeur("F_PilMan_Vitesse", 0), 7.0);
    CarteTOR8M->posReelX = 4321;
    principale->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(CarteTOR8M);
    EXPECT_EQ(Module_INI::INI_LireValeur("F_PilMan_posReelX", 0), 4321.0);
    delete principale.data();
    banc->carte = nullptr;
}

TEST_F(Fenetre, PlacedBesideTheMainWindowWithoutCoveringIt) {
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    auto twipsX = [](int px) { return QString::number(Ecran::PixelsVersTwipsX(px)); };
    auto twipsY = [](int px) { return QString::number(Ecran::PixelsVersTwipsY(px)); };
    // The main window where the user left it, its right edge close to the
    // screen's: no room for the manual control window on that side.
    const int largeur = ecran.width() - F_PilMan().frameGeometry().width() - 60;
    Module_INI::INI_Ecrire("F_Representation_Left", twipsX(ecran.left() + 40));
    Module_INI::INI_Ecrire("F_Representation_Top", twipsY(ecran.top()));
    Module_INI::INI_Ecrire("F_Representation_Width", twipsX(largeur));
    Module_INI::INI_Ecrire("F_Representation_Height", twipsY(ecran.height() / 2));
    for (bool placeSauvee : {false, true}) {
        SCOPED_TRACE(placeSauvee);
        // Second run: a saved place over the main window's middle.
        if (placeSauvee) {
            Module_INI::INI_Ecrire("F_PilMan_Left", twipsX(ecran.left() + largeur / 2));
            Module_INI::INI_Ecrire("F_PilMan_Top", twipsY(ecran.top() + 20));
        }
        QPointer<F_Representation> principale = new F_Representation;
        principale->LigneDeCommande.clear();
        principale->Form_Load();
        F_PilMan* p = F_PilMan::Instance();
        ASSERT_TRUE(p);
        const QRect a = principale->frameGeometry(), b = p->frameGeometry();
        EXPECT_FALSE(a.intersects(b)) << "main " << a.x() << "," << a.width() << " manual " << b.x();
        EXPECT_TRUE(ecran.contains(a));
        EXPECT_TRUE(ecran.contains(b));
        if (placeSauvee) EXPECT_EQ(b.top(), ecran.top() + 20) << "kept at its own height";
        else EXPECT_EQ(b.top(), a.top());
        p->close();
        FermerPrincipale(principale);
        banc.reset();
        banc = std::make_unique<kutest::BancCarte>();
    }
}

TEST_F(Fenetre, AZoomRectangleStaysInSightWhileThePollRuns) {
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("TMPDIR", QFile::encodeName(home.path()));
    // A project of one rectangle, opened from the command line in a window
    // of 700 x 500 pixels.
    kutest::Dessin({{0, 0, " A"}, {50, 0, " A"}, {50, 30, " A"}, {0, 30, " A"}, {0, 0, " A"}});
    kutest::Attributs();
    const QString projet = home.filePath(QStringLiteral("plan.DVK"));
    ContexteProjet = projet;
    ASSERT_TRUE(Module1::EnregistrerProjet(projet, false));
    ContexteProjet.clear();
    Module_INI::INI_Ecrire("TableDefaut", "ESSAI");
    Module_INI::INI_Ecrire("F_Representation_Width", QString::number(Ecran::PixelsVersTwipsX(700)));
    Module_INI::INI_Ecrire("F_Representation_Height", QString::number(Ecran::PixelsVersTwipsY(500)));
    QPointer<F_Representation> principale = new F_Representation;
    principale->LigneDeCommande = projet;
    principale->Form_Load();
    principale->show();
    QApplication::processEvents();
    ASSERT_EQ(FichierCourant, projet);
    F_PilMan* p = F_PilMan::Instance();
    ASSERT_TRUE(p);
    CanevasWidget& pb = *principale->PB1;
    p->TimerPosition_Timer();
    EXPECT_EQ(pb.NbSurcouche(), 3) << "the tool marker: a circle and two strokes";

    // Zoom-rectangle mode, a left drag on the canvas.
    auto souris = [&](QEvent::Type type, QPointF at, Qt::MouseButtons boutons) {
        QMouseEvent e(type, at, pb.mapToGlobal(at), Qt::LeftButton, boutons, Qt::NoModifier);
        QApplication::sendEvent(&pb, &e);
    };
    principale->Bouton("mnu_ZoomSelection")->trigger();
    ASSERT_TRUE(principale->BoutonEnfonce("mnu_ZoomSelection"));
    const QPointF debut(60, 50), fin(260, 170);
    souris(QEvent::MouseButtonPress, debut, Qt::LeftButton);
    souris(QEvent::MouseMove, fin, Qt::LeftButton);
    ASSERT_TRUE(principale->ZoomRectangleEnCours());
    // The rubber band is on the screen: the canvas as shown differs from its
    // drawing along the rectangle's top edge.
    auto bandeVisible = [&] {
        const QImage vue = pb.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage dessin = pb.Image().scaled(vue.size()).convertToFormat(QImage::Format_RGB32);
        int differents = 0;
        for (int x = int(debut.x()) + 4; x < int(fin.x()) - 4; ++x)
            differents += vue.pixel(x, int(debut.y())) != dessin.pixel(x, int(debut.y()));
        return differents > 20;
    };
    EXPECT_EQ(pb.NbSurcouche(), 1);
    EXPECT_TRUE(bandeVisible());

    // The poll with the card at rest, then while a jog moves it 1 mm.
    for (int i = 0; i < 5; ++i) p->TimerPosition_Timer();
    EXPECT_EQ(pb.NbSurcouche(), 1);
    EXPECT_TRUE(bandeVisible());
    p->Form_KeyDown(Touche::F7, 0);
    QTest::keyClick(p, Qt::Key_6, Qt::KeypadModifier);
    for (int i = 0; i < 200 && (banc->carte->Step_Processed || banc->sim->EnExecution()); ++i) {
        banc->sim->Avancer(0.05);
        p->TimerPosition_Timer();
    }
    p->TimerPosition_Timer();
    ASSERT_EQ(banc->sim->PositionVraie()[0], 100);
    EXPECT_EQ(pb.NbSurcouche(), 1);
    EXPECT_TRUE(bandeVisible());
    EXPECT_FLOAT_EQ(OutilAfficheX, 0.f) << "not redrawn while the rectangle is dragged";

    // The release zooms, and the redraw shows the tool where the card is.
    souris(QEvent::MouseButtonRelease, fin, Qt::NoButton);
    EXPECT_FALSE(principale->ZoomRectangleEnCours());
    EXPECT_FALSE(principale->BoutonEnfonce("mnu_ZoomSelection"));
    EXPECT_EQ(pb.NbSurcouche(), 3);
    EXPECT_FLOAT_EQ(OutilAfficheX, 1.f);

    DeplacementEnCours = 0;
    messages.answer(ku::MsgResult::No);
    FermerPrincipale(principale);
    ContexteProjet.clear();
    FichierCourant.clear();
}
