// Job storage in the card's flash, against the simulator: chunking of the
// image across blocks, the model query, the replay of a stored job through
// the card's motion engine, and stores that fail (too large, a block that
// does not erase or keep its bytes, the card gone, a stop).
#include <gtest/gtest.h>

#include <random>

#include "support/BancCarte.h"
#include "support/Messages.h"

using kutest::BancCarte;
using kutest::MessageRecorder;

namespace {

// One write request taken apart: the target block, the address inside that block and the 32 data
// bytes.
struct Ecriture {
    int bloc, adresse;
    std::array<uint8_t, 32> octets;
};

std::vector<Ecriture> Ecritures(const SimulateurTOR8M& sim) {
    std::vector<Ecriture> w;
    for (const auto& e : sim.Journal())
        if (e.requete[1] == 'W') {
            // The request holds the letter at byte 1, the block at 2, the address at 3 and 4 with
            // the high byte first, and the data from 5 on. Bytes 0xFF 0xE0 give address 65504.
            Ecriture x{e.requete[2], e.requete[3] << 8 | e.requete[4], {}};
            std::copy_n(&e.requete[5], 32, x.octets.begin());
            w.push_back(x);
        }
    return w;
}

// Keeps order and repeats, so comparing with {0, 1} also proves that each block was erased once.
std::vector<int> Effacements(const SimulateurTOR8M& sim) {
    std::vector<int> b;
    for (const auto& e : sim.Journal())
        if (e.requete[1] == 'E') b.push_back(e.requete[2]);
    return b;
}

// The same size and seed give the same bytes, so a test can build an image again to compare. The
// mask keeps values below 0x80, so no image byte can be mistaken for 0xFF padding.
std::vector<uint8_t> Image(size_t n, uint32_t graine = 1) {
    std::mt19937 alea(graine);
    std::vector<uint8_t> v(n);
    for (auto& o : v) o = uint8_t(alea() & 0x7F);
    return v;
}

}  // namespace

TEST(FlashCarte, ImagesAreWrittenInChunksPaddedWithFF) {
    struct Cas {
        size_t taille;
        std::vector<std::pair<int, int>> places;  // (block, address) of every chunk; empty: not listed
        std::vector<int> effacements;
        // Equals taille / 32 + 1, rounded down before the addition: 100 gives 4, 64 gives 3, 0
        // gives 1 and 65600 gives 2051. The last chunk therefore holds at least one 0xFF, even
        // when the image fills its chunks exactly.
        size_t nbEcritures;
    } cas[] = {
        {100, {{0, 0}, {0, 32}, {0, 64}, {0, 96}}, {0}, 4},
        {64, {{0, 0}, {0, 32}, {0, 64}}, {0}, 3},
        {0, {{0, 0}}, {0}, 1},
        {65600, {}, {0, 1}, 2051},
    };
    for (const Cas& c : cas) {
        BancCarte b;
        MessageRecorder m;
        // The hook is static and outlives a bench, so each test installs its own. Storing needs no
        // clock, so an empty one will do.
        ClsCdeTOR8M::DefinirCeder([] {});
        const std::vector<uint8_t> image = Image(c.taille);
        ASSERT_TRUE(b.carte->Flash_Tab(image)) << c.taille;
        EXPECT_TRUE(m.shown().empty());
        const auto w = Ecritures(*b.sim);
        // Stops the test on a wrong count, because the loops below index w without a check.
        ASSERT_EQ(w.size(), c.nbEcritures) << c.taille;
        for (size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_EQ(w[i].bloc, c.places[i].first) << c.taille << " chunk " << i;
            EXPECT_EQ(w[i].adresse, c.places[i].second) << c.taille << " chunk " << i;
        }
        EXPECT_EQ(Effacements(*b.sim), c.effacements) << c.taille;
        EXPECT_EQ(b.sim->Compter('R'), int(c.nbEcritures)) << "every chunk read back";
        // The flash holds the image, then 0xFF.
        const auto& f = b.sim->Flash();
        EXPECT_TRUE(std::equal(image.begin(), image.end(), f.begin())) << c.taille;
        for (size_t i = c.taille; i < w.size() * 32; ++i) ASSERT_EQ(f[i], 0xFF) << c.taille << " at " << i;
    }

    // 100 bytes: the last chunk holds 4 image bytes and 28 bytes 0xFF. 64
    // bytes: a third chunk of 0xFF. 65,600 bytes: block 0 full, then block 1
    // at 0 and 32, and 0xFF at 64.
    BancCarte b;
    ClsCdeTOR8M::DefinirCeder([] {});
    ASSERT_TRUE(b.carte->Flash_Tab(Image(65600, 7)));
    auto w = Ecritures(*b.sim);
    // A block takes 65536 / 32 = 2048 chunks, so chunk 2047 is the last of block 0, at 2047 * 32 =
    // 65504.
    EXPECT_EQ(w[2047].bloc, 0);
    EXPECT_EQ(w[2047].adresse, 65504);
    EXPECT_EQ(w[2048].bloc, 1);
    EXPECT_EQ(w[2048].adresse, 0);
    EXPECT_EQ(w[2050].adresse, 64);
    for (uint8_t o : w[2050].octets) EXPECT_EQ(o, 0xFF);
    b.sim->ViderJournal();
    ASSERT_TRUE(b.carte->Flash_Tab(Image(100)));
    w = Ecritures(*b.sim);
    for (int i = 4; i < 32; ++i) EXPECT_EQ(w[3].octets[size_t(i)], 0xFF);
    // Chunk 3 starts at image byte 96, so its byte 3 is image byte 99, the last one.
    EXPECT_EQ(w[3].octets[3], Image(100)[99]);
}

