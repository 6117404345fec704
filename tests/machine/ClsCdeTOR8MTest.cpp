// The card class against the card simulator: ramp table, move frames and
// times, buffer start, recording and debug modes, stop, status decode and the
// mended faults.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "support/BancCarte.h"
#include "support/Messages.h"

using kutest::BancCarte;

namespace {

// Reads four bytes, lowest first. They are widened to unsigned before the shift, so a top byte of
// 128 or more does not overflow a signed int.
int32_t Lire32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A transport that answers every frame with a reply prepared by the test.
struct TransportScripte : TransportCarte {
    std::array<uint8_t, 37> reponse{};
    int32_t code = 1;
    bool connecte = true;
    int echanges = 0;
    bool Connecte() override { return connecte; }
    // Writes the prepared reply over the request, as both share one buffer. The command letter in
    // byte 1 is kept, since the test prepares a reply without knowing which command will come.
    // With a code other than 1, the request stays as it was.
    int32_t Echanger(uint8_t* t, int32_t) override {
        ++echanges;
        if (code != 1) return code;
        const uint8_t lettre = t[1];
        std::memcpy(t, reponse.data(), 37);
        t[1] = lettre;
        return 1;
    }
};

// Ties a card object to the scripted transport and sets the globals it works with to a known
// state. tr is shared, so a test can change the reply between two calls. One step is 0.01 mm on
// each axis.
struct BancScripte {
    std::shared_ptr<TransportScripte> tr = std::make_shared<TransportScripte>();
    ClsCdeTOR8M carte;
    BancScripte() {
        // Has to come before GoBuffer, which talks to the card.
        TOR8MCom::DefinirTransport(tr);
        DemandeArret = 0;
        ClavierActif = -1;
        TableDeplacements.clear();
        DernierMouvementTraite = 0;
        carte.X_Demult = carte.Y_Demult = carte.Z_demult = 0.01;
        carte.GoBuffer();  // the card was started on this job
    }
    ~BancScripte() {
        // The body runs before the members are destroyed, so the transport is detached while carte
        // still exists.
        TOR8MCom::DefinirTransport(nullptr);
        TableDeplacements.clear();
        DemandeArret = 0;
    }
    // Status reply: move number, ticks left, motion state, keys.
    void Etat(int32_t num, int32_t restant, uint8_t etat, uint8_t touches = 0) {
        auto& r = tr->reponse;
        // Clears the flags and keys left from an earlier status, so that each call describes the
        // whole reply.
        r.fill(0);
        r[4] = uint8_t(num);
        r[5] = uint8_t(num >> 8);
        r[6] = uint8_t(num >> 16);
        r[11] = touches;
        r[12] = etat;
        r[13] = uint8_t(restant);
        r[14] = uint8_t(restant >> 8);
        r[15] = uint8_t(restant >> 16);
        r[16] = uint8_t(restant >> 24);
    }
};

// A table entry with signed steps for each axis and the length of the move in ticks.
Deplacement Mvt(int32_t x, int32_t y, int32_t z, int32_t ticks) {
    Deplacement d;
    d.PasX = x;
    d.PasY = y;
    d.PasZ = z;
    d.NbImpulsions = ticks;
    return d;
}

}  // namespace

TEST(ClsCdeTOR8M, RampTableLevels) {
    BancCarte b;
    const auto& t = b.carte->Rampe();
    struct { int niveau; int32_t diviseur; } cas[] = {{0, 65535}, {1, 18377}, {127, 200}, {128, 199}, {254, 100}, {255, 100}};
    for (auto& c : cas) EXPECT_EQ(t[size_t(c.niveau)].Diviseur, c.diviseur) << c.niveau;
    // Ticks per level times the divider comes to 8192 at both ends: 8192 / 65535 is about 0.125,
    // and 8192 / 100 is 81.92. Each of these levels thus lasts the same time.
    EXPECT_NEAR(t[0].ImpulsionsPalier, 0.125, 1e-5);
    EXPECT_DOUBLE_EQ(t[255].ImpulsionsPalier, 81.92);

    Module_INI::INI_EcrireSection(QStringLiteral("table_ESSAI"), QStringLiteral("Combo_SAV_11"), QStringLiteral("0"));
    b.carte->ChargerTable(QStringLiteral("ESSAI"));
    // With this table the top rate is 6000000 / 600 = 10000 per second. The level below is about
    // 39 slower, which gives the divider 602.
    EXPECT_EQ(b.carte->Rampe()[255].Diviseur, 600);
    EXPECT_EQ(b.carte->Rampe()[254].Diviseur, 602);
}

