// G-code programs of 100,000 lines: reading and checking every line against
// the dialect, building the preview's path from them, the whole load of the
// G-code window (list, preview, layout), and one frame of the preview, which
// is drawn again for every mouse move of a drag.
// A program of 1,000,000 long random moves in the G-code window: the time
// from the start of the load to the first frame on the screen, a frame of a
// drag with the left button, and the time from the release of the button to
// the whole picture on the screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <random>

#include "core/MessageService.h"
#include "machining/ApercuGcode.h"
#include "machining/F_Gcode.h"
#include "machining/Gcode.h"
#include "machining/ModeleLignesGcode.h"
#include "platform/render3d/ZoneRendu3D.h"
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

// The G-code window as the user sees it, every message answered at once.
struct Fenetre {
    F_Gcode f;
    Fenetre() {
        ku::SetMsgHandler([](const ku::Message&) { return ku::MsgResult::Ok; });
        f.resize(1000, 700);
        f.show();
        QApplication::processEvents();
    }
    ~Fenetre() { ku::SetMsgHandler(nullptr); }
    void Souris(QEvent::Type type, Qt::MouseButton bouton, Qt::MouseButtons tenus, QPointF p) {
        QMouseEvent e(type, p, f.PB1->mapToGlobal(p), bouton, tenus, Qt::NoModifier);
        QApplication::sendEvent(f.PB1, &e);
    }
};

void BM_ChargementFenetre(benchmark::State& state) {
    Fenetre w;
    for (auto _ : state) {
        w.f.ChargerFichier(Programme());
        benchmark::DoNotOptimize(w.f.Lignes->rowCount());
    }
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

// 1,000,000 feed moves between random points of a 300 x 200 mm plate, at
// random depths.
const QString& ProgrammeAleatoire() {
    static QString chemin;
    if (!chemin.isEmpty()) return chemin;
    static QTemporaryDir d;
    chemin = d.filePath(QStringLiteral("aleatoire.nc"));
    std::mt19937 alea(33);
    std::uniform_real_distribution<double> x(0, 300), y(0, 200), z(-3, 0);
    QByteArray texte = "G21 G90\r\nF900\r\n";
    texte.reserve(1'000'000 * 30);
    for (int i = 0; i < 1'000'000; ++i)
        texte += "G1 X" + QByteArray::number(x(alea), 'f', 3) + " Y" + QByteArray::number(y(alea), 'f', 3) + " Z" +
                 QByteArray::number(z(alea), 'f', 3) + "\r\n";
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly)) f.write(texte);
    return chemin;
}

// The window with that program loaded.
struct FenetreAleatoire : Fenetre {
    FenetreAleatoire() {
        f.ChargerFichier(ProgrammeAleatoire());
        QApplication::processEvents();
    }
};

// Lets the window draw what it draws between the user's actions.
void Attendre(F_Gcode& f) {
    QApplication::processEvents();
    while (f.ApercuEnCours()) QApplication::processEvents();
    QApplication::processEvents();  // the whole picture is painted
}

void BM_PremiereImage1M(benchmark::State& state) {
    ProgrammeAleatoire();
    Fenetre w;
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        w.f.ChargerFichier(ProgrammeAleatoire());
        w.f.PB1->repaint();  // the frame is on the screen
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count());
        Attendre(w.f);
    }
}

void BM_ImageGlisser1M(benchmark::State& state) {
    FenetreAleatoire w;
    const QPointF depart(w.f.PB1->width() / 2.0, w.f.PB1->height() / 2.0);
    w.Souris(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, depart);
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        const double dx = (i++ % 40) - 20;
        w.Souris(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, depart + QPointF(dx, dx / 2));
        QApplication::processEvents();
    }
    w.Souris(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, depart);
    QApplication::processEvents();
}

// From the release of the button to the whole picture on the screen.
void BM_ImageComplete1M(benchmark::State& state) {
    FenetreAleatoire w;
    const QPointF depart(w.f.PB1->width() / 2.0, w.f.PB1->height() / 2.0);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Attendre(w.f);
        w.Souris(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, depart);
        w.Souris(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, depart + QPointF(++i % 7, 3));
        w.Souris(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, depart + QPointF(i % 7 + 5, 3));
        QApplication::processEvents();
        state.ResumeTiming();
        w.Souris(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, depart + QPointF(i % 7 + 5, 3));
        Attendre(w.f);
    }
}

}  // namespace

BENCHMARK(BM_LireProgramme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseGcode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChargementFenetre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageApercu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PremiereImage1M)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ImageGlisser1M)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImageComplete1M)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) { return kubench::MainQt(argc, argv); }
