// The lost-steps test window over the machine settings window, on the card
// simulator's virtual clock: the moves of its two buttons on each axis, the
// orientation, the count stored into the settings window, a whole
// measurement against a simulated play, the refusals (missing speeds or step
// size, no card), closing during a move, the card gone, the speed box, its
// translation and its opening from the settings window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/F_ParamMachine.h"
#include "machine/F_PasPerdus.h"
#include "support/BancCarte.h"
#include "support/Messages.h"
#include "support/Locale.h"

using namespace Module_PasPerdus;

namespace {

const QString kSection = QStringLiteral("F_PasPerdus");

// Looks the key up at each call, in the language Langue holds at that moment, so an expected
// message has to be computed under the same language as the window that showed it.
QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }

// Holds the card bench, the settings window and the lost-steps window, each built on the one
// before: the last keeps working on the settings window it was given. A test sets up `carte` if it
// needs to, calls Ouvrir() once, then acts through the real widgets.
struct FenetrePasPerdus : ::testing::Test {
    std::unique_ptr<kutest::BancCarte> banc;
    std::unique_ptr<F_ParamMachine> reglages;
    std::unique_ptr<F_PasPerdus> f;
    kutest::MessageRecorder messages;
    std::function<void()> pendant;  // runs at every yield of a wait
    // Handed to the bench inside Ouvrir(), so a test that wants a play or another card setting
    // must change it before that call.
    SimulateurTOR8M::Reglages carte;

    // The language, the locale, the separator and the two move flags are globals shared by the
    // whole program, and the settings file outlives a test. Resetting them here keeps one test
    // from depending on what ran earlier.
    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        Langue = QStringLiteral("fr");
        QLocale::setDefault(QLocale::c());
        SeparateurDecimal = QStringLiteral(".");
        ContexteProjet.clear();
        DeplacementEnCours = 0;
        DemandeArret = 0;
    }
    // The order matters. `pendant` goes first because it may hold references to locals of the
    // finished test. The windows go before the bench, since the yield hook still installed at that
    // point uses banc->sim, and the hooks are removed last.
    void TearDown() override {
        pendant = nullptr;
        f.reset();
        reglages.reset();
        banc.reset();
        ClsCdeTOR8M::DefinirCeder({});
        F_PasPerdus::DefinirExecution({});
        F_ParamMachine::DefinirExecution({});
        DeplacementEnCours = 0;
        DemandeArret = 0;
    }
    // The bench's table (0.01 mm per step, 1 mm and 100 steps per turn)
    // current, the settings window showing it, and this window over it.
    F_PasPerdus& Ouvrir() {
        banc = std::make_unique<kutest::BancCarte>(carte);
        // The table is named both in the settings file and in TableCourante before either window
        // loads, so that Form_Load() finds it as the current one.
        Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
        TableCourante = QStringLiteral("ESSAI");
        // A simulated move progresses by 0.01 of virtual time at each yield. Time advances before
        // `pendant` runs, so the test's hook sees the card after that advance.
        ClsCdeTOR8M::DefinirCeder([this] {
            banc->sim->Avancer(0.01);
            if (pendant) pendant();
        });
        reglages = std::make_unique<F_ParamMachine>();
        reglages->Form_Load();
        f = std::make_unique<F_PasPerdus>(*reglages);
        f->Form_Load();
        f->show();
        // Messages shown while opening are dropped, so tests can count theirs from zero.
        messages.clear();
        return *f;
    }
    void Axe(int a) { f->Option_Axe[size_t(a)]->setChecked(true); }
    void Vitesse(const char* v) { f->TB_Vitesse->setText(QString::fromLatin1(v)); }
    // Index 0 is "+ 10 mm" and index 1 is "- 1 pas". The handler waits for the move inside the
    // click, so the position can be checked as soon as this returns. A disabled button ignores the
    // click.
    void Clic(int index) { QTest::mouseClick(f->Cmd_Depl[size_t(index)], Qt::LeftButton); }
    std::array<int64_t, 3> Vraie() const { return banc->sim->PositionVraie(); }
    // Compares the position kept by the card class with the simulator's true one, in whole steps
    // and with no tolerance: a single step of drift between them fails the test.
    void PositionExacte(const char* quand) {
        const auto vraie = Vraie();
        EXPECT_EQ(banc->carte->posReelX, vraie[0]) << quand;
        EXPECT_EQ(banc->carte->posReelY, vraie[1]) << quand;
        EXPECT_EQ(banc->carte->posReelZ, vraie[2]) << quand;
    }
};

}  // namespace