TEST(ClsCdeTOR8M, MoveFrameTimesAndRamp) {
    BancCarte b;
    ClsCdeTOR8M& c = *b.carte;
    // In octet2, bits 0 to 2 mark the axes that go forward and 32 marks a ramp: 39 is all forward
    // with a ramp, 5 has Y backwards and none. The start level falls as the speed rises, 126 at 20
    // mm/s and 63 at 40, since both stand for about 10 mm/s. The last row asks for 80 mm/s and is
    // held at 50. A -1 in decel or temps means not checked.
    struct Cas {
        int32_t x, y, z;
        float v, vApres;
        int32_t ticks;
        uint8_t octet2, debut, fin;
        int32_t decel;
        double temps;
    } cas[] = {
        {1000, 0, 0, 20, 20, 30000, 39, 126, 126, 22120, 0.58958},
        {20, 0, 0, 40, 40, 300, 39, 63, 63, 151, 0.019232},
        {10, -10, 0, 5, 5, 1698, 5, 0, 0, 0, 0.028284},
        {6000, 0, 0, 80, 50, 72000, 39, 50, 50, -1, -1},
    };
    for (const Cas& k : cas) {
        // v is passed by reference and may come back lowered, so each case works on its own copy.
        float v = k.v, t = 0;
        EXPECT_FALSE(c.CommandeDATA(k.x, k.y, k.z, v, t, -1)) << "compute-only is always false";
        EXPECT_FLOAT_EQ(v, k.vApres) << k.x;
        EXPECT_EQ(c.Nbr_Pulse, k.ticks) << k.x;
        EXPECT_EQ(c.Trame[1], 'D');
        EXPECT_EQ(c.Trame[2], k.octet2) << k.x;
        EXPECT_EQ(Lire32(&c.Trame[3]), k.ticks);
        // The frame holds twice the number of steps, without sign; the direction is in byte 2.
        EXPECT_EQ(Lire32(&c.Trame[7]), 2 * std::abs(k.x));
        EXPECT_EQ(Lire32(&c.Trame[11]), 2 * std::abs(k.y));
        EXPECT_EQ(c.Trame[27], k.debut) << k.x;
        EXPECT_EQ(c.Trame[28], k.fin) << k.x;
        if (k.decel >= 0) { EXPECT_EQ(Lire32(&c.Trame[29]), k.decel) << k.x; }
        if (k.temps >= 0) { EXPECT_NEAR(t, k.temps, 5e-6) << k.x; }
    }
    for (int i = 19; i <= 26; ++i) EXPECT_EQ(c.Trame[size_t(i)], 0);
    EXPECT_EQ(b.sim->Compter('D'), 0) << "compute-only sends nothing";

    // Too long: exactly the largest tick count.
    float v = 0.0001f, t = 0;
    c.CommandeDATA(100000, 0, 0, v, t, -1);
    EXPECT_EQ(c.Nbr_Pulse, 2147483647);
    EXPECT_EQ(Lire32(&c.Trame[3]), 2147483647);

    // Too short for one level above the start level: it runs at the start
    // level, its deceleration at the end and its time from that level.
    v = 40;
    c.CommandeDATA(2, 0, 0, v, t, -1);
    // 0.02 mm at 40 mm/s lasts 0.5 ms, which is 30 ticks. At the slower start level the same 30
    // ticks take about 2 ms.
    EXPECT_EQ(c.Nbr_Pulse, 30);
    EXPECT_EQ(Lire32(&c.Trame[29]), 30);
    EXPECT_NEAR(t, 30 * c.Rampe()[63].Diviseur / 6e6, 1e-7);
}

