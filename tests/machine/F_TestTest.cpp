// The single-move test window on the card simulator's virtual clock: the
// start speed from the default table, the move sent with its signs and the
// position that follows it, the duration and frame fields shown, no card,
// boxes that hold no number, closing during the move, and the main window's
// hidden button that opens it.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Utilitaires.h"
#include "machine/F_Test.h"
#include "main_window/F_Representation.h"
#include "support/BancCarte.h"
#include "support/Messages.h"

using namespace Module_EssaiSimple;

namespace {

// Each test starts from the same globals: no ini file but a default table name, the C locale, no
// running job and no stop request. A click on send blocks until the move is over, so a test acts
// during a move through pendant.
struct Test1 : ::testing::Test {
    std::unique_ptr<kutest::BancCarte> banc;
    std::unique_ptr<F_Test> f;
    kutest::MessageRecorder messages;
    // Runs at each yield of the card class, after the clock has moved, which puts test code in the
    // middle of a blocking send.
    std::function<void()> pendant;

    void SetUp() override {
        // Must come before TableDefaut is written and the window is built, or values left by an
        // earlier test would be read.
        QFile::remove(Dossiers::FichierIni());
        QLocale::setDefault(QLocale::c());
        ContexteProjet.clear();
        DeplacementEnCours = 0;
        DemandeArret = 0;
        banc = std::make_unique<kutest::BancCarte>();
        Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
        // The virtual clock stands still unless someone advances it. This hook does so at each
        // yield, so a send that waits for its move can come to an end.
        ClsCdeTOR8M::DefinirCeder([this] {
            banc->sim->Avancer(0.01);
            if (pendant) pendant();
        });
        // Built last because the boxes take their text from the current locale at construction.
        f = std::make_unique<F_Test>();
        f->show();
    }
    void TearDown() override {
        // Cleared first: the callback may hold references to locals of a test that has returned,
        // and a late yield would call it.
        pendant = nullptr;
        f.reset();
        banc.reset();
        // The hook captures this fixture, so it must be replaced before the fixture is destroyed.
        ClsCdeTOR8M::DefinirCeder({});
        F_Test::DefinirExecution({});
        DeplacementEnCours = 0;
        DemandeArret = 0;
    }
    // Sets the texts directly, without key events; typing has its own test,
    // DistancesTypedKeyByKeyAreTheMoveSent.
    void Saisir(const char* x, const char* y, const char* z, const char* v) {
        f->TB_X->setText(QString::fromLatin1(x));
        f->TB_Y->setText(QString::fromLatin1(y));
        f->TB_Z->setText(QString::fromLatin1(z));
        f->TB_Vitesse->setText(QString::fromLatin1(v));
    }
    void Envoyer() { QTest::mouseClick(f->CB_Envoi, Qt::LeftButton); }
    // Checks to the step that the position kept by the card object equals the one the simulator
    // really reached, on three axes. quand labels a failure.
    void PositionExacte(const char* quand) {
        const auto vraie = banc->sim->PositionVraie();
        EXPECT_EQ(banc->carte->posReelX, vraie[0]) << quand;
        EXPECT_EQ(banc->carte->posReelY, vraie[1]) << quand;
        EXPECT_EQ(banc->carte->posReelZ, vraie[2]) << quand;
    }
};

}  // namespace

TEST(EssaiSimple, StartSpeed) {
    // ax to az are the distances, vx to vz the limits per axis. The result is the length divided
    // by the largest distance/limit ratio: (30, 40) with limits 6 and 3 gives 50 / max(5, 13.33) =
    // 3.75, so no axis passes its own limit.
    struct Cas {
        double ax, ay, az, vx, vy, vz, attendu;
    } cas[] = {
        {100, 0, 0, 6, 5, 5, 6},     {30, 40, 0, 6, 6, 5, 7.5},   {-30, -40, 0, 6, 6, 5, 7.5},
        {0, 0, 10, 5, 5, 2, 2},      {30, 40, 0, 6, 3, 5, 3.75},  {0, 0, 0, 5, 5, 5, 0},
        {10, 0, 0, 0, 5, 5, 0},      {0, 10, 0, 0, 5, 5, 5},
    };
    // Zeros are the edge cases: no length gives 0, a limit of 0 on the axis that moves gives 0,
    // and a limit of 0 on an axis that stands still is ignored.
    for (const Cas& c : cas)
        EXPECT_DOUBLE_EQ(VitesseDebut(c.ax, c.ay, c.az, c.vx, c.vy, c.vz), c.attendu) << c.ax << " " << c.ay;
}

TEST(EssaiSimple, FrameFields) {
    std::array<uint8_t, 37> t{};
    EXPECT_EQ(ChampsTrame(t), QString());
    t[1] = 'D';
    t[2] = 0x23;
    // 10000 with the low byte first. The text shows bytes in frame order, so it reads 10270000 and
    // not 00002710.
    const uint8_t ticks[4] = {0x10, 0x27, 0, 0};
    for (int i = 0; i < 4; ++i) t[size_t(3 + i)] = ticks[i];
    t[7] = 0xB8;
    t[8] = 0x0B;
    t[27] = 0x7E;
    t[28] = 0x7E;
    t[29] = 0xFF;
    t[32] = 0x01;
    // Eleven fields cover bytes 1 to 32: two single bytes, six groups of four, two single bytes
    // and a last group of four. Byte 0 and the bytes after 32 are not shown.
    EXPECT_EQ(ChampsTrame(t),
              QStringLiteral("44 23 10270000 B80B0000 00000000 00000000 00000000 00000000 7E 7E FF000001"));
}