TEST(PasPerdusLogique, StepSizeMovesAndCount) {
    // Millimetres per turn divided by steps per turn: 1 / 200 = 0.005 and 5.08 / 200 = 0.0254,
    // with a comma accepted as separator.
    EXPECT_DOUBLE_EQ(*PasMoteur("1", "200"), 0.005);
    EXPECT_DOUBLE_EQ(*PasMoteur("5,08", "200"), 0.0254);
    // A step count that is zero, negative, empty or not a number gives no value, so callers must
    // test the result before using it.
    for (const char* pas : {"0", "", "-200", "abc"}) EXPECT_FALSE(PasMoteur("1", pas)) << pas;
    EXPECT_FALSE(PasMoteur("", "200"));

    // Index 0 asks for 10 mm forward, index 1 for one motor step back. The inverted orientation
    // flips the sign on X, so a step back becomes +0.005, but leaves Z alone, as the fifth case
    // shows.
    struct Cas {
        int index, axe;
        bool inverse;
        std::array<float, 3> attendu;
    } cas[] = {
        {0, 1, false, {0, 10, 0}},   {1, 2, false, {0, 0, -0.005f}}, {0, 0, true, {-10, 0, 0}},
        {1, 0, true, {0.005f, 0, 0}}, {0, 2, true, {0, 0, 10}},       {1, 0, false, {-0.005f, 0, 0}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Distance(c.index, c.axe, 0.005, c.inverse), c.attendu) << c.index << " " << c.axe << " " << c.inverse;

    // The last click is the one that moves the carriage, so it is not a lost step: 4 clicks give
    // 3.
    EXPECT_EQ(Module_PasPerdus::PasPerdus(4), 3);
    EXPECT_EQ(Module_PasPerdus::PasPerdus(1), 0);
    EXPECT_EQ(Module_PasPerdus::PasPerdus(0), 0) << "no click yet is no lost step, not -1";

    // The text is rewritten with the current separator and without rounding away decimals,
    // whichever separator was typed.
    EXPECT_EQ(*TexteVitesse("12.3456"), kutest::Decimal("12.3456"));
    EXPECT_EQ(*TexteVitesse("12,5"), kutest::Decimal("12.5"));
    EXPECT_EQ(*TexteVitesse("0.125"), kutest::Decimal("0.125"));
    EXPECT_EQ(*TexteVitesse("25600"), QStringLiteral("25600"));
    EXPECT_FALSE(TexteVitesse("-"));
}

TEST_F(FenetrePasPerdus, ForwardAndOneStepBackOnEachAxis) {
    Ouvrir();
    EXPECT_TRUE(f->Option_Axe[0]->isChecked()) << "X at opening";
    EXPECT_EQ(f->Compteur(), 0);
    EXPECT_EQ(banc->sim->SlotDefaut(), banc->carte->TableRecherche("ESSAI")) << "the card holds the table";

    // "+ 10 mm" on Y at 20 mm/s: (0, 10, 0), the counter reset.
    f->Label_Compteur->setText("3");
    Axe(1);
    Vitesse("20");
    Clic(0);
    // 10 mm at 0.01 mm per step is 1000 steps.
    EXPECT_EQ(Vraie(), (std::array<int64_t, 3>{0, 1000, 0}));
    EXPECT_EQ(f->Compteur(), 0);
    EXPECT_TRUE(banc->sim->MoteursSousTension());
    PositionExacte("after + 10 mm");

    // "- 1 pas" on Z is one motor step of Z (not of X): X's step is made
    // twice as long here, Z's is one card step.
    reglages->TB_SAV(0)->setText("2");
    f->Label_Compteur->setText("3");
    Axe(2);
    Clic(1);
    EXPECT_EQ(Vraie(), (std::array<int64_t, 3>{0, 1000, -1}));
    // The count lives in the label's text: the 3 written above is read back and becomes 4. Only "-
    // 1 pas" adds to it.
    EXPECT_EQ(f->Compteur(), 4);
    Clic(1);
    EXPECT_EQ(Vraie()[2], -2);
    EXPECT_EQ(f->Compteur(), 5);
    PositionExacte("after two steps back");

    // Orientation inverted: "+ 10 mm" on X goes the other way.
    reglages->CB_SAV(13)->setChecked(true);
    Axe(0);
    Clic(0);
    // Still 1000 steps although X's step was doubled in the settings window: the distance is in
    // millimetres, and the card goes on using the table it was loaded with.
    EXPECT_EQ(Vraie()[0], -1000);
    PositionExacte("after + 10 mm on X inverted");
    for (QPushButton* b : f->Cmd_Depl) EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(FenetrePasPerdus, MeasuresThePlayAndStoresIt) {
    carte.jeu = {0, 3, 0};
    Ouvrir();
    Axe(1);
    Vitesse("25");
    Clic(0);
    // Read after the forward move, which has already taken up the play in that direction. Steps
    // back from here must cross the whole play before the carriage follows.
    const int64_t reference = banc->sim->PositionMecanique()[1];
    // Back one step per click until the carriage moves.
    int clics = 0;
    // The play of 3 steps absorbs the first three clicks and the fourth moves the carriage. The
    // limit of 20 ends the loop if the carriage never moves.
    while (banc->sim->PositionMecanique()[1] == reference && clics < 20) {
        Clic(1);
        ++clics;
    }
    EXPECT_EQ(clics, 4);
    EXPECT_EQ(f->Compteur(), 4);
    QTest::mouseClick(f->CMD_Memoriser, Qt::LeftButton);
    // 4 clicks minus 1. The counts go to fields 9, 10 and 11 for X, Y and Z.
    EXPECT_EQ(reglages->TB_SAV(10)->text(), QStringLiteral("3"));
    EXPECT_EQ(reglages->TB_SAV(9)->text(), QStringLiteral("0")) << "only the chosen axis";
    PositionExacte("after the measurement");

    // R.A.Z. and a store with no click: 0, never -1.
    QTest::mouseClick(f->Cmd_RAZ, Qt::LeftButton);
    EXPECT_EQ(f->Compteur(), 0);
    Axe(2);
    QTest::mouseClick(f->CMD_Memoriser, Qt::LeftButton);
    EXPECT_EQ(reglages->TB_SAV(11)->text(), QStringLiteral("0"));

    // The settings window saves the count with the table.
    ASSERT_TRUE(reglages->Sauvegarde_Table(QStringLiteral("ESSAI")));
    EXPECT_EQ(Module_INI::INI_LireSection("table_ESSAI", "TB_SAV_10", ""), QStringLiteral("3"));
}

TEST_F(FenetrePasPerdus, RefusedClicksChangeNothing) {
    Ouvrir();
    // Emptied after opening, so that the count of 'D' entries at the end covers the refused clicks
    // alone.
    banc->sim->ViderJournal();
    f->Label_Compteur->setText("2");

    // Speed of 0, below 0, or no number: nothing at all.
    for (const char* v : {"0", "-5", "", "-"}) {
        Vitesse(v);
        Clic(1);
        EXPECT_EQ(f->Compteur(), 2) << v;
    }
    EXPECT_TRUE(messages.shown().empty());
    // A valid speed again, otherwise the next clicks would stop silently at the speed test and
    // never reach the checks that show a message.
    Vitesse("10");

    // A speed without acceleration missing in the settings window.
    reglages->TB_SAV(13)->clear();
    Clic(1);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T("lib001"));
    // Each value is put back after its refusal, so that the next click can fail for one reason
    // only.
    reglages->TB_SAV(13)->setText("10");

    // No step size for the axis under test.
    Axe(1);
    reglages->TB_SAV(4)->setText("0");
    Clic(1);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, T("lib002"));
    reglages->TB_SAV(4)->setText("100");

    // No card.
    banc->sim->Debrancher();
    Clic(0);
    ASSERT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(messages.shown()[2].text, T("lib003"));

    // The last click was "+ 10 mm", which resets the count when it runs. Finding 2 here shows that
    // the refusal comes before the count is touched.
    EXPECT_EQ(f->Compteur(), 2);
    EXPECT_EQ(banc->sim->Compter('D'), 0);
    for (QPushButton* b : f->Cmd_Depl) EXPECT_TRUE(b->isEnabled()) << "the buttons stay usable";
}

