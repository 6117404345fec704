/*
 * Tests the clean-up window F_Nettoyage, whose outcome is the global ResolutionNettoyage: the
 * value accepted with OK, or 0 for no clean-up. The window proposes a resolution computed from the
 * current machine table in the ini file, so a test writes its keys before building the window.
 * Jouer plays a whole visit by giving the window a lambda to run that shows it and acts as the
 * user; the global is checked once Montrer has returned.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "support/Messages.h"
#include "tools/F_Nettoyage.h"

namespace {

class F_NettoyageTest : public ::testing::Test {
protected:
    kutest::MessageRecorder messages;

    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        QLocale::setDefault(QLocale::c());
        Langue = QStringLiteral("fr");
        // Selects the section table_T, the one Table() writes to.
        TableCourante = QStringLiteral("T");
        // A value no test expects, so a 0 found later was put there by the window.
        ResolutionNettoyage = 7.0f;
    }
    // One test ends with a French locale, and the lambda set by Jouer refers to that function's
    // parameter; neither may be left for the next test.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        F_Nettoyage::DefinirExecution(nullptr);
    }
    static void Table(const char* cle, const char* valeur) {
        Module_INI::INI_EcrireSection(QStringLiteral("table_T"), QLatin1String(cle), QLatin1String(valeur));
    }
    // Runs the window as the main window does, the user's part played by `jeu`.
    void Jouer(const std::function<void(F_Nettoyage&)>& jeu) {
        F_Nettoyage::DefinirExecution([&](F_Nettoyage& f) {
            f.show();
            // The tests send keys and move the focus, so wait until the window is really on
            // screen.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
            jeu(f);
        });
        F_Nettoyage::Montrer();
    }
};

TEST_F(F_NettoyageTest, ShowsTheMachineResolution) {
    // No key in the table: 1 mm / (100 steps x 2^1).
    {
        F_Nettoyage f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Nettoyage"));
        EXPECT_EQ(f.Label1->text(), QStringLiteral("Résolution de la machine"));
        EXPECT_EQ(f.Lbl_Resolution->text(), QStringLiteral("0.005"));
        EXPECT_EQ(f.TB_Resolution->text(), QStringLiteral("0.005"));
        // Opening the window already sets 0, so leaving it without OK means no clean-up.
        EXPECT_EQ(ResolutionNettoyage, 0.0f);
    }
    // X: 5 / (200 x 2^3) = 0.003125, Y: 5 / 400 = 0.0125; the smaller shows, in
    // the locale's separator.
    Table("TB_SAV_0", "5");
    Table("TB_SAV_3", "200");
    Table("Combo_SAV_12", "3");
    Table("TB_SAV_1", "5");
    Table("TB_SAV_4", "400");
    Table("Combo_SAV_13", "0");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Built after the keys and the locale are set, as it reads both on opening. 0.003125 is shown
    // with three decimals.
    F_Nettoyage f;
    EXPECT_EQ(f.Lbl_Resolution->text(), QStringLiteral("0,003"));
    EXPECT_EQ(f.TB_Resolution->text(), QStringLiteral("0,003"));
}

TEST_F(F_NettoyageTest, HowTheWindowIsLeft) {
    // OK with a typed value (the other separator is turned into the locale's).
    Jouer([](F_Nettoyage& f) {
        f.TB_Resolution->setFocus();
        f.TB_Resolution->selectAll();
        QTest::keyClicks(f.TB_Resolution, QStringLiteral("0,02"));
        EXPECT_EQ(f.TB_Resolution->text(), QStringLiteral("0.02"));
        QTest::keyClick(f.TB_Resolution, Qt::Key_Return);  // Enter is OK
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(ResolutionNettoyage, 0.02f);

    // A negative one is taken as typed (the clean-up uses its size).
    Jouer([](F_Nettoyage& f) {
        f.TB_Resolution->setText(QStringLiteral("-0.1"));
        f.Btn_OK->click();
    });
    EXPECT_EQ(ResolutionNettoyage, -0.1f);

    // 0, Cancel, Escape and the close box all mean no clean-up.
    const std::function<void(F_Nettoyage&)> sorties[] = {
        [](F_Nettoyage& f) {
            f.TB_Resolution->setText(QStringLiteral("0"));
            f.Btn_OK->click();
        },
        [](F_Nettoyage& f) {
            // Cancel must drop this 0.5.
            f.TB_Resolution->setText(QStringLiteral("0.5"));
            f.Btn_Annuler->click();
        },
        [](F_Nettoyage& f) { QTest::keyClick(&f, Qt::Key_Escape); },
        [](F_Nettoyage& f) { f.close(); },
    };
    for (const auto& sortie : sorties) {
        // Set again for each way out, or the 0 left by the one before would hide a window that
        // writes nothing.
        ResolutionNettoyage = 7.0f;
        Jouer(sortie);
        EXPECT_EQ(ResolutionNettoyage, 0.0f);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(F_NettoyageTest, ATextThatIsNotANumberIsRefused) {
    // 1e99 is written like a number but exceeds the largest float, about 3.4e38.
    for (const char* texte : {"", "abc", "0.1.2", "1e99"}) {
        messages.clear();
        Jouer([&](F_Nettoyage& f) {
            f.TB_Resolution->setText(QLatin1String(texte));
            f.Btn_OK->click();
            EXPECT_TRUE(f.isVisible()) << texte;
            // A failed ASSERT leaves this lambda, not the loop around it.
            ASSERT_EQ(messages.shown().size(), 1u) << texte;
            EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_Nettoyage", "lib001"));
            // If both lookups gave back the bare key, the comparison above would pass without any
            // translation.
            EXPECT_NE(messages.shown()[0].text, QStringLiteral("lib001"));
            EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
            f.Btn_Annuler->click();
        });
        EXPECT_EQ(ResolutionNettoyage, 0.0f) << texte;
    }
}

TEST_F(F_NettoyageTest, LeavingTheBoxRewritesItsNumber) {
    F_Nettoyage f;
    // The handler is called directly, so no focus has to move. Trailing zeros go, the comma
    // becomes the locale's point, and a text that is not a number stays as typed.
    f.TB_Resolution->setText(QStringLiteral("0.0100"));
    f.TB_Resolution_LostFocus();
    EXPECT_EQ(f.TB_Resolution->text(), QStringLiteral("0.01"));
    f.TB_Resolution->setText(QStringLiteral("2,50"));
    f.TB_Resolution_LostFocus();
    EXPECT_EQ(f.TB_Resolution->text(), QStringLiteral("2.5"));
    f.TB_Resolution->setText(QStringLiteral("x1"));
    f.TB_Resolution_LostFocus();
    EXPECT_EQ(f.TB_Resolution->text(), QStringLiteral("x1"));
}

}  // namespace
