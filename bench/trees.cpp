// The trees and the side panel of the main window on a large drawing:
// 100,000 points in 2,000 closed sequences of 50 points, every seventh
// sequence selected, with the offset path of every sequence. The window is
// shown on its points page, the drawing tree in front.
//   node data:      what both trees hold (Module_Arbres), made from the drawing;
//   drawing tree / offset tree: the rebuild of each tree, with the layout
//                   its view makes before it can paint;
//   both trees:     both rebuilds and both layouts, every node unfolded;
//   edit:           what an edit of the selection costs the trees: both
//                   rebuilds, the panel refresh, both layouts;
//   panel:          the refresh of the side panel from the selection, which
//                   unfolds the nodes of the selected sequences and folds
//                   the others: once on trees that a rebuild left unfolded,
//                   and again on trees that already show the selection.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QPoint>

#include "core/Decalages.h"
#include "core/Reglages.h"
#include "core/SequenceDecalee.h"
#include "main_window/Arbres.h"
#include "main_window/F_Representation.h"
#include "main_window/ModeleArbre.h"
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
        w->show();
        w->Frame_Sequence->setEnabled(true);
        w->Option1_Click(2);
        w->Option_DI_Click(0);
        QApplication::processEvents();
        return w;
    }();
    return *f;
}

// The layout a view owes after a change, made now (as before a paint).
void Disposer(VueArbre* t) { benchmark::DoNotOptimize(t->indexAt(QPoint(1, 1))); }

void BM_DonneesArbres(benchmark::State& state) {
    Fenetre();
    const QLocale l;
    for (auto _ : state) {
        auto a = Module_Arbres::ArbreInitial(l);
        auto b = Module_Arbres::ArbreDecale(l);
        benchmark::DoNotOptimize(a.points.data());
        benchmark::DoNotOptimize(b.points.data());
    }
}

void BM_ArbreInitial(benchmark::State& state) {
    F_Representation& f = Fenetre();
    for (auto _ : state) {
        f.Remplissage_Trace_Initial();
        Disposer(f.TreeView1);
    }
}

void BM_ArbreDecale(benchmark::State& state) {
    F_Representation& f = Fenetre();
    size_t n = 0;
    for (const SequenceDecalee& s : TraceDecale) n += s.Points.size();
    state.counters["offset_points"] = double(n);
    for (auto _ : state) {
        f.Remplissage_Trace_Decale();
        Disposer(f.TreeView2);
    }
}

void BM_DeuxArbres(benchmark::State& state) {
    F_Representation& f = Fenetre();
    for (auto _ : state) {
        f.Remplissage_Trace_Initial();
        f.Remplissage_Trace_Decale();
        Disposer(f.TreeView1);
        Disposer(f.TreeView2);
    }
}

void BM_Edition(benchmark::State& state) {
    F_Representation& f = Fenetre();
    for (auto _ : state) {
        f.Remplissage_Trace_Initial();
        f.Remplissage_Trace_Decale();
        f.InitSeq();
        Disposer(f.TreeView1);
        Disposer(f.TreeView2);
    }
}

void BM_PanneauApresReconstruction(benchmark::State& state) {
    F_Representation& f = Fenetre();
    for (auto _ : state) {
        state.PauseTiming();
        f.Remplissage_Trace_Initial();
        f.Remplissage_Trace_Decale();
        state.ResumeTiming();
        f.InitSeq();
        Disposer(f.TreeView1);
        Disposer(f.TreeView2);
    }
}

void BM_Panneau(benchmark::State& state) {
    F_Representation& f = Fenetre();
    f.Remplissage_Trace_Initial();
    f.Remplissage_Trace_Decale();
    for (auto _ : state) {
        f.InitSeq();
        Disposer(f.TreeView1);
        Disposer(f.TreeView2);
    }
}

}  // namespace

BENCHMARK(BM_DonneesArbres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArbreInitial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArbreDecale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeuxArbres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanneauApresReconstruction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Panneau)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return kubench::MainQt(argc, argv); }