TEST_F(FenetrePasPerdus, ClosingDuringAMoveHaltsTheCard) {
    Ouvrir();
    // Slow on purpose: 20 yields cover 0.2 of virtual time, far too little for 10 mm at this
    // speed, so the hook acts in mid-move.
    Vitesse("1");
    int cedes = 0;
    bool fermee = false;
    pendant = [&] {
        // An equality, so that Escape is sent once although the hook keeps running at the yields
        // that follow.
        if (++cedes == 20) {
            EXPECT_FALSE(f->Cmd_Depl[0]->isEnabled());
            EXPECT_FALSE(f->Cmd_Depl[1]->isEnabled());
            EXPECT_TRUE(f->Occupe());
            QTest::keyClick(f.get(), Qt::Key_Escape);
            fermee = !f->isVisible();
        }
    };
    // Returns only once the move is halted. The close asked for in the hook has been carried out
    // by then, which is why the window is hidden on the next lines.
    Clic(0);
    EXPECT_FALSE(fermee) << "the window waits for the card";
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(banc->sim->EnExecution());
    // Strictly between the start and the 1000 steps of a full move: it had begun and was cut
    // short.
    EXPECT_GT(Vraie()[0], 0);
    EXPECT_LT(Vraie()[0], 1000);
    PositionExacte("after the stop");
    // A stop request or a busy flag left set would carry over to the next move, since both are
    // globals.
    EXPECT_EQ(DemandeArret, 0);
    EXPECT_EQ(DeplacementEnCours, 0);
}

