// The trees and the side panel of the main window on a large drawing:
// 100,000 points in 2,000 closed sequences of 50 points, every seventh
// sequence selected, with the offset path of every sequence.
//   node data:   the keys, texts and colours of both trees (Module_Arbres);
//   drawing tree / offset tree: the whole rebuild of each tree widget;
//   panel:       the refresh of the side panel from the selection, which
//                unfolds the nodes of the selected sequences.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include "core/Decalages.h"
#include "core/Reglages.h"
#include "core/SequenceDecalee.h"
#include "main_window/Arbres.h"
#include "main_window/F_Representation.h"
#include "GrandDessin.h"
#include "MainQt.h"

namespace {

F_Representation& Fenetre() {
    static F_Representation* f = [] {
        kubench::GrandDessin(10, 7);
        RayonFraise = 1;
        LargeurEncoche = 3;
        Module1::CalculDecalages();
        auto* w = new F_Representation;
        w->resize(1200, 800);
        return w;
    }();
    return *f;
}

void BM_DonneesArbres(benchmark::State& state) {
    Fenetre();
    const QLocale l;
    for (auto _ : state) {
        auto a = Module_Arbres::ArbreInitial(l);
        auto b = Module_Arbres::ArbreDecale(l);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
}

void BM_ArbreInitial(benchmark::State& state) {
    F_Representation& f = Fenetre();
    for (auto _ : state) f.Remplissage_Trace_Initial();
}

void BM_ArbreDecale(benchmark::State& state) {
    F_Representation& f = Fenetre();
    size_t n = 0;
    for (const SequenceDecalee& s : TraceDecale) n += s.Points.size();
    state.counters["offset_points"] = double(n);
    for (auto _ : state) f.Remplissage_Trace_Decale();
}

void BM_Panneau(benchmark::State& state) {
    F_Representation& f = Fenetre();
    f.Remplissage_Trace_Initial();
    f.Remplissage_Trace_Decale();
    for (auto _ : state) f.InitSeq();
}

}  // namespace

BENCHMARK(BM_DonneesArbres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArbreInitial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArbreDecale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Panneau)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return kubench::MainQt(argc, argv); }