TEST(FlashCarte, ModelEraseWriteRead) {
    SimulateurTOR8M::Reglages r;
    r.modeleFlash = {1, 2, 3, 4};
    BancCarte b(r);
    ClsCdeTOR8M& c = *b.carte;
    EXPECT_EQ(c.FlashModel(), QStringLiteral("01020304"));
    EXPECT_TRUE(c.Flash_Model());
    // The block number is not checked before sending: the frame goes out and the call still
    // returns false.
    EXPECT_FALSE(c.Flash_Erase(32));
    EXPECT_EQ(b.sim->Journal().back().requete[1], 'E') << "the frame is sent";
    // Flash is erased before it is written, since a write cannot set cleared bits again.
    EXPECT_TRUE(c.Flash_Erase(3));
    const uint8_t d[3] = {9, 8, 7};
    EXPECT_TRUE(c.Flash_Write(3, 0x1240, d));
    const auto& req = b.sim->Journal().back().requete;
    EXPECT_EQ(req[3], 0x12) << "address high byte first";
    EXPECT_EQ(req[4], 0x40);
    std::array<uint8_t, 32> lu{};
    EXPECT_EQ(c.Flash_Read(3, 0x1240, lu), QString());
    EXPECT_EQ(lu[0], 9);
    EXPECT_EQ(lu[2], 7);

    r.avecFlash = false;
    BancCarte sans(r);
    EXPECT_FALSE(sans.carte->Flash_Model());
    EXPECT_FALSE(sans.carte->Flash_Erase(0));
}

