// Card outputs against the simulator: PWM output and heater levels, motors,
// output 1, the display, and the commands that must get through (retried
// while the card refuses, given up when it is gone, on a stop, or late).
#include <gtest/gtest.h>

#include <QThread>

#include "support/BancCarte.h"
#include "support/Messages.h"

using kutest::BancCarte;
using kutest::MessageRecorder;

TEST(SortiesCarte, HeaterPercentages) {
    BancCarte b;
    // The level is the percentage of 255, rounded: 50 gives 127.5, sent as 128, and 33 gives
    // 84.15, sent as 84. Requests outside 0 to 100 are clamped first, so 150 acts as 100 and -5 as
    // 0.
    struct Cas {
        int16_t pourcent, apres;
        uint8_t niveau;
    } cas[] = {{150, 100, 255}, {100, 100, 255}, {50, 50, 128}, {33, 33, 84}, {0, 0, 0}, {-5, 0, 0}};
    for (const Cas& c : cas) {
        // The call writes the clamped percentage back into its argument, so it works on a copy and
        // the case keeps its input.
        int16_t p = c.pourcent;
        b.carte->ChauffeEcrirePC(p);
        EXPECT_EQ(p, c.apres) << c.pourcent;
        const auto& e = b.sim->Journal().back();
        EXPECT_EQ(e.requete[1], 'P');
        // Byte 2 stays 1 even at 0 %: a zero level is sent as a level, not as the off command.
        EXPECT_EQ(e.requete[2], 1);
        EXPECT_EQ(e.requete[3], c.niveau) << c.pourcent;
        EXPECT_EQ(b.sim->NiveauPWM(), c.niveau);
    }
    EXPECT_EQ(b.carte->ChauffeLire(), QStringLiteral("000%"));

    SimulateurTOR8M::Reglages r;
    // Four zero bytes would make an empty text if the reply were converted as a null-terminated
    // string; a size of 4 shows that its length is used.
    r.lectureChauffe = QByteArray(4, '\0');
    BancCarte zero(r);
    const QString lu = zero.carte->ChauffeLire();
    EXPECT_EQ(lu.size(), 4) << "zero bytes included";
}

TEST(SortiesCarte, PWMMotorsOutputAndDisplayFrames) {
    BancCarte b;
    ClsCdeTOR8M& c = *b.carte;
    // The frame buffer is dirtied first, so the zeros expected in bytes 4 to 32 must come from the
    // command clearing it.
    c.Trame.fill(0xAA);
    EXPECT_TRUE(c.CommandePWM(1, 100));
    const auto& p = b.sim->Journal().back().requete;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 'P');
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(p[3], 100);
    for (int i = 4; i <= 32; ++i) EXPECT_EQ(p[size_t(i)], 0) << i;
    EXPECT_TRUE(b.sim->PWMActif());
    // With a first argument of 0 the output goes off whatever the level, here 255.
    EXPECT_TRUE(c.CommandePWM(0, 255));
    EXPECT_FALSE(b.sim->PWMActif());

    c.MotorOnOff(-1);
    c.IO1OnOff(-1);
    EXPECT_TRUE(b.sim->MoteursSousTension());
    EXPECT_TRUE(b.sim->Sortie1());
    c.MotorOnOff(0);
    c.IO1OnOff(0);
    EXPECT_FALSE(b.sim->MoteursSousTension());
    EXPECT_FALSE(b.sim->Sortie1());

    // Emptying the journal makes indexes 0 to 2 below count from these two calls, which send three
    // frames between them.
    b.sim->ViderJournal();
    c.DisplayEnable(-1);
    c.DisplayEnable(0);
    ASSERT_EQ(b.sim->Journal().size(), 3u);
    EXPECT_EQ(b.sim->Journal()[0].requete[2], 5);
    EXPECT_EQ(b.sim->Journal()[1].requete[2], 3);
    EXPECT_EQ(b.sim->Journal()[2].requete[2], 2);

    QString texte = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_TRUE(c.DisplaySend(texte, 1, 0));
    EXPECT_EQ(texte, QStringLiteral("ABCDEFGHIJKLMNOPQRST")) << "the caller's text is cut";
    const auto& l = b.sim->Journal().back().requete;
    EXPECT_EQ(l[1], 'L');
    EXPECT_EQ(l[2], 1);
    EXPECT_EQ(l[3], 0);
    EXPECT_EQ(l[4], 20);
    EXPECT_EQ(b.sim->LigneAfficheur(1), QByteArray("ABCDEFGHIJKLMNOPQRST"));
    QString accent = QStringLiteral("Pièce");
    c.DisplaySend(accent, 0, 2);
    // One byte per letter reaches the display, è being 0xE8, and column 2 leaves two blanks in
    // front. The literal is split because the hex escape would otherwise swallow the letters c and
    // e as digits.
    EXPECT_EQ(b.sim->LigneAfficheur(0), QByteArray("  Pi\xE8" "ce"));
    QString vide;
    c.DisplaySend(vide, 0, 0);
    // An empty text still sends a frame, with length 0.
    EXPECT_EQ(b.sim->Journal().back().requete[4], 0);
}

