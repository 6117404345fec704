// The card simulator on its own, frame by frame: move buffer, motion engine,
// status, stop, faults, slots, outputs, flash and the programming frames.
#include <gtest/gtest.h>

#include <QThread>
#include <cmath>
#include <cstring>

#include "platform/card/SimulateurTOR8M.h"
#include "platform/card/TOR8MCom.h"

namespace {

using Trame = std::array<uint8_t, 37>;

// Low byte first whatever the machine's own order: 30000, which is 0x7530, is stored as 30 75 00
// 00.
void Ecrire32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
// Each byte is widened before its shift, so a top byte of 0x80 or more does not run into the sign
// bit of an int.
uint32_t Lire32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One simulator per Carte, so the queue, the position and the clock start afresh with each one.
// Both senders return the frame they sent after the exchange has written the card's answer over
// it, which is why the tests read replies from the same 37 bytes.
struct Carte {
    SimulateurTOR8M sim;
    Carte() = default;
    explicit Carte(SimulateurTOR8M::Reglages r) : sim(std::move(r)) {}

    Trame Envoyer(char lettre, uint8_t sous = 0, std::initializer_list<uint8_t> suite = {}, int32_t mode = 0,
                  int32_t* code = nullptr) {
        // Byte 0 stays zero, the letter goes in byte 1, the sub-command in byte 2 and the data
        // from byte 3 on, so a list may hold 34 bytes at most.
        Trame t{};
        t[1] = uint8_t(lettre);
        t[2] = sous;
        int i = 3;
        for (uint8_t b : suite) t[size_t(i++)] = b;
        int32_t r = sim.Echanger(t.data(), mode);
        if (code) *code = r;
        return t;
    }
    // A move without ramp: signed steps per axis and its ticks.
    Trame Mouvement(int32_t x, int32_t y, int32_t z, uint32_t ticks, bool rampe = false, uint8_t debut = 0,
                    int32_t decel = 0) {
        // Bits 0 to 2 of byte 2 give the direction, set for zero or forward, and bit 5 asks for
        // the ramp. Distances travel without sign and doubled: (-5, 3, 1) gives direction bits 6
        // and the counts 10, 6 and 2. In the reply, byte 2 is 1 when the move was queued and 0
        // when it was refused.
        Trame t{};
        t[1] = 'D';
        t[2] = uint8_t((x >= 0 ? 1 : 0) | (y >= 0 ? 2 : 0) | (z >= 0 ? 4 : 0) | (rampe ? 32 : 0));
        Ecrire32(&t[3], ticks);
        Ecrire32(&t[7], uint32_t(2 * std::abs(x)));
        Ecrire32(&t[11], uint32_t(2 * std::abs(y)));
        Ecrire32(&t[15], uint32_t(2 * std::abs(z)));
        t[27] = t[28] = debut;
        Ecrire32(&t[29], uint32_t(decel));
        sim.Echanger(t.data(), 1);
        return t;
    }
    Trame Etat() { return Envoyer('I'); }
};

// The move number takes 24 bits of the status, low byte first; it counts from 1 and reads 0 before
// the first start.
uint32_t Numero(const Trame& t) { return uint32_t(t[4]) | uint32_t(t[5]) << 8 | uint32_t(t[6]) << 16; }

SimulateurTOR8M::Reglages Manuel() {
    SimulateurTOR8M::Reglages r;
    r.secondesParEchange = 0;  // time moves only when the test says so
    return r;
}

}  // namespace

