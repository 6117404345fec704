// The one-line card wrappers against the simulator: motors and PWM output,
// the busy wait, and the straight move of the G-code run (speed held to the
// axis limits, waits on a full buffer and on a pause that end on a stop or
// when the card is gone).
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "machine/ModuleInterface.h"
#include "support/BancCarte.h"
#include "support/Messages.h"

using kutest::BancCarte;
using kutest::MessageRecorder;
using namespace Module_Interface;

TEST(ModuleInterface, MotorsAndPWMOutput) {
    BancCarte b;
    MoteursOn();
    EXPECT_TRUE(b.sim->MoteursSousTension());
    PWM_On();
    EXPECT_TRUE(b.sim->PWMActif());
    EXPECT_EQ(b.sim->NiveauPWM(), 255);
    PWM_Off();
    EXPECT_FALSE(b.sim->PWMActif());
    MoteursOff();
    EXPECT_FALSE(b.sim->MoteursSousTension());

    // Without a card nothing is sent and nothing is shown.
    MessageRecorder m;
    b.sim->Debrancher();
    b.sim->ViderJournal();
    MoteursOn();
    PWM_On();
    PWM_Off();
    MoteursOff();
    EXPECT_TRUE(b.sim->Journal().empty());
    EXPECT_TRUE(m.shown().empty());
}

TEST(ModuleInterface, BusyWait) {
    QElapsedTimer chrono;
    chrono.start();
    Attendre_ms(0);
    Attendre_ms(-5);
    Attendre_ms(25);
    EXPECT_GE(chrono.elapsed(), 25);
}

TEST(ModuleInterface, StraightMoveHeldToTheAxisLimits) {
    struct Cas {
        Point3D a, b;
        float vMaxX, vMaxY;
        float v, vApres;
        int32_t pasX, pasY;
    } cas[] = {
        {{0, 0, 0}, {0, 0, 0}, 50, 50, 20, 20, 0, 0},
        {{10, 0, 0}, {-20, 0, 0}, 5, 50, 20, 5, -3000, 0},
        {{-20, 0, 0}, {10, 0, 0}, 5, 50, 20, 5, 3000, 0},
        {{0, 0, 0}, {30, 40, 0}, 15, 15, 20, 18.75f, 3000, 4000},
        {{0, 0, 0}, {3, 4, 0}, 50, 50, 20, 20, 300, 400},
    };
    for (const Cas& c : cas) {
        BancCarte b;
        VitesseMaxX = c.vMaxX;
        VitesseMaxY = c.vMaxY;
        b.carte->EnvoiUSB();
        b.sim->ViderJournal();
        float v = c.v;
        const double t = DeplacementLineaire(c.a, c.b, v);
        EXPECT_FLOAT_EQ(v, c.vApres) << c.b.X;
        if (c.pasX == 0 && c.pasY == 0) {
            EXPECT_EQ(t, 0.0);
            EXPECT_EQ(b.sim->Compter('D'), 0) << "nothing sent";
            continue;
        }
        // The duration the card class computed for the move.
        float v2 = v, t2 = 0;
        b.carte->CommandeDATA(c.pasX, c.pasY, 0, v2, t2, -1);
        EXPECT_DOUBLE_EQ(t, double(t2)) << c.b.X;
        EXPECT_EQ(b.sim->Compter('D'), 1);
        b.carte->CommandeDATAend();
        b.sim->AvancerJusquAuRepos();
        EXPECT_EQ(b.sim->PositionVraie()[0], c.pasX);
        EXPECT_EQ(b.sim->PositionVraie()[1], c.pasY);
    }
}

TEST(ModuleInterface, StraightMovesWaitForRoomThenForTheEnd) {
    SimulateurTOR8M::Reglages r;
    r.capaciteFile = 8;
    BancCarte b(r);
    MessageRecorder m;
    int cedes = 0;
    ClsCdeTOR8M::DefinirCeder([&] {
        ++cedes;
        b.sim->Avancer(0.02);
    });
    b.carte->EnvoiUSB();
    Point3D p{0, 0, 0};
    double total = 0;
    for (int i = 0; i < 60; ++i) {
        Point3D q{p.X + (i % 3 - 1) * 2.5, p.Y + 1.25, p.Z + (i % 5 == 0 ? -0.1 : 0.0)};
        float v = 30;
        const double t = DeplacementLineaire(p, q, v);
        ASSERT_GT(t, 0.0) << i;
        total += t;
        p = q;
    }
    EXPECT_GT(cedes, 0) << "the buffer filled up";
    while (!b.carte->CommandeDATAend()) b.sim->Avancer(0.02);
    b.sim->AvancerJusquAuRepos();
    const auto vraie = b.sim->PositionVraie();
    EXPECT_EQ(vraie[0], qRound(p.X * 100));
    EXPECT_EQ(vraie[1], qRound(p.Y * 100));
    EXPECT_EQ(vraie[2], qRound(p.Z * 100)) << "no drift over small moves";
    EXPECT_TRUE(m.shown().empty());
}

TEST(ModuleInterface, StraightMoveWaitsEndOnPauseStopOrCardGone) {
    // A pause: the move goes once the pause is lifted.
    {
        BancCarte b;
        b.carte->EnvoiUSB();
        int cedes = 0;
        PauseGcode = -1;
        ClsCdeTOR8M::DefinirCeder([&] {
            if (++cedes == 3) PauseGcode = 0;
        });
        float v = 10;
        EXPECT_GT(DeplacementLineaire({0, 0, 0}, {1, 0, 0}, v), 0.0);
        EXPECT_EQ(cedes, 3);
        EXPECT_EQ(b.sim->Compter('D'), 1);
    }
    // A stop during the pause: nothing sent.
    {
        BancCarte b;
        b.carte->EnvoiUSB();
        PauseGcode = -1;
        ClsCdeTOR8M::DefinirCeder([] { DemandeArret = -1; });
        float v = 10;
        EXPECT_EQ(DeplacementLineaire({0, 0, 0}, {1, 0, 0}, v), 0.0);
        EXPECT_EQ(b.sim->Compter('D'), 0);
        PauseGcode = 0;
    }
    // The card unplugged while its buffer is full: one message, 0.
    {
        SimulateurTOR8M::Reglages r;
        r.capaciteFile = 8;
        BancCarte b(r);
        MessageRecorder m;
        b.carte->EnvoiUSB();
        ClsCdeTOR8M::DefinirCeder([] {});
        int envoyes = 0;
        float v = 5;
        while (DeplacementLineaire({0, 0, 0}, {1, 0, 0}, v) > 0 && envoyes < 100) {
            ++envoyes;
            if (envoyes == 10) b.sim->DebrancherApres(3);
        }
        EXPECT_LT(envoyes, 100);
        EXPECT_EQ(m.shown().size(), 1u);
        EXPECT_TRUE(DemandeArret);
    }
}
