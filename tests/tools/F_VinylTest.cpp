// The vinyl tool: start points moved to a corner or a side of every closed
// sequence, the cut extension switched by its options, and the main window's
// vinyl command.
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Decalages.h"
#include "core/Projet.h"
#include "core/Utilitaires.h"
#include "core/RunFlags.h"
#include "core/DrawingFixture.h"
#include "core/SequenceDecalee.h"
#include "tests/main_window/PanneauFixture.h"
#include "tools/F_Vinyl.h"
#include "tools/VinylOutil.h"

namespace {

using kutest::P;

// The closed square (0, 0) (10, 0) (10, 10) (0, 10) (0, 0).
void Carre(const char* code = " A") {
    kutest::Dessin({{0, 0, code}, {10, 0, code}, {10, 10, code}, {0, 10, code}, {0, 0, code}});
}

const std::string kCarre = "0,0  A; 10,0  A; 10,10  A; 0,10  A; 0,0  A";

struct CasDirection {
    int direction;
    std::string attendu;
};

TEST(ModuleVinyl, EachDirectionStartsTheSquareAtItsExtremePoint) {
    const CasDirection cas[] = {
        {Module_Vinyl::HautGauche, "0,10  A; 0,0  A; 10,0  A; 10,10  A; 0,10  A"},
        {Module_Vinyl::HautDroite, "10,10  A; 0,10  A; 0,0  A; 10,0  A; 10,10  A"},
        {Module_Vinyl::BasDroite, "10,0  A; 10,10  A; 0,10  A; 0,0  A; 10,0  A"},
        {Module_Vinyl::BasGauche, kCarre},
        // (10, 10) and (0, 10) tie on Y: the earlier in point order wins.
        {Module_Vinyl::Haut, "10,10  A; 0,10  A; 0,0  A; 10,0  A; 10,10  A"},
        {Module_Vinyl::Droite, "10,0  A; 10,10  A; 0,10  A; 0,0  A; 10,0  A"},
        {Module_Vinyl::Bas, kCarre},
        {Module_Vinyl::Gauche, kCarre},
    };
    for (const CasDirection& c : cas) {
        SCOPED_TRACE(c.direction);
        Carre();
        const std::vector<Code2> changees = Module_Vinyl::ChoisirDeparts(c.direction);
        EXPECT_EQ(kutest::Texte(), c.attendu);
        EXPECT_EQ(changees.size(), c.attendu == kCarre ? 0u : 1u);
        EXPECT_EQ(NbPoints, 5);
    }
}

TEST(ModuleVinyl, OpenSequencesStayAndEverySequenceIsLookedAtOnItsOwnPoints) {
    // A closed triangle first, an open path, a closed square last; a drill
    // hole (two equal points) and a single point are left alone too.
    kutest::Dessin({{0, 0, " A"},   {6, 0, " A"},   {3, 5, " A"},  {0, 0, " A"},
                    {20, 0, " B"},  {30, 9, " B"},  {25, 1, " B"},
                    {40, 0, " C"},  {50, 0, " C", "PC"}, {50, 10, " C"}, {40, 10, " C"}, {40, 0, " C"},
                    {60, 60, " D"}, {60, 60, " D"},
                    {70, 70, " E"}});
    for (int d = 0; d < Module_Vinyl::NB_DIRECTIONS; ++d) {
        SCOPED_TRACE(d);
        std::vector<PointTrace> ancien(TraceInitial.begin(), TraceInitial.end());
        const std::vector<Code2> changees = Module_Vinyl::ChoisirDeparts(d);
        ASSERT_EQ(NbPoints, 15);
        // The open path, the hole and the single point never move.
        for (int i = 4; i < 7; ++i) EXPECT_EQ(TraceInitial[i].X, ancien[size_t(i)].X) << i;
        EXPECT_EQ(TraceInitial[4].X, 20.f);
        EXPECT_EQ(TraceInitial[5].Y, 9.f);
        for (const Code2& c : changees) EXPECT_TRUE(c == Code2(" A") || c == Code2(" C")) << c.str().toStdString();
        // Every run keeps its code, place and length; closed runs stay closed.
        const char* codes = "AAAABBBCCCCCDDE";
        for (int i = 0; i < 15; ++i) EXPECT_EQ(TraceInitial[i].CodeSequence, Code2(QString(" ") + codes[i]));
        EXPECT_EQ(TraceInitial[0].X, TraceInitial[3].X);
        EXPECT_EQ(TraceInitial[0].Y, TraceInitial[3].Y);
        EXPECT_EQ(TraceInitial[7].X, TraceInitial[11].X);
        EXPECT_EQ(TraceInitial[7].Y, TraceInitial[11].Y);
        // The tab travels with its point.
        int tabs = 0;
        for (int i = 7; i < 12; ++i)
            if (TraceInitial[i].CodePoint == CODE_PC) {
                ++tabs;
                EXPECT_EQ(TraceInitial[i].X, 50.f);
                EXPECT_EQ(TraceInitial[i].Y, 0.f);
            }
        EXPECT_GE(tabs, 1);
    }
    // The first sequence is a candidate like the others: top-right of the
    // triangle is its apex.
    kutest::Dessin({{0, 0, " A"}, {6, 0, " A"}, {3, 5, " A"}, {0, 0, " A"}});
    Module_Vinyl::ChoisirDeparts(Module_Vinyl::HautDroite);
    EXPECT_EQ(kutest::Texte(), "3,5  A; 0,0  A; 6,0  A; 3,5  A");
}

TEST(ModuleVinyl, TwoRunsSharingACodeNeverMixTheirPoints) {
    // A drawing that breaks the one-code-per-run rule: each run is turned on
    // its own, and the second is not rebuilt from the first one's points.
    kutest::Dessin({{0, 0, " A"}, {4, 0, " A"}, {4, 4, " A"}, {0, 0, " A"},
                    {10, 0, " B"}, {11, 0, " B"},
                    {20, 0, " A"}, {30, 0, " A"}, {30, 30, " A"}, {20, 0, " A"}});
    Module_Vinyl::ChoisirDeparts(Module_Vinyl::Haut);
    EXPECT_EQ(kutest::Texte(), "4,4  A; 0,0  A; 4,0  A; 4,4  A; 10,0  B; 11,0  B; 30,30  A; 20,0  A; 30,0  A; 30,30  A");
}

TEST(ModuleVinyl, AnEmptyDrawingChangesNothing) {
    kutest::Dessin({});
    EXPECT_TRUE(Module_Vinyl::ChoisirDeparts(Module_Vinyl::Haut).empty());
    EXPECT_TRUE(Module_Vinyl::ChoisirDeparts(99).empty());
}

// ------------------------------------------------------------------------

class FenetreVinyl : public kutest::FenetrePanneau {
protected:
    void TearDown() override {
        F_Vinyl::DefinirExecution(nullptr);
        ProlongementDecoupe = 0;
        kutest::FenetrePanneau::TearDown();
    }
    static int PointsPU() {
        int n = 0;
        for (const SequenceDecalee& s : TraceDecale)
            for (const PointTrace& p : s.Points) n += p.CodePoint == CODE_PU;
        return n;
    }
    static const SequenceDecalee* Decalage(const char* code) {
        for (const SequenceDecalee& s : TraceDecale)
            if (s.Code == Code2(code) && !s.Points.empty()) return &s;
        return nullptr;
    }
};

TEST_F(FenetreVinyl, OpensWithNothingChosenWhateverTheFlag) {
    DeuxCarres();
    ProlongementDecoupe = -1;
    F_Vinyl v(f);
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Outil optimisation vinyl"));
    EXPECT_EQ(v.Option1[1]->text(), Module_INI::Traduction("F_Vinyl", "3"));
    EXPECT_EQ(v.CB_Prolongement->text(), Module_INI::Traduction("F_Vinyl", "4"));
    EXPECT_EQ(v.CB_Fleche[Module_Vinyl::Gauche]->toolTip(), Module_INI::Traduction("F_Vinyl", "tt_Fleche_7"));
    EXPECT_FALSE(v.Option1[0]->isChecked());
    EXPECT_FALSE(v.Option1[1]->isChecked());
    EXPECT_FALSE(v.CB_Prolongement->isChecked());
    for (QToolButton* b : v.CB_Fleche) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(b->isChecked());
    }
    // The window does not read the flag back, nor clear it by opening.
    EXPECT_EQ(ProlongementDecoupe, -1);
}

