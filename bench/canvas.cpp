// The canvas on a large drawing: 100,000 points in 2,000 closed sequences of
// 50 points, with the offset path of every sequence and a few tabs, on a
// canvas of 1600 by 1000 pixels. Each figure includes painting the widget.
//   redraw:      the whole drawing with its offset paths (the undo snapshot
//                is the project writer's and is not counted here);
//   tool marker: the overlay refreshed with the tool marker (and the region
//                that changed painted);
//   pan frame:   one step of a pan (the view moves, the drawing is redrawn).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "main_window/CanevasWidget.h"
#include "main_window/DessinCanevas.h"
#include "main_window/Vue.h"
#include "GrandDessin.h"
#include "MainQt.h"

namespace {

void GrandDessin() {
    kubench::GrandDessin(10, 7);
    RayonFraise = 1;
    LargeurEncoche = 3;
    Module1::CalculDecalages();
    Module1::CalculEncombrement(true);
}

struct Scene {
    CanevasWidget w;
    Module_Vue::Redessin redessin;
    Module_Vue::OptionsDessin options;

    Scene() {
        if (TraceDecale.empty()) GrandDessin();
        w.resize(1600, 1000);
        w.show();
        QApplication::processEvents();
        DecalageVueX = w.LargeurZone() / 2;
        DecalageVueY = w.HauteurZone() / 2;
        CentreVueX = (Xmin + Xmax) / 2;
        CentreVueY = (Ymin + Ymax) / 2;
        Zoom = float(std::min((w.LargeurZone() - 2 * MargeVue) / (Xmax - Xmin),
                              (w.HauteurZone() - 2 * MargeVue) / (Ymax - Ymin)) / 1.2);
        AfficherPositionOutil = true;
        redessin.Marqueurs = [this] { Module_Vue::DessinerMarqueurs(w, std::make_pair(100.0, 100.0)); };
    }
};

void BM_Redessin(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.redessin.Executer(s.w, s.options, false);
        s.w.repaint();
    }
    state.counters["points"] = double(NbPoints);
}

void BM_MarqueurOutil(benchmark::State& state) {
    Scene s;
    s.redessin.Executer(s.w, s.options, false);
    s.w.repaint();
    double x = 100;
    for (auto _ : state) {
        x = x > 1400 ? 100 : x + 1;
        Module_Vue::DessinerMarqueurs(s.w, std::make_pair(x, 200.0));
        // What the event loop does next: paint the region that changed.
        QCoreApplication::sendPostedEvents(&s.w, QEvent::UpdateRequest);
    }
}

void BM_ImagePanoramique(benchmark::State& state) {
    Scene s;
    int i = 0;
    for (auto _ : state) {
        const float d = (i++ % 40) < 20 ? 45.0f : -45.0f;  // to and fro, 3 pixels a step
        Module_Vue::Deplacer(d, d / 2);
        s.redessin.Executer(s.w, s.options, false);
        s.w.repaint();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Redessin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarqueurOutil)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImagePanoramique)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return kubench::MainQt(argc, argv); }
