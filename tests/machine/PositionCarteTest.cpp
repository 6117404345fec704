// The program's idea of the card position against the simulator's true
// position: streamed jobs run to their end or stopped part-way, then idle
// status polls, under every setting the card could have.
#include <gtest/gtest.h>

#include <random>

#include "support/BancCarte.h"

using kutest::BancCarte;

namespace {

struct Variante {
    const char* nom;
    SimulateurTOR8M::Reglages reglages;
};

std::vector<Variante> Variantes() {
    std::vector<Variante> v;
    v.push_back({"defaut", {}});
    {
        SimulateurTOR8M::Reglages r;
        r.capaciteFile = 7;
        r.apresFin = SimulateurTOR8M::Reglages::ApresFin::RemiseAZero;
        r.octetRefus = 0xFF;
        v.push_back({"file7_numeroRemisAZero", r});
    }
    {
        SimulateurTOR8M::Reglages r;
        r.finEffaceeParB0 = false;  // the previous job's end still shows
        r.reponseB = SimulateurTOR8M::Reglages::ReponseB::Echo;
        r.etatEnCours = 0x05;
        r.etatArrete = 0x00;
        r.etatTermine = 0x88;
        r.capaciteFile = 9;
        v.push_back({"finPersistante", r});
    }
    {
        SimulateurTOR8M::Reglages r;
        r.reponseB = SimulateurTOR8M::Reglages::ReponseB::Zero;
        r.finRefuseeSiPlein = false;
        r.capaciteFile = 64;
        r.secondesParEchange = 0.004;
        v.push_back({"grandeFile_echangesLents", r});
    }
    return v;
}

// A job of mixed moves: long and short, with and without ramp, every
// direction, a few Z moves.
void RemplirTable(uint32_t graine, int n) {
    std::mt19937 alea(graine);
    std::uniform_int_distribution<int> grand(-3000, 3000), petit(-4, 4), choix(0, 9);
    std::uniform_real_distribution<float> vitesse(2.0f, 45.0f);
    TableDeplacements.clear();
    for (int i = 0; i < n; ++i) {
        Deplacement d;
        const int c = choix(alea);
        if (c < 2) {
            d.PasX = petit(alea);
            d.PasY = petit(alea);
        } else if (c == 2) {
            d.PasZ = grand(alea) / 10;
        } else {
            d.PasX = grand(alea);
            d.PasY = grand(alea);
        }
        if (d.PasX == 0 && d.PasY == 0 && d.PasZ == 0) d.PasX = 1;
        d.Vitesse = vitesse(alea);
        TableDeplacements.push_back(d);
    }
}

// What the job runner does with the card: prepare, stream with retries,
// end of data, wait for the end; on a stop request, the stop command.
void Executer(ClsCdeTOR8M& c, int arretAuSegment, uint8_t cmd) {
    DernierMouvementTraite = 0;
    DemandeArret = 0;
    c.EnvoiUSB();
    if (arretAuSegment > 0)
        c.SurPosition = [&c, arretAuSegment] {
            if (c.Step_Processed && c.Num_Segment >= arretAuSegment) DemandeArret = -1;
        };
    for (Deplacement& d : TableDeplacements) {
        if (DemandeArret) break;
        for (;;) {
            float v = d.Vitesse, t = 0;
            if (c.CommandeDATA(d.PasX, d.PasY, d.PasZ, v, t, 0)) {
                d.NbImpulsions = c.Nbr_Pulse;
                break;
            }
            if (!c.Patienter()) break;
        }
    }
    if (!DemandeArret) {
        while (!c.CommandeDATAend()) {
            if (!c.Patienter()) break;
            c.DemandeInformation();
        }
        c.DemandeInformation();
        while (c.Step_Processed && !DemandeArret) {
            c.DemandeInformation();
            c.Patienter();
        }
    }
    if (DemandeArret) c.StopResume(cmd, c.Calc_FDEC());
    c.SurPosition = nullptr;
}

void SondesAuRepos(BancCarte& b, int n = 60) {
    for (int i = 0; i < n; ++i) {
        b.sim->Avancer(0.05);
        b.carte->DemandeInformation();
    }
}

void AttendreEgalite(BancCarte& b, const char* quoi) {
    const auto vraie = b.sim->PositionVraie();
    EXPECT_FALSE(b.sim->EnExecution()) << quoi;
    EXPECT_EQ(b.carte->posReelX, vraie[0]) << quoi;
    EXPECT_EQ(b.carte->posReelY, vraie[1]) << quoi;
    EXPECT_EQ(b.carte->posReelZ, vraie[2]) << quoi;
    EXPECT_DOUBLE_EQ(b.carte->posReelmmX, vraie[0] * 0.01) << quoi;
}

int64_t Somme(int axe) {
    int64_t s = 0;
    for (const Deplacement& d : TableDeplacements) s += axe == 0 ? d.PasX : axe == 1 ? d.PasY : d.PasZ;
    return s;
}

class PositionCarte : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(PositionCarte, StreamedJobsStopsAndIdlePollsKeepTheTruePosition) {
    const Variante v = Variantes()[size_t(GetParam())];
    SCOPED_TRACE(v.nom);
    BancCarte b(v.reglages);
    ClsCdeTOR8M& c = *b.carte;

    // A whole job.
    RemplirTable(11, 40);
    Executer(c, 0, 0);
    EXPECT_EQ(DemandeArret, 0);
    EXPECT_TRUE(b.sim->Termine());
    SondesAuRepos(b);
    AttendreEgalite(b, "after a whole job");
    EXPECT_EQ(c.posReelX, Somme(0));
    EXPECT_EQ(c.posReelY, Somme(1));

    // Stopped part-way, waiting for the card to confirm.
    RemplirTable(12, 40);
    Executer(c, 17, 1);
    EXPECT_TRUE(b.sim->Arrete());
    SondesAuRepos(b);
    AttendreEgalite(b, "after a stop with resume");

    // Stopped without waiting: the card still slows down while polled.
    RemplirTable(13, 40);
    Executer(c, 9, 0);
    SondesAuRepos(b);
    AttendreEgalite(b, "after a plain stop");

    // Short jobs started by their end of data, twice in a row.
    for (uint32_t g : {14u, 15u}) {
        RemplirTable(g, 3);
        Executer(c, 0, 0);
        SondesAuRepos(b);
        AttendreEgalite(b, "after a short job");
    }

    // A last whole job after all that.
    RemplirTable(16, 25);
    Executer(c, 0, 0);
    SondesAuRepos(b);
    AttendreEgalite(b, "after a final job");
}

TEST_P(PositionCarte, StopOnEveryMoveOfAJob) {
    const Variante v = Variantes()[size_t(GetParam())];
    SCOPED_TRACE(v.nom);
    BancCarte b(v.reglages);
    for (int arret = 1; arret <= 12; ++arret) {
        RemplirTable(100 + uint32_t(arret), 12);
        Executer(*b.carte, arret, uint8_t(arret % 2));
        SondesAuRepos(b, 40);
        AttendreEgalite(b, "stop on a move");
    }
}

INSTANTIATE_TEST_SUITE_P(Reglages, PositionCarte, ::testing::Range(0, 4));