// Follows one queue through filling, start, running dry, end of data and emptying. The steps build
// on each other: the positions and numbers expected late in the test are sums over the earlier
// moves.
TEST(SimulateurTOR8M, BufferNumbersStartsAndRefusesWhenFull) {
    SimulateurTOR8M::Reglages r = Manuel();
    r.capaciteFile = 7;
    Carte c(r);
    c.Envoyer('B', 0);
    c.Envoyer('B', 1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(c.Mouvement(10, 0, 0, 100)[2], 1) << i;
    Trame t = c.Mouvement(10, 0, 0, 100);
    EXPECT_EQ(t[2], 0) << "full";
    EXPECT_EQ(c.Etat()[2], 1);
    EXPECT_EQ(c.Etat()[3], 7);
    c.sim.Avancer(1.0);
    EXPECT_FALSE(c.sim.EnExecution()) << "nothing runs before the start";
    EXPECT_EQ(c.sim.PositionVraie()[0], 0);

    c.Envoyer('B', 128);
    t = c.Etat();
    EXPECT_EQ(t[7] & 1, 1);
    EXPECT_EQ(Numero(t), 0u);
    // Without ramp the card makes 60000 ticks per second, so 0.0015 s is 90 ticks. The ticks left
    // read 100 - 1 - 90 = 9, and the axis has made 10 * 90 / 100 = 9 steps.
    c.sim.Avancer(0.0015);  // 90 of the first move's 100 ticks
    t = c.Etat();
    EXPECT_EQ(Numero(t), 1u);
    EXPECT_EQ(Lire32(&t[13]), 9u);
    EXPECT_EQ(c.sim.PositionVraie()[0], 9);
    // 60 more ticks make 150 in all, which is inside the second move; the first has left the queue
    // and its place can be used again.
    c.sim.Avancer(0.001);
    EXPECT_EQ(Numero(c.Etat()), 2u);
    EXPECT_EQ(c.Mouvement(10, 0, 0, 100)[2], 1) << "a place freed";

    // Without an end of data the card waits for more moves once empty.
    c.sim.Avancer(1.0);
    t = c.Etat();
    EXPECT_EQ(t[7] & 1, 1);
    EXPECT_EQ(t[12] & 0x80, 0);
    // Seven moves from the start and the one added later, 10 steps each.
    EXPECT_EQ(c.sim.PositionVraie()[0], 80);
    EXPECT_EQ(c.Envoyer('D', 128)[2], 1);
    c.sim.Avancer(0.001);
    t = c.Etat();
    EXPECT_EQ(t[7] & 1, 0);
    EXPECT_EQ(t[12], 0x80);
    // The number of the last move remains readable after the job has ended.
    EXPECT_EQ(Numero(t), 8u);
    EXPECT_EQ(c.Mouvement(10, 0, 0, 100)[2], 0) << "no move after the end of data";

    // Emptying restarts the numbering from 1.
    c.Envoyer('B', 0);
    EXPECT_EQ(Numero(c.Etat()), 0u);
    c.Mouvement(-5, 3, 1, 10);
    c.Envoyer('D', 128);
    c.Envoyer('B', 128);
    c.sim.AvancerJusquAuRepos();
    EXPECT_EQ(Numero(c.Etat()), 1u);
    // Emptying resets the numbering but not the position: X goes on from 80, and 80 - 5 = 75.
    EXPECT_EQ(c.sim.PositionVraie(), (std::array<int64_t, 3>{75, 3, 1}));
}

TEST(SimulateurTOR8M, EndOfDataSettings) {
    // Each row pairs two settings with what the status must show: the move number once the job has
    // ended, and the motion byte after the queue is emptied. The 0x80 of a finished job either
    // goes with 'B' 0 or survives it.
    struct Cas {
        SimulateurTOR8M::Reglages::ApresFin apres;
        bool effaceeParB0;
        uint32_t numeroFin;
        uint8_t etatApresB0;
    } cas[] = {
        {SimulateurTOR8M::Reglages::ApresFin::GardeNumero, true, 2, 0x00},
        {SimulateurTOR8M::Reglages::ApresFin::RemiseAZero, true, 0, 0x00},
        {SimulateurTOR8M::Reglages::ApresFin::GardeNumero, false, 2, 0x80},
    };
    for (const Cas& k : cas) {
        SimulateurTOR8M::Reglages r = Manuel();
        r.apresFin = k.apres;
        r.finEffaceeParB0 = k.effaceeParB0;
        Carte c(r);
        c.Mouvement(1, 0, 0, 10);
        c.Mouvement(1, 0, 0, 10);
        c.Envoyer('D', 128);
        c.Envoyer('B', 128);
        c.sim.AvancerJusquAuRepos();
        Trame t = c.Etat();
        EXPECT_EQ(t[12], 0x80);
        EXPECT_EQ(Numero(t), k.numeroFin);
        c.Envoyer('B', 0);
        EXPECT_EQ(c.Etat()[12], k.etatApresB0);
        // Queueing a move changes nothing in the motion byte. Only the start replaces it, with
        // 0x01 for a running job, even where 0x80 had survived the emptying.
        c.Mouvement(1, 0, 0, 10);
        EXPECT_EQ(c.Etat()[12], k.etatApresB0) << "until the next start";
        c.Envoyer('B', 128);
        EXPECT_EQ(c.Etat()[12], 0x01);
    }
}

TEST(SimulateurTOR8M, RampedMoveLastsWhatTheRampSays) {
    // k = 6, slope 5: level i ticks last Diviseur(i) / 6e6 s and each level
    // R / 12e6 s. A 1000-step move of 30000 ticks from level 126, slowing
    // down from tick 22120, takes 0.58958 s.
    Carte c(Manuel());
    c.Mouvement(1000, 0, 0, 30000, true, 126, 22120);
    c.Envoyer('D', 128);
    c.Envoyer('B', 128);
    double t = 0;
    // Steps of 0.1 ms measure the duration from outside; the limit of 2 s keeps a move that never
    // ends from hanging the test. Without ramp the same 30000 ticks would last 0.5 s, so the ramp
    // accounts for about 0.09 s.
    while (c.sim.EnExecution() && t < 2) {
        c.sim.Avancer(0.0001);
        t += 0.0001;
    }
    EXPECT_NEAR(t, 0.58958, 0.0015);
    EXPECT_EQ(c.sim.PositionVraie()[0], 1000);

    // Halfway through the time, the move is past the ramp up: full speed.
    Carte d(Manuel());
    d.Mouvement(1000, 0, 0, 30000, true, 126, 22120);
    d.Envoyer('B', 128);
    d.sim.Avancer(0.3);
    EXPECT_EQ(d.sim.NiveauRampe(), 255);
    const int64_t x = d.sim.PositionVraie()[0];
    EXPECT_GT(x, 300);
    EXPECT_LT(x, 700);
    // The status's ticks left match the steps made.
    const Trame e = d.Etat();
    // The counter reads one less than the ticks still to make, hence the extra 1. The steps made
    // are the same share of 1000 as the ticks made are of 30000, rounded to the nearest.
    const uint32_t fait = 30000 - 1 - Lire32(&e[13]);
    EXPECT_EQ(x, std::llround(1000.0 * fait / 30000.0));
}

// The first move is long enough, 600000 ticks or some 10 s, to be at full speed after one second
// and to have plenty left when the stop comes. The second one shows that the card holds instead of
// going on to the next move.
TEST(SimulateurTOR8M, StopSlowsDownThenHoldsTheMove) {
    Carte c(Manuel());
    c.Mouvement(20000, 0, 0, 600000, true, 126, 500000);
    c.Mouvement(100, 0, 0, 1000);
    c.Envoyer('B', 128);
    c.sim.Avancer(1.0);
    ASSERT_EQ(c.sim.NiveauRampe(), 255);
    // 'S' 1 starts the slowing down with 126 as its level, and returns before the axes stand
    // still. 'S' 3 is then sent again and again to learn when they do.
    Trame t = c.Envoyer('S', 1, {126});
    EXPECT_EQ(t[2] & 0x02, 0) << "still slowing down";
    c.sim.Avancer(0.1);
    EXPECT_LT(c.sim.NiveauRampe(), 255);
    t = c.Envoyer('S', 3);
    int tours = 0;
    // Time must be moved inside the loop, since the exchanges add none here. 1000 rounds of 10 ms
    // bound the wait to 10 simulated seconds.
    while (!(t[2] & 0x02) && tours++ < 1000) {
        c.sim.Avancer(0.01);
        t = c.Envoyer('S', 3);
    }
    EXPECT_EQ(t[2], 0x02);
    // Once stopped, the answer carries the number of the interrupted move in bytes 3 to 5 and its
    // remaining ticks from byte 6, enough to work out where the axis stands.
    EXPECT_EQ(t[3] | t[4] << 8 | t[5] << 16, 1);
    const uint32_t reste = Lire32(&t[6]);
    EXPECT_GT(reste, 0u);
    const Trame e = c.Etat();
    EXPECT_EQ(e[12], 0x04);
    EXPECT_EQ(e[7] & 0x03, 0x02) << "not executing, stop bit";
    EXPECT_EQ(c.sim.PositionVraie()[0], std::llround(20000.0 * (600000 - 1 - reste) / 600000.0));
    c.sim.Avancer(5);
    EXPECT_EQ(c.Etat()[12], 0x04) << "holds";
    EXPECT_EQ(c.Mouvement(1, 0, 0, 1)[2], 0) << "no moves until emptied";

    // A stop when nothing runs answers "stopped, nothing to stop".
    c.Envoyer('B', 0);
    EXPECT_EQ(c.Envoyer('S', 0, {0})[2], 0x82);
}

// The inputs get values that differ from one another, 200, 77 and 0x31, so that two swapped bytes
// of the status would show.
TEST(SimulateurTOR8M, StatusLayout) {
    Carte c(Manuel());
    c.Envoyer('M', 1);
    c.Envoyer('P', 1, {200});
    c.sim.DefinirEntrees(true, true, true, 77);
    c.sim.DeclencherOrigine(true);
    c.sim.TenirTouches(0x31);
    Trame t = c.Etat();
    EXPECT_EQ(t[1], 'I');
    EXPECT_EQ(t[7], 0x08 | 0x10 | 0x20 | 0x40);
    EXPECT_EQ(t[8], 0x01 | 0x02 | 0x20);
    EXPECT_EQ(t[9], 200);
    EXPECT_EQ(t[10], 77);
    EXPECT_EQ(t[11], 0x31);
    EXPECT_EQ(t[12], 0x00);
    for (int i = 17; i < 37; ++i) EXPECT_EQ(t[size_t(i)], 0);

    // ESC held during a job: the card asks for a stop in the motion byte.
    c.Mouvement(10, 0, 0, 100000);
    c.Envoyer('B', 128);
    // The keys set above are still held, so 0x42 comes on top of the 0x01 of the running job. With
    // the menu open and the keys released, neither the 0x01 nor the 0x40 is left.
    EXPECT_EQ(c.Etat()[12], 0x01 | 0x42);
    c.sim.OuvrirMenu(true);
    c.sim.TenirTouches(0);
    EXPECT_EQ(c.Etat()[12], 0x02);
}

TEST(SimulateurTOR8M, ReplyToBuffersFramesIsASwitch) {
    struct { SimulateurTOR8M::Reglages::ReponseB r; uint8_t octet3; } cas[] = {
        {SimulateurTOR8M::Reglages::ReponseB::Etat, 1},  // one move queued
        {SimulateurTOR8M::Reglages::ReponseB::Echo, 9},
        {SimulateurTOR8M::Reglages::ReponseB::Zero, 0},
    };
    // The same frame is sent under each setting. Its byte 3 tells them apart: 1 is the queue count
    // of a status, 9 the byte that was sent, 0 an empty answer.
    for (auto& k : cas) {
        SimulateurTOR8M::Reglages r = Manuel();
        r.reponseB = k.r;
        Carte c(r);
        c.Mouvement(1, 1, 1, 10);
        EXPECT_EQ(c.Envoyer('B', 1, {9})[3], k.octet3);
    }
}

TEST(SimulateurTOR8M, Faults) {
    Carte c(Manuel());
    int32_t code = 0;
    // The forced result covers the next two exchanges and then wears off by itself, so the third
    // call gets a real answer.
    c.sim.ForcerResultat(-102, 2);
    Trame t = c.Envoyer('V', 0, {}, 0, &code);
    EXPECT_EQ(code, -102);
    EXPECT_EQ(t[2], 0) << "the buffer is left alone";
    c.Envoyer('V', 0, {}, 0, &code);
    EXPECT_EQ(code, -102);
    t = c.Envoyer('V', 0, {}, 0, &code);
    EXPECT_EQ(code, 1);
    // The text is read up to its first zero byte, so this also checks that the version ends with
    // one.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&t[2])), QByteArray("TOR8M v0.32"));

    // Two more exchanges succeed and the third finds the card gone. The result is then 0, unlike
    // the negative code of a forced fault.
    c.sim.DebrancherApres(2);
    c.Envoyer('I');
    c.Envoyer('I');
    EXPECT_TRUE(c.sim.Connecte());
    c.Envoyer('I', 0, {}, 0, &code);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(c.sim.Connecte());
    c.sim.Rebrancher();
    EXPECT_TRUE(c.sim.Connecte());

    // Limit switches in use in the default slot: a trip halts the job.
    c.sim.Slot(0).ecrit = true;
    // The same k = 6 as before keeps the rate at 60000 ticks per second, on which the position
    // checked below depends.
    c.sim.Slot(0).entete[27] = 6;
    c.sim.Slot(0).entete[28] = 5;
    c.sim.Slot(0).entete[31] = 1;
    c.sim.DefinirSlotDefaut(0);
    c.Mouvement(1000, 0, 0, 10000);
    c.Envoyer('B', 128);
    c.sim.Avancer(0.05);
    c.sim.DeclencherFinCourse(true);
    t = c.Etat();
    EXPECT_FALSE(c.sim.EnExecution());
    EXPECT_EQ(t[7] & 0x02, 0x02);
    EXPECT_EQ(t[8] & 0x04, 0x04);
    // 0.05 s is 3000 of the 10000 ticks, hence 300 of the 1000 steps. The trip halts the axis on
    // the spot, without slowing down.
    EXPECT_EQ(c.sim.PositionVraie()[0], 300);
}

TEST(SimulateurTOR8M, LibraryCallsGoThroughTheTransport) {
    // Holds only while no transport is set, so a test that sets one has to take it away again, as
    // the last line here does.
    EXPECT_EQ(TOR8M_IsConnected(), 0);
    uint8_t t[37] = {0, 'V'};
    int32_t mode = 0;
    EXPECT_EQ(TOR8M_Send(t, mode), 0);
    auto sim = std::make_shared<SimulateurTOR8M>();
    TOR8MCom::DefinirTransport(sim);
    EXPECT_EQ(TOR8M_IsConnected(), 1);
    // The failed call above left the frame as it was, so it can be sent again. Success writes the
    // version text over it from byte 2.
    EXPECT_EQ(TOR8M_Send(t, mode), 1);
    EXPECT_EQ(t[2], 'T');
    TOR8M_Close();
    EXPECT_TRUE(sim->Ferme());
    sim->Debrancher();
    EXPECT_EQ(TOR8M_IsConnected(), 0);
    TOR8MCom::DefinirTransport(nullptr);
}

TEST(SimulateurTOR8M, RealClockFollowsTheWallClockTimesTheFactor) {
    Carte c(Manuel());
    c.Mouvement(100, 0, 0, 60000);  // one second
    c.Envoyer('D', 128);
    c.Envoyer('B', 128);
    // At 1000 times the wall clock, a sleep of 20 ms is worth at least 20 s, far more than the one
    // second of the move, so a slow machine cannot make this fail.
    c.sim.HorlogeReelle(1000.0);
    QThread::msleep(20);
    EXPECT_EQ(c.Etat()[12], 0x80);
    EXPECT_EQ(c.sim.PositionVraie()[0], 100);
    c.sim.HorlogeVirtuelle();
    EXPECT_GE(c.sim.Temps(), 1.0);
}

TEST(SimulateurTOR8M, SlotsAreWrittenByTheirCommit) {
    Carte c(Manuel());
    EXPECT_EQ(c.Envoyer('T', 3, {2})[4], 0) << "a slot never written has no name";
    // The data starts at byte 3 with the slot number, then 8 characters of name padded with
    // spaces. Counted this way, the 3 that follows the four zeros is byte 27, the k of the slot,
    // and the frame reads back with the same layout.
    c.Envoyer('T', 4, {2, 'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', 4, 8, 12, 0, 0, 0x81, 0x82, 0x01, 0x02, 0x83,
                       0x03, 0, 0, 0, 0, 3, 6, 128, 30, 1, 4, 1});
    // The header and this table are sent separately and both wait for 'T' 8; until then a read
    // still shows the slot as never written.
    c.Envoyer('T', 6, {2, 100, 0, 100, 0, 100, 0});
    EXPECT_EQ(c.Envoyer('T', 3, {2})[4], 0) << "not before the commit";
    c.Envoyer('T', 8, {2});
    Trame t = c.Envoyer('T', 3, {2});
    EXPECT_EQ(t[3], 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&t[4]), 8), QByteArray("AB      "));
    EXPECT_EQ(t[27], 3);
    EXPECT_EQ(t[28], 6);
    EXPECT_EQ(t[33], 1);
    EXPECT_EQ(c.Envoyer('T', 5, {2})[4], 100);
    c.Envoyer('T', 1, {2});
    EXPECT_EQ(c.Envoyer('T', 0)[3], 2);
    c.Envoyer('T', 7, {2});
    EXPECT_EQ(c.sim.DernierSlotConfirme(), 2);

    // The ramp now follows slot 2 (k = 3): a move of 30000 ticks without
    // ramp lasts one second.
    c.Mouvement(10, 0, 0, 30000);
    c.Envoyer('D', 128);
    c.Envoyer('B', 128);
    // With k = 3 the rate is halved to 30000 ticks per second: 0.99 s is 29700 ticks, just short
    // of the end, and 0.02 s more goes past it.
    c.sim.Avancer(0.99);
    EXPECT_TRUE(c.sim.EnExecution());
    c.sim.Avancer(0.02);
    EXPECT_FALSE(c.sim.EnExecution());
}