TEST_F(Test1, SendsTheMoveWithItsSigns) {
    EXPECT_EQ(f->TB_X->text(), QStringLiteral("100.0"));
    EXPECT_EQ(f->TB_Vitesse->text(), QStringLiteral("12.0"));
    Saisir("-3", "4", "0", "12");
    Envoyer();
    EXPECT_EQ(f->TB_VDeb->text(), QStringLiteral("12.5")) << "5 / max(3/10, 4/10)";
    EXPECT_EQ(banc->sim->PositionVraie(), (std::array<int64_t, 3>{-300, 400, 0}));
    PositionExacte("after the move");
    EXPECT_TRUE(f->CB_Envoi->isEnabled());

    // The duration and the frame the card class made of this move.
    float v = 12.0f, t = 0.0f;
    // Same arguments as the click, to get the expected time in t and the expected frame in Trame.
    // It moves nothing: the second move below still starts from X = -300 and ends at -300 + 150 =
    // -150.
    banc->carte->CommandeDATA(-300, 400, 0, v, t, -1);
    EXPECT_EQ(f->Lbl_Temps->text(), Nombres::TexteSimple(t));
    const QStringList champs = f->Lbl_Retour->text().split(QLatin1Char(' '));
    ASSERT_EQ(champs.size(), 11);
    EXPECT_EQ(champs[0], QStringLiteral("44"));
    // 0x0258 is 600, low byte first. The count carries no sign although X moves by -3 mm.
    EXPECT_EQ(champs[3], QStringLiteral("58020000")) << "X: twice 300 steps";
    EXPECT_EQ(champs[4], QStringLiteral("20030000")) << "Y: twice 400 steps";
    EXPECT_EQ(f->Lbl_Retour->text(), ChampsTrame(banc->carte->Trame));
    EXPECT_TRUE(messages.shown().empty());

    // A second move counts from there.
    Saisir("1.5", "0", "-0.25", "5");
    Envoyer();
    EXPECT_EQ(banc->sim->PositionVraie(), (std::array<int64_t, 3>{-150, 400, -25}));
    PositionExacte("after the second move");
}

TEST_F(Test1, StartSpeedFromTheDefaultTable) {
    // Written after the window opened, so the send has to read the limits at the click. The
    // results show entry 12 limiting X and entry 13 limiting Y: 50 / max(30/6, 40/6) = 7.5.
    Module_INI::INI_EcrireSection("table_ESSAI", "TB_SAV_12", "6");
    Module_INI::INI_EcrireSection("table_ESSAI", "TB_SAV_13", "6");
    Envoyer();
    EXPECT_EQ(f->TB_VDeb->text(), QStringLiteral("6"));
    EXPECT_EQ(TableCourante, QStringLiteral("ESSAI"));
    Saisir("30", "40", "0", "12");
    Envoyer();
    EXPECT_EQ(f->TB_VDeb->text(), QStringLiteral("7.5"));
    Saisir("-30", "-40", "0", "12");
    Envoyer();
    EXPECT_EQ(f->TB_VDeb->text(), QStringLiteral("7.5"));
    EXPECT_EQ(banc->sim->PositionVraie(), (std::array<int64_t, 3>{10000, 0, 0})) << "100 + 30 - 30 mm";
}

TEST_F(Test1, WithoutCardOnlyTheStartSpeed) {
    banc->sim->Debrancher();
    // Empties the journal so that the count of 'D' frames below covers this click alone.
    banc->sim->ViderJournal();
    Saisir("30", "40", "0", "12");
    Envoyer();
    // The start speed is worked out before the card is looked for: 50 / (40/10) = 12.5. The time
    // label keeps its caption because the send stops after that.
    EXPECT_EQ(f->TB_VDeb->text(), QStringLiteral("12.5"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("L'interface n'est pas connectée !"));
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::Ok);
    EXPECT_EQ(banc->sim->Compter('D'), 0);
    EXPECT_EQ(f->Lbl_Temps->text(), QStringLiteral("Temps"));
}

