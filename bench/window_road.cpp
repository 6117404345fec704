// The main window on a large drawing, along the roads a user takes: 100,000
// points in 2,000 closed sequences of 50 points, a tab on every tenth, in a
// window of 1200 by 800 pixels. Each figure runs to a window that answers
// again (its posted events handled, the canvas painted).
//   open:           File > Open of that drawing as a DXF file, timed from
//                   "Valider" in the resize dialog (the clean-up, the start
//                   optimisation, the offsets, the trees, the redraw and its
//                   undo snapshot);
//   radius change:  a new tool radius typed in its box and the box left;
//   radius kept:    the box left with the radius it had;
//   offsets alone:  Module1::CalculDecalages, for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>

#include "core/Decalages.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/SequenceDecalee.h"
#include "main_window/F_Representation.h"
#include "platform/geometry/Mekadra.h"
#include "tools/ExecutionModale.h"
#include "tools/F_Dimension.h"
#include "GrandDessin.h"
#include "MainQt.h"

namespace {

using Horloge = std::chrono::steady_clock;

struct Banc {
    QTemporaryDir dossier;
    QString chemin;
    F_Representation* f = nullptr;
    Horloge::time_point valide;

    Banc() {
        kubench::GrandDessin(10, 0);
        chemin = dossier.filePath(QStringLiteral("grand.dxf"));
        Mekadra::EcrireFichier(TraceInitial, chemin, QString(), 0);
        RayonFraise = 1;
        LargeurEncoche = 3;
        // The user validates the sizes as they are.
        ExecutionModale<F_Dimension>::Definir([this](F_Dimension& d) {
            valide = Horloge::now();
            d.Btn_OK->click();
        });
        f = new F_Representation;
        f->resize(1200, 800);
        f->show();
        QApplication::processEvents();
        // A machine that takes the drawing (1.5 m by 1.2 m) as it is.
        const QString table = QStringLiteral("table_") + TableCourante;
        Module_INI::INI_EcrireSection(table, QStringLiteral("TB_SAV_18"), QStringLiteral("2000"));
        Module_INI::INI_EcrireSection(table, QStringLiteral("TB_SAV_19"), QStringLiteral("2000"));
        // A message would wait for a click that never comes: it ends the run.
        ku::SetMsgHandler([](const ku::Message& m) -> ku::MsgResult {
            qFatal("message: %s", qPrintable(m.text));
            return ku::MsgResult::Ok;
        });
        Ouvrir();
    }
    void Ouvrir() {
        Modifie = 0;
        f->OuvrirFichier(chemin);
        QApplication::processEvents();
    }
};

Banc& LeBanc() {
    static Banc* b = new Banc;
    return *b;
}

double Secondes(Horloge::time_point depuis) {
    return std::chrono::duration<double>(Horloge::now() - depuis).count();
}

void BM_Ouverture(benchmark::State& state) {
    Banc& b = LeBanc();
    for (auto _ : state) {
        b.Ouvrir();
        state.SetIterationTime(Secondes(b.valide));
    }
    state.counters["points"] = double(NbPoints);
}

// Leaves the radius box with the text typed, as the Tab key does.
void Quitter(F_Representation& f, const QString& texte) {
    f.TB_RayonFraise->setFocus();
    f.TB_RayonFraise->setText(texte);
    f.TB_RayonFraise->setModified(true);
    bool annuler = false;
    f.TB_RayonFraise_Validate(annuler);
    QApplication::processEvents();
}

void BM_ChangementRayon(benchmark::State& state) {
    Banc& b = LeBanc();
    const QLocale l;
    int k = 0;
    for (auto _ : state) Quitter(*b.f, l.toString(++k % 2 ? 1.25 : 1.0));
}

void BM_RayonInchange(benchmark::State& state) {
    Banc& b = LeBanc();
    const QString texte = QLocale().toString(RayonFraise);
    for (auto _ : state) Quitter(*b.f, texte);
}

void BM_DecalagesSeuls(benchmark::State& state) {
    LeBanc();
    for (auto _ : state) Module1::CalculDecalages();
}

}  // namespace

BENCHMARK(BM_Ouverture)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ChangementRayon)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RayonInchange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecalagesSeuls)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) { return kubench::MainQt(argc, argv); }