// The last argument 0 sends the move instead of just computing it. The numbers are those of the
// compute-only test, so both ways must build the same frame.
TEST(ClsCdeTOR8M, SentFrameIsTheComputedFrameWithMoveMode) {
    BancCarte b;
    ClsCdeTOR8M& c = *b.carte;
    c.EnvoiUSB();
    float v = 20, t = 0;
    ASSERT_TRUE(c.CommandeDATA(1000, 0, 0, v, t, 0));
    // A single move does not start the buffer, so the move frame is the last exchange in the
    // journal.
    const auto& e = b.sim->Journal().back();
    EXPECT_EQ(e.requete[1], 'D');
    EXPECT_EQ(e.mode, 1);
    EXPECT_EQ(Lire32(&e.requete[3]), 30000);
    EXPECT_EQ(e.requete[27], 126);
    EXPECT_EQ(Lire32(&e.requete[29]), 22120);
    for (const auto& x : b.sim->Journal())
        if (x.requete[1] != 'D') { EXPECT_EQ(x.mode, 0) << char(x.requete[1]); }
}

// Moves pile up on the card first. Three are too few to start it, so CommandeDATAend has to do it;
// seven or ten start it by themselves, and the end must not start it again.
TEST(ClsCdeTOR8M, BufferStartsOnceAtTheSeventhMoveOrAtTheEnd) {
    struct { int moves; int goApresMouvements; } cas[] = {{3, 0}, {7, 1}, {10, 1}};
    for (auto& k : cas) {
        BancCarte b;
        b.sim->reglages().capaciteFile = 32;
        ClsCdeTOR8M& c = *b.carte;
        c.EnvoiUSB();
        for (int i = 0; i < k.moves; ++i) {
            float v = 5, t = 0;
            ASSERT_TRUE(c.CommandeDATA(10, 0, 0, v, t, 0));
            // The sixth move has just been sent, and the start must not have gone out yet.
            if (i == 5) { EXPECT_EQ(b.sim->Compter('B', 128), 0); }
        }
        EXPECT_EQ(b.sim->Compter('B', 128), k.goApresMouvements) << k.moves;
        // CommandeDATAend does its work in several calls and returns true once it is done.
        while (!c.CommandeDATAend()) {}
        EXPECT_EQ(b.sim->Compter('B', 128), 1) << k.moves;
        b.sim->AvancerJusquAuRepos();
        EXPECT_EQ(b.sim->PositionVraie()[0], 10 * k.moves);
    }
}

// Nine moves of 10 to 90 steps are sent, of which only the last seven, 30 to 90, may count: (3 +
// ... + 9) * 0.02 s = 0.84 s. At 5 mm/s there is no ramp, so the time is simply distance over
// speed.
TEST(ClsCdeTOR8M, TimeRingSumsTheLastSevenMoves) {
    BancCarte b;
    b.sim->reglages().capaciteFile = 32;
    ClsCdeTOR8M& c = *b.carte;
    c.EnvoiUSB();
    float v = 5, t = 0;
    for (int i = 0; i < 9; ++i) c.CommandeDATA(10 * (i + 1), 0, 0, v, t, 0);
    double attendu = 0;
    for (int i = 3; i <= 9; ++i) attendu += 10.0 * i * 0.01 / 5.0;
    EXPECT_NEAR(c.TempsRestant, attendu, 1e-6);
    EXPECT_EQ(NbMouvementsEnvoyes, 9);
}

