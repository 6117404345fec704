// One test move on its own against the card simulator: the position the
// program keeps equals the card's true position after the move, after a
// stop in the middle of it and whatever an earlier job left in the motion
// table, under the card settings the program must work with; the card gone
// mid-move and a job running are handled without hanging.
#include <gtest/gtest.h>

#include <functional>

#include "core/RunFlags.h"
#include "machine/EssaiCarte.h"
#include "machine/ModuleDecoupe.h"
#include "machine/TableDeplacements.h"
#include "support/BancCarte.h"
#include "support/Messages.h"

using namespace Module_EssaiCarte;

namespace {

struct Reglage {
    const char* nom;
    std::function<void(SimulateurTOR8M::Reglages&)> appliquer;
};

const Reglage kReglages[] = {
    {"default", [](SimulateurTOR8M::Reglages&) {}},
    {"number reset after end", [](SimulateurTOR8M::Reglages& r) { r.apresFin = SimulateurTOR8M::Reglages::ApresFin::RemiseAZero; }},
    {"end kept until B 128", [](SimulateurTOR8M::Reglages& r) { r.finEffaceeParB0 = false; }},
    {"B replies echo", [](SimulateurTOR8M::Reglages& r) { r.reponseB = SimulateurTOR8M::Reglages::ReponseB::Echo; }},
};

void PositionExacte(const kutest::BancCarte& b, const std::string& quand) {
    const auto vraie = b.sim->PositionVraie();
    EXPECT_EQ(b.carte->posReelX, vraie[0]) << quand;
    EXPECT_EQ(b.carte->posReelY, vraie[1]) << quand;
    EXPECT_EQ(b.carte->posReelZ, vraie[2]) << quand;
    EXPECT_NEAR(b.carte->posReelmmX, vraie[0] * 0.01, 1e-9) << quand;
}

Essai Mouvement(float x, float y, float z, float v) {
    Essai e;
    e.dX = x;
    e.dY = y;
    e.dZ = z;
    e.vitesse = v;
    return e;
}

struct Nettoyage {
    ~Nettoyage() {
        ClsCdeTOR8M::DefinirCeder({});
        DemandeArret = 0;
        DeplacementEnCours = 0;
    }
};

}  // namespace

TEST(EssaiCarte, PositionFollowsTheMoveUnderEveryCardSetting) {
    for (const Reglage& reglage : kReglages) {
        SimulateurTOR8M::Reglages r;
        reglage.appliquer(r);
        kutest::BancCarte b(r);
        Nettoyage n;
        kutest::MessageRecorder m;
        ClsCdeTOR8M::DefinirCeder([&b] { b.sim->Avancer(0.01); });

        // What a stopped job left behind: a table whose first records were
        // not all counted yet. None of it may move the position.
        Module_Decoupe::InitDecoupe();
        Module_Decoupe::DeplacementRelatif(5, 5, 0, 10);
        Module_Decoupe::DeplacementRelatif(7, -3, 0, 10);
        DernierMouvementTraite = 1;

        ResultatEssai e = EnvoyerEssai(*b.carte, Mouvement(3.0f, -2.0f, 0.5f, 20.0f));
        EXPECT_EQ(e.fin, FinEssai::Terminee) << reglage.nom;
        EXPECT_TRUE(e.accepte) << reglage.nom;
        EXPECT_EQ(e.pas, (std::array<int32_t, 3>{300, -200, 50})) << reglage.nom;
        EXPECT_EQ(b.sim->PositionVraie(), (std::array<int64_t, 3>{300, -200, 50})) << reglage.nom;
        PositionExacte(b, std::string(reglage.nom) + ", first move");
        EXPECT_EQ(e.trame[1], 'D') << reglage.nom;
        EXPECT_GT(e.temps, 0.0f) << reglage.nom;

        // A second move counts from where the first ended.
        e = EnvoyerEssai(*b.carte, Mouvement(-1.0f, 0.0f, 0.0f, 5.0f));
        EXPECT_EQ(e.fin, FinEssai::Terminee) << reglage.nom;
        EXPECT_EQ(b.sim->PositionVraie(), (std::array<int64_t, 3>{200, -200, 50})) << reglage.nom;
        PositionExacte(b, std::string(reglage.nom) + ", second move");
        EXPECT_EQ(DeplacementEnCours, 0);
        EXPECT_EQ(DemandeArret, 0);
        EXPECT_TRUE(m.shown().empty()) << reglage.nom;
    }
}

