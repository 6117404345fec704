// The card link chosen at start-up: the simulator by default, no card with
// KU_DVK_CARD=none; the card let go at exit.
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

#include "machine/ClsCdeTOR8M.h"
#include "machine/FabriqueCarte.h"
#include "platform/card/SimulateurTOR8M.h"
#include "platform/card/TOR8MCom.h"

TEST(FabriqueCarte, SimulatorByDefaultNoCardOnRequest) {
    struct { const char* choix; bool carte; } cas[] = {{"", true}, {"sim", true}, {"sim:20", true}, {"none", false},
                                                       {" NONE ", false}};
    for (auto& c : cas) {
        auto sim = Module_Carte::CreerCarte(QString::fromLatin1(c.choix));
        ASSERT_TRUE(CarteTOR8M) << c.choix;
        EXPECT_EQ(bool(sim), c.carte) << c.choix;
        EXPECT_EQ(CarteTOR8M->IsAvailable(), c.carte ? -1 : 0) << c.choix;
        EXPECT_EQ(Module_Carte::Simulateur(), sim);
        if (sim) {
            EXPECT_FALSE(sim->EstVirtuelle()) << "the program runs the card on real time";
            EXPECT_EQ(CarteTOR8M->DemandeVersion(), QStringLiteral("TOR8M v0.32"));
        } else {
            EXPECT_EQ(CarteTOR8M->DemandeVersion(), QString());
        }
        Module_Carte::LibererCarte();
        EXPECT_FALSE(CarteTOR8M);
        if (sim) { EXPECT_TRUE(sim->Ferme()) << "released cards are let go"; }
    }
}

TEST(FabriqueCarte, EnvironmentChoosesTheCard) {
    qputenv("KU_DVK_CARD", "none");
    EXPECT_FALSE(Module_Carte::CreerCarte());
    EXPECT_EQ(TOR8M_IsConnected(), 0);
    qunsetenv("KU_DVK_CARD");
    EXPECT_TRUE(Module_Carte::CreerCarte());
    EXPECT_EQ(TOR8M_IsConnected(), 1);
    Module_Carte::LibererCarte();
}

TEST(FabriqueCarte, ExitSwitchesTheOutputsOffBeforeTheCardGoes) {
    // Output 1 and the PWM on (a heated wire, a spindle) when the program
    // ends: both are switched off, and only then is the card let go.
    auto sim = Module_Carte::CreerCarte(QStringLiteral("sim"));
    ASSERT_TRUE(sim);
    sim->Journaliser(true);
    CarteTOR8M->IO1OnOff(-1);
    CarteTOR8M->CommandePWM(1, 255);
    ASSERT_TRUE(sim->Sortie1());
    ASSERT_TRUE(sim->PWMActif());
    sim->ViderJournal();
    Module_Carte::LibererCarte();
    EXPECT_FALSE(sim->Sortie1());
    EXPECT_FALSE(sim->PWMActif());
    EXPECT_TRUE(sim->Ferme());
    ASSERT_EQ(sim->Journal().size(), 2u);
    EXPECT_EQ(sim->Journal()[0].requete[1], 'G');
    EXPECT_EQ(sim->Journal()[1].requete[1], 'P');
}

TEST(FabriqueCarteDeathTest, ExitWithALiveCard) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Leaving the event loop lets the card go while the application lives,
    // its outputs switched off first.
    EXPECT_EXIT(
        {
            auto sim = Module_Carte::CreerCarte(QStringLiteral("sim"));
            CarteTOR8M->IO1OnOff(-1);
            CarteTOR8M->CommandePWM(1, 255);
            QTimer::singleShot(0, [] { QApplication::exit(0); });
            QApplication::exec();
            std::exit(!CarteTOR8M && sim->Ferme() && !sim->Sortie1() && !sim->PWMActif() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    // A card object still alive when the process ends is let go without a
    // crash.
    EXPECT_EXIT(
        {
            Module_Carte::CreerCarte(QStringLiteral("sim"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