TEST(SimulateurTOR8M, OutputsAndDisplay) {
    Carte c(Manuel());
    c.Envoyer('M', 1);
    c.Envoyer('G', 1);
    c.Envoyer('P', 1, {128});
    EXPECT_TRUE(c.sim.MoteursSousTension());
    EXPECT_TRUE(c.sim.Sortie1());
    EXPECT_TRUE(c.sim.PWMActif());
    EXPECT_EQ(c.sim.NiveauPWM(), 128);
    // 128 of 255 is 50.2 percent, shown as three digits. The length is given because only these
    // four characters are compared.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&c.Envoyer('P', 2)[2]), 4), QByteArray("050%"));
    // Sub-command 0 switches the output off whatever level comes with it, even 255.
    c.Envoyer('P', 0, {255});
    EXPECT_FALSE(c.sim.PWMActif());
    c.Envoyer('L', 3);
    // The 4 comes out as four leading spaces and the 3 is the length of the text.
    c.Envoyer('L', 1, {4, 3, 'a', 'b', 'c'});
    EXPECT_TRUE(c.sim.AfficheurActif());
    EXPECT_EQ(c.sim.LigneAfficheur(1), QByteArray("    abc"));
    c.Envoyer('L', 5);
    EXPECT_TRUE(c.sim.LigneAfficheur(1).isEmpty());
}

