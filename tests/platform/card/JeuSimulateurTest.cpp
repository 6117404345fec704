// The play switch of the card simulator: after a reversal the motor turns the
// play's steps before the carriage follows, per axis; without play the
// carriage is where the steps are.
#include <gtest/gtest.h>

#include <array>

#include "platform/card/SimulateurTOR8M.h"

namespace {

void Ecrire32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Runs one move of signed steps per axis (no ramp) to its end.
void Bouger(SimulateurTOR8M& sim, int32_t x, int32_t y, int32_t z) {
    std::array<uint8_t, 37> t{};
    t[1] = 'B';
    t[2] = 0;
    sim.Echanger(t.data(), 0);
    t = {};
    t[1] = 'D';
    t[2] = uint8_t((x >= 0 ? 1 : 0) | (y >= 0 ? 2 : 0) | (z >= 0 ? 4 : 0));
    Ecrire32(&t[3], 200);
    Ecrire32(&t[7], uint32_t(2 * std::abs(x)));
    Ecrire32(&t[11], uint32_t(2 * std::abs(y)));
    Ecrire32(&t[15], uint32_t(2 * std::abs(z)));
    sim.Echanger(t.data(), 1);
    t = {};
    t[1] = 'D';
    t[2] = 128;
    sim.Echanger(t.data(), 0);
    t = {};
    t[1] = 'B';
    t[2] = 128;
    sim.Echanger(t.data(), 0);
    sim.AvancerJusquAuRepos(10);
}

}  // namespace

TEST(JeuSimulateur, CarriageFollowsOnceThePlayIsTakenUp) {
    SimulateurTOR8M::Reglages r;
    r.jeu = {0, 3, 1};
    SimulateurTOR8M sim(r);

    Bouger(sim, 40, 40, 40);
    EXPECT_EQ(sim.PositionVraie(), (std::array<int64_t, 3>{40, 40, 40}));
    EXPECT_EQ(sim.PositionMecanique(), (std::array<int64_t, 3>{40, 37, 39}));

    // Back one step at a time: Y moves at the fourth step, Z at the second.
    struct Attendu {
        int64_t y, z;
    } attendus[] = {{37, 39}, {37, 38}, {37, 37}, {36, 36}};
    for (size_t i = 0; i < std::size(attendus); ++i) {
        Bouger(sim, -1, -1, -1);
        EXPECT_EQ(sim.PositionMecanique()[1], attendus[i].y) << i;
        EXPECT_EQ(sim.PositionMecanique()[2], attendus[i].z) << i;
        EXPECT_EQ(sim.PositionMecanique()[0], sim.PositionVraie()[0]) << "no play on X";
    }
    // Forward again: the play is taken up the other way first.
    Bouger(sim, 0, 5, 0);
    EXPECT_EQ(sim.PositionVraie()[1], 41);
    EXPECT_EQ(sim.PositionMecanique()[1], 38);
}

TEST(JeuSimulateur, CarriageFollowsWithinALongMove) {
    // The carriage is followed while the move runs, not only at its end.
    SimulateurTOR8M::Reglages r;
    r.jeu = {2, 0, 0};
    SimulateurTOR8M sim(r);
    Bouger(sim, 10, 0, 0);
    std::array<uint8_t, 37> t{};
    t[1] = 'B';
    sim.Echanger(t.data(), 0);
    t = {};
    t[1] = 'D';
    t[2] = 0;  // every axis backwards
    Ecrire32(&t[3], 1000000);
    Ecrire32(&t[7], 2 * 1000);
    sim.Echanger(t.data(), 1);
    t = {};
    t[1] = 'B';
    t[2] = 128;
    sim.Echanger(t.data(), 0);
    sim.Avancer(2.0);
    ASSERT_TRUE(sim.EnExecution());
    const auto p = sim.PositionVraie();
    ASSERT_LT(p[0], 10);
    ASSERT_GT(p[0], -990);
    EXPECT_EQ(sim.PositionMecanique()[0], std::min<int64_t>(8, p[0]));
}