TEST(SortiesCarte, MustGetThroughCommandsRetryAndGiveUp) {
    // Refused for a moment: sent again until it goes through.
    {
        BancCarte b;
        MessageRecorder m;
        int cedes = 0;
        // The hook is static and this one captures a local, so each block below installs its own
        // before sending commands.
        ClsCdeTOR8M::DefinirCeder([&] { ++cedes; });
        b.sim->ForcerResultat(0, 3);
        b.carte->Trame.fill(0x55);
        EXPECT_TRUE(b.carte->CommandePWM(1, 255));
        // Three refusals and the accepted attempt make four frames, with one yield after each
        // refusal.
        EXPECT_EQ(b.sim->Compter('P', 1), 4);
        EXPECT_EQ(cedes, 3);
        EXPECT_EQ(b.sim->Journal().back().requete[4], 0) << "the same frame every time";
        EXPECT_TRUE(b.sim->PWMActif());
        b.sim->ForcerResultat(0, 2);
        QString t = QStringLiteral("OK");
        EXPECT_TRUE(b.carte->DisplaySend(t, 0, 0));
        EXPECT_EQ(b.sim->LigneAfficheur(0), QByteArray("OK"));
        EXPECT_TRUE(m.shown().empty());
    }
    // Switching off after a stop still goes through.
    {
        BancCarte b;
        ClsCdeTOR8M::DefinirCeder([] {});
        b.carte->CommandePWM(1, 255);
        // The stop is already pending when the off command meets its five refusals. It must keep
        // trying, unlike the DisplaySend further down, or the output would stay on.
        DemandeArret = -1;
        b.sim->ForcerResultat(0, 5);
        EXPECT_TRUE(b.carte->CommandePWM(0, 255));
        EXPECT_FALSE(b.sim->PWMActif());
    }
    // The card is gone: one message, false.
    {
        BancCarte b;
        MessageRecorder m;
        ClsCdeTOR8M::DefinirCeder([] {});
        b.sim->Debrancher();
        EXPECT_FALSE(b.carte->CommandePWM(1, 255));
        QString t = QStringLiteral("x");
        EXPECT_FALSE(b.carte->DisplaySend(t, 0, 0));
        // Two commands fail but only the first failure is reported.
        EXPECT_EQ(m.shown().size(), 1u);
    }
    // A stop requested during the wait ends it.
    {
        BancCarte b;
        MessageRecorder m;
        int cedes = 0;
        ClsCdeTOR8M::DefinirCeder([&] {
            if (++cedes == 4) DemandeArret = -1;
        });
        // Far more refusals than the block uses up, so only the stop raised in the fourth yield
        // can end the wait.
        b.sim->ForcerResultat(0, 1000000);
        QString t = QStringLiteral("x");
        EXPECT_FALSE(b.carte->DisplaySend(t, 0, 0));
        EXPECT_EQ(cedes, 4);
        EXPECT_TRUE(m.shown().empty());
    }
    // A card that keeps refusing: given up after the time limit, with a
    // message.
    {
        BancCarte b;
        MessageRecorder m;
        // At 2 ms a yield, a million refusals would last over 2000 seconds, so the shortened limit
        // is what ends the retries.
        ClsCdeTOR8M::DefinirCeder([] { QThread::msleep(2); });
        b.carte->DelaiArret = 0.05;
        b.sim->ForcerResultat(0, 1000000);
        EXPECT_FALSE(b.carte->CommandePWM(1, 255));
        ASSERT_EQ(m.shown().size(), 1u);
        EXPECT_EQ(m.shown()[0].icon, ku::MsgIcon::Warning);
    }
}
