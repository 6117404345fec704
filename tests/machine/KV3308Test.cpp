// Programming of the KV3308 board through the card, against the simulated
// chip: identity, erase, program and data words read back, the
// configuration word, and the address counter that only counts up.
#include <gtest/gtest.h>

#include "support/BancCarte.h"

using kutest::BancCarte;

namespace {

// The "Y" requests of the log since it was last emptied.
std::vector<std::array<uint8_t, 37>> RequetesY(const SimulateurTOR8M& sim) {
    std::vector<std::array<uint8_t, 37>> r;
    for (const auto& e : sim.Journal())
        if (e.requete[1] == 'Y') r.push_back(e.requete);
    return r;
}

}  // namespace

TEST(KV3308, Version) {
    struct Cas {
        bool carte;
        uint16_t identite;
        const char* texte;
    } cas[] = {
        {true, 0x0E27, "PIC 16F877A Rev 7"},
        {true, 104 * 32 + 3, "PIC 16F870 Rev 3"},
        {true, 79 * 32, "PIC 16F876 Rev 0"},
        {true, 0x0005, " Rev 5"},
        {false, 0x0E27, "____"},
    };
    for (const Cas& c : cas) {
        SimulateurTOR8M::Reglages r;
        r.carteKV3308 = c.carte;
        r.identiteKV3308 = c.identite;
        BancCarte b(r);
        EXPECT_EQ(b.carte->KV3308_Version(), QString::fromLatin1(c.texte));
        if (c.carte) { EXPECT_FALSE(b.sim->Carte3308().programmation) << "programming mode left"; }
    }
}

TEST(KV3308, ProgramWordsAreWrittenAndReadBack) {
    BancCarte b;
    ClsCdeTOR8M& c = *b.carte;
    auto& puce = b.sim->Carte3308();
    puce.programme[2] = 0x0123;
    c.KV3308_LVP(-1);
    c.KV3308_Erase_Program();
    EXPECT_EQ(puce.programme[2], 0x3FFF);

    const uint16_t mots[] = {0x2805, 0x0000, 0x3FFF, 0x1683};
    for (int a = 0; a < 4; ++a) EXPECT_TRUE(c.KV3308_Send_Data(0x10 + a, mots[a])) << a;
    for (int a = 0; a < 4; ++a) EXPECT_EQ(puce.programme[size_t(0x10 + a)], mots[a]);
    EXPECT_EQ(puce.compteur, 0x14u) << "the class and the chip count alike";

    // Behind the counter: programming mode is left and entered again, then
    // the counter goes up from 0.
    const int entrees = b.sim->Compter('Y', 0);
    EXPECT_EQ(c.KV3308_Read_Data(0x11), 0x0000);
    EXPECT_EQ(c.KV3308_Read_Data(0x10), 0x2805);
    EXPECT_EQ(b.sim->Compter('Y', 0), entrees + 2);

    // Programming only clears bits: a word that does not read back equal
    // reports false.
    EXPECT_FALSE(c.KV3308_Send_Data(0x10, 0x3FFF));
    // Out of order: the word goes where it belongs.
    EXPECT_TRUE(c.KV3308_Send_Data(0x05, 0x0ABC));
    EXPECT_EQ(puce.programme[5], 0x0ABC);
}

TEST(KV3308, DataMemoryAndBackToProgramMemory) {
    BancCarte b;
    ClsCdeTOR8M& c = *b.carte;
    auto& puce = b.sim->Carte3308();
    c.KV3308_LVP(-1);
    c.KV3308_Erase_Program();
    c.KV3308_Erase_Data();

    b.sim->ViderJournal();
    EXPECT_TRUE(c.KV3308_Send_Data(0x2105, 255));
    EXPECT_TRUE(RequetesY(*b.sim).empty()) << "an erased byte is not written";

    EXPECT_TRUE(c.KV3308_Send_Data(0x2105, 0x12));
    EXPECT_EQ(puce.donnees[5], 0x12);
    bool commande3 = false;
    for (const auto& r : RequetesY(*b.sim))
        if (r[2] == 4 && r[3] == 3) commande3 = r[4] == 0 && r[5] == 0x12;
    EXPECT_TRUE(commande3) << "loaded with the data-memory command";
    EXPECT_EQ(c.KV3308_Read_Data(0x2105), 0x12);
    EXPECT_TRUE(c.KV3308_Send_Data(0x2106, 0x34));
    EXPECT_EQ(puce.donnees[6], 0x34);

    // A program word after the data: program memory, not data memory.
    EXPECT_TRUE(c.KV3308_Send_Data(0x0007, 0x1234));
    EXPECT_EQ(puce.programme[7], 0x1234);
    EXPECT_EQ(puce.donnees[7], 0xFF);
    EXPECT_EQ(c.KV3308_Read_Data(0x0007), 0x1234);

    // Entering programming mode starts on program memory.
    EXPECT_TRUE(c.KV3308_Send_Data(0x2100, 0x77));
    c.KV3308_LVP(0);
    c.KV3308_LVP(-1);
    b.sim->ViderJournal();
    EXPECT_EQ(c.KV3308_Read_Data(0x0007), 0x1234);
    for (const auto& r : RequetesY(*b.sim))
        if (r[2] == 2) { EXPECT_EQ(r[3], 4) << "read with the program-memory command"; }
}

TEST(KV3308, ConfigurationWordKeepsLowVoltageProgramming) {
    BancCarte b;
    ClsCdeTOR8M& c = *b.carte;
    auto& puce = b.sim->Carte3308();
    b.sim->ViderJournal();
    c.KV3308_Send_CW(0x3F3A);
    bool vu = false;
    for (const auto& r : RequetesY(*b.sim))
        if (r[2] == 4 && r[3] == 2) {
            EXPECT_EQ(r[4], 0x3F);
            EXPECT_EQ(r[5], 0xBA);
            vu = true;
        }
    EXPECT_TRUE(vu);
    EXPECT_EQ(puce.configuration[7], 0x3FBA);
    EXPECT_EQ(c.KV3308_Read_CW(), 0x3FBA);

    // The configuration word of a HEX file: written with the bit too, so
    // the card can still reach the chip.
    EXPECT_TRUE(c.KV3308_Send_Data(0x2007, 0x3F32));
    EXPECT_EQ(puce.configuration[7], 0x3FB2);
    EXPECT_EQ(c.KV3308_Read_Data(0x2007), 0x3FB2);
    EXPECT_EQ(c.KV3308_Version(), QStringLiteral("PIC 16F877A Rev 7"));

    // What the bit guards against: a chip without it no longer answers.
    puce.configuration[7] = 0x3F32;
    EXPECT_EQ(c.KV3308_Version(), QStringLiteral(" Rev 0"));
}
