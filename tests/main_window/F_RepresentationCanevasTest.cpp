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
#include "main_window/CanevasWidget.h"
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
