/*
 * Drives the F_Dimension dialog, and the Module_Dimension functions behind it, to check how a
 * drawing is resized by typed ratios or typed sizes. The fixture owns the points and their count
 * and hands them to the dialog, so the tests read the outcome of validating or cancelling straight
 * from those two members. Typical flow is to open the window, fill a box, let it lose the focus so
 * that the linked boxes are recomputed, then press a button and compare boxes, preview, messages
 * and points. Table travels come from the settings file, and the number format from the
 * process-wide locale, so both are set before a window opens.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <random>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "support/Locale.h"
#include "support/Messages.h"
#include "tools/F_Dimension.h"

namespace {

// Builds a point with a fixed CodePoint; only the position and the two-character sequence code
// vary between the test points.
PointTrace P(float x, float y, const char* code = " A") {
    PointTrace p;
    p.X = x;
    p.Y = y;
    p.CodePoint = CODE_PD;
    p.CodeSequence = Code2(code);
    return p;
}

class F_DimensionTest : public ::testing::Test {
protected:
    // Both must outlive the dialog: validating rewrites the coordinates in place, and cancelling
    // sets the count to 0.
    std::vector<PointTrace> trace;
    int32_t nb = 0;
    kutest::MessageRecorder messages;

    void SetUp() override {
        // The file goes first, so that the travels written below are the only settings a test
        // starts with.
        QFile::remove(Dossiers::FichierIni());
        QLocale::setDefault(QLocale::c());
        TableCourante = QStringLiteral("T");
        // The section name is "table_" followed by TableCourante. These two values are the X and Y
        // travels, 100 and 50 mm, that limit the scaled size.
        Module_INI::INI_EcrireSection(QStringLiteral("table_T"), QStringLiteral("TB_SAV_18"), QStringLiteral("100"));
        Module_INI::INI_EcrireSection(QStringLiteral("table_T"), QStringLiteral("TB_SAV_19"), QStringLiteral("50"));
        // 40 x 20 mm.
        trace = {P(0, 0), P(40, 0), P(40, 20), P(1.2345f, 0.5f, " B"), P(3, 3, " B")};
        nb = int32_t(trace.size());
    }
    // The default locale belongs to the whole process; a comma locale left behind would change the
    // texts later tests compare.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Measures the trace at the time of the call, so a test may change the points first. The trace
    // must hold at least one point, since the bounds start from trace[0]. The caller owns the
    // window.
    std::unique_ptr<F_Dimension> Fenetre() {
        float x0 = trace[0].X, x1 = x0, y0 = trace[0].Y, y1 = y0;
        for (auto& p : trace) x0 = std::min(x0, p.X), x1 = std::max(x1, p.X), y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
        auto f = std::make_unique<F_Dimension>(trace, nb, x0, x1, y0, y1);
        f->show();
        return f;
    }
    // Types a value into a box and leaves it.
    static void Taper(F_Dimension& f, QLineEdit* b, const QString& texte) {
        // The order matters: setText clears the modified flag, so the flag is set afterwards to
        // make the text look typed by a user.
        b->setText(texte);
        b->setModified(true);
        // The handler is called directly, so these tests need neither an active window nor real
        // focus events.
        if (b == f.TB_H_Rapport) f.TB_H_Rapport_LostFocus();
        if (b == f.TB_V_Rapport) f.TB_V_Rapport_LostFocus();
        if (b == f.TB_H_Resultat) f.TB_H_Resultat_LostFocus();
        if (b == f.TB_V_Resultat) f.TB_V_Resultat_LostFocus();
    }
    // Text of the latest message, or an empty string when none was shown; it is the translated
    // text, so tests compare it with Traduction.
    QString Cle() const { return messages.shown().empty() ? QString() : messages.shown().back().text; }
};

TEST_F(F_DimensionTest, PreviewThinsLargeDrawings) {
    // The expected steps are n / 1000 rounded with halves to even, and at least 1: 1.5 gives 2,
    // 2.5 gives 2, 3.5 gives 4.
    struct { size_t n, pas; } cas[] = {{1, 1}, {1000, 1}, {1001, 1}, {1499, 1}, {1500, 2}, {2500, 2}, {3500, 4}};
    for (auto& c : cas) {
        EXPECT_EQ(Module_Dimension::PasApercu(c.n), c.pas) << c.n;
        std::vector<PointTrace> t(c.n, P(0, 0));
        // Taking indexes 0, step, 2 x step and so on leaves n / step points, rounded up: 3500
        // points at step 4 leave 875.
        EXPECT_EQ(Module_Dimension::CopieApercu(t).size(), (c.n + c.pas - 1) / c.pas) << c.n;
    }
}

TEST_F(F_DimensionTest, LoadShowsSizesTravelsAndRatioOne) {
    auto f = Fenetre();
    EXPECT_EQ(f->TB_H_Initial->text(), QStringLiteral("40"));
    EXPECT_EQ(f->TB_V_Initial->text(), QStringLiteral("20"));
    EXPECT_EQ(f->TB_H_Rapport->text(), QStringLiteral("1"));
    EXPECT_EQ(f->TB_V_Resultat->text(), QStringLiteral("20"));
    EXPECT_TRUE(f->CB_Proportions->isChecked());
    EXPECT_EQ(f->Panneau(2)->text(), QStringLiteral("X = 100 mm"));
    EXPECT_EQ(f->Panneau(3)->text(), QStringLiteral("Y = 50 mm"));
    EXPECT_EQ(f->PB1->Copie().size(), trace.size());
    // 40 x 20 in a 360 x 240 box: the width is kept.
    EXPECT_EQ(f->PB1->width(), 360);
    // At 2:1, a width of 360 calls for a height of about 180, well under the box's 240.
    EXPECT_LT(f->PB1->height(), 240);
}

TEST_F(F_DimensionTest, RatioOneChangesNothing) {
    const auto avant = trace;
    auto f = Fenetre();
    f->Btn_OK_Click();
    EXPECT_EQ(f->Resultat(), F_Dimension::Issue::Valide);
    // The comparison is exact on purpose: the point at 1.2345 would move if a ratio of 1 still
    // went through the rounding to 3 decimals.
    for (size_t i = 0; i < trace.size(); ++i) {
        EXPECT_EQ(trace[i].X, avant[i].X);
        EXPECT_EQ(trace[i].Y, avant[i].Y);
    }
    EXPECT_EQ(nb, 5);
}

TEST_F(F_DimensionTest, KeepingProportionsFromARatioAndFromAResult) {
    auto f = Fenetre();
    Taper(*f, f->TB_H_Rapport, QStringLiteral("2"));
    EXPECT_EQ(f->TB_V_Rapport->text(), QStringLiteral("2"));
    EXPECT_EQ(f->TB_H_Resultat->text(), QStringLiteral("80"));
    EXPECT_EQ(f->TB_V_Resultat->text(), QStringLiteral("40"));

    Taper(*f, f->TB_H_Resultat, QStringLiteral("30"));  // 30 / 40
    EXPECT_EQ(f->TB_H_Rapport->text(), QStringLiteral("0.75"));
    EXPECT_EQ(f->TB_V_Resultat->text(), QStringLiteral("15"));
    Taper(*f, f->TB_H_Resultat, QStringLiteral("10"));  // 1 / 4, and 1/3 rounded to 7 decimals
    // 6.6666666 / 20 is 0.33333333, kept as 0.3333333. The comma is read as a decimal separator
    // even though the locale uses a point.
    Taper(*f, f->TB_V_Resultat, QStringLiteral("6,6666666"));
    EXPECT_EQ(f->TB_V_Rapport->text(), QStringLiteral("0.3333333"));
    EXPECT_EQ(f->TB_H_Rapport->text(), QStringLiteral("0.3333333"));

    f->CB_Proportions->setChecked(false);
    Taper(*f, f->TB_H_Rapport, QStringLiteral("2"));
    // With the box unchecked, the Y ratio keeps its earlier value instead of following X.
    EXPECT_EQ(f->TB_V_Rapport->text(), QStringLiteral("0.3333333"));
    f->CB_Proportions->setChecked(true);
    // setChecked does not emit clicked, so the handler is run by hand. The X ratio wins: Y takes
    // 2, and 20 becomes 40.
    f->CB_Proportions_Click();
    EXPECT_EQ(f->TB_V_Rapport->text(), QStringLiteral("2"));
    EXPECT_EQ(f->TB_V_Resultat->text(), QStringLiteral("40"));
}

TEST_F(F_DimensionTest, ChecksBeforeScaling) {
    const auto avant = trace;
    auto f = Fenetre();
    // Unlinked, so that typing the second ratio does not overwrite the first.
    f->CB_Proportions->setChecked(false);
    struct { const char* h; const char* v; const char* cle; } cas[] = {
        {"0", "99", "lib001"},      // zero ratio comes before the travel
        {"1", "abc", "lib003"},     // not a number
        {"2,5000001", "1", "lib002"},  // 100.000004 > 100
        {"1", "2.6", "lib002"},
    };
    // The travel check uses the unrounded size: 100.000004 rounded to 3 decimals would be 100 and
    // pass. In the last case 20 x 2.6 = 52 exceeds the 50 mm of Y.
    for (auto& c : cas) {
        messages.clear();
        Taper(*f, f->TB_H_Rapport, QString::fromLatin1(c.h));
        Taper(*f, f->TB_V_Rapport, QString::fromLatin1(c.v));
        f->Btn_OK_Click();
        ASSERT_EQ(messages.shown().size(), 1u) << c.h << " " << c.v;
        EXPECT_EQ(Cle(), Module_INI::Traduction(QStringLiteral("F_Dimension"), QString::fromLatin1(c.cle)));
        EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(trace[1].X, avant[1].X);
    }
    // Exactly the travel is accepted.
    messages.clear();
    Taper(*f, f->TB_H_Rapport, QStringLiteral("2.5"));
    Taper(*f, f->TB_V_Rapport, QStringLiteral("2,5"));
    f->Btn_OK_Click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(f->Resultat(), F_Dimension::Issue::Valide);
    EXPECT_EQ(trace[1].X, 100.f);
    EXPECT_EQ(trace[2].Y, 50.f);
    EXPECT_EQ(trace[3].X, 3.086f);  // 1.2345 x 2.5 to 3 decimals
    EXPECT_EQ(trace[3].CodeSequence, Code2(" B"));
}

// A width with decimals typed with either separator, on the desktop the suite
// runs on; the box is left by clicking "Valider". A French or German desktop
// once read 80,5 as 80, and the drawing came in at another size than the
// dialog showed.
TEST_F(F_DimensionTest, ADecimalWidthTypedOnThisDesktopIsTheDrawingsWidth) {
    kutest::SurCeBureau();
    const auto depart = trace;
    for (const char* tape : {"80,5", "80.5"}) {
        // Validating scales the points in place, so without this reset the second pass would start
        // from a width of 80.5.
        trace = depart;
        auto f = Fenetre();
        f->activateWindow();
        // Focus events reach only an active window, and this test relies on the real loss of focus
        // to commit the typed value.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->TB_H_Resultat->setFocus();
        f->TB_H_Resultat->selectAll();
        QTest::keyClicks(f->TB_H_Resultat, QLatin1String(tape));
        EXPECT_EQ(f->TB_H_Resultat->text(), kutest::Decimal("80.5")) << tape;
        // Pressing the button first takes the focus from the box, which computes 80.5 / 40 =
        // 2.0125 and 20 x 2.0125 = 40.25 before the click validates.
        QTest::mouseClick(f->Btn_OK, Qt::LeftButton);
        EXPECT_EQ(f->TB_H_Rapport->text(), kutest::Decimal("2.0125")) << tape;
        EXPECT_EQ(f->TB_V_Resultat->text(), kutest::Decimal("40.25")) << tape;
        EXPECT_TRUE(messages.shown().empty()) << tape;
        EXPECT_EQ(f->Resultat(), F_Dimension::Issue::Valide) << tape;
        EXPECT_EQ(trace[1].X, 80.5f) << tape;
        EXPECT_EQ(trace[2].Y, 40.25f) << tape;
    }
    // A ratio typed for a drawing whose width has decimals: the result shown
    // is the width the drawing gets.
    trace = depart;
    // Both right-hand points move together; changing one alone would leave the other at 40 and the
    // width with it.
    trace[1].X = trace[2].X = 39.99f;
    auto f = Fenetre();
    EXPECT_EQ(f->TB_H_Initial->text(), kutest::Decimal("39.99"));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->TB_H_Rapport->setFocus();
    f->TB_H_Rapport->selectAll();
    QTest::keyClicks(f->TB_H_Rapport, QStringLiteral("2"));
    QTest::mouseClick(f->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(f->TB_H_Resultat->text(), kutest::Decimal("79.98"));
    EXPECT_EQ(trace[1].X, 79.98f);
}

TEST_F(F_DimensionTest, ScalingRoundsToThreeDecimalsAndSkipsRatioOne) {
    std::mt19937 alea(11);
    std::uniform_real_distribution<float> u(-500.f, 500.f);
    std::vector<PointTrace> t;
    // Y advances by half thousandths, so that tripling it below puts many products at or next to a
    // rounding tie, such as 0.0015.
    for (int i = 0; i < 5000; ++i) t.push_back(P(u(alea), float(i) * 0.0005f));
    auto s = t;
    Module_Dimension::Echelle(s, 1.37, 1.0);
    for (size_t i = 0; i < t.size(); ++i) {
        ASSERT_EQ(s[i].X, float(Nombres::Round(1.37 * double(t[i].X), 3))) << t[i].X;
        // A ratio of 1 skips its axis entirely; rounding would have altered values such as 0.0005.
        ASSERT_EQ(s[i].Y, t[i].Y);
    }
    s = t;
    Module_Dimension::Echelle(s, 1.0, 3.0);  // halves go to the even neighbour
    for (size_t i = 0; i < t.size(); ++i) ASSERT_EQ(s[i].Y, float(Nombres::Round(3.0 * double(t[i].Y), 3))) << i;
}

TEST_F(F_DimensionTest, ApplyPreviewsWithoutCompounding) {
    auto f = Fenetre();
    f->CB_Proportions->setChecked(false);
    Taper(*f, f->TB_H_Rapport, QStringLiteral("2"));
    f->Btn_Appliquer_Click();
    f->Btn_Appliquer_Click();
    // Each preview starts again from the original points: 40 x 2 = 80 after two clicks, not 160.
    EXPECT_EQ(f->PB1->Copie()[1].X, 80.f);
    EXPECT_EQ(f->PB1->Copie()[2].Y, 20.f);
    EXPECT_EQ(trace[1].X, 40.f);  // the drawing is not touched
    // Ferme is also the result while no button has settled the dialog; applying a preview does not
    // settle it.
    EXPECT_EQ(f->Resultat(), F_Dimension::Issue::Ferme);
}

TEST_F(F_DimensionTest, DrawingWithoutWidthOrHeight) {
    trace = {P(5, 0), P(5, 10)};
    auto f = Fenetre();
    Taper(*f, f->TB_H_Resultat, QStringLiteral("7"));
    // No ratio turns a width of 0 into 7, so the typed result is dropped and the ratio stays 1.
    EXPECT_EQ(f->TB_H_Rapport->text(), QStringLiteral("1"));
    Taper(*f, f->TB_H_Rapport, QStringLiteral("3"));
    EXPECT_EQ(f->TB_H_Resultat->text(), QStringLiteral("0"));
    EXPECT_GT(f->PB1->width(), 1);  // the line still shows in a box of the reference's proportions

    // A flat line and a single point: the frame must get a positive extent on both axes, and here
    // it takes the 3:2 shape of the box, so the preview fills 360 x 240.
    for (auto t : {std::vector<PointTrace>{P(0, 2), P(30, 2)}, std::vector<PointTrace>{P(1, 1), P(1, 1)}}) {
        const auto c = Module_Dimension::Cadre(t, 360, 240);
        double w = 0, h = 0;
        Module_Dimension::TailleApercu(c, 360, 240, w, h);
        EXPECT_GT(c.maxY - c.minY, 0);
        EXPECT_GT(c.maxX - c.minX, 0);
        EXPECT_NEAR(w, 360, 1e-9);
        EXPECT_NEAR(h, 240, 1e-9);
    }
}

TEST_F(F_DimensionTest, CancelEnterEscapeAndCloseBox) {
    {
        auto f = Fenetre();
        QTest::mouseClick(f->Btn_Annuler, Qt::LeftButton);
        // A count of 0 is how the caller learns that the import was abandoned; the points
        // themselves stay as they were.
        EXPECT_EQ(nb, 0);
        EXPECT_EQ(f->Resultat(), F_Dimension::Issue::Annule);
        EXPECT_FALSE(f->isVisible());
    }
    // Enter, on the window or in a box just typed into, is the default
    // button "Annuler": the import is abandoned, nothing is scaled.
    for (bool dansUneBoite : {false, true}) {
        // The previous cancel left the count at 0, so it is restored before each new window.
        nb = 5;
        auto f = Fenetre();
        QApplication::setActiveWindow(f.get());
        EXPECT_TRUE(f->Btn_Annuler->isDefault());
        EXPECT_FALSE(f->Btn_OK->isDefault());
        QWidget* cible = f.get();
        if (dansUneBoite) {
            f->TB_H_Rapport->setFocus();
            f->TB_H_Rapport->selectAll();
            QTest::keyClicks(f->TB_H_Rapport, QStringLiteral("2"));
            cible = f->TB_H_Rapport;
        }
        QTest::keyClick(cible, Qt::Key_Return);
        EXPECT_EQ(f->Resultat(), F_Dimension::Issue::Annule) << dansUneBoite;
        EXPECT_EQ(nb, 0) << dansUneBoite;
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(trace[1].X, 40.f);
    }
    nb = 5;
    {
        // "Valider" takes the value typed in the box that has the focus.
        auto f = Fenetre();
        QApplication::setActiveWindow(f.get());
        f->CB_Proportions->setChecked(false);
        f->TB_H_Rapport->setFocus();
        f->TB_H_Rapport->selectAll();
        QTest::keyClicks(f->TB_H_Rapport, QStringLiteral("2"));
        QTest::mouseClick(f->Btn_OK, Qt::LeftButton);
        EXPECT_EQ(f->Resultat(), F_Dimension::Issue::Valide);
        EXPECT_EQ(nb, 5);
        EXPECT_EQ(trace[1].X, 80.f);
        EXPECT_EQ(trace[2].Y, 20.f);
    }
    {
        auto f = Fenetre();
        QApplication::setActiveWindow(f.get());
        QTest::keyClick(f.get(), Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        f->close();
        EXPECT_EQ(f->Resultat(), F_Dimension::Issue::Ferme);
        EXPECT_EQ(nb, 5);
        // Still 80 from the validation in the block above, as the trace is not reset in between;
        // closing the window changes neither points nor count.
        EXPECT_EQ(trace[1].X, 80.f);
    }
}

// The X ratio typed key by key on a point and on a comma desktop, then
// "Valider": the ratio box keeps the number typed and the drawing is scaled
// by it; the initial width shows in the desktop's form.
TEST_F(F_DimensionTest, RatiosTypedKeyByKeyAreTheScaleApplied) {
    struct {
        const char* tape;
        // The refused case is 25600, which exceeds the travel. A negative ratio is accepted and
        // mirrors the axis.
        double rapport;  // 0: refused, the drawing left as it was
    } cas[] = {{"2", 2}, {"0,5", 0.5}, {"0.5", 0.5}, {"0,225", 0.225}, {"-0.5", -0.5}, {"25600", 0}, {"1,2345678", 1.2345678}};
    const auto depart = trace;
    trace[1].X = trace[2].X = 24.93708f;
    const auto large = trace;
    for (bool virgule : {false, true}) {
        QLocale::setDefault(virgule ? QLocale(QLocale::French, QLocale::France) : QLocale::c());
        // The locale and this separator are two separate globals, and the test switches them
        // together so that they agree.
        SeparateurDecimal = virgule ? QStringLiteral(",") : QStringLiteral(".");
        for (const auto& c : cas) {
            const std::string nom = std::string(virgule ? "fr " : "C ") + c.tape;
            trace = large;
            messages.clear();
            auto f = Fenetre();
            EXPECT_EQ(f->TB_H_Initial->text(), virgule ? QStringLiteral("24,93708") : QStringLiteral("24.93708")) << nom;
            // The result box shows 2 decimals while the initial width keeps its 5; the scaling
            // below must not start from the shortened figure.
            EXPECT_EQ(f->TB_H_Resultat->text(), virgule ? QStringLiteral("24,94") : QStringLiteral("24.94")) << nom;
            f->CB_Proportions->setChecked(false);
            f->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
            f->TB_H_Rapport->setFocus();
            f->TB_H_Rapport->selectAll();
            QTest::keyClicks(f->TB_H_Rapport, QLatin1String(c.tape));
            // Tab moves the focus away, which commits the ratio before it is read back.
            QTest::keyClick(f->TB_H_Rapport, Qt::Key_Tab);
            double lu = 0;
            EXPECT_TRUE(Nombres::LireNombre(f->TB_H_Rapport->text(), &lu)) << nom;
            EXPECT_EQ(lu, Nombres::LireNombre(QLatin1String(c.tape), 0.0)) << nom << ": the ratio kept";
            QTest::mouseClick(f->Btn_OK, Qt::LeftButton);
            if (c.rapport == 0) {
                EXPECT_EQ(Cle(), Module_INI::Traduction("F_Dimension", "lib002")) << nom;
                EXPECT_EQ(trace[1].X, large[1].X) << nom;
                f->close();
                continue;
            }
            EXPECT_TRUE(messages.shown().empty()) << nom;
            // The expected value starts from the full width: 0.5 x 24.93708 gives 12.469, where
            // the displayed 24.94 would give 12.47.
            EXPECT_EQ(trace[1].X, float(Nombres::Round(c.rapport * double(large[1].X), 3))) << nom;
            EXPECT_EQ(trace[2].Y, large[2].Y) << nom;
        }
    }
    QLocale::setDefault(QLocale::c());
    // TearDown resets the locale but not this separator, so the test puts it back itself.
    SeparateurDecimal = QStringLiteral(".");
    trace = depart;
}

}  // namespace
