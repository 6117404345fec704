// The move and size panel of the main window: arrows, scroll bars and the
// typed total move; ratios and wanted sizes with linked or independent axes;
// the scaling and its checks against the machine's travel.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "core/RunFlags.h"
#include "main_window/Dimensions.h"
#include "support/Locale.h"
#include "tests/main_window/PanneauFixture.h"

namespace {

using kutest::FenetrePanneau;
using Deplacement = FenetrePanneau;
using namespace Module_Dimensions;

// Prefixe takes the number at the start of the text and ignores what follows it, so "12,5mm" gives
// 12.5. Text without a leading number gives 0, as does an empty one, so a caller cannot tell these
// from a typed 0.
TEST(Dimensions, PrefixNumberReadsEitherSeparator) {
    const struct {
        const char* texte;
        double valeur;
    } cas[] = {{"12,5mm", 12.5}, {"1.5", 1.5}, {" -2", -2}, {"abc", 0}, {"", 0}, {"0,33333", 0.33333}};
    for (const auto& c : cas) EXPECT_DOUBLE_EQ(Prefixe(QLatin1String(c.texte)), c.valeur) << c.texte;
}

// Each row goes through Verifier with the texts of the ratio boxes (rx, ry) and of the size boxes
// (tx, ty). The limits are inclusive and hold for the magnitude: 600 x 400 passes, while 601, 401
// and -601 are beyond the travel. A ratio that is no number ("x") counts as 0 and ends as
// RapportNul, but a size that is no number has its own verdict, PasUnNombre.
TEST(Dimensions, ChecksBeforeScaling) {
    const QLocale l(QLocale::English, QLocale::UnitedStates);
    const Course course;  // 600 x 400
    const struct {
        const char *rx, *ry, *tx, *ty;
        bool independants;
        Verdict verdict;
        double kx, ky;
    } cas[] = {
        {"2", "2", "200", "80", false, Verdict::Accepter, 2, 2},
        {"2", "3", "200", "120", false, Verdict::Accepter, 2, 2},  // linked: Y takes the X ratio
        {"2", "3", "200", "120", true, Verdict::Accepter, 2, 3},
        {"0", "1", "0", "40", false, Verdict::RapportNul, 0, 0},
        {"1", "0", "100", "0", true, Verdict::RapportNul, 0, 0},
        {"x", "1", "100", "40", false, Verdict::RapportNul, 0, 0},
        {"7", "1", "601", "40", true, Verdict::HorsCourse, 0, 0},
        {"1", "11", "100", "401", true, Verdict::HorsCourse, 0, 0},
        {"-7", "1", "-601", "40", true, Verdict::HorsCourse, 0, 0},
        {"6", "1", "600", "400", true, Verdict::Accepter, 6, 1},
        {"1", "1", "?", "40", true, Verdict::PasUnNombre, 0, 0},
    };
    for (const auto& c : cas) {
        Saisie s;
        s.rapport[0] = QLatin1String(c.rx);
        s.rapport[1] = QLatin1String(c.ry);
        s.resultat[0] = QLatin1String(c.tx);
        s.resultat[1] = QLatin1String(c.ty);
        s.independants = c.independants;
        double kx = 0, ky = 0;
        EXPECT_EQ(Verifier(s, course, kx, ky, l), c.verdict) << c.rx << " " << c.tx;
        // The ratios are compared for accepted rows alone, so the 0, 0 in the refused rows says
        // nothing about what Verifier leaves in kx and ky.
        if (c.verdict == Verdict::Accepter) {
            EXPECT_EQ(kx, c.kx);
            EXPECT_EQ(ky, c.ky);
        }
    }
}

// In TraceInitial the points 0 to 4 are those of A and 5 to 8 those of B. The tests read the first
// group to see a move or a scaling and the second to see that an unselected sequence stays put.
class DeplacementCarre : public FenetrePanneau {
protected:
    // A rectangle 100 x 40 (" A", selected) and a square (" B").
    void SetUp() override {
        FenetrePanneau::SetUp();
        Charger({{0, 0, " A"}, {100, 0, " A"}, {100, 40, " A"}, {0, 40, " A"}, {0, 0, " A"}, {200, 0, " B"},
                 {210, 0, " B"}, {210, 10, " B"}, {200, 0, " B"}},
                {" A"});
        // Cleared after the loading, so that a -1 read later comes from the command under test.
        Modifie = 0;
    }
    // Types as a user would: the selection makes the new text replace the old one, and Return ends
    // the entry, which applies the value.
    static void Entree(QLineEdit* e, const QString& texte) {
        e->selectAll();
        QTest::keyClicks(e, texte);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

TEST_F(DeplacementCarre, ArrowsThenTypedTotal) {
    // Each arrow click moves the selection by 0.1, and the box shows the running total: two clicks
    // give 0.2 and take x from 100 to 100.2.
    f->CB_Droite->click();
    f->CB_Droite->click();
    EXPECT_EQ(f->TB_X->text(), QStringLiteral("0.2"));
    EXPECT_FLOAT_EQ(TraceInitial[1].X, 100.2f);
    EXPECT_EQ(TraceInitial[5].X, 200.0f);  // not selected
    EXPECT_EQ(Modifie, -1);
    // A typed value is the total move, not one more step. With 0.2 already done, typing 1 shifts
    // by the missing 0.8, so x ends at 101 and not at 101.2.
    Entree(f->TB_X, QStringLiteral("1"));
    EXPECT_FLOAT_EQ(TraceInitial[1].X, 101.0f);
    EXPECT_FLOAT_EQ(TraceInitial[0].X, 1.0f);
    EXPECT_EQ(f->TB_X->text(), QStringLiteral("1"));
    EXPECT_FLOAT_EQ(f->DeplacementSaisiX, 1.0f);

    // One step up and two down: 0.1 - 0.2 = -0.1, so y goes from 40 to 39.9. The X total is
    // untouched by this and then drops from 1 to 0.9.
    f->CB_Haut->click();
    f->CB_Bas->click();
    f->CB_Bas->click();
    EXPECT_EQ(f->TB_Y->text(), QStringLiteral("-0.1"));
    EXPECT_NEAR(TraceInitial[2].Y, 39.9f, 1e-4);
    f->CB_Gauche->click();
    EXPECT_EQ(f->TB_X->text(), QStringLiteral("0.9"));
    // The offset path followed.
    EXPECT_NEAR(TraceDecale[0].Points[0].X, TraceInitial[0].X, 1.01);
}

TEST_F(DeplacementCarre, ScrollBarsMoveByTenthsOfTheirChange) {
    // The move is a tenth of the change of the bar: from 0 to 10 gives 1.0. ValeurDefilementH
    // keeps the position already applied, from which the next change is measured.
    f->HScroll_Sequence->setValue(10);
    EXPECT_FLOAT_EQ(TraceInitial[1].X, 101.0f);
    EXPECT_EQ(f->TB_X->text(), QStringLiteral("1.0"));
    EXPECT_EQ(f->ValeurDefilementH, 10);
    // Upwards is positive.
    f->VScroll_Sequence->setValue(-5);
    EXPECT_FLOAT_EQ(TraceInitial[2].Y, 39.5f);
    EXPECT_EQ(f->TB_Y->text(), QStringLiteral("-0.5"));
    // Typed after scrolling: the box holds the total.
    Entree(f->TB_X, QStringLiteral("3"));
    // The bar had already moved A by 1, so the typed total of 3 adds 2: 100 + 3 = 103.
    EXPECT_FLOAT_EQ(TraceInitial[1].X, 103.0f);

    // Suspended, the bars move nothing.
    f->DefilementSuspendu = true;
    f->HScroll_Sequence->setValue(20);
    f->DefilementSuspendu = false;
    EXPECT_FLOAT_EQ(TraceInitial[1].X, 103.0f);

    Francais();
    // The next total reads 0,5 and not 3,5, so InitSeq has started the total again from 0. The
    // scroll reference stays at 10, as the change to 20 was made while suspended: (15 - 10) / 10 =
    // 0.5.
    f->InitSeq();
    f->HScroll_Sequence->setValue(15);  // from 10, the last value taken into account
    EXPECT_EQ(f->TB_X->text(), QStringLiteral("0,5"));
}

TEST_F(DeplacementCarre, ATypedMoveThatIsNoNumberMovesNothing) {
    f->CB_Droite->click();
    const float x = TraceInitial[1].X;
    f->TB_X->setText(QStringLiteral("-"));
    // The refused text is replaced by the total still in force, 0.1, so the box keeps agreeing
    // with the drawing.
    f->TB_X_LostFocus();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("nombre_invalide"));
    EXPECT_EQ(TraceInitial[1].X, x);
    EXPECT_EQ(f->TB_X->text(), QStringLiteral("0.1"));
    // A dot typed on a system with a decimal comma is that comma.
    Francais();
    f->TB_X->setText(QStringLiteral("0.5"));
    f->TB_X_LostFocus();
    EXPECT_EQ(f->TB_X->text(), QStringLiteral("0,5"));
    // The total goes from 0.1 to 0.5, a shift of 0.4, which puts x at 100.5.
    EXPECT_FLOAT_EQ(TraceInitial[1].X, 100.5f);
}

TEST_F(DeplacementCarre, WantedSizeWithLinkedRatios) {
    // 50 / 100 gives the ratio 0.5, and with linked axes the height follows: 40 x 0.5 = 20.
    // Entering the size is enough to set Modifie, before CB_OK_Dimension is clicked.
    Entree(f->TB_Resultat[0], QStringLiteral("50"));
    EXPECT_EQ(f->TB_Rapport[0]->text(), QStringLiteral("0.5"));
    EXPECT_EQ(f->TB_Rapport[1]->text(), QStringLiteral("0.5"));
    EXPECT_EQ(f->TB_Resultat[1]->text(), QStringLiteral("20"));
    EXPECT_EQ(Modifie, -1);

    // A ratio typed in one box shows in the other; Enter gives both sizes.
    f->TB_Rapport[1]->clear();
    QTest::keyClicks(f->TB_Rapport[1], QStringLiteral("1.5"));
    EXPECT_EQ(f->TB_Rapport[0]->text(), QStringLiteral("1.5"));
    QTest::keyClick(f->TB_Rapport[1], Qt::Key_Return);
    // The sizes come from the initial 100 x 40, not from the 50 x 20 asked for before: 100 x 1.5 =
    // 150 and 40 x 1.5 = 60.
    EXPECT_EQ(f->TB_Resultat[0]->text(), QStringLiteral("150"));
    EXPECT_EQ(f->TB_Resultat[1]->text(), QStringLiteral("60"));

    // A ratio of 0 gives no size.
    Entree(f->TB_Rapport[0], QStringLiteral("0"));
    EXPECT_EQ(f->TB_Resultat[0]->text(), QStringLiteral("150"));
}

// Sizes and ratios with decimals, typed with either separator on the desktop
// the suite runs on: a French or German one once read 50,5 as 50 and the
// ratio as 0.
TEST_F(DeplacementCarre, DecimalSizesAndRatiosOnThisDesktop) {
    kutest::SurCeBureau();
    // Width and height are differences between corners, so the checks do not depend on the point
    // the scaling is done about.
    auto largeur = [] { return TraceInitial[1].X - TraceInitial[0].X; };
    auto hauteur = [] { return TraceInitial[2].Y - TraceInitial[1].Y; };
    Entree(f->TB_Resultat[0], QStringLiteral("50,5"));  // 100 x 40 to 50.5 wide
    EXPECT_EQ(f->TB_Rapport[0]->text(), kutest::Decimal("0.505"));
    EXPECT_EQ(f->TB_Rapport[1]->text(), kutest::Decimal("0.505"));
    EXPECT_EQ(f->TB_Resultat[1]->text(), kutest::Decimal("20.2"));
    f->CB_OK_Dimension->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FLOAT_EQ(largeur(), 50.5f);
    EXPECT_NEAR(hauteur(), 20.2f, 1e-4);
    // Once applied, the new size becomes the initial one, and the next ratio works on it: 50.5 x
    // 2.5 = 126.25 wide and 20.2 x 2.5 = 50.5 high.
    EXPECT_EQ(f->TB_Initial[0]->text(), kutest::Decimal("50.5"));

    Entree(f->TB_Rapport[0], QStringLiteral("2.5"));
    EXPECT_EQ(f->TB_Resultat[0]->text(), kutest::Decimal("126.25"));
    f->CB_OK_Dimension->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FLOAT_EQ(largeur(), 126.25f);
    EXPECT_NEAR(hauteur(), 50.5f, 1e-4);
}

TEST_F(DeplacementCarre, IndependentRatiosScaleEachAxis) {
    // Checked, CB_Prop makes the axes independent: a ratio or size entered for one axis leaves the
    // other as it was.
    f->CB_Prop->click();
    ASSERT_TRUE(f->CB_Prop->isChecked());
    Entree(f->TB_Rapport[0], QStringLiteral("2"));
    EXPECT_EQ(f->TB_Rapport[1]->text(), QStringLiteral("1"));
    EXPECT_EQ(f->TB_Resultat[0]->text(), QStringLiteral("200"));
    Entree(f->TB_Resultat[1], QStringLiteral("20"));
    EXPECT_EQ(f->TB_Rapport[1]->text(), QStringLiteral("0.5"));
    EXPECT_EQ(f->TB_Rapport[0]->text(), QStringLiteral("2"));

    f->CB_OK_Dimension->click();
    EXPECT_TRUE(messages.shown().empty());
    // About the centre (50, 20).
    EXPECT_FLOAT_EQ(TraceInitial[0].X, -50.0f);
    // X is doubled about 50: (100 - 50) x 2 + 50 = 150. Y is halved about 20: (40 - 20) x 0.5 + 20
    // = 30. Point 6 belongs to B, which is not selected, and keeps its 210.
    EXPECT_FLOAT_EQ(TraceInitial[2].X, 150.0f);
    EXPECT_FLOAT_EQ(TraceInitial[0].Y, 10.0f);
    EXPECT_FLOAT_EQ(TraceInitial[2].Y, 30.0f);
    EXPECT_EQ(TraceInitial[6].X, 210.0f);
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("200"));
    EXPECT_EQ(f->TB_Initial[1]->text(), QStringLiteral("20"));
    EXPECT_EQ(f->TB_Resultat[1]->text(), QStringLiteral("20"));
    // The ratio returns to 1 because the scaled size is now the initial one; a ratio left at 2
    // would double the rectangle again at the next click.
    EXPECT_EQ(f->TB_Rapport[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(Racine(f->TreeView1)->child(0)->child(0)->text(0), QStringLiteral("-50.000 | 10.000"));
    EXPECT_NEAR(TraceDecale[0].Points[0].X, -50.0f, 1.01f);
}

TEST_F(DeplacementCarre, ScalingRefusedForAZeroRatioOrBeyondTheTravel) {
    const std::string avant = kutest::Texte();
    f->TB_Rapport[1]->setText(QStringLiteral("0"));
    // With linked axes Verifier gives Y the ratio of X, so the axes are made independent for the 0
    // of Y to count.
    f->CB_Prop->click();
    f->CB_OK_Dimension->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib001"));
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
    EXPECT_EQ(kutest::Texte(), avant);

    // 601 mm with a table that has no travel key: the default 600 mm.
    f->TB_Rapport[1]->setText(QStringLiteral("1"));
    Entree(f->TB_Resultat[0], QStringLiteral("601"));
    messages.clear();
    f->CB_OK_Dimension->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib002_message"));
    EXPECT_EQ(kutest::Texte(), avant);

    // The table's own travel.
    Module_INI::INI_EcrireSection(QStringLiteral("table_") + TableCourante, QStringLiteral("TB_SAV_18"),
                                  QStringLiteral("1000"));
    // The boxes still ask for 601 and the same click now passes, so the travel is looked up at the
    // time of the check and not kept from the refused attempt.
    messages.clear();
    f->CB_OK_Dimension->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FLOAT_EQ(TraceInitial[1].X, 350.5f);  // (100 - 50) x 6.01 + 50
    EXPECT_EQ(Modifie, -1);
}

TEST_F(DeplacementCarre, NothingMovesDuringAJob) {
    // The flag is a global shared with the other tests, so it goes back to 0 before the checks.
    // The bar is not just ignored during the job: it returns from 30 to 0, in step with the
    // drawing that did not move.
    DeplacementEnCours = -1;
    f->CB_Droite->click();
    f->HScroll_Sequence->setValue(30);
    DeplacementEnCours = 0;
    EXPECT_EQ(TraceInitial[1].X, 100.0f);
    EXPECT_EQ(f->HScroll_Sequence->value(), 0);
}

TEST_F(DeplacementCarre, ControlsCarryTheirKeys) {
    // The object name is also the text key, with "tt_" in front for the tooltip. Renaming a
    // control without its keys fails here.
    for (const char* nom : {"CB_Droite", "CB_Gauche", "CB_Haut", "CB_Bas", "CB_Prop"}) {
        auto* b = f->findChild<QAbstractButton*>(QLatin1String(nom));
        ASSERT_TRUE(b) << nom;
        EXPECT_EQ(b->toolTip(), Texte((std::string("tt_") + nom).c_str())) << nom;
    }
    EXPECT_EQ(f->CB_OK_Dimension->text(), Texte("CB_OK_Dimension"));
}

}  // namespace
