// Start points and re-registration: the start point of one closed sequence,
// the start-point optimisation (menu and the open of an import), and the
// shift of the whole drawing onto typed coordinates.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "core/Annulation.h"
#include "main_window/Edition.h"
#include "tests/main_window/PanneauFixture.h"

namespace {

using kutest::FenetrePanneau;
using kutest::P;
using Module_Edition::Depart;
using Departs = FenetrePanneau;

// A closed square A(0,0) B(10,0) C(10,10) D(0,10) back to A, then an open run.
void CarreEtLigne() {
    kutest::Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {0, 10, " A"}, {0, 0, " A"}, {20, 0, " B"},
                    {30, 0, " B"}});
    kutest::Attributs();
}

TEST(DepartSequence, ClosedRunStartsAtTheChosenPoint) {
    CarreEtLigne();
    Code2 code;
    EXPECT_EQ(Module_Edition::ChangerDepart(2, &code), Depart::Change);
    EXPECT_EQ(code, Code2(" A"));
    EXPECT_EQ(kutest::Texte(), "10,10  A; 0,10  A; 0,0  A; 10,0  A; 10,10  A; 20,0  B; 30,0  B");
    // The last point of the closed run is the first again: the run from there.
    EXPECT_EQ(Module_Edition::ChangerDepart(4, &code), Depart::Change);
    EXPECT_EQ(kutest::Texte(), "10,10  A; 0,10  A; 0,0  A; 10,0  A; 10,10  A; 20,0  B; 30,0  B");

    const std::string avant = kutest::Texte();
    EXPECT_EQ(Module_Edition::ChangerDepart(0), Depart::DejaPremier);
    EXPECT_EQ(Module_Edition::ChangerDepart(6), Depart::Ouverte);
    EXPECT_EQ(Module_Edition::ChangerDepart(7), Depart::Invalide);
    EXPECT_EQ(Module_Edition::ChangerDepart(-1), Depart::Invalide);
    EXPECT_EQ(kutest::Texte(), avant);
}

TEST(Optimisation, EachClosedRunStartsNearestToThePreviousStart) {
    kutest::Dessin({// a closed square listed from (20, 20)
                    {20, 20, " A"}, {10, 20, " A"}, {10, 10, " A"}, {20, 10, " A"}, {20, 20, " A"},
                    // a closed square whose nearest corner to (10, 10) is (50, 50)
                    {60, 60, " B"}, {50, 60, " B"}, {50, 50, " B"}, {60, 50, " B"}, {60, 60, " B"}});
    EXPECT_EQ(Module_Edition::OptimiserDeparts(), 2);
    EXPECT_EQ(kutest::Texte(),
              "10,10  A; 20,10  A; 20,20  A; 10,20  A; 10,10  A; 50,50  B; 60,50  B; 60,60  B; 50,60  B; 50,50  B");
    // Done again, nothing changes.
    EXPECT_EQ(Module_Edition::OptimiserDeparts(), 0);
}

TEST(Optimisation, AnOpenRunIsKeptButMovesTheReference) {
    kutest::Dessin({{0, 0, " A"}, {5, 0, " A"}, {0, 5, " A"}, {0, 0, " A"},
                    // open: unchanged, but its point nearest to (0, 0), (30, 1), is the next reference
                    {40, 40, " O"}, {30, 1, " O"}, {3, 60, " O"},
                    // closed: starts nearest to (30, 1), not to (0, 0)
                    {0, 50, " C"}, {30, 50, " C"}, {30, 2, " C"}, {0, 2, " C"}, {0, 50, " C"}});
    EXPECT_EQ(Module_Edition::OptimiserDeparts(), 1);
    EXPECT_EQ(kutest::Texte(), "0,0  A; 5,0  A; 0,5  A; 0,0  A; 40,40  O; 30,1  O; 3,60  O; "
                               "30,2  C; 0,2  C; 0,50  C; 30,50  C; 30,2  C");
}