TEST(FlashCarte, StoredJobReplaysThroughTheMotionEngine) {
    BancCarte b;
    MessageRecorder m;
    TableCourante = QStringLiteral("ESSAI");
    ASSERT_TRUE(b.carte->TableVerif()) << "the card ramps with the table";
    ClsCdeTOR8M& c = *b.carte;
    ClsCdeTOR8M::DefinirCeder([&] { b.sim->Avancer(0.02); });

    // A job of moves with and without ramp, long enough to cross block 0.
    std::mt19937 alea(3);
    std::uniform_int_distribution<int> pas(-400, 400);
    std::uniform_real_distribution<float> vitesse(3.0f, 40.0f);
    TableDeplacements.clear();
    for (int i = 0; i < 2600; ++i) {
        Deplacement d;
        d.PasX = pas(alea);
        d.PasY = pas(alea);
        d.PasZ = i % 7 == 0 ? pas(alea) / 10 : 0;
        // No move may have zero length, or the count of 2600 finished moves could not be relied
        // on.
        if (d.PasX == 0) d.PasX = 1;
        d.Vitesse = vitesse(alea);
        TableDeplacements.push_back(d);
    }
    // While this is set, CommandeDATA appends each move to TrameEnregistree instead of sending it.
    // The buffer is emptied first so that the image holds this job alone.
    ModeEnregistrement = 1;
    TrameEnregistree.clear();
    for (Deplacement& d : TableDeplacements) {
        float v = d.Vitesse, t = 0;
        ASSERT_TRUE(c.CommandeDATA(d.PasX, d.PasY, d.PasZ, v, t, 0));
        // Copied straight after the call, because Nbr_Pulse describes the latest move.
        d.NbImpulsions = c.Nbr_Pulse;
    }
    ModeEnregistrement = 0;
    TrameEnregistree.back() = 128;
    // Guards the purpose of the test: a smaller image would fit in block 0 and the replay would
    // never cross into block 1.
    ASSERT_GT(TrameEnregistree.size(), size_t(65536));
    EXPECT_EQ(b.sim->Compter('D'), 0) << "recording sends no move";

    ASSERT_TRUE(c.Flash_Tab(TrameEnregistree));
    const auto debut = b.sim->PositionVraie();
    DernierMouvementTraite = 0;
    ASSERT_TRUE(c.EnvoiFLASH(0, 0));
    c.GoBuffer();
    c.DemandeInformation();
    EXPECT_FALSE(c.Source_USB) << "moves come from the flash";
    int sondes = 0;
    // Polls until the card reports no step in progress. The cap on sondes turns a replay that
    // never ends into a failure of Termine() below instead of a hang.
    do {
        b.sim->Avancer(0.05);
        c.DemandeInformation();
    } while (c.Step_Processed && ++sondes < 1000000);
    EXPECT_TRUE(b.sim->Termine());
    EXPECT_EQ(b.sim->MouvementsTermines(), 2600u);
    // The replay must arrive at the exact sum of the steps on each axis, so a move lost, doubled
    // or cut at the block border shows up here.
    int64_t somme[3] = {0, 0, 0};
    for (const Deplacement& d : TableDeplacements) {
        somme[0] += d.PasX;
        somme[1] += d.PasY;
        somme[2] += d.PasZ;
    }
    const auto fin = b.sim->PositionVraie();
    for (int a = 0; a < 3; ++a) EXPECT_EQ(fin[size_t(a)] - debut[size_t(a)], somme[a]) << a;
    EXPECT_EQ(c.posReelX, fin[0]);
    EXPECT_EQ(c.posReelY, fin[1]);
    EXPECT_EQ(c.posReelZ, fin[2]);
    ModeEnregistrement = 0;
    TrameEnregistree.clear();
    EXPECT_TRUE(m.shown().empty());
}