TEST(EssaiCarte, MoveIsSentAloneWithoutOutputs) {
    kutest::BancCarte b;
    Nettoyage n;
    ClsCdeTOR8M::DefinirCeder([&b] { b.sim->Avancer(0.01); });
    PWMAuto = 1;
    Essai e = Mouvement(1.0f, 0.0f, 0.0f, 10.0f);
    e.moteurs = true;
    int appels = 0;
    e.apresEnvoi = [&](const ResultatEssai& r) {
        ++appels;
        EXPECT_TRUE(r.accepte);
        EXPECT_EQ(DeplacementEnCours, -1) << "other commands are off during the move";
        EXPECT_TRUE(EssaiEnCours());
    };
    EnvoyerEssai(*b.carte, e);
    EXPECT_EQ(appels, 1);
    EXPECT_FALSE(EssaiEnCours());
    EXPECT_TRUE(b.sim->MoteursSousTension());
    EXPECT_FALSE(b.sim->PWMActif()) << "no spindle or heater for a test move";
    EXPECT_EQ(b.sim->Compter('D', 128), 1) << "one end of data";
    EXPECT_EQ(b.sim->MouvementsRecus(), 1u);
    PWMAuto = 0;
}

TEST(EssaiCarte, StopHaltsTheCardAndKeepsThePosition) {
    kutest::BancCarte b;
    Nettoyage n;
    int cedes = 0;
    ClsCdeTOR8M::DefinirCeder([&] {
        b.sim->Avancer(0.01);
        if (++cedes == 30) DemandeArret = -1;
    });
    const ResultatEssai e = EnvoyerEssai(*b.carte, Mouvement(0.0f, 50.0f, 0.0f, 10.0f));
    EXPECT_EQ(e.fin, FinEssai::Arretee);
    EXPECT_FALSE(b.sim->EnExecution());
    const auto vraie = b.sim->PositionVraie();
    EXPECT_GT(vraie[1], 0);
    EXPECT_LT(vraie[1], 5000);
    PositionExacte(b, "after the stop");
    EXPECT_EQ(DemandeArret, 0);
    EXPECT_EQ(DeplacementEnCours, 0);

    // The next move starts from where the card halted.
    ClsCdeTOR8M::DefinirCeder([&b] { b.sim->Avancer(0.01); });
    EnvoyerEssai(*b.carte, Mouvement(0.0f, -1.0f, 0.0f, 10.0f));
    EXPECT_EQ(b.sim->PositionVraie()[1], vraie[1] - 100);
    PositionExacte(b, "after the next move");
}

TEST(EssaiCarte, CardGoneOrBusy) {
    {
        // Unplugged in the middle of the move: the wait ends, told once.
        kutest::BancCarte b;
        Nettoyage n;
        kutest::MessageRecorder m;
        ClsCdeTOR8M::DefinirCeder([&b] { b.sim->Avancer(0.01); });
        b.sim->DebrancherApres(12);
        const ResultatEssai e = EnvoyerEssai(*b.carte, Mouvement(40.0f, 0.0f, 0.0f, 10.0f));
        EXPECT_EQ(e.fin, FinEssai::Absente);
        EXPECT_EQ(m.shown().size(), 1u);
        EXPECT_EQ(DeplacementEnCours, 0);
        EXPECT_EQ(DemandeArret, 0);
    }
    {
        // No card: nothing is sent.
        kutest::BancCarte b;
        Nettoyage n;
        b.sim->Debrancher();
        b.sim->ViderJournal();
        EXPECT_EQ(EnvoyerEssai(*b.carte, Mouvement(1.0f, 0.0f, 0.0f, 10.0f)).fin, FinEssai::Absente);
        EXPECT_TRUE(b.sim->Journal().empty());
    }
    {
        // A job runs: the test move is refused and the job's table is left.
        kutest::BancCarte b;
        Nettoyage n;
        Module_Decoupe::InitDecoupe();
        Module_Decoupe::DeplacementRelatif(5, 5, 0, 10);
        DeplacementEnCours = -1;
        b.sim->ViderJournal();
        EXPECT_EQ(EnvoyerEssai(*b.carte, Mouvement(1.0f, 0.0f, 0.0f, 10.0f)).fin, FinEssai::Refusee);
        EXPECT_TRUE(b.sim->Journal().empty());
        EXPECT_EQ(NbDeplacements(), 2);
        EXPECT_EQ(DeplacementEnCours, -1) << "the job's flag stays";
    }
    {
        // A speed of 0: the card class refuses the move with its message;
        // nothing waits.
        kutest::BancCarte b;
        Nettoyage n;
        kutest::MessageRecorder m;
        const ResultatEssai e = EnvoyerEssai(*b.carte, Mouvement(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_FALSE(e.accepte);
        EXPECT_EQ(b.sim->MouvementsRecus(), 0u);
        EXPECT_EQ(m.shown().size(), 1u);
        EXPECT_EQ(DemandeArret, 0);
        PositionExacte(b, "nothing moved");
    }
}
