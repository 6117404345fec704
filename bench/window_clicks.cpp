// The main window answering the clicks of a user on a large drawing: closed
// circles of 125 points, a tab on every tenth, 800 of them (100,000 points)
// and 8,000 (1,000,000 points), opened as a project in a window of 1200 by
// 800 pixels. Each figure runs to a window that answers again (its posted
// events handled): the click itself, with its redraw and its undo snapshot.
//   redraw:        a redraw that changes nothing;
//   tab:           a tab put on the canvas, then taken off (Shift), in turn;
//   pick:          a click on the canvas that selects a sequence;
//   tree:          a click on a sequence of the drawing's tree;
//   select all:    "CB_Tout" (one sequence selected before);
//   move:          "CB_Droite" and "CB_Gauche" in turn, one sequence selected;
//   mirror:        "CB_Miroir" (X), one sequence selected;
//   delete:        "CB_Supprimer" of one sequence (put back, untimed);
//   undo:          "mnu_Undo" after the mirror of one sequence (untimed);
//   point marks:   the toolbar switch "mnu_NumPoint" pressed.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "core/Annulation.h"
#include "core/Decalages.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Projet.h"
#include "core/Reglages.h"
#include "main_window/CanevasWidget.h"
#include "main_window/F_Representation.h"
#include "main_window/ModeleArbre.h"
#include "main_window/Vue.h"
#include "GrandDessin.h"
#include "MainQt.h"

namespace {

constexpr int kPoints = 125;

struct Banc {
    QTemporaryDir dossier;
    QString chemin;
    F_Representation* f = nullptr;
    int sequences = 0;

    explicit Banc(int points) : sequences(points / kPoints) {
        const int colonnes = sequences > 1000 ? 90 : 29;
        kubench::CerclesEnGrille(sequences, kPoints, colonnes, 10, 0);
        // Where a delete leaves a drawing, its offset paths from 0, 0 (a
        // circle's radius and the tool's): deleting a sequence inside it then
        // moves no other.
        for (PointTrace& p : TraceInitial) {
            p.X += 11;
            p.Y += 11;
        }
        RayonFraise = 1;
        LargeurEncoche = 3;
        ConfirmSuppr = 0;
        chemin = dossier.filePath(QStringLiteral("grand.DVK"));
        QString erreur;
        if (!Module1::EnregistrerProjet(chemin, false, &erreur)) qFatal("%s", qPrintable(erreur));
        ku::SetMsgHandler([](const ku::Message& m) -> ku::MsgResult {
            qFatal("message: %s", qPrintable(m.text));
            return ku::MsgResult::Ok;
        });
        f = new F_Representation;
        f->resize(1200, 800);
        f->show();
        QApplication::processEvents();
        Modifie = 0;
        if (!f->OuvrirFichier(chemin)) qFatal("open failed");
        QApplication::processEvents();
    }
    ~Banc() { delete f; }

    // Where a drawing point is on the canvas, in pixels.
    QPointF Px(const PointTrace& p) const {
        const PointTrace s = Module1::VersEcran(p.X, p.Y, *f->PB1);
        return QPointF(s.X / f->PB1->TwipsParPixel(), s.Y / f->PB1->TwipsParPixel());
    }
    void Souris(QWidget* w, QEvent::Type type, QPointF p, Qt::MouseButtons bs, Qt::KeyboardModifiers m) {
        QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton, bs, m);
        QApplication::sendEvent(w, &e);
    }
    void Clic(QWidget* w, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Souris(w, QEvent::MouseButtonPress, p, Qt::LeftButton, m);
        Souris(w, QEvent::MouseButtonRelease, p, Qt::NoButton, m);
        QApplication::processEvents();
    }
    // A point of sequence s, a third of the way round, with no tab.
    const PointTrace& Point(int s) const { return TraceInitial[size_t(s) * kPoints + 40]; }
    // A click on sequence s on the canvas, tab mode off.
    void Choisir(int s) {
        f->EnfoncerBouton(QStringLiteral("mnu_Lever"), false);
        Clic(f->PB1, Px(Point(s)));
    }
};

std::unique_ptr<Banc>& LeBanc() {
    static std::unique_ptr<Banc> b;
    return b;
}

Banc& Taille(const benchmark::State& state) {
    auto& b = LeBanc();
    if (!b || b->sequences * kPoints != state.range(0)) {
        b.reset();
        b = std::make_unique<Banc>(int(state.range(0)));
    }
    return *b;
}

// The sequence the clicks work on: in the middle of the drawing.
int Milieu(const Banc& b) { return b.sequences / 2 + 7; }

void BM_RedessinInchange(benchmark::State& state) {
    Banc& b = Taille(state);
    b.f->Dessin();
    for (auto _ : state) {
        b.f->Dessin();
        QApplication::processEvents();
    }
}

void BM_Patte(benchmark::State& state) {
    Banc& b = Taille(state);
    b.f->EnfoncerBouton(QStringLiteral("mnu_Lever"), true);
    const QPointF p = b.Px(b.Point(Milieu(b)));
    bool oter = false;
    for (auto _ : state) {
        b.Clic(b.f->PB1, p, oter ? Qt::ShiftModifier : Qt::NoModifier);
        oter = !oter;
    }
    b.f->EnfoncerBouton(QStringLiteral("mnu_Lever"), false);
}