TEST(FlashCarte, AFailedStoreNeverStartsTheJob) {
    const size_t capacite = size_t(ClsCdeTOR8M::BLOCS_FLASH) * ClsCdeTOR8M::TAILLE_BLOC_FLASH;
    // Larger than the flash: refused before anything is sent.
    {
        BancCarte b;
        MessageRecorder m;
        // An image of exactly the capacity is refused too: the closing 0xFF needs one more byte,
        // and capacite / 32 + 1 chunks would run past the end.
        EXPECT_FALSE(b.carte->Flash_Tab(std::vector<uint8_t>(capacite, 0)));
        EXPECT_EQ(m.shown().size(), 1u);
        EXPECT_EQ(b.sim->Compter('E') + b.sim->Compter('W'), 0);
        b.sim->ViderJournal();
        EXPECT_FALSE(b.carte->EnvoiFLASH(0, 0));
        EXPECT_EQ(b.sim->Journal().size(), 0u) << "nothing is started";
    }
    // A block that does not erase, one that does not keep its bytes, the
    // card gone, a stop: false with one message each time.
    struct Cas {
        const char* quoi;
        std::function<void(BancCarte&)> panne;
    } cas[] = {
        {"erase", [](BancCarte& b) { b.sim->DefinirDefautFlash(1, SimulateurTOR8M::DefautFlash::Refus); }},
        {"readback", [](BancCarte& b) { b.sim->DefinirDefautFlash(1, SimulateurTOR8M::DefautFlash::Colle); }},
        {"gone", [](BancCarte& b) { b.sim->DebrancherApres(300); }},
        {"stop", [](BancCarte&) {
             // Static because the hook runs after this lambda has returned, when an ordinary local
             // would be gone. It is set to 0 before the hook is installed, and the stop comes at
             // the 100th yield.
             static int n;
             n = 0;
             ClsCdeTOR8M::DefinirCeder([] {
                 if (++n == 100) DemandeArret = -1;
             });
         }},
    };
    for (const Cas& c : cas) {
        BancCarte b;
        MessageRecorder m;
        ClsCdeTOR8M::DefinirCeder([] {});
        // A first job stored well, so that the block keeps old bytes.
        ASSERT_TRUE(b.carte->Flash_Tab(Image(70000, 2)));
        // The fault is set after the good store, so the card had a job that could be started and
        // the failed store must withdraw it.
        c.panne(b);
        EXPECT_FALSE(b.carte->Flash_Tab(Image(70000, 5))) << c.quoi;
        EXPECT_EQ(m.shown().size(), 1u) << c.quoi;
        // Plugging the card back in and clearing the stop leaves the failed store as the sole
        // reason for EnvoiFLASH to refuse.
        b.sim->Rebrancher();
        DemandeArret = 0;
        b.sim->ViderJournal();
        EXPECT_FALSE(b.carte->EnvoiFLASH(0, 0)) << c.quoi;
        EXPECT_EQ(b.sim->Compter('B'), 0) << c.quoi;
        // A good store starts it again.
        b.sim->DefinirDefautFlash(1, SimulateurTOR8M::DefautFlash::Aucun);
        // Drops the counting hook of the stop case before the store that must succeed.
        ClsCdeTOR8M::DefinirCeder([] {});
        ASSERT_TRUE(b.carte->Flash_Tab(Image(100))) << c.quoi;
        EXPECT_TRUE(b.carte->EnvoiFLASH(0, 0)) << c.quoi;
        EXPECT_EQ(b.sim->Compter('B', 2), 1);
    }
}

TEST(FlashCarte, TheLargestImageFits) {
    BancCarte b;
    MessageRecorder m;
    // Filling the whole flash takes a write and a read for each 32 bytes; the journal would keep
    // them all for nothing.
    b.sim->Journaliser(false);
    ClsCdeTOR8M::DefinirCeder([] {});
    const size_t capacite = size_t(ClsCdeTOR8M::BLOCS_FLASH) * ClsCdeTOR8M::TAILLE_BLOC_FLASH;
    // One byte below the capacity is the limit: the last chunk then ends with its single 0xFF on
    // the final byte of the flash.
    std::vector<uint8_t> image(capacite - 1, 0x21);
    EXPECT_TRUE(b.carte->Flash_Tab(image));
    EXPECT_EQ(b.sim->Flash()[capacite - 2], 0x21);
    EXPECT_EQ(b.sim->Flash()[capacite - 1], 0xFF);
    EXPECT_TRUE(m.shown().empty());
}