// In this mode a move is accepted and stored, but nothing goes to the card and the count of sent
// moves stays at 0.
TEST(ClsCdeTOR8M, RecordModeAppendsFramesWithASpareByte) {
    BancCarte b;
    ClsCdeTOR8M& c = *b.carte;
    ModeEnregistrement = 1;
    float v = 5, t = 0;
    EXPECT_TRUE(c.CommandeDATA(10, 0, 0, v, t, 0));
    EXPECT_TRUE(c.CommandeDATA(0, 10, 0, v, t, 0));
    v = 20;
    EXPECT_TRUE(c.CommandeDATA(1000, 0, 0, v, t, 0));
    // A move without a ramp takes 25 bytes, from frame byte 2 to 26, and one with a ramp takes 31,
    // up to byte 32. There is one spare byte for the whole recording, not one for each move.
    ASSERT_EQ(TrameEnregistree.size(), size_t(25 + 25 + 31 + 1));
    EXPECT_EQ(TrameEnregistree[0], 7);         // no ramp, all forward
    EXPECT_EQ(TrameEnregistree[50], 39);       // the ramp move's first byte
    EXPECT_EQ(TrameEnregistree[50 + 25], 126); // its start level (frame byte 27)
    EXPECT_EQ(b.sim->Compter('D'), 0);
    EXPECT_EQ(NbMouvementsEnvoyes, 0);
    ModeEnregistrement = 0;
}