TEST_F(Test1, NothingSentForBadBoxesNoLengthOrARunningJob) {
    banc->sim->ViderJournal();
    for (const char* x : {"", "-", "abc"}) {
        Saisir(x, "0", "0", "12");
        Envoyer();
        // focusWidget() gives the window's own focus child, so the check holds even when the
        // window is not the active one.
        EXPECT_EQ(f->focusWidget(), f->TB_X) << x;
    }
    Saisir("10", "0", "0", "");
    Envoyer();
    EXPECT_EQ(banc->sim->Compter('D'), 0);

    // (0, 0, 0): a start speed of 0, a time of 0, nothing sent.
    Saisir("0", "0", "0", "12");
    Envoyer();
    EXPECT_EQ(f->TB_VDeb->text(), QStringLiteral("0"));
    EXPECT_EQ(f->Lbl_Temps->text(), QStringLiteral("0"));
    EXPECT_EQ(banc->sim->Compter('D'), 0);
    EXPECT_TRUE(messages.shown().empty());

    // A job runs: neither the card's tables nor its moves are touched.
    DeplacementEnCours = -1;
    banc->sim->ViderJournal();
    Saisir("10", "0", "0", "12");
    Envoyer();
    EXPECT_TRUE(banc->sim->Journal().empty());
    // The early return must leave the button usable, or the window could send nothing once the job
    // is over.
    EXPECT_TRUE(f->CB_Envoi->isEnabled());
    DeplacementEnCours = 0;
}

TEST_F(Test1, ClosingDuringTheMoveHaltsTheCard) {
    Saisir("100", "0", "0", "2");
    int cedes = 0;
    pendant = [&] {
        // Equality makes the close happen once. By then the clock has moved 0.25, early in a slow
        // move of 10000 steps, so the position ends strictly between 0 and 10000.
        if (++cedes == 25) {
            EXPECT_FALSE(f->CB_Envoi->isEnabled());
            f->close();
        }
    };
    Envoyer();
    // close() hides the window but the fixture still owns it, so f can be read after the click
    // returns.
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(banc->sim->EnExecution());
    EXPECT_GT(banc->sim->PositionVraie()[0], 0);
    EXPECT_LT(banc->sim->PositionVraie()[0], 10000);
    PositionExacte("after the stop");
    // The stop request must be used up and the job flag lowered, or the next job would be stopped
    // or refused at once.
    EXPECT_EQ(DemandeArret, 0);
    EXPECT_EQ(DeplacementEnCours, 0);
}

TEST_F(Test1, OpenedByTheMainWindowsHiddenButton) {
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("TMPDIR", QFile::encodeName(home.path()));
    QPointer<F_Representation> fr = new F_Representation;
    fr->LigneDeCommande.clear();
    fr->Form_Load();
    EXPECT_FALSE(fr->Command1->isVisible()) << "hidden at design";
    int ouvertures = 0;
    // The callback stands in for the modal loop, which would otherwise block click() forever. It
    // captures locals, hence the reset in TearDown.
    F_Test::DefinirExecution([&](F_Test& w) {
        ++ouvertures;
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(w.parentWidget(), fr.data());
    });
    fr->Command1->click();
    EXPECT_EQ(ouvertures, 1);
    delete fr;
}

// The move typed key by key on a point and on a comma desktop: the boxes
// open with their numbers in the desktop's form, and the card moves by the
// distances typed (0.01 mm per step).
TEST_F(Test1, DistancesTypedKeyByKeyAreTheMoveSent) {
    const struct {
        const char *x, *y, *z, *v;
        std::array<int64_t, 3> pas;
    } cas[] = {
        {"2,5", "0", "0", "12", {250, 0, 0}},
        {"-0.25", "1.75", "0", "5,5", {-25, 175, 0}},
        {"0", "0", "-3", "0.5", {0, 0, -300}},
        {"0,01", "-0,01", "0,01", "2", {1, -1, 1}},
    };
    for (bool virgule : {false, true}) {
        QLocale::setDefault(virgule ? QLocale(QLocale::French, QLocale::France) : QLocale::c());
        SeparateurDecimal = virgule ? QStringLiteral(",") : QStringLiteral(".");
        // The boxes are filled at construction, so each desktop form needs a new window, built
        // after the locale and the separator are set.
        f = std::make_unique<F_Test>();
        f->show();
        EXPECT_EQ(f->TB_X->text(), virgule ? QStringLiteral("100,0") : QStringLiteral("100.0"));
        EXPECT_EQ(f->TB_Vitesse->text(), virgule ? QStringLiteral("12,0") : QStringLiteral("12.0"));
        for (const auto& c : cas) {
            // Positions add up from case to case, so each move is checked as a difference.
            const auto avant = banc->sim->PositionVraie();
            for (auto [b, t] : {std::pair{f->TB_X, c.x}, {f->TB_Y, c.y}, {f->TB_Z, c.z}, {f->TB_Vitesse, c.v}}) {
                b->setFocus();
                // The typed keys replace the old number instead of being added to it.
                b->selectAll();
                QTest::keyClicks(b, QString::fromLatin1(t));
                // Compares values and not texts, since a box may show the other decimal sign than
                // the one typed.
                EXPECT_EQ(Nombres::LireNombre(b->text(), 0.0), Nombres::LireNombre(QString::fromLatin1(t), 0.0)) << t;
            }
            Envoyer();
            const auto apres = banc->sim->PositionVraie();
            for (int a = 0; a < 3; ++a) EXPECT_EQ(apres[size_t(a)] - avant[size_t(a)], c.pas[size_t(a)]) << c.x << " " << virgule;
        }
    }
    QLocale::setDefault(QLocale::c());
    // SetUp resets the locale but not this global, so a comma left here would reach later tests.
    SeparateurDecimal = QStringLiteral(".");
}
