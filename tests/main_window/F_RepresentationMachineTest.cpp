// The main window's machine commands on the card simulator: the go-to table,
// a go-to run to its end and one stopped, the commands that do nothing
// without a card or during a job, the origin moved with the card's position,
// and the machine position declared on chosen axes.
#include <QGroupBox>
#include <cmath>
#include <functional>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "core/RunFlags.h"
#include "machine/ModuleDecoupe.h"
#include "main_window/CommandesMachine.h"
#include "support/BancCarte.h"
#include "tests/main_window/PanneauFixture.h"

namespace {

using kutest::FenetrePanneau;
using Module_CommandesMachine::DeclarerPosition;
using Module_CommandesMachine::DecalerPosition;

struct VuePM : Module_Decoupe::VuePilMan {
    QStringList e;
    void Hauteur(int t) override { e << QStringLiteral("Hauteur %1").arg(t); }
    void TimerPosition(bool a) override { e << QStringLiteral("Timer %1").arg(a); }
};

// The card bench on its virtual clock; `pendantAttente` plays the user
// during the yields of a job.
struct Banc : kutest::BancCarte {
    std::function<void()> pendantAttente;
    int attentes = 0;
    VuePM pm;
    Module_Decoupe::VuePilMan* avant = Module_Decoupe::VuePilManInstallee();