TEST(ClsCdeTOR8M, DebugModeDumpsEachFrame) {
    BancCarte b;
    kutest::MessageRecorder messages;
    QTemporaryDir dossier;
    const QString avant = QDir::currentPath();
    // debug.txt is written to the current folder, so the test moves to a temporary one and goes
    // back before the checks.
    QDir::setCurrent(dossier.path());
    ModeDebugTOR8M = -1;
    float v = 5, t = 0;
    EXPECT_TRUE(b.carte->CommandeDATA(10, 0, 0, v, t, 0));
    EXPECT_TRUE(b.carte->CommandeDATA(-10, 0, 0, v, t, 0));
    ModeDebugTOR8M = 0;
    QDir::setCurrent(avant);
    QFile f(dossier.filePath(QStringLiteral("debug.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lignes = f.readAll().split('\n');
    // Each line ends with a line feed, so splitting two lines gives an empty third part.
    ASSERT_EQ(lignes.size(), 3);
    for (int i = 0; i < 2; ++i) {
        // 37 bytes, each as two hex digits and a space, make 111 characters.
        EXPECT_EQ(lignes[i].size(), 112);  // 111 characters and CR
        EXPECT_TRUE(lignes[i].startsWith("00 44 0"));
    }
    EXPECT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(b.carte->strChaineCde.size(), 111);
    EXPECT_EQ(b.sim->Compter('D'), 0);
}

// Stops in the middle of a long move and checks that the card object then knows the exact place.
// At 40 mm/s, 20000 steps last about 5 s, so after 1 s the first move is still running.
TEST(ClsCdeTOR8M, StopWithResumeWaitsForTheCardToStop) {
    BancCarte b;
    ClsCdeTOR8M& c = *b.carte;
    TableDeplacements.assign(3, Deplacement{});
    c.EnvoiUSB();
    for (int i = 0; i < 2; ++i) {
        float v = 40, t = 0;
        TableDeplacements[size_t(i)] = Mvt(20000, 0, 0, 0);
        ASSERT_TRUE(c.CommandeDATA(20000, 0, 0, v, t, 0));
        // The number of ticks is known only once the move has been computed, and the position
        // within a move is worked out from it.
        TableDeplacements[size_t(i)].NbImpulsions = c.Nbr_Pulse;
    }
    while (!c.CommandeDATAend()) {}
    b.sim->Avancer(1.0);  // well into the first move, at full speed
    ASSERT_TRUE(b.sim->EnExecution());
    // From here on the journal holds only the exchanges of the stop.
    b.sim->ViderJournal();
    c.StopResume(1, c.Calc_FDEC());
    EXPECT_GT(b.sim->Compter('S', 3), 0) << "the ramp down takes several exchanges";
    EXPECT_EQ(b.sim->Compter('S', 1), 1);
    EXPECT_EQ(c.Step_Processed, 0);
    EXPECT_TRUE(b.sim->Arrete());
    EXPECT_EQ(c.Num_Segment, 1);
    EXPECT_EQ(c.posReelX, b.sim->PositionVraie()[0]);
}

// Sets ten flag bits, six in byte 7 and four in byte 8, and expects each of the ten flags to read
// -1. Bytes 9 and 10 are scaled from 255 to percent: 128 gives 50.2 and is cut to 50.
TEST(ClsCdeTOR8M, StatusDecodeFlagsAndPercentages) {
    BancScripte b;
    auto& r = b.tr->reponse;
    r.fill(0);
    r[2] = 3;
    r[3] = 5;
    r[7] = 0x01 | 0x02 | 0x08 | 0x10 | 0x20 | 0x40;
    r[8] = 0x01 | 0x02 | 0x04 | 0x20;
    r[9] = 255;
    r[10] = 128;
    r[12] = 0x01;
    b.carte.DemandeInformation();
    const ClsCdeTOR8M& c = b.carte;
    EXPECT_EQ(c.Buffer_Full, -1);
    EXPECT_EQ(c.Buffer_Usage, 5);
    for (int16_t f : {c.Step_Processed, c.Stop_Pending, c.Source_USB, c.PWM_ON, c.SW_Override, c.Motor_On,
                      c.PWM_Manual, c.SW_Origin, c.SW_End, c.SW_Prog})
        EXPECT_EQ(f, -1);
    EXPECT_EQ(c.PWMA, 100);
    EXPECT_EQ(c.PWMM, 50);
}

// The stop comes from the change from pressed to released, not from the key being down, so holding
// it must do nothing.
TEST(ClsCdeTOR8M, KeyReleaseStopsAJobOnlyWithTheKeypadOn) {
    BancScripte b;
    b.Etat(0, 0, 0x01, 0x10);  // LEFT down
    b.carte.DemandeInformation();
    EXPECT_EQ(b.carte.Touche_LEFT, -1);
    EXPECT_EQ(DemandeArret, 0);
    b.carte.DemandeInformation();  // still held
    EXPECT_EQ(DemandeArret, 0);
    b.Etat(0, 0, 0x01, 0x00);  // released
    b.carte.DemandeInformation();
    EXPECT_NE(DemandeArret, 0);

    DemandeArret = 0;
    ClavierActif = 0;
    // All six key bits are set, but with the keypad off each key must read 0, and letting go must
    // not ask for a stop.
    b.Etat(0, 0, 0x01, 0xF3);
    b.carte.DemandeInformation();
    for (int16_t k : {b.carte.Touche_ESC, b.carte.Touche_OK, b.carte.Touche_LEFT, b.carte.Touche_DOWN,
                      b.carte.Touche_UP, b.carte.Touche_RIGHT})
        EXPECT_EQ(k, 0);
    b.Etat(0, 0, 0x01, 0x00);
    b.carte.DemandeInformation();
    EXPECT_EQ(DemandeArret, 0);
    EXPECT_EQ(b.carte.Touche(), 0);
}

// posx, posy and posz add up finished moves, while the posReel values also include the part done
// of the current one. Move numbers start at 1, so move 5 is the table entry at index 4.
TEST(ClsCdeTOR8M, PositionTrackingFromTheStatus) {
    BancScripte b;
    ClsCdeTOR8M& c = b.carte;
    TableDeplacements = {Mvt(0, 0, 0, 0), Mvt(100, 0, 0, 1000), Mvt(0, 200, 0, 1000), Mvt(0, 0, 300, 1000),
                         Mvt(1000, -1000, 0, 1000)};

    // Three moves done between two decodes: each added once.
    b.Etat(5, 999, 0x01);
    c.DemandeInformation();
    EXPECT_EQ(DernierMouvementTraite, 5);
    EXPECT_EQ(c.posx, 100);
    EXPECT_EQ(c.posy, 200);
    EXPECT_EQ(c.posz, 300);
    EXPECT_EQ(c.posReelX, 100) << "999 of 1000 ticks left: nothing of the move yet";
    b.Etat(5, 0, 0x01);
    c.DemandeInformation();
    // The part done is counted as 1000 - 0 - 1 = 999 ticks of 1000, hence 999 of the 1000 steps.
    // With 999 ticks left the same sum gives 0.
    EXPECT_EQ(c.posReelX, 100 + 999);
    EXPECT_EQ(c.posReelY, 200 - 999);
    EXPECT_DOUBLE_EQ(c.posReelmmX, 10.99);

    // The card's own menu: flags follow, the position does not.
    b.Etat(5, 500, 0x02);
    c.DemandeInformation();
    EXPECT_EQ(c.posReelX, 1099);
    b.Etat(5, 500, 0xA2);
    c.DemandeInformation();
    EXPECT_EQ(c.posReelX, 1099);

    // Finished with the ESC-stop bits: stop request, and the last move
    // added once.
    b.Etat(5, 0, 0xC2);
    c.DemandeInformation();
    EXPECT_NE(DemandeArret, 0);
    // The finished move now counts in full: 100 + 1000 in X and 200 - 1000 = -800 in Y. The second
    // decode of the same status must not add it again.
    EXPECT_EQ(c.posx, 1100);
    EXPECT_EQ(c.posReelY, -800);
    c.DemandeInformation();
    EXPECT_EQ(c.posx, 1100);

    // A move number beyond the table moves nothing.
    b.Etat(9, 10, 0x01);
    c.DemandeInformation();
    EXPECT_EQ(c.posx, 1100);
    EXPECT_EQ(c.posReelX, 1100);
}

// A short job can end before any status shows it running; its moves, 10 + 20 + 30 = 60 steps, must
// still be added.
TEST(ClsCdeTOR8M, JobEndAddsEveryFinishedMoveAndStaleEndsAddNothing) {
    BancScripte b;
    ClsCdeTOR8M& c = b.carte;
    TableDeplacements = {Mvt(10, 0, 0, 100), Mvt(20, 0, 0, 100), Mvt(30, 0, 0, 100)};
    // The card went from nothing to "finished" between two decodes.
    b.Etat(3, 0, 0x80);
    c.DemandeInformation();
    EXPECT_EQ(c.posx, 60);
    EXPECT_EQ(c.posReelX, 60);

    // Next job: the card still shows the previous end until it is started.
    c.EnvoiUSB();
    DernierMouvementTraite = 0;
    TableDeplacements = {Mvt(5, 0, 0, 100), Mvt(7, 0, 0, 100)};
    b.Etat(3, 0, 0x80);
    c.DemandeInformation();
    EXPECT_EQ(c.posx, 60);
    EXPECT_EQ(c.posReelX, 60);
}

// Below 10 in size the text has two decimals, from 10 on just one. The value before rounding
// decides, so 9.999 becomes 10.00. The C locale is set so that the decimal sign is a point.
TEST(ClsCdeTOR8M, PositionLabelText) {
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ClsCdeTOR8M::TextePosition(9.999), QStringLiteral("10.00"));
    EXPECT_EQ(ClsCdeTOR8M::TextePosition(10.04), QStringLiteral("10.0"));
    EXPECT_EQ(ClsCdeTOR8M::TextePosition(-12.34), QStringLiteral("-12.3"));
    EXPECT_EQ(ClsCdeTOR8M::TextePosition(1.5), QStringLiteral("1.50"));
}

TEST(ClsCdeTOR8M, DecodeCallsTheDisplayHook) {
    BancScripte b;
    int appels = 0;
    b.carte.SurPosition = [&] { ++appels; };
    b.Etat(0, 0, 0);
    b.carte.DemandeInformation();
    EXPECT_EQ(appels, 1);
}

// The text starts at byte 2 of the 37-byte reply, which leaves room for at most 35 characters when
// no end mark comes.
TEST(ClsCdeTOR8M, VersionText) {
    BancCarte b;
    EXPECT_EQ(b.carte->DemandeVersion(), QStringLiteral("TOR8M v0.32"));
    b.sim->reglages().version = QByteArray(40, 'x');
    EXPECT_EQ(b.carte->DemandeVersion().size(), 35) << "stops at the end of the buffer";
    b.sim->reglages().version.clear();
    EXPECT_EQ(b.carte->DemandeVersion(), QString());
}

// A row of failures gives one message, and an exchange that works ends the row. The next failure
// is then announced again, here with another code.
TEST(ClsCdeTOR8M, FailingExchangesShowOneMessagePerEpisode) {
    BancScripte b;
    kutest::MessageRecorder messages;
    b.tr->code = -102;
    b.carte.DemandeInformation();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("TOR8M : -102 - Table too small"));
    b.carte.DemandeInformation();
    EXPECT_EQ(messages.shown().size(), 1u) << "same run of failures";
    b.tr->code = 1;
    b.carte.DemandeInformation();
    b.tr->code = -101;
    b.carte.DemandeInformation();
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("TOR8M : -101 - Can't lock the table"));
    b.tr->code = 0;
    b.tr->reponse.fill(0);
    EXPECT_EQ(b.carte.IsStepProcessed(), b.carte.Step_Processed);
    EXPECT_EQ(messages.shown().size(), 2u) << "other codes are silent";
}

