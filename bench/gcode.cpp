// G-code programs of 100,000 lines: reading and checking every line against
// the dialect, building the preview's path from them, the whole load of the
// G-code window (list, preview, layout), and one frame of the preview, which
// is drawn again for every mouse move of a drag.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>

#include "core/MessageService.h"
#include "machining/ApercuGcode.h"
#include "machining/F_Gcode.h"
#include "machining/Gcode.h"
#include "machining/ModeleLignesGcode.h"
#include "MainQt.h"

namespace {

constexpr int kLignes = 100'000;

// A pocket cut in passes: numbered lines of feed moves along a spiral with
// three decimals, a comment and a plunge now and then.
const QString& Programme() {
    static QString chemin;
    if (!chemin.isEmpty()) return chemin;
    static QTemporaryDir d;
    chemin = d.filePath(QStringLiteral("grand.nc"));
    QByteArray texte;
    texte.reserve(kLignes * 36);
    texte += "(Poche en spirale)\r\nG21 G90\r\nM3 S12000\r\nG0 Z5\r\nF900\r\n";
    int n = 5;  // lines written
    for (int i = 0; n < kLignes - 2; ++i) {
        if (i % 2000 == 0) {
            texte += "(passe " + QByteArray::number(i / 2000 + 1) + ")\r\n";
            texte += "G1 Z-" + QByteArray::number(0.5 * (i / 2000 % 6 + 1), 'f', 3) + " F300\r\n";
            n += 2;
            continue;
        }
        ++n;
        const double a = i * 0.05, r = 5 + std::fmod(i * 0.01, 60.0);
        texte += "N" + QByteArray::number(n) + " G1 X" + QByteArray::number(100 + r * std::cos(a), 'f', 3) + " Y" +
                 QByteArray::number(80 + r * std::sin(a), 'f', 3) + " F900\r\n";
    }
    texte += "M5\r\nM30\r\n";
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly)) f.write(texte);
    return chemin;
}

void BM_LireProgramme(benchmark::State& state) {
    const QString chemin = Programme();
    for (auto _ : state) {
        Module_Gcode::ProgrammeGcode p;
        Module_Gcode::LireProgramme(chemin, p);
        benchmark::DoNotOptimize(p.etats.data());
        if (p.lignesRefusees || p.lignes.size() < kLignes) state.SkipWithError("unexpected program");
    }
    state.counters["lignes"] = kLignes;
}

void BM_AnalyseGcode(benchmark::State& state) {
    Module_Gcode::ProgrammeGcode p;
    Module_Gcode::LireProgramme(Programme(), p);
    for (auto _ : state) {
        Module_Gcode::ApercuGcode a = Module_Gcode::AnalyseGcode(p.lignes);
        benchmark::DoNotOptimize(a.chemin.data());
    }
}

void BM_ChargementFenetre(benchmark::State& state) {
    ku::SetMsgHandler([](const ku::Message&) { return ku::MsgResult::Ok; });
    F_Gcode f;
    f.resize(1000, 700);
    f.show();
    QApplication::processEvents();
    for (auto _ : state) {
        f.ChargerFichier(Programme());
        benchmark::DoNotOptimize(f.Lignes->rowCount());
    }
    ku::SetMsgHandler(nullptr);
}

void BM_ImageApercu(benchmark::State& state) {
    Module_Gcode::ProgrammeGcode p;
    Module_Gcode::LireProgramme(Programme(), p);
    const Module_Gcode::ApercuGcode a = Module_Gcode::AnalyseGcode(p.lignes);
    Module_Gcode::VueApercu v;
    v.VueAnalyse();
    QImage image(600, 600, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : state) {
        v.AngleY = (i++ % 50) * 0.02;
        Module_Gcode::DessinerApercu(image, a, v);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["images/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_LireProgramme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseGcode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChargementFenetre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageApercu)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return kubench::MainQt(argc, argv); }