TEST(SimulateurTOR8M, FlashEraseWriteReadAndReplay) {
    Carte c(Manuel());
    EXPECT_EQ(c.Envoyer('F')[2], 0x01);
    EXPECT_EQ(c.Envoyer('E', 32)[2], 0) << "block 32 does not exist";
    // A write can only clear bits.
    Trame w{};
    w[1] = 'W';
    w[2] = 1;
    w[3] = 0x01;
    w[4] = 0x20;
    // 32 bytes from byte 5 fill the frame to its end. The first two are 0xF0 and 0xF1; the second
    // write of 0x0F leaves only the bits common to both, 0x00 and 0x01.
    for (int i = 0; i < 32; ++i) w[size_t(5 + i)] = uint8_t(0xF0 | i);
    c.sim.Echanger(w.data(), 0);
    EXPECT_EQ(w[2], 0xFF);
    for (int i = 0; i < 32; ++i) w[size_t(5 + i)] = 0x0F;
    // The header has to be set again because the answer was written over the frame: byte 2 now
    // holds 0xFF, not the block.
    w[1] = 'W';
    w[2] = 1;
    w[3] = 0x01;
    w[4] = 0x20;
    c.sim.Echanger(w.data(), 0);
    Trame r = c.Envoyer('R', 1, {0x01, 0x20});
    EXPECT_EQ(r[5], 0x00);
    EXPECT_EQ(r[6], 0x01);
    EXPECT_EQ(c.Envoyer('E', 1)[2], 0xFF);
    EXPECT_EQ(c.Envoyer('R', 1, {0x01, 0x20})[5], 0xFF);

    // A stored job: two moves (one with ramp) and the end byte, replayed
    // from block 0.
    std::vector<uint8_t> image;
    // A stored move is its frame without bytes 0 and 1, cut after the last field it needs: 25
    // bytes without ramp, 31 with one. The replay finds the next move by these lengths.
    auto ajouter = [&](const Trame& f, bool rampe) {
        for (int i = 2; i <= (rampe ? 32 : 26); ++i) image.push_back(f[size_t(i)]);
    };
    Trame a{}, b{};
    a[2] = 7;
    Ecrire32(&a[3], 600);
    Ecrire32(&a[7], 200);
    b[2] = 0x20 | 6;  // X backwards, ramp
    Ecrire32(&b[3], 30000);
    Ecrire32(&b[7], 2000);
    b[27] = b[28] = 126;
    Ecrire32(&b[29], 22120);
    ajouter(a, false);
    ajouter(b, true);
    image.push_back(128);
    // Copied straight into the simulator's memory, without 'W' frames, so the rule that writes
    // only clear bits plays no part.
    std::copy(image.begin(), image.end(), c.sim.Flash().begin());
    c.Envoyer('B', 0);
    c.Envoyer('B', 2, {0, 0, 0});
    EXPECT_EQ(c.Etat()[7] & 0x08, 0) << "moves come from the flash";
    c.Envoyer('B', 128);
    c.sim.AvancerJusquAuRepos();
    r = c.Etat();
    EXPECT_EQ(r[12], 0x80);
    EXPECT_EQ(Numero(r), 2u);
    // The stored counts are doubled as in the frames: 200 is 100 steps forward, 2000 is 1000 steps
    // back.
    EXPECT_EQ(c.sim.PositionVraie()[0], 100 - 1000);
}