// A move counts as accepted only if the reply to its own frame says so, and never because of what
// an earlier exchange left behind.
TEST(ClsCdeTOR8M, AcceptanceComesFromThisFramesReply) {
    BancCarte b;
    ClsCdeTOR8M& c = *b.carte;
    b.sim->reglages().capaciteFile = 3;
    c.EnvoiUSB();
    // Without status decodes Buffer_Full is not refreshed between the moves, so the fourth move
    // has to be refused on the strength of its own reply.
    SansLectureEtat = -1;  // as during a G-code run: no status decode
    float v = 5, t = 0;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.CommandeDATA(1, 0, 0, v, t, 0));
    EXPECT_FALSE(c.CommandeDATA(1, 0, 0, v, t, 0)) << "the card's buffer is full";
    SansLectureEtat = 0;
    EXPECT_FALSE(c.CommandeDATA(1, 0, 0, v, t, 0));

    // A failed exchange leaves the request (byte 2 = 1) in the buffer: that
    // is no acceptance.
    c.EnvoiUSB();
    b.sim->ForcerResultat(-1, 1);
    // Only X goes forward and there is no ramp, so byte 2 of the request is 1, the very value that
    // could be mistaken for an acceptance.
    EXPECT_FALSE(c.CommandeDATA(1, -1, -1, v, t, 0));
    EXPECT_EQ(c.Trame[2], 1);
    EXPECT_EQ(b.sim->MouvementsRecus(), 0u);
}

