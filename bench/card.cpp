// Host-side cost of one move: CommandeDATA builds the move frame (speed
// limits, ticks, ramp levels), exchanges it with the card simulator on its
// virtual clock and decodes the reply. Target: at most 5 us per move.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/TableDeplacements.h"
#include "machine/VariablesCarte.h"
#include "platform/card/SimulateurTOR8M.h"
#include "platform/card/TOR8MCom.h"
#include "platform/Tas.h"

namespace {

std::shared_ptr<SimulateurTOR8M> Preparer(int capacite, double secondesParEchange) {
    const QString s = QStringLiteral("table_BANC");
    {
        Module_INI::LotIni lot;
        for (int a = 0; a < 3; ++a) {
            Module_INI::INI_EcrireSection(s, QStringLiteral("TB_SAV_%1").arg(a), QStringLiteral("1"));
            Module_INI::INI_EcrireSection(s, QStringLiteral("TB_SAV_%1").arg(3 + a), QStringLiteral("100"));
            Module_INI::INI_EcrireSection(s, QStringLiteral("Combo_SAV_%1").arg(12 + a), QStringLiteral("0"));
            Module_INI::INI_EcrireSection(s, QStringLiteral("TB_SAV_%1").arg(12 + a), QStringLiteral("10"));
            Module_INI::INI_EcrireSection(s, QStringLiteral("TB_SAV_%1").arg(15 + a), QStringLiteral("50"));
        }
        Module_INI::INI_EcrireSection(s, QStringLiteral("Combo_SAV_11"), QStringLiteral("5"));
    }
    SimulateurTOR8M::Reglages r;
    r.capaciteFile = capacite;
    r.secondesParEchange = secondesParEchange;
    auto sim = std::make_shared<SimulateurTOR8M>(r);
    sim->Journaliser(false);
    TOR8MCom::DefinirTransport(sim);
    CarteTOR8M = std::make_unique<ClsCdeTOR8M>();
    CarteTOR8M->ChargerTable(QStringLiteral("BANC"));
    VitesseMaxX = VitesseMaxY = VitesseMaxZ = 50.0f;
    ClavierActif = -1;
    DemandeArret = 0;
    return sim;
}

// Moves alternate between a ramped move and a short one without ramp; the
// buffer is emptied (outside the timing) every 1000 moves.
void BM_CommandeDATA(benchmark::State& state) {
    auto sim = Preparer(1100, 0.0);
    ClsCdeTOR8M& c = *CarteTOR8M;
    TableDeplacements.clear();
    c.EnvoiUSB();
    int n = 0;
    for (auto _ : state) {
        float v = (n & 1) ? 5.0f : 40.0f, t = 0;
        const int32_t x = (n & 1) ? 40 : 1500, y = (n & 1) ? -25 : 700;
        benchmark::DoNotOptimize(c.CommandeDATA(x, y, 0, v, t, 0));
        if (++n % 1000 == 0) {
            state.PauseTiming();
            c.EnvoiUSB();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    CarteTOR8M.reset();
    TOR8MCom::DefinirTransport(nullptr);
}
BENCHMARK(BM_CommandeDATA);

// Steady streaming: the card runs the moves on its virtual clock (1 ms per
// exchange), the program retries on a full buffer and tracks the position
// over the motion table, as a job does.
void BM_FluxTravail(benchmark::State& state) {
    auto sim = Preparer(16, 0.001);
    ClsCdeTOR8M& c = *CarteTOR8M;
    const int nb = 20000;
    TableDeplacements.assign(nb, Deplacement{});
    for (int i = 0; i < nb; ++i) {
        TableDeplacements[size_t(i)].PasX = (i & 1) ? 30 : -30;
        TableDeplacements[size_t(i)].PasY = 10;
        TableDeplacements[size_t(i)].Vitesse = 20;
    }
    int i = nb;
    int64_t echanges = 0;
    for (auto _ : state) {
        if (i == nb) {
            state.PauseTiming();
            DernierMouvementTraite = 0;
            c.EnvoiUSB();
            i = 0;
            state.ResumeTiming();
        }
        Deplacement& d = TableDeplacements[size_t(i)];
        for (;;) {
            float v = d.Vitesse, t = 0;
            ++echanges;
            if (c.CommandeDATA(d.PasX, d.PasY, d.PasZ, v, t, 0)) break;
        }
        d.NbImpulsions = c.Nbr_Pulse;
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["echanges_par_mouvement"] = double(echanges) / double(state.iterations());
    CarteTOR8M.reset();
    TOR8MCom::DefinirTransport(nullptr);
    TableDeplacements.clear();
}
BENCHMARK(BM_FluxTravail);

}  // namespace

int main(int argc, char** argv) {
    Tas::GarderLesGrandsBlocs();
    QTemporaryDir dossier;
    qputenv("KU_DVK_HOME", QFile::encodeName(dossier.path()));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