TEST_F(FenetreVinyl, TheOptionsSwitchTheCutExtensionAndRecomputeEveryOffset) {
    DeuxCarres();
    F_Vinyl v(f);
    EXPECT_EQ(PointsPU(), 0);

    QTest::mouseClick(v.Option1[0], Qt::LeftButton);
    EXPECT_TRUE(v.CB_Prolongement->isChecked());
    EXPECT_EQ(ProlongementDecoupe, -1);
    EXPECT_EQ(PointsPU(), 2);  // both squares prolonged
    for (QToolButton* b : v.CB_Fleche) EXPECT_FALSE(b->isEnabled());

    QTest::mouseClick(v.Option1[1], Qt::LeftButton);
    EXPECT_FALSE(v.CB_Prolongement->isChecked());
    EXPECT_EQ(ProlongementDecoupe, 0);
    EXPECT_EQ(PointsPU(), 0);
    for (QToolButton* b : v.CB_Fleche) EXPECT_TRUE(b->isEnabled());

    // The box ticked by hand: the offsets follow at once.
    QTest::mouseClick(v.CB_Prolongement, Qt::LeftButton);
    EXPECT_EQ(ProlongementDecoupe, -1);
    EXPECT_EQ(PointsPU(), 2);
    QTest::mouseClick(v.CB_Prolongement, Qt::LeftButton);
    EXPECT_EQ(ProlongementDecoupe, 0);
    EXPECT_EQ(PointsPU(), 0);
}

