// The project file on large drawings: saving and loading a project of
// 1,000,000 points (20,000 sequences of 50), each within 1 s, and one undo
// snapshot of a 100,000-point drawing within 30 ms. Coordinates are those of
// a real drawing: millimetres with three decimals, so their texts are short.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "core/Annulation.h"
#include "core/Drawing.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Projet.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "platform/Tas.h"

namespace {

// 8,000 runs: every run keeps a code of its own, as in any drawing the
// program can hold (a repeated code would be split off on reading).
constexpr int kPointsParSequence = 125;

void Dessin(int nbPoints) {
    const int nbSequences = nbPoints / kPointsParSequence;
    TraceInitial.clear();
    TraceInitial.reserve(size_t(nbPoints));
    TableSequences.clear();
    TraceDecale.clear();
    QString code = QStringLiteral("-1");
    for (int s = 0; s < nbSequences; ++s) {
        code = Module_Sequence::CodeSuivant(code);
        const Code2 c(code);
        const double cx = (s % 100) * 30.0 + 5, cy = (s / 100) * 30.0 + 5;
        for (int i = 0; i < kPointsParSequence; ++i) {
            const double a = 2 * M_PI * (i % (kPointsParSequence - 1)) / (kPointsParSequence - 1);
            PointTrace p;
            p.X = float(Nombres::Round(cx + 10 * std::cos(a), 3));
            p.Y = float(Nombres::Round(cy + 10 * std::sin(a), 3));
            p.CodePoint = CODE_PD;
            p.CodeSequence = c;
            TraceInitial.push_back(p);
        }
        AttributsSequence at;
        at.Code = c;
        at.Profondeur = -2.5;
        TableSequences.push_back(at);
    }
    NbPoints = int32_t(TraceInitial.size());
    Module_Sequence::TraceModifiee();
}

QString Dossier() {
    static QTemporaryDir d;
    return d.path();
}

void BM_EnregistrerProjet(benchmark::State& state) {
    Dessin(int(state.range(0)));
    const QString chemin = Dossier() + QStringLiteral("/grand.DVK");
    for (auto _ : state) {
        ContexteProjet = chemin;
        if (!Module1::EnregistrerProjet(chemin, false)) state.SkipWithError("write failed");
        ContexteProjet.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ChargerProjet(benchmark::State& state) {
    Dessin(int(state.range(0)));
    const QString chemin = Dossier() + QStringLiteral("/grand.DVK");
    ContexteProjet = chemin;
    Module1::EnregistrerProjet(chemin, false);
    ContexteProjet.clear();
    for (auto _ : state) {
        FichierCourant = chemin;
        if (!Module1::ChargerProjet(chemin)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(TraceInitial.data());
    }
    ContexteProjet.clear();
    if (NbPoints != state.range(0)) state.SkipWithError("wrong point count");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One undo snapshot: the next number, the project text, the write, the cap.
void BM_InstantaneAnnulation(benchmark::State& state) {
    Dessin(int(state.range(0)));
    Module_Annulation::Purger();
    for (auto _ : state) {
        if (Module_Annulation::Ecrire() == 0) state.SkipWithError("snapshot failed");
    }
    Module_Annulation::Purger();
}

}  // namespace

BENCHMARK(BM_EnregistrerProjet)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChargerProjet)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstantaneAnnulation)->Arg(100'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    Tas::GarderLesGrandsBlocs();
    // Settings, snapshots and projects in folders of their own.
    QTemporaryDir home, tmp;
    qputenv("KU_DVK_HOME", QFile::encodeName(home.path()));
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