TEST(SimulateurTOR8M, BoardProgrammingFrames) {
    Carte c(Manuel());
    EXPECT_EQ(c.Envoyer('Y', 0)[1], 'Y');
    c.Envoyer('Y', 4, {0, 0, 0});  // load configuration: counter at 0x2000
    // Each command 6 moves the counter on by one, from 0x2000 to 0x2006. The read that follows
    // answers with the high byte first.
    for (int i = 0; i < 6; ++i) c.Envoyer('Y', 3, {6});
    Trame t = c.Envoyer('Y', 2, {4});
    EXPECT_EQ(t[2] << 8 | t[3], 0x0E27);

    // Bulk erase, then program word 3 and read it back.
    c.Envoyer('Y', 1);
    c.Envoyer('Y', 0);
    c.Envoyer('Y', 4, {2, 0x3F, 0xFF});
    for (uint8_t k : {1, 7, 8, 1, 7}) c.Envoyer('Y', 3, {k});
    EXPECT_EQ(c.sim.Carte3308().programme[3], 0x3FFF);
    for (int i = 0; i < 3; ++i) c.Envoyer('Y', 3, {6});
    c.Envoyer('Y', 4, {2, 0x12, 0x34});
    // The load before this only hands the word over; it is command 24 that writes it at the
    // counter.
    c.Envoyer('Y', 3, {24});
    t = c.Envoyer('Y', 2, {4});
    EXPECT_EQ(t[2] << 8 | t[3], 0x1234);
    // Data memory.
    c.Envoyer('Y', 1);
    c.Envoyer('Y', 0);
    // One increment from 0 leads to data byte 1. The data memory has its own load and read
    // commands, 3 and 5, but shares the counter.
    c.Envoyer('Y', 3, {6});
    c.Envoyer('Y', 4, {3, 0, 0x5A});
    c.Envoyer('Y', 3, {24});
    t = c.Envoyer('Y', 2, {5});
    EXPECT_EQ(t[3], 0x5A);
    EXPECT_EQ(c.sim.Carte3308().donnees[1], 0x5A);

    SimulateurTOR8M::Reglages r = Manuel();
    r.carteKV3308 = false;
    Carte sans(r);
    EXPECT_NE(sans.Envoyer('Y', 0)[1], 'Y');
}