// A move that cannot be computed is refused before anything is sent. The estimate stays silent and
// gives a time of 0, while real moves show one message, however many are refused, and ask for a
// stop.
TEST(ClsCdeTOR8M, ZeroSpeedOrNoTableRefusesTheMove) {
    kutest::MessageRecorder messages;
    {
        BancCarte b;
        b.carte->EnvoiUSB();
        float v = 0, t = 1;
        EXPECT_FALSE(b.carte->CommandeDATA(10, 0, 0, v, t, -1));
        EXPECT_EQ(t, 0.0f);
        EXPECT_TRUE(messages.shown().empty()) << "the estimate says nothing";
        EXPECT_FALSE(b.carte->CommandeDATA(10, 0, 0, v, t, 0));
        v = -3;
        EXPECT_FALSE(b.carte->CommandeDATA(10, 0, 0, v, t, 0));
        EXPECT_EQ(messages.shown().size(), 1u);
        EXPECT_NE(DemandeArret, 0);
        EXPECT_EQ(b.sim->Compter('D'), 0);
    }
    messages.clear();
    {
        BancCarte b;
        // Replaces the card object by a fresh one for which ChargerTable was not called.
        CarteTOR8M = std::make_unique<ClsCdeTOR8M>();  // no table loaded
        ClsCdeTOR8M& c = *CarteTOR8M;
        c.EnvoiUSB();
        float v = 5, t = 0;
        EXPECT_FALSE(c.CommandeDATA(10, 0, 0, v, t, 0));
        EXPECT_FALSE(c.CommandeDATAmm(1.0f, 0, 0, v, t));
        EXPECT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(b.sim->Compter('D'), 0);
    }
}