    Banc() {
        ClsCdeTOR8M::DefinirCeder([this] {
            ++attentes;
            sim->Avancer(0.01);
            if (pendantAttente) pendantAttente();
        });
        Module_Decoupe::DefinirHorloge([this] { return sim->Temps(); });
        Module_Decoupe::DefinirVuePilMan(&pm);
        PWMAuto = 0;
        ArretAvecReprise = 0;
        DeplacementEnCours = 0;
        Vitesse_Mat_H = 5.0f;
        HautDeg = 10.0f;
    }
    ~Banc() {
        Module_Decoupe::DefinirVuePilMan(avant);
        Module_Decoupe::DefinirHorloge({});
    }
    void Verifier(const char* quoi) {
        sim->AvancerJusquAuRepos();
        carte->DemandeInformation();
        const auto vraie = sim->PositionVraie();
        EXPECT_EQ(carte->posReelX, vraie[0]) << quoi;
        EXPECT_EQ(carte->posReelY, vraie[1]) << quoi;
        EXPECT_EQ(carte->posReelZ, vraie[2]) << quoi;
    }
};

TEST(CommandesMachine, GoToTableRisesMovesAndComesDown) {
    Banc b;
    b.carte->posReelmmZ = 3.0;
    b.carte->posReelmmX = 1.0;
    b.carte->posReelmmY = 2.0;
    Module_CommandesMachine::TableAllerA(25, 40, 10);
    ASSERT_EQ(TableDeplacements.size(), 4u);
    const auto& t = TableDeplacements;
    EXPECT_FLOAT_EQ(t[1].Z - t[0].Z, 7.0f);
    EXPECT_EQ(t[1].PasZ, 700);
    EXPECT_EQ(t[2].X, 25.0f);
    EXPECT_EQ(t[2].Y, 40.0f);
    EXPECT_EQ(t[2].PasX, 2400);
    EXPECT_EQ(t[2].PasY, 3800);
    EXPECT_EQ(t[2].PasZ, 0);
    EXPECT_FLOAT_EQ(t[3].Z - t[2].Z, -10.0f);
    EXPECT_EQ(t[3].PasZ, -1000);
    // A rapid move: no axis beyond its maximum speed, the slower one at it.
    const double l = std::hypot(24.0, 38.0);
    EXPECT_NEAR(t[2].Vitesse * 38.0 / l, 50.0, 0.01);
}

TEST(CommandesMachine, PositionDeclaredAndOriginMoved) {
    Banc b;
    ClsCdeTOR8M& c = *b.carte;
    ASSERT_DOUBLE_EQ(c.X_Demult, 0.01);
    c.posReelY = c.posy = 123;
    DeclarerPosition(c, true, 25, false, 40);
    EXPECT_DOUBLE_EQ(c.posReelmmX, 25.0);
    EXPECT_EQ(c.posReelX, 2500);
    EXPECT_EQ(c.posx, 2500);
    EXPECT_EQ(c.posReelY, 123);  // Y not chosen

    c.posReelmmX = 30;
    c.posReelX = c.posx = 3000;
    DecalerPosition(c, 25, 0.125f);
    EXPECT_DOUBLE_EQ(c.posReelmmX, 5.0);
    EXPECT_EQ(c.posReelX, 500);
    EXPECT_EQ(c.posx, 500);
    EXPECT_EQ(c.posReelY, 110);  // 123 - 12.5 steps: halves to even

    // A step size that is not known moves nothing.
    c.X_Demult = 0;
    DecalerPosition(c, 10, 0);
    DeclarerPosition(c, true, 7, false, 0);
    EXPECT_EQ(c.posReelX, 500);
    EXPECT_DOUBLE_EQ(c.posReelmmX, 5.0);
}

class Machine : public FenetrePanneau {
protected:
    void SetUp() override {
        FenetrePanneau::SetUp();
        Charger({{25, 40, " A"}, {35, 40, " A"}, {35, 50, " A"}, {25, 40, " A"}, {60, 10, " B"}, {70, 10, " B"}});
    }
    // Clicks point p of sequence s in the drawing tree.
    void Choisir(int s, int p) { f->TreeView1_NodeClick(Racine(f->TreeView1)->child(s)->child(p)); }
};

TEST_F(Machine, GoToTakesTheToolToThePoint) {
    Banc b;
    Choisir(0, 0);
    ASSERT_EQ(PointSelX, 25.0f);
    ASSERT_EQ(PointSelY, 40.0f);
    bool stopVu = false;
    b.pendantAttente = [&] { stopVu = stopVu || f->CB_STOP->isVisible(); };
    f->CB_Goto->click();
    EXPECT_TRUE(stopVu);
    EXPECT_FALSE(f->CB_STOP->isVisible());
    EXPECT_EQ(DeplacementEnCours, 0);
    EXPECT_EQ(Vitesse_Mat_H, VitesseMaxX);
    const auto vraie = b.sim->PositionVraie();
    EXPECT_EQ(vraie[0], 2500);
    EXPECT_EQ(vraie[1], 4000);
    EXPECT_EQ(vraie[2], 0);
    b.Verifier("after the go-to");
    EXPECT_NEAR(b.carte->posReelmmX, 25.0, 1e-9);
    // The manual control window was shrunk and stopped polling, then given back.
    ASSERT_GE(b.pm.e.size(), 2);
    EXPECT_EQ(b.pm.e.front(), QStringLiteral("Hauteur 2900"));
    EXPECT_EQ(b.pm.e.mid(b.pm.e.size() - 2), QStringList({QStringLiteral("Hauteur 7800"), QStringLiteral("Timer 1")}));
    // The drawing is untouched.
    EXPECT_EQ(Modifie, 0);
}

TEST_F(Machine, StopDuringTheGoToLeavesTheToolWhereTheCardStopped) {
    Banc b;
    Choisir(1, 1);  // (70, 10)
    int n = 0;
    bool autreRefuse = false;
    b.pendantAttente = [&] {
        if (++n == 40) {
            // A second go-to meanwhile does nothing; the stop stops the first.
            const auto table = TableDeplacements.size();
            f->CB_Goto_Click();
            autreRefuse = TableDeplacements.size() == table;
            f->CB_STOP->click();
            EXPECT_EQ(DemandeArret, -1);
        }
    };
    f->CB_Goto->click();
    EXPECT_TRUE(autreRefuse);
    EXPECT_EQ(DeplacementEnCours, 0);
    const auto vraie = b.sim->PositionVraie();
    EXPECT_LT(vraie[0], 7000);
    b.Verifier("after the stop");
    EXPECT_FALSE(f->CB_STOP->isVisible());
}

TEST_F(Machine, WithoutACardNothingHappens) {
    {
        Banc b;
        b.sim->Debrancher();
        Choisir(0, 1);
        TableDeplacements.clear();
        f->CB_Goto->click();
        EXPECT_TRUE(TableDeplacements.empty());
        EXPECT_TRUE(b.pm.e.isEmpty());
        f->CB_Position->click();
        EXPECT_FALSE(!f->Frame_Position->isHidden());
        // The origin moves the drawing alone.
        b.carte->posReelmmX = 30;
        f->CB_Origine->click();
        EXPECT_EQ(b.carte->posReelmmX, 30.0);
        EXPECT_EQ(TraceInitial[1].X, 0.0f);
        EXPECT_TRUE(messages.shown().empty());
    }
    // No card object at all.
    ASSERT_FALSE(CarteTOR8M);
    f->CB_Goto->click();
    f->CB_Position->click();
    EXPECT_FALSE(!f->Frame_Position->isHidden());
}

TEST_F(Machine, OriginMovesTheDrawingAndTheCardTogether) {
    Banc b;
    ClsCdeTOR8M& c = *b.carte;
    c.posReelmmX = 30;
    c.posReelX = c.posx = 3000;
    Choisir(0, 0);  // (25, 40)
    f->CB_Origine->click();
    EXPECT_EQ(kutest::Texte(), "0,0  A; 10,0  A; 10,10  A; 0,0  A; 35,-30  B; 45,-30  B");
    EXPECT_DOUBLE_EQ(c.posReelmmX, 5.0);
    EXPECT_EQ(c.posReelX, 500);
    EXPECT_EQ(c.posx, 500);
    EXPECT_DOUBLE_EQ(c.posReelmmY, -40.0);
    EXPECT_EQ(PointSelX, 25.0f);  // kept
    EXPECT_NEAR(TraceDecale[0].Points[0].X, 0.0f, 1.01f);
    EXPECT_EQ(Racine(f->TreeView1)->child(0)->child(0)->text(0), QStringLiteral("0.000 | 0.000"));
    EXPECT_EQ(Modifie, -1);
    // The move bars still move the selection afterwards.
    EXPECT_FALSE(f->DefilementSuspendu);
    TableSequences[1].Selection = -1;
    f->HScroll_Sequence->setValue(f->HScroll_Sequence->value() + 10);
    EXPECT_EQ(TraceInitial[4].X, 36.0f);
}

TEST_F(Machine, MachinePositionOnTheChosenAxes) {
    Banc b;
    ClsCdeTOR8M& c = *b.carte;
    Choisir(0, 0);  // (25, 40)
    f->CB_Position->click();
    ASSERT_TRUE(!f->Frame_Position->isHidden());
    f->List_Position->item(1)->setSelected(false);
    f->CB_PositionOK->click();
    EXPECT_FALSE(!f->Frame_Position->isHidden());
    EXPECT_DOUBLE_EQ(c.posReelmmX, 25.0);
    EXPECT_EQ(c.posReelX, 2500);
    EXPECT_EQ(c.posx, 2500);
    EXPECT_EQ(c.posReelY, 0);
    // The next job counts from there: a go-to to (35, 50) moves the card by (10, 10).
    f->List_Position->item(1)->setSelected(true);
    Choisir(0, 2);
    const auto avant = b.sim->PositionVraie();
    f->CB_Goto->click();
    const auto apres = b.sim->PositionVraie();
    EXPECT_EQ(apres[0] - avant[0], 1000);
    EXPECT_EQ(apres[1] - avant[1], 5000);
    EXPECT_EQ(c.posReelX, 3500);
}

// After each edit that takes the selected point away, "Aller à", "Position"
// and "Origine" are gone, and reached all the same (a click the window
// missed) they neither move the card, nor declare its position, nor move the
// drawing.
TEST_F(Machine, PointCommandsGoWithTheSelectedPoint) {
    Banc b;
    Choisir(1, 1);  // (70, 10): the tool stands away from (0, 0)
    f->CB_Goto->click();
    ASSERT_EQ(b.sim->PositionVraie()[0], 7000);
    ConfirmSuppr = 0;
    f->Option1_Click(2);  // the points page

    const struct {
        const char* edition;
        std::function<void()> choisir, modifier;
    } cas[] = {
        {"Supprimer (point)", [&] { Choisir(0, 1); },
         [&] { f->CB_Supprimer_Point->click(); }},
        {"move of the drawing",
         [&] {
             f->TreeView1_NodeClick(Racine(f->TreeView1)->child(0));
             Choisir(0, 1);
         },
         [&] { f->HScroll_Sequence->setValue(f->HScroll_Sequence->value() + 10); }},
        {"offsets rebuilt under a point of the offset tree",
         [&] { f->TreeView2_NodeClick(Racine(f->TreeView2)->child(0)->child(1)); },
         [&] {
             f->TreeView1_NodeClick(Racine(f->TreeView1)->child(0));
             f->HScroll_Sequence->setValue(f->HScroll_Sequence->value() + 10);
         }},
    };
    for (const auto& c : cas) {
        Charger({{25, 40, " A"}, {35, 40, " A"}, {35, 50, " A"}, {25, 40, " A"}, {60, 10, " B"}, {70, 10, " B"}});
        c.choisir();
        ASSERT_TRUE(PointSelectionne) << c.edition;
        ASSERT_TRUE(f->CB_Goto->isVisibleTo(f)) << c.edition;
        f->CB_Position->click();
        ASSERT_TRUE(f->Frame_Position->isVisibleTo(f)) << c.edition;

        c.modifier();
        EXPECT_FALSE(f->CB_Goto->isVisibleTo(f)) << c.edition;
        EXPECT_FALSE(f->CB_Position->isVisibleTo(f)) << c.edition;
        EXPECT_FALSE(f->CB_Origine->isVisibleTo(f)) << c.edition;
        EXPECT_FALSE(f->Frame_Position->isVisibleTo(f)) << c.edition;

        const std::string dessin = kutest::Texte();
        const auto position = b.sim->PositionVraie();
        f->CB_Goto->click();
        f->CB_PositionOK->click();
        f->CB_Position->click();
        EXPECT_FALSE(f->Frame_Position->isVisibleTo(f)) << c.edition;
        f->CB_Origine->click();
        EXPECT_EQ(b.sim->PositionVraie(), position) << c.edition;
        b.Verifier(c.edition);
        EXPECT_NEAR(b.carte->posReelmmX, 70.0, 1e-9) << c.edition << ": the position stays the machine's";
        EXPECT_NEAR(b.carte->posReelmmY, 10.0, 1e-9) << c.edition;
        EXPECT_EQ(kutest::Texte(), dessin) << c.edition;

        // A point chosen again brings them back.
        Choisir(0, 0);
        EXPECT_TRUE(f->CB_Goto->isVisibleTo(f)) << c.edition;
        EXPECT_TRUE(f->CB_Position->isVisibleTo(f)) << c.edition;
        EXPECT_TRUE(f->CB_Origine->isVisibleTo(f)) << c.edition;
    }
}

}  // namespace
