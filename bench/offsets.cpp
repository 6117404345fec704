// Offset paths of a large drawing: 2,000 smooth closed contours of 100 points
// (200,000 points). CalculDecalages is measured against Clipper alone
// offsetting the same polygons one by one with the same tolerance and
// distance, so that the cost of our own work around it shows as a ratio.
// Also the pocket of a finely divided circle.
#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "platform/geometry/CodesDecalage.h"
#include "platform/geometry/Mekadra.h"
#include "platform/Tas.h"

namespace {

constexpr int kContours = 2000;
constexpr int kPoints = 100;  // per contour, the closing copy included
constexpr double kRayon = 1.5;

// Wobbly circles on a grid, alternately anticlockwise and clockwise.
void Dessin() {
    TraceInitial.clear();
    TableSequences.clear();
    TraceDecale.clear();
    QString code;
    for (int c = 0; c < kContours; ++c) {
        code = Module_Sequence::CodeSuivant(code);
        const double cx = (c % 50) * 30.0, cy = (c / 50) * 30.0;
        const double r = 8.0 + (c % 7) * 0.5;
        const double sens = c % 2 ? -1.0 : 1.0;
        for (int i = 0; i < kPoints; ++i) {
            const int k = i % (kPoints - 1);
            const double a = sens * 2 * M_PI * k / (kPoints - 1);
            const double rr = r * (1.0 + 0.08 * std::sin(5 * a + c));
            TraceInitial.push_back({float(cx + rr * std::cos(a)), float(cy + rr * std::sin(a)), CODE_PD, Code2(code)});
        }
    }
    NbPoints = int32_t(TraceInitial.size());
    Module_Sequence::TraceModifiee();
    RayonFraise = kRayon;
    LargeurEncoche = 5.0;
    PCPoche = 15;
    ProlongementDecoupe = 0;
}

void BM_CalculDecalages(benchmark::State& state) {
    Dessin();
    for (auto _ : state) {
        Module1::CalculDecalages();
        benchmark::DoNotOptimize(TraceDecale.data());
    }
    size_t points = 0;
    for (const auto& r : TraceDecale) points += r.Points.size();
    state.counters["records"] = double(TraceDecale.size());
    state.counters["offset_points"] = double(points);
}

void BM_ClipperSeul(benchmark::State& state) {
    Dessin();
    ClipperLib::Paths polygones;
    for (int c = 0; c < kContours; ++c) {
        ClipperLib::Path p;
        for (int i = 0; i + 1 < kPoints; ++i) {
            const PointTrace& t = TraceInitial[size_t(c * kPoints + i)];
            p.emplace_back(std::llround(t.X * 1e4), std::llround(t.Y * 1e4));
        }
        polygones.push_back(std::move(p));
    }
    size_t points = 0;
    for (auto _ : state) {
        size_t n = 0;
        points = 0;
        for (const auto& p : polygones) {
            ClipperLib::ClipperOffset co(2.0, 0.01 * 1e4);
            co.AddPath(p, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
            ClipperLib::Paths sortie;
            co.Execute(sortie, kRayon * 1e4);
            n += sortie.size();
            for (const auto& q : sortie) points += q.size() + 1;  // with the closing point, as ours
        }
        benchmark::DoNotOptimize(n);
    }
    // The same amount of path as CalculDecalages gives: same work measured.
    state.counters["offset_points"] = double(points);
}

// The pocket of a finely divided circle of 200 mm: a 1.5 mm tool radius,
// 50 % overlap (about 67 passes) or the default 15 % (about 39 passes, the
// last ones leaving what the step jumps over to a clearing pass).
void BM_PocheCercle(benchmark::State& state) {
    const int n = int(state.range(0));
    const int recouvrement = int(state.range(1));
    std::vector<PointTrace> cercle;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * (i % n) / n;
        cercle.push_back({float(100 * std::cos(a)), float(100 * std::sin(a)), CODE_PD, Code2(" A")});
    }
    size_t points = 0;
    for (auto _ : state) {
        std::vector<PointTrace> r = cercle;
        if (Mekadra::DecalSequence(r, 0.01f, float(kRayon), recouvrement, true) == 0) state.SkipWithError("pocket failed");
        points = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["offset_points"] = double(points);
}


// Pockets of one contour, `n` points, `taille` mm across, with the default
// tool (radius 3 mm) and overlap (15 %): a circle, and three contours that
// cross themselves (a bowtie, a pentagram, a lemniscate).
enum Forme { Cercle, Noeud, Pentagramme, Lemniscate };

std::vector<PointTrace> Contour(Forme f, int n, double taille) {
    std::vector<PointTrace> v;
    const double r = taille / 2;
    auto ajouter = [&](double x, double y) { v.push_back({float(x), float(y), CODE_PD, Code2(" A")}); };
    // A polygon's corners, each side divided evenly, n points in all.
    auto polygone = [&](const std::vector<std::pair<double, double>>& coins) {
        const size_t c = coins.size();
        for (int i = 0; i < n; ++i) {
            const double s = double(i) * c / n;
            const size_t k = size_t(s);
            const double t = s - double(k);
            const auto [x0, y0] = coins[k];
            const auto [x1, y1] = coins[(k + 1) % c];
            ajouter(x0 + t * (x1 - x0), y0 + t * (y1 - y0));
        }
    };
    switch (f) {
    case Cercle:
        for (int i = 0; i < n; ++i) ajouter(r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n));
        break;
    case Noeud: polygone({{-r, -r / 2}, {r, r / 2}, {r, -r / 2}, {-r, r / 2}}); break;
    case Pentagramme: {
        std::vector<std::pair<double, double>> coins;
        for (int k = 0; k < 5; ++k) {
            const double a = M_PI / 2 + 4 * M_PI * k / 5;
            coins.push_back({r * std::cos(a), r * std::sin(a)});
        }
        polygone(coins);
        break;
    }
    case Lemniscate:
        for (int i = 0; i < n; ++i) {
            const double t = 2 * M_PI * i / n, s = std::sin(t), c = std::cos(t);
            ajouter(r * c / (1 + s * s), r * s * c / (1 + s * s));
        }
        break;
    }
    v.push_back(v.front());
    return v;
}

void BM_PocheForme(benchmark::State& state) {
    const std::vector<PointTrace> contour = Contour(Forme(state.range(0)), int(state.range(1)), double(state.range(2)));
    size_t points = 0;
    for (auto _ : state) {
        std::vector<PointTrace> r = contour;
        if (Mekadra::DecalSequence(r, 0.01f, -3.0f, 15, true) == 0) state.SkipWithError("pocket failed");
        points = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["offset_points"] = double(points);
}

// How soon an offset stops once asked to: a star of 5,000 points, each
// joined to the nearly opposite one, offset outwards (its union alone lasts
// half a minute and more), the watch asking to stop after 200 ms.
void BM_EtoileArretee(benchmark::State& state) {
    constexpr int n = 5000;
    std::vector<PointTrace> etoile;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * double(int64_t(i % n) * (n / 2 - 1) % n) / n;
        etoile.push_back({float(100 * std::cos(a)), float(100 * std::sin(a)), CODE_PD, Code2(" A")});
    }
    for (auto _ : state) {
        std::vector<PointTrace> r = etoile;
        const auto debut = std::chrono::steady_clock::now();
        Mekadra::DefinirVeilleDecalage([&] { return std::chrono::steady_clock::now() - debut < std::chrono::milliseconds(200); });
        if (Mekadra::DecalSequence(r, 0.01f, 3.0f, 100, false) != 0) state.SkipWithError("not stopped");
        Mekadra::DefinirVeilleDecalage({});
    }
}

// One side of an open path of n points, offset by the tool's radius: a star
// line that does not close, its spikes 100 mm long and 1 mm apart at their
// feet (shape 0), or a spiral, its turns 4 mm apart (shape 1).
void BM_CheminOuvert(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<PointTrace> ligne;
    const double rayonPieds = n / (2 * M_PI);  // 1 mm between two feet
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = i % 2 ? rayonPieds : rayonPieds + 100;
        ligne.push_back({float(r * std::cos(a)), float(r * std::sin(a)), CODE_PD, Code2(" A")});
    }
    if (state.range(1) == 1) {
        // A spiral of the same length: turns 4 mm apart, 0.5 mm steps.
        ligne.clear();
        double a = 0;
        for (int i = 0; i < n; ++i) {
            const double r = 4 * a / (2 * M_PI) + 5;
            ligne.push_back({float(r * std::cos(a)), float(r * std::sin(a)), CODE_PD, Code2(" A")});
            a += 0.5 / r;
        }
    }
    size_t points = 0;
    for (auto _ : state) {
        std::vector<PointTrace> r = ligne;
        if (Mekadra::DecalSequence(r, 0.01f, float(kRayon), 15, false) == 0) state.SkipWithError("offset failed");
        points = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["offset_points"] = double(points);
}

}  // namespace

BENCHMARK(BM_CheminOuvert)->ArgsProduct({{5000, 50000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EtoileArretee)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CalculDecalages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ClipperSeul)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PocheCercle)
    ->Args({1000, 50})
    ->Args({10000, 50})
    ->Args({1000, 15})
    ->Args({10000, 15})
    ->Unit(benchmark::kMillisecond);
// shape (0 circle, 1 bowtie, 2 pentagram, 3 lemniscate), points, mm across
BENCHMARK(BM_PocheForme)
    ->ArgsProduct({{Cercle, Noeud, Pentagramme, Lemniscate}, {10000, 20000, 100000}, {200, 800}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

int main(int argc, char** argv) {
    Tas::GarderLesGrandsBlocs();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