TEST_F(FenetrePasPerdus, CardGoneDuringAMove) {
    Ouvrir();
    Vitesse("1");
    banc->sim->DebrancherApres(15);
    Clic(0);
    EXPECT_EQ(messages.shown().size(), 1u) << "told once by the card class";
    for (QPushButton* b : f->Cmd_Depl) EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(DeplacementEnCours, 0);
    // Closing does not wait for a card that is gone.
    f->close();
    EXPECT_FALSE(f->isVisible());
}

TEST_F(FenetrePasPerdus, SpeedBoxTakesDecimalsAndKeepsThemOnLeaving) {
    Ouvrir();
    f->TB_Vitesse->setFocus();
    f->TB_Vitesse->selectAll();
    QTest::keyClick(f->TB_Vitesse, Qt::Key_Backspace);
    QTest::keyClicks(f->TB_Vitesse, "12.3456");
    EXPECT_EQ(f->TB_Vitesse->text(), QStringLiteral("12.3456")) << "left alone while typing";
    QTest::keyClick(f->TB_Vitesse, Qt::Key_Return);
    EXPECT_EQ(f->TB_Vitesse->text(), QStringLiteral("12.3456")) << "no digit typed is cut off";
    EXPECT_EQ(banc->sim->MouvementsRecus(), 0u) << "Enter starts no move";

    // In a locale with a comma the separator typed becomes a comma.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    SeparateurDecimal = QStringLiteral(",");
    f->TB_Vitesse->selectAll();
    QTest::keyClick(f->TB_Vitesse, Qt::Key_Backspace);
    QTest::keyClicks(f->TB_Vitesse, "7.125");
    EXPECT_EQ(f->TB_Vitesse->text(), QStringLiteral("7,125"));
    f->TB_Vitesse_LostFocus();
    EXPECT_EQ(f->TB_Vitesse->text(), QStringLiteral("7,125"));
    // TearDown() does not restore these two, so they are put back here.
    QLocale::setDefault(QLocale::c());
    SeparateurDecimal = QStringLiteral(".");
}

TEST_F(FenetrePasPerdus, EveryTextShownIsTranslatedInBothLanguages) {
    Ouvrir();
    for (const char* langue : {"fr", "en"}) {
        Langue = QString::fromLatin1(langue);
        // A new window for each language, because Form_Load() fills the texts from the language
        // current at that time.
        F_PasPerdus g(*reglages);
        g.Form_Load();
        for (QObject* o : QList<QObject*>{&g} + g.findChildren<QObject*>()) {
            for (const char* prop : {Module1::PROP_TAG, Module1::PROP_TOOLTIP}) {
                const QString cle = o->property(prop).toString();
                // An empty property or "0" means the widget carries no translation key.
                if (cle.isEmpty() || cle == QLatin1String("0")) continue;
                // A lookup that finds nothing gives the key back, so equality reveals a missing
                // entry.
                EXPECT_NE(Module_INI::Traduction(kSection, cle), cle)
                    << langue << " " << o->objectName().toStdString() << " " << cle.toStdString();
            }
        }
        for (const char* cle : {"lib001", "lib002", "lib003"})
            EXPECT_NE(T(cle), QString::fromLatin1(cle)) << langue << " " << cle;
        EXPECT_GT(g.Label_Aide->text().size(), 100) << langue;
        if (Langue == QLatin1String("en")) { EXPECT_EQ(g.Cmd_Depl[1]->text(), QStringLiteral("- 1 step")); }
    }
    Langue = QStringLiteral("fr");
}

TEST_F(FenetrePasPerdus, OpenedByTheSettingsWindow) {
    Ouvrir();
    int ouvertures = 0;
    // Receives the window in place of its modal execution, so the test plays the user's part here
    // and the click on the settings window returns.
    F_PasPerdus::DefinirExecution([&](F_PasPerdus& w) {
        ++ouvertures;
        EXPECT_TRUE(w.isModal());
        w.Option_Axe[2]->setChecked(true);
        w.Label_Compteur->setText("6");
        QTest::mouseClick(w.CMD_Memoriser, Qt::LeftButton);
    });
    ASSERT_TRUE(reglages->Cmd_TestPasPerdus->isEnabled());
    QTest::mouseClick(reglages->Cmd_TestPasPerdus, Qt::LeftButton);
    EXPECT_EQ(ouvertures, 1);
    // 6 clicks minus 1, stored in the field of Z.
    EXPECT_EQ(reglages->TB_SAV(11)->text(), QStringLiteral("5"));
}
