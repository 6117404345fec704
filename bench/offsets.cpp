// Offset paths of a large drawing: 2,000 smooth closed contours of 100 points
// (200,000 points). CalculDecalages is measured against Clipper alone
// offsetting the same polygons one by one with the same tolerance and
// distance, so that the cost of our own work around it shows as a ratio.
// Also the pocket of a finely divided circle.
#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <QCoreApplication>
#include <cmath>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "platform/geometry/CodesDecalage.h"
#include "platform/geometry/Mekadra.h"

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

}  // namespace

BENCHMARK(BM_CalculDecalages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ClipperSeul)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PocheCercle)
    ->Args({1000, 50})
    ->Args({10000, 50})
    ->Args({1000, 15})
    ->Args({10000, 15})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