TEST(Optimisation, TabsBecomeOrdinaryPoints) {
    kutest::Dessin({{0, 0, " A"}, {5, 0, " A", "PC"}, {0, 5, " A", "PE"}, {0, 0, " A"}});
    EXPECT_TRUE(Module_Edition::ContientPattes());
    Module_Edition::OptimiserDeparts();
    EXPECT_FALSE(Module_Edition::ContientPattes());
    for (const PointTrace& p : TraceInitial) EXPECT_EQ(p.CodePoint, CODE_PD);
}

TEST(Recalage, LowerLeftCornerLandsOnTheTypedPoint) {
    kutest::Dessin({{-12.5f, 3, " A"}, {0, 10, " A"}, {10, 20, " B"}});
    kutest::Attributs();
    Module_Edition::Recaler(5, 5);
    EXPECT_EQ(kutest::Texte(), "5,5  A; 17.5,12  A; 27.5,22  B");
    EXPECT_EQ(Xmin, -12.5f);  // the bounds before the shift
    EXPECT_EQ(Ymin, 3.0f);
}

TEST_F(Departs, StartPointButtonOnTheTree) {
    Charger({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {0, 10, " A"}, {0, 0, " A"}, {20, 0, " B"},
             {30, 0, " B"}},
            {" B"});
    kutest::Noeud a = Racine(f->TreeView1)->child(0);
    f->TreeView1_NodeClick(a->child(2));
    f->CB_Depart->click();
    EXPECT_EQ(kutest::Texte(), "10,10  A; 0,10  A; 0,0  A; 10,0  A; 10,10  A; 20,0  B; 30,0  B");
    EXPECT_EQ(TraceDecale.front().Code, Code2(" A"));
    EXPECT_NEAR(TraceDecale.front().Points.front().Y, 10.0f, 1.01f);
    // The new start point is shown selected, in its own sequence.
    kutest::Noeud premier = Racine(f->TreeView1)->child(0)->child(0);
    EXPECT_EQ(f->TreeView1->currentIndex(), premier);
    EXPECT_EQ(f->NoeudPoint, premier);
    EXPECT_EQ(premier->text(0), QStringLiteral("10.000 | 10.000"));
    EXPECT_EQ(f->TexteStatutLu(1), QString());
    EXPECT_EQ(Modifie, -1);

    // Its first point again: nothing changes, the status text stays.
    Modifie = 0;
    f->CB_Depart->click();
    EXPECT_EQ(kutest::Texte(), "10,10  A; 0,10  A; 0,0  A; 10,0  A; 10,10  A; 20,0  B; 30,0  B");
    EXPECT_EQ(f->TexteStatutLu(1), Texte("lib003"));
    EXPECT_EQ(Modifie, 0);

    // An open sequence is refused.
    f->TreeView1_NodeClick(Racine(f->TreeView1)->child(1)->child(1));
    f->CB_Depart->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib370"));
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
    EXPECT_EQ(kutest::Texte(), "10,10  A; 0,10  A; 0,0  A; 10,0  A; 10,10  A; 20,0  B; 30,0  B");
}

