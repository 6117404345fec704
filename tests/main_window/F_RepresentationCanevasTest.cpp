// The canvas inside the main window: the redraw with its legend and undo
// snapshot, the mouse on PB1 (tabs, pan, wheel) and the zoom commands.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "core/Annulation.h"
#include "core/Decalages.h"
#include "core/DrawingFixture.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/SequenceDecalee.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/FabriqueCarte.h"
#include "machine/TableDeplacements.h"
#include "machining/PlanFraisage.h"
#include "main_window/CanevasEnregistreur.h"
#include "main_window/CanevasWidget.h"
#include "main_window/DessinCanevas.h"
#include "main_window/Pattes.h"
#include "main_window/F_Representation.h"
#include "main_window/GestesCanevas.h"
#include "main_window/Vue.h"
#include "support/Messages.h"

namespace {

void Attendre(int ms) {
    QEventLoop boucle;
    QTimer::singleShot(ms, &boucle, &QEventLoop::quit);
    boucle.exec();
}

class CanevasFenetre : public ::testing::Test {
protected:
    void SetUp() override {
        FichierCourant.clear();
        Modifie = 0;
        AfficherPositionOutil = false;
        PointSelectionne = false;
        RayonFraise = 1;
        LargeurEncoche = 4;
        ProlongementDecoupe = 0;
        kutest::Dessin({{0, 0, " A"}, {100, 0, " A"}, {100, 60, " A"}, {0, 60, " A"}, {0, 0, " A"}});
        kutest::Attributs();
        Module1::CalculDecalages();
        Module1::CalculEncombrement(true);

        f = new F_Representation;
        f->resize(1000, 700);
        f->show();
        QApplication::processEvents();
        f->EcritureInstantane = [this](QString* erreur) {
            ++instantanes;
            if (!reussir) *erreur = QStringLiteral("disque plein");
            return reussir;
        };
        CanevasWidget& c = *f->PB1;
        DecalageVueX = c.LargeurZone() / 2;
        DecalageVueY = c.HauteurZone() / 2;
        CentreVueX = 50;
        CentreVueY = 30;
        Zoom = 40;
    }
    void TearDown() override { delete f; }

