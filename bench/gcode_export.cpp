// "Générer le G-code" of the machining window on a drawing of 1,000,000
// points: 8,000 closed contours of 125 points, a tab on every tenth, cut in
// three passes, beside the main window whose progress display it shows. Each
// figure runs from the click to a window that answers again (the file
// written, posted events handled), the save dialog answered at once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/Decalages.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/Utilitaires.h"
#include "machine/TableDeplacements.h"
#include "machining/F_Fraisage.h"
#include "main_window/F_Representation.h"
#include "GrandDessin.h"
#include "MainQt.h"

namespace {

constexpr int kContours = 8000, kPointsParContour = 125;

struct Banc {
    QTemporaryDir dossier;
    QString chemin;
    F_Representation* r = nullptr;
    F_Fraisage* f = nullptr;

    Banc() {
        chemin = dossier.filePath(QStringLiteral("grand.nc"));
        Module_INI::CreerIniDefaut(QStringLiteral("Linux"));
        for (auto [cle, valeur] : {std::pair{"ProfFraisage", "-3"}, {"ProfPasse", "-1"}, {"HautDeg", "5"},
                                   {"RayonFraise", "1"}, {"LargeurEncoche", "3"}, {"MiniEncoche", "0.7"},
                                   {"Vitesse_Mat_H", "5"}, {"Vitesse_Mat_V", "2"}})
            Module_INI::INI_Ecrire(QLatin1String(cle), QLatin1String(valeur));
        Module1::LireOutil();
        Module1::LireMateriau();
        r = new F_Representation;
        r->resize(1200, 800);
        r->show();
        QApplication::processEvents();
        kubench::GrandDessin(10, 0, kContours, kPointsParContour);
        for (AttributsSequence& a : TableSequences) a.Profondeur = -3.0;  // three passes
        Module1::CalculDecalages();
        f = F_Fraisage::Montrer();
        QApplication::processEvents();
        Module1::SetDialogueFichierHandler([this](const Module1::DemandeFichier&) { return chemin; });
        // A message would wait for a click that never comes: it ends the run.
        ku::SetMsgHandler([](const ku::Message& m) -> ku::MsgResult {
            qFatal("message: %s", qPrintable(m.text));
            return ku::MsgResult::Ok;
        });
    }
};

Banc& LeBanc() {
    static Banc* b = new Banc;
    return *b;
}

void BM_GenererGcode(benchmark::State& state) {
    Banc& b = LeBanc();
    for (auto _ : state) {
        b.f->Btn_Gener_GCODE->click();
        QApplication::processEvents();
    }
    state.counters["points"] = double(NbPoints);
    state.counters["mouvements"] = double(TableDeplacements.size());
    state.counters["octets"] = double(QFileInfo(b.chemin).size());
}

}  // namespace

BENCHMARK(BM_GenererGcode)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv) { return kubench::MainQt(argc, argv); }