void BM_ChoixCanevas(benchmark::State& state) {
    Banc& b = Taille(state);
    b.f->EnfoncerBouton(QStringLiteral("mnu_Lever"), false);
    const QPointF p[2] = {b.Px(b.Point(Milieu(b))), b.Px(b.Point(Milieu(b) + 1))};
    int k = 0;
    for (auto _ : state) b.Clic(b.f->PB1, p[k++ % 2]);
}

void BM_ClicArbre(benchmark::State& state) {
    Banc& b = Taille(state);
    b.f->Option_DI_Click(0);
    VueArbre* v = b.f->TreeView1;
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QModelIndex n = v->Modele()->index(3 + k++ % 2, 0, v->Racine());
        v->scrollTo(n);
        QApplication::processEvents();
        const QPointF p = v->visualRect(n).center();
        state.ResumeTiming();
        b.Clic(v->viewport(), p);
    }
}

void BM_ToutChoisir(benchmark::State& state) {
    Banc& b = Taille(state);
    for (auto _ : state) {
        state.PauseTiming();
        b.Choisir(Milieu(b));
        state.ResumeTiming();
        b.f->CB_Tout->click();
        QApplication::processEvents();
    }
}

void BM_Deplacer(benchmark::State& state) {
    Banc& b = Taille(state);
    b.Choisir(Milieu(b));
    int k = 0;
    for (auto _ : state) {
        (k++ % 2 ? b.f->CB_Gauche : b.f->CB_Droite)->click();
        QApplication::processEvents();
    }
}

void BM_Miroir(benchmark::State& state) {
    Banc& b = Taille(state);
    b.Choisir(Milieu(b));
    for (auto _ : state) {
        b.f->CB_Miroir[0]->click();
        QApplication::processEvents();
    }
}

void BM_Supprimer(benchmark::State& state) {
    Banc& b = Taille(state);
    for (auto _ : state) {
        state.PauseTiming();
        b.Choisir(Milieu(b));
        state.ResumeTiming();
        b.f->CB_Supprimer->click();
        QApplication::processEvents();
        state.PauseTiming();
        b.f->Bouton(QStringLiteral("mnu_Undo"))->trigger();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// Undo, timed, of a click on the middle sequence's button made before it.
// That click is all done, its step on the disk too: its cost is not the
// undo's (no one clicks again within the tenth of a second the step's file
// takes).
void AnnulerApres(benchmark::State& state, QPushButton* (*bouton)(F_Representation&)) {
    Banc& b = Taille(state);
    for (auto _ : state) {
        state.PauseTiming();
        b.Choisir(Milieu(b));
        bouton(*b.f)->click();
        QApplication::processEvents();
        Module_Annulation::AttendreEcriture();
        state.ResumeTiming();
        b.f->Bouton(QStringLiteral("mnu_Undo"))->trigger();
        QApplication::processEvents();
    }
}

// After a mirror of the sequence.
void BM_Annuler(benchmark::State& state) {
    AnnulerApres(state, [](F_Representation& f) { return f.CB_Miroir[0]; });
}

// After a delete, which moved the whole drawing to the origin.
void BM_AnnulerSuppression(benchmark::State& state) {
    AnnulerApres(state, [](F_Representation& f) { return f.CB_Supprimer; });
}

void BM_MarquesPoints(benchmark::State& state) {
    Banc& b = Taille(state);
    QAction* a = b.f->Bouton(QStringLiteral("mnu_NumPoint"));
    for (auto _ : state) {
        state.PauseTiming();
        if (b.f->BoutonEnfonce(QStringLiteral("mnu_NumPoint"))) a->trigger();
        QApplication::processEvents();
        state.ResumeTiming();
        a->trigger();
        QApplication::processEvents();
    }
    if (b.f->BoutonEnfonce(QStringLiteral("mnu_NumPoint"))) a->trigger();
}

}  // namespace

// Every click at one size, then every click at the other, so that each
// drawing is opened once.
#define KU_CLICS(taille, temps)                                                               \
    BENCHMARK(BM_RedessinInchange)->Arg(taille)->Unit(benchmark::kMillisecond)->MinTime(temps); \
    BENCHMARK(BM_Patte)->Arg(taille)->Unit(benchmark::kMillisecond)->MinTime(temps);            \
    BENCHMARK(BM_ChoixCanevas)->Arg(taille)->Unit(benchmark::kMillisecond)->MinTime(temps);     \
    BENCHMARK(BM_ClicArbre)->Arg(taille)->Unit(benchmark::kMillisecond)->MinTime(temps);        \
    BENCHMARK(BM_ToutChoisir)->Arg(taille)->Unit(benchmark::kMillisecond)->MinTime(temps);      \
    BENCHMARK(BM_Deplacer)->Arg(taille)->Unit(benchmark::kMillisecond)->MinTime(temps);         \
    BENCHMARK(BM_Miroir)->Arg(taille)->Unit(benchmark::kMillisecond)->MinTime(temps);           \
    BENCHMARK(BM_Supprimer)->Arg(taille)->Unit(benchmark::kMillisecond)->MinTime(temps);        \
    BENCHMARK(BM_Annuler)->Arg(taille)->Unit(benchmark::kMillisecond)->MinTime(temps);          \
    BENCHMARK(BM_AnnulerSuppression)->Arg(taille)->Unit(benchmark::kMillisecond)->MinTime(temps); \
    BENCHMARK(BM_MarquesPoints)->Arg(taille)->Unit(benchmark::kMillisecond)->MinTime(temps)

KU_CLICS(100000, 0.5);
KU_CLICS(1000000, 2.0);

int main(int argc, char** argv) {
    return kubench::MainQt(argc, argv, [] { LeBanc().reset(); });
}