TEST_F(FenetreVinyl, TheCornerChoiceClearsAFlagLeftOnEarlier) {
    DeuxCarres();
    ProlongementDecoupe = -1;
    Module1::CalculDecalages();
    ASSERT_EQ(PointsPU(), 2);
    F_Vinyl v(f);
    v.Option1_Click(1);
    EXPECT_EQ(ProlongementDecoupe, 0);
    EXPECT_EQ(PointsPU(), 0);
}

TEST_F(FenetreVinyl, AnArrowReleasedMovesTheStartsAndRecomputesTheirOffsets) {
    // Square " A" already starts at its bottom left; " B" does not start at
    // its top right; " C" is open.
    Charger({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {0, 10, " A"}, {0, 0, " A"},
             {20, 0, " B"}, {40, 0, " B"}, {40, 5, " B"}, {20, 5, " B"}, {20, 0, " B"},
             {50, 0, " C"}, {60, 8, " C"}});
    const std::vector<PointTrace> decalA = Decalage(" A")->Points;
    F_Vinyl v(f);
    QTest::mouseClick(v.Option1[1], Qt::LeftButton);
    f->TexteStatut(1, QStringLiteral("avant"));

    QTest::mouseClick(v.CB_Fleche[Module_Vinyl::HautDroite], Qt::LeftButton);
    EXPECT_EQ(kutest::Texte(), "10,10  A; 0,10  A; 0,0  A; 10,0  A; 10,10  A; "
                               "40,5  B; 20,5  B; 20,0  B; 40,0  B; 40,5  B; 50,0  C; 60,8  C");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(v.CB_Fleche[size_t(i)]->isChecked(), i == Module_Vinyl::HautDroite) << i;
    // The offset paths start beside the new start points.
    const SequenceDecalee* a = Decalage(" A");
    const SequenceDecalee* b = Decalage(" B");
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(std::hypot(a->Points.front().X - 10.0, a->Points.front().Y - 10.0), RayonFraise, 0.05);
    EXPECT_NEAR(std::hypot(b->Points.front().X - 40.0, b->Points.front().Y - 5.0), RayonFraise, 0.05);
    // The status text is gone once done; the tree shows the new first point.
    EXPECT_EQ(f->TexteStatutLu(1), QString());

    // Any mouse button will do; a square already at its start stays as it is.
    QTest::mouseClick(v.CB_Fleche[Module_Vinyl::BasGauche], Qt::RightButton);
    EXPECT_EQ(kutest::Texte(), "0,0  A; 10,0  A; 10,10  A; 0,10  A; 0,0  A; "
                               "20,0  B; 40,0  B; 40,5  B; 20,5  B; 20,0  B; 50,0  C; 60,8  C");
    EXPECT_TRUE(v.CB_Fleche[Module_Vinyl::BasGauche]->isChecked());
    EXPECT_FALSE(v.CB_Fleche[Module_Vinyl::HautDroite]->isChecked());
    const std::vector<PointTrace>& apres = Decalage(" A")->Points;
    ASSERT_EQ(apres.size(), decalA.size());
    EXPECT_EQ(apres.front().X, decalA.front().X);
    EXPECT_EQ(apres.front().Y, decalA.front().Y);
}

TEST_F(FenetreVinyl, TheMainWindowsCommandNeedsADrawingAndMarksTheDocumentModified) {
    QAction* menu = f->Menu(QStringLiteral("mnu_Vinyl"));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_TRUE(menu->property("Branchee").toBool());

    // The drawing saved, then opened as the user opens it: the open enables the command.
    DeuxCarres();
    const QString projet = home.filePath(QStringLiteral("carres.DVK"));
    ASSERT_TRUE(Module1::EnregistrerProjet(projet, false));
    Modifie = 0;
    Module1::SetDialogueFichierHandler([&](const Module1::DemandeFichier&) { return projet; });
    f->Menu(QStringLiteral("mnu_Ouvrir"))->trigger();
    Module1::SetDialogueFichierHandler({});
    ASSERT_EQ(FichierCourant, projet);
    ASSERT_TRUE(menu->isEnabled());
    Modifie = 0;
    int montre = 0;
    F_Vinyl::DefinirExecution([&](F_Vinyl& v) {
        ++montre;
        EXPECT_EQ(v.parentWidget(), f.data());
        v.Option1_Click(0);
        v.close();
    });
    menu->trigger();
    EXPECT_EQ(montre, 1);
    EXPECT_EQ(Modifie, -1);
    EXPECT_TRUE(menu->isChecked());  // the cut extension is on

    F_Vinyl::DefinirExecution([&](F_Vinyl& v) {
        ++montre;
        v.Option1_Click(1);
    });
    menu->trigger();
    EXPECT_EQ(montre, 2);
    EXPECT_FALSE(menu->isChecked());

    // Not while a job runs.
    DeplacementEnCours = -1;
    menu->trigger();
    DeplacementEnCours = 0;
    EXPECT_EQ(montre, 2);
}

}  // namespace