    // Position on PB1, in pixels, of a drawing point.
    QPointF Px(float x, float y) const {
        const PointTrace s = Module1::VersEcran(x, y, *f->PB1);
        return QPointF(s.X / f->PB1->TwipsParPixel(), s.Y / f->PB1->TwipsParPixel());
    }
    void Souris(QEvent::Type type, QPointF p, Qt::MouseButton b, Qt::MouseButtons bs,
                Qt::KeyboardModifiers m = Qt::NoModifier) {
        QMouseEvent e(type, p, f->PB1->mapToGlobal(p), b, bs, m);
        QApplication::sendEvent(f->PB1, &e);
    }
    void Clic(QPointF p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Souris(QEvent::MouseButtonPress, p, b, b, m);
        Souris(QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
    }

    F_Representation* f = nullptr;
    int instantanes = 0;
    bool reussir = true;
    kutest::MessageRecorder messages;
};

TEST_F(CanevasFenetre, RedrawShowsTheLegendAndWritesItsSnapshot) {
    f->PB1->LargeurTrait = 3;  // left behind by a job's display
    f->Dessin();
    EXPECT_EQ(instantanes, 1);
    EXPECT_EQ(f->PB1->LargeurTrait, 1);
    ASSERT_TRUE(f->Label_Couleur_Dessin);
    EXPECT_TRUE(f->Label_Couleur_Dessin->isVisible());
    EXPECT_TRUE(f->Label_Couleur_Dessin->text().contains(
        Module_INI::Traduction("F_Representation", "lib350").toHtmlEscaped()));
    EXPECT_TRUE(f->Label_Couleur_Decalage->text().contains(
        Module_INI::Traduction("F_Representation", "lib351").toHtmlEscaped()));
    EXPECT_GT(f->Label_Couleur_Decalage->y(), f->Label_Couleur_Dessin->y());
    // The drawing is on the image: the bottom side of the rectangle.
    const QPointF m = Px(50, 0);
    const QImage im = f->PB1->Image();
    bool encre = false;
    for (int dy = -1; dy <= 1; ++dy) encre |= im.pixelColor(int(m.x()), int(m.y()) + dy).lightness() < 200;
    EXPECT_TRUE(encre);

    // A failing snapshot is reported once; the drawing goes on.
    reussir = false;
    f->Dessin();
    f->Dessin();
    EXPECT_EQ(instantanes, 3);
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST_F(CanevasFenetre, WithoutAWriterTheRedrawWritesTheUndoSnapshots) {
    QTemporaryDir tmp;
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    Module_Annulation::Purger();
    f->EcritureInstantane = nullptr;
    f->Dessin();
    EXPECT_EQ(Module_Annulation::NumeroMax(), 1);
    EXPECT_FALSE(f->Bouton("mnu_Undo")->isEnabled());
    // A redraw of the same drawing adds no step; a changed one does.
    f->Dessin();
    EXPECT_EQ(Module_Annulation::NumeroMax(), 1);
    EXPECT_FALSE(f->Bouton("mnu_Undo")->isEnabled());
    TraceInitial[1].X += 5;
    f->Dessin();
    EXPECT_EQ(Module_Annulation::NumeroMax(), 2);
    EXPECT_TRUE(f->Bouton("mnu_Undo")->isEnabled());
    Module_Annulation::Purger();
    qunsetenv("TMPDIR");
}

TEST_F(CanevasFenetre, TabWithTheMouseMarksTheDocumentModified) {
    f->Dessin();
    f->EnfoncerBouton("mnu_Lever", true);
    const int avant = instantanes;
    Clic(Px(50, 0.5f));
    int pc = 0;
    for (const auto& p : TraceInitial) pc += p.CodePoint == CODE_PC;
    EXPECT_EQ(pc, 1);
    EXPECT_EQ(Modifie, -1);
    int pcDecale = 0;
    for (const auto& d : TraceDecale)
        for (const auto& p : d.Points) pcDecale += p.CodePoint == CODE_PC;
    EXPECT_EQ(pcDecale, 1);
    EXPECT_GT(instantanes, avant);  // redrawn

    // Shift-click removes it.
    Modifie = 0;
    Clic(Px(50, 0.5f), Qt::LeftButton, Qt::ShiftModifier);
    pc = 0;
    for (const auto& p : TraceInitial) pc += p.CodePoint == CODE_PC;
    EXPECT_EQ(pc, 0);
    EXPECT_EQ(Modifie, -1);
    EXPECT_EQ(NbPoints, 5);
}

// A tab the user puts near where a piece of the tool path starts: the job
// lifts the tool over it, and the canvas shows it, once each. Before, the tab
// step dropped it (too near the piece's end) while the canvas still drew it,
// and the job cut the part free. Cases: the drawing's own start, on a path
// moved inwards (the canvas measures on the drawing, the tab step on the
// path); the start of the second piece of a contour that splits in two.
TEST_F(CanevasFenetre, ATabNearTheStartOfAPieceIsCutAndDrawnOnce) {
    HautDeg = 5;
    ProfPasse = -3;
    MiniEncoche = 1;
    struct Cas {
        const char* nom;
        std::initializer_list<kutest::P> dessin;
        size_t morceau;  // the piece whose start the user clicks next to
        QPointF decalageClic;  // from that start, mm
    };
    const Cas cas[] = {
        {"4 mm from the drawing's start, path inside",
         {{0, 0, " A"}, {100, 0, " A"}, {100, 60, " A"}, {0, 60, " A"}, {0, 0, " A"}}, 0, {3, -1}},
        {"at the start of the second piece of a dumbbell",
         {{0, 0, " A"}, {40, 0, " A"}, {40, 19.5f, " A"}, {60, 19.5f, " A"}, {60, 0, " A"}, {100, 0, " A"},
          {100, 40, " A"}, {60, 40, " A"}, {60, 20.5f, " A"}, {40, 20.5f, " A"}, {40, 40, " A"}, {0, 40, " A"},
          {0, 0, " A"}},
         1, {0, 0}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        kutest::Dessin(c.dessin);
        kutest::Attributs();
        Module_Sequence::EcrireAttributs(Code2(" A"), 0, -1, -3.0, 3);
        Module1::CalculDecalages();
        ASSERT_GT(TraceDecale.size(), c.morceau);
        const PointTrace depart = TraceDecale[c.morceau].Points.front();
        f->Dessin();
        f->EnfoncerBouton("mnu_Lever", true);
        Clic(Px(depart.X + float(c.decalageClic.x()), depart.Y + float(c.decalageClic.y())));
        f->EnfoncerBouton("mnu_Lever", false);
        int pattes = 0;
        for (const auto& p : TraceInitial) pattes += p.CodePoint == CODE_PC;
        ASSERT_EQ(pattes, 1) << "the click put a tab on the drawing";

        // In the path: one tab, entered and left on its circle.
        int pc = 0;
        PointTrace patte;
        for (const auto& d : TraceDecale)
            for (size_t i = 0; i < d.Points.size(); ++i)
                if (d.Points[i].CodePoint == CODE_PC) {
                    ++pc;
                    patte = d.Points[i];
                    ASSERT_TRUE(i > 0 && i + 1 < d.Points.size());
                    EXPECT_EQ(d.Points[i - 1].CodePoint, CODE_PE);
                    EXPECT_EQ(d.Points[i + 1].CodePoint, CODE_PD);
                }
        EXPECT_EQ(pc, 1);
        for (const auto& d : TraceDecale) {
            ASSERT_FALSE(d.Points.empty());
            EXPECT_EQ(d.Points.front().X, d.Points.back().X) << "each piece stays closed";
            EXPECT_EQ(d.Points.front().Y, d.Points.back().Y);
        }

        // The job: one lift, at the tab's circle, to the tab's top.
        Module_Fraisage::Tableau_Decoupe();
        int leves = 0;
        for (size_t k = 1; k < TableDeplacements.size(); ++k) {
            const Deplacement& a = TableDeplacements[k - 1];
            const Deplacement& b = TableDeplacements[k];
            if (a.X == b.X && a.Y == b.Y && b.Z > a.Z && b.Z < 0) {
                ++leves;
                EXPECT_FLOAT_EQ(b.Z, -2.0f);
                EXPECT_NEAR(std::hypot(b.X - patte.X, b.Y - patte.Y), Module_Vue::DistancePatte(), 1e-3);
            }
        }
        EXPECT_EQ(leves, 1);

        // The canvas: one tab circle, on that tab.
        kutest::CanevasEnregistreur enr(float(f->PB1->LargeurZone()), float(f->PB1->HauteurZone()));
        Module_Vue::Redessin r;
        ASSERT_TRUE(r.Executer(enr, Module_Vue::OptionsDessin{}, false));
        int cercles = 0;
        const PointTrace e = Module1::VersEcran(patte, enr);
        for (const auto& t : enr.De(kutest::Trace::Cercle))
            if (t.couleur == CouleurEncoche) {
                ++cercles;
                EXPECT_NEAR(t.x1, e.X, 1);
                EXPECT_NEAR(t.y1, e.Y, 1);
            }
        EXPECT_EQ(cercles, 1);
    }
}

TEST_F(CanevasFenetre, DoubleClickShowsThePointInItsTree) {
    f->Dessin();
    int panneau = 0;
    Code2 code;
    bool decale = false;
    int32_t index = -1, point = -1;
    f->ActualiserPanneau = [&] { ++panneau; };
    f->MontrerPointArbre = [&](const Code2& c, bool d, int32_t i, int32_t p) {
        code = c;
        decale = d;
        index = i;
        point = p;
    };
    // The offset path runs 1 mm outside the rectangle; its corner is nearest.
    const QPointF p = Px(101.2f, -1.2f);
    Souris(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, f->PB1->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(f->PB1, &dbl);
    EXPECT_EQ(code, Code2(" A"));
    EXPECT_TRUE(decale);
    EXPECT_EQ(index, 0);
    EXPECT_GE(point, 0);
    EXPECT_EQ(SequenceCourante, Code2(" A"));
    EXPECT_TRUE(Module_Sequence::EstSelectionne(" A"));
    EXPECT_GE(panneau, 1);
}

TEST_F(CanevasFenetre, PanWritesOneSnapshotAtTheEnd) {
    f->Dessin();
    instantanes = 0;
    const QPointF avant = Px(50, 30);
    QPointF p(300, 300);
    Souris(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    for (int i = 0; i < 30; ++i) {
        p += QPointF(2, 1);
        Souris(QEvent::MouseMove, p, Qt::NoButton, Qt::RightButton);
    }
    Attendre(3 * Module_Vue::GestesCanevas::PERIODE_IMAGE_MS);
    EXPECT_EQ(instantanes, 0);
    Souris(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(instantanes, 1);
    const QPointF apres = Px(50, 30);
    EXPECT_NEAR(apres.x() - avant.x(), 60, 0.01);
    EXPECT_NEAR(apres.y() - avant.y(), 30, 0.01);
}

TEST_F(CanevasFenetre, WheelAndZoomCommands) {
    f->Dessin();
    instantanes = 0;
    const QPointF sous(400, 250);
    const PointTrace m = Module1::VersMonde(sous.x() * f->PB1->TwipsParPixel(), sous.y() * f->PB1->TwipsParPixel(),
                                            *f->PB1);
    QWheelEvent w(sous, f->PB1->mapToGlobal(sous), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(f->PB1, &w);
    EXPECT_NEAR(Zoom, 44, 1e-3);
    const PointTrace s = Module1::VersEcran(m, *f->PB1);
    EXPECT_NEAR(s.X / f->PB1->TwipsParPixel(), sous.x(), 0.01);
    Attendre(Module_Vue::GestesCanevas::ATTENTE_MOLETTE_MS + 100);
    EXPECT_EQ(instantanes, 1);

    // The zoom menu entries (on from the start) are tried after an open, as
    // a user meets them: F_RepresentationFichierTest.
    if (f->Combo_Zoom->count() == 0) f->Combo_Zoom->addItems({"+", " ", "-"});
    f->Combo_Zoom->setCurrentIndex(2);
    emit f->Combo_Zoom->activated(2);
    EXPECT_NEAR(Zoom, 40, 1e-3);
    EXPECT_EQ(f->Combo_Zoom->currentIndex(), 1);
}

TEST_F(CanevasFenetre, ToolMarkerFollowsTheCardWithoutTrail) {
    Module_Carte::CreerCarte(QStringLiteral("sim"));
    ASSERT_TRUE(CarteTOR8M);
    AfficherPositionOutil = true;
    CarteTOR8M->posReelmmX = 10;
    CarteTOR8M->posReelmmY = 5;
    f->Dessin();
    EXPECT_EQ(f->PB1->NbSurcouche(), 3);  // circle and two strokes
    EXPECT_FALSE(f->PB1->Persistant);
    const int avant = instantanes;
    CarteTOR8M->posReelmmX = 20;
    f->Dessin_Position_Outil();
    EXPECT_EQ(f->PB1->NbSurcouche(), 3);
    EXPECT_FLOAT_EQ(OutilAfficheX, 20);
    EXPECT_EQ(instantanes, avant);  // no redraw, no snapshot
    Module_Carte::LibererCarte();
    f->Dessin();
    EXPECT_EQ(f->PB1->NbSurcouche(), 0);
    AfficherPositionOutil = false;
}

}  // namespace