TEST_F(Departs, OptimisationCommandAsksOnlyWhenThereAreTabs) {
    Charger({{10, 10, " A"}, {0, 10, " A"}, {0, 0, " A", "PC"}, {10, 0, " A"}, {10, 10, " A"}});
    ASSERT_TRUE(f->Menu(QStringLiteral("mnu_Optimisation"))->property("Branchee").toBool());
    const std::string avant = kutest::Texte();
    messages.answer(ku::MsgResult::Cancel);
    f->mnu_Optimisation_Click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib320"));
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::OkCancel);
    EXPECT_EQ(kutest::Texte(), avant);
    EXPECT_EQ(TraceInitial[2].CodePoint, CODE_PC);
    EXPECT_EQ(Modifie, 0);

    f->mnu_Optimisation_Click();  // OK
    EXPECT_EQ(kutest::Texte(), "0,0  A; 10,0  A; 10,10  A; 0,10  A; 0,0  A");
    EXPECT_EQ(TraceInitial[0].CodePoint, CODE_PD);
    EXPECT_EQ(Racine(f->TreeView1)->child(0)->child(0)->text(0), QStringLiteral("0.000 | 0.000"));
    EXPECT_EQ(Modifie, -1);

    messages.clear();
    f->mnu_Optimisation_Click();
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Departs, TheOpenOfASmallImportOptimisesItsStartPoints) {
    const QString chemin = home.filePath(QStringLiteral("carres.dat"));
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("carres\r\n"
                  "20 20\r\n10 20\r\n10 10\r\n20 10\r\n20 20\r\n\r\n"
                  "60 60\r\n50 60\r\n50 50\r\n60 50\r\n60 60\r\n");
    fichier.close();
    // The resize dialog is closed by its frame: the drawing keeps its size.
    QTimer::singleShot(0, [] {
        if (QWidget* d = QApplication::activeModalWidget()) d->close();
    });
    ASSERT_TRUE(f->OuvrirFichier(chemin));
    ASSERT_EQ(NbPoints, 10);
    // Optimised before the 5 mm shift of an import.
    EXPECT_EQ(TraceInitial[0].X, 15.0f);
    EXPECT_EQ(TraceInitial[0].Y, 15.0f);
    EXPECT_EQ(TraceInitial[5].X, 55.0f);
    EXPECT_EQ(TraceInitial[5].Y, 55.0f);
    // Two snapshots: the optimisation's redraw (before the shift), the open's own.
    EXPECT_EQ(Module_Annulation::Numeros(), (std::vector<int>{1, 2}));
    // The command is on, in the Tools menu and the toolbar.
    EXPECT_TRUE(f->Menu(QStringLiteral("mnu_Optimisation"))->isEnabled());
    ASSERT_TRUE(f->Bouton(QStringLiteral("mnu_Optimisation"))->isEnabled());
    TraceInitial[0].CodePoint = CODE_PC;
    f->TB1_ButtonClick(QStringLiteral("mnu_Optimisation"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib320"));
}

TEST_F(Departs, ReRegistrationMovesTheWholeDrawing) {
    Charger({{-12.5f, 3, " A"}, {0, 10, " A"}, {10, 20, " B"}, {12, 25, " B"}}, {" A"});
    f->CB_00->click();
    EXPECT_TRUE(f->Frame_Recalage->isVisibleTo(f));
    f->TB_X->setText(QStringLiteral("2"));
    f->DeplacementSaisiX = 2;
    f->HScroll_Sequence->setValue(20);
    f->TB_DecalageX->setText(QStringLiteral("5"));
    f->TB_DecalageY->setText(QStringLiteral("5"));
    const float x1 = TraceInitial[1].X;
    f->CB_OKRecalage->click();
    EXPECT_FALSE(f->Frame_Recalage->isVisibleTo(f));
    EXPECT_FLOAT_EQ(TraceInitial[1].X - x1, 17.5f - 2.0f);  // the scroll bar had moved A by 2
    EXPECT_EQ(TraceInitial[2].Y, 22.0f);
    EXPECT_EQ(f->TB_X->text(), QStringLiteral("0"));
    EXPECT_EQ(f->DeplacementSaisiX, 0.0f);
    EXPECT_EQ(f->HScroll_Sequence->value(), 0);
    EXPECT_EQ(f->ValeurDefilementH, 0);
    EXPECT_FALSE(f->DefilementSuspendu);
    EXPECT_EQ(Modifie, -1);
    // The extents are the drawing's, widened by its offset paths.
    EXPECT_LE(Xmin, 5.0f);

    // A box without a number: the frame stays, nothing moves.
    f->CB_00->click();
    const std::string avant = kutest::Texte();
    f->TB_DecalageY->setText(QStringLiteral("y"));
    f->CB_OKRecalage->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("nombre_invalide"));
    EXPECT_TRUE(f->Frame_Recalage->isVisibleTo(f));
    EXPECT_EQ(kutest::Texte(), avant);
}

}  // namespace
