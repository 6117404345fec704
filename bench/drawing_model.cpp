// The drawing model on a large drawing: 100,000 points in 2,000 closed
// sequences of 50 points. Every selection operation and every lookup by code
// must stay linear in the number of points.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "core/SequenceEdits.h"
#include "GrandDessin.h"
#include "platform/Tas.h"

namespace {

using kubench::GrandDessin;
using kubench::kPointsParSequence;
using kubench::kSequences;

void BM_SelectionTout(benchmark::State& state) {
    GrandDessin();
    for (auto _ : state) {
        Module_Sequence::SelectionAucune();
        Module_Sequence::SelectionTout();
        benchmark::ClobberMemory();
    }
}

void BM_DeplacerSelection(benchmark::State& state) {
    GrandDessin();
    Module_Sequence::SelectionTout();
    float d = 0.5f;
    for (auto _ : state) {
        Module_Sequence::DeplacerSelection(1, d);
        d = -d;
        benchmark::ClobberMemory();
    }
}

void BM_TournerSelection(benchmark::State& state) {
    GrandDessin();
    Module_Sequence::SelectionTout();
    for (auto _ : state) {
        Module_Sequence::TournerSelection(0.01);
        benchmark::ClobberMemory();
    }
}

void BM_MiroirSelection(benchmark::State& state) {
    GrandDessin();
    Module_Sequence::SelectionTout();
    bool y = false;
    for (auto _ : state) {
        Module_Sequence::MiroirSelection(y);
        y = !y;
        benchmark::ClobberMemory();
    }
}

void BM_DimensionSelection(benchmark::State& state) {
    GrandDessin();
    Module_Sequence::SelectionTout();
    float k = 1.01f;
    for (auto _ : state) {
        Module_Sequence::DimensionSelection(k, k);
        k = 1.0f / k;
        benchmark::ClobberMemory();
    }
}

// DebutSequence for every sequence in turn.
void BM_DebutSequenceChacune(benchmark::State& state) {
    GrandDessin();
    int64_t somme = 0;
    for (auto _ : state) {
        for (const AttributsSequence& a : TableSequences) somme += Module_Sequence::DebutSequence(a.Code);
        benchmark::DoNotOptimize(somme);
    }
}

// The same right after an edit that changed the number of points, so that
// the index is rebuilt first.
void BM_DebutSequenceApresInsertion(benchmark::State& state) {
    GrandDessin();
    int64_t somme = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GrandDessin();
        state.ResumeTiming();
        PointTrace p = TraceInitial[0];
        Module_Sequence::InsererPoint(1, p);
        for (const AttributsSequence& a : TableSequences) somme += Module_Sequence::DebutSequence(a.Code);
        benchmark::DoNotOptimize(somme);
    }
}

void BM_FermerSelection(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        GrandDessin();
        // Open every sequence by moving its last point.
        for (int s = 0; s < kSequences; ++s) TraceInitial[(s + 1) * kPointsParSequence - 1].X += 1;
        Module_Sequence::SelectionTout();
        state.ResumeTiming();
        Module_Sequence::FermerSelection();
        benchmark::DoNotOptimize(NbPoints);
    }
}

// The full rotation command: the points, then the offset path of every
// selected sequence (2,000 offsets through the geometry library).
void BM_RotationSelectionAvecDecalages(benchmark::State& state) {
    GrandDessin();
    RayonFraise = 1.5;
    Module_Sequence::SelectionTout();
    for (auto _ : state) {
        Module_Sequence::RotationSelection(0.01);
        benchmark::DoNotOptimize(TraceDecale.size());
    }
}

// Deleting every other sequence, offsets included.
void BM_SupprimerSelection(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        GrandDessin();
        for (size_t i = 0; i < TableSequences.size(); i += 2) TableSequences[i].Selection = -1;
        state.ResumeTiming();
        Module_Sequence::SupprimerSelection();
        benchmark::DoNotOptimize(NbPoints);
    }
}

}  // namespace

BENCHMARK(BM_SelectionTout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeplacerSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TournerSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MiroirSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DimensionSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DebutSequenceChacune)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DebutSequenceApresInsertion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FermerSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupprimerSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotationSelectionAvecDecalages)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    Tas::GarderLesGrandsBlocs();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