// In steps, the moves are 0.13, -0.49 and 0.51 long. Rounded one by one they would end at 0, 0 and
// 1000 steps; with the remainder carried along, the axes reach 130, -490 and 510 to within one
// step.
TEST(ClsCdeTOR8M, SmallMmMovesDoNotDrift) {
    BancCarte b;
    // Room for all 1000 moves, so that none is refused.
    b.sim->reglages().capaciteFile = 4000;
    ClsCdeTOR8M& c = *b.carte;
    c.EnvoiUSB();
    float v = 5, t = 0;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(c.CommandeDATAmm(0.0013f, -0.0049f, 0.0051f, v, t));
    while (!c.CommandeDATAend()) {}
    b.sim->AvancerJusquAuRepos();
    const auto p = b.sim->PositionVraie();
    EXPECT_NEAR(p[0], 130, 1);
    EXPECT_NEAR(p[1], -490, 1);
    EXPECT_NEAR(p[2], 510, 1);
}

// Patienter returns false once a stop is asked for, but with false as its argument it goes on in
// spite of the request, as the wait inside a stop must.
TEST(ClsCdeTOR8M, WaitsEndOnStopAndGiveUpWhenTheCardIsGone) {
    BancCarte b;
    kutest::MessageRecorder messages;
    ClsCdeTOR8M& c = *b.carte;
    EXPECT_TRUE(c.Patienter());
    DemandeArret = -1;
    EXPECT_FALSE(c.Patienter());
    EXPECT_TRUE(c.Patienter(false));
    EXPECT_TRUE(messages.shown().empty());
    DemandeArret = 0;

    // Unplugged during a stop: the stop gives up with one message.
    c.EnvoiUSB();
    float v = 20, t = 0;
    // The seventh move starts the buffer, so the card is running when it is unplugged.
    for (int i = 0; i < 7; ++i) c.CommandeDATA(1000, 0, 0, v, t, 0);
    b.sim->Debrancher();
    c.StopResume(1, c.Calc_FDEC());
    c.StopResume(0, c.Calc_FDEC());
    EXPECT_FALSE(c.Patienter(false));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib001")));
    EXPECT_NE(DemandeArret, 0);

    // A refusal is not a loss: with -102 for a while, the stop goes on.
    b.sim->Rebrancher();
    messages.clear();
    // The loss has left a stop request behind, which would carry over into the new job.
    DemandeArret = 0;
    c.EnvoiUSB();
    for (int i = 0; i < 7; ++i) c.CommandeDATA(1000, 0, 0, v, t, 0);
    // Five exchanges in a row are refused while the card is still there. The stop has to keep
    // trying until the card has halted, with one message for the whole row.
    b.sim->ForcerResultat(-102, 5);
    c.StopResume(1, c.Calc_FDEC());
    EXPECT_TRUE(b.sim->Arrete());
    EXPECT_EQ(messages.shown().size(), 1u);
}
