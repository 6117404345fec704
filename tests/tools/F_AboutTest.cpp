/*
 * Checks the About window in two ways: built directly in French and in English to compare its
 * texts with the language file, then run through Montrer with a hook that plays the user. The
 * window takes its texts from the global Langue when it is built, so the language is set before
 * each one is made. The recorder answers the system information box, so the test can read its
 * text.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Traduction.h"
#include "support/Messages.h"
#include "tools/F_About.h"

namespace {

class F_AboutTest : public ::testing::Test {
protected:
    kutest::MessageRecorder messages;
    void SetUp() override { Langue = QStringLiteral("fr"); }
    // Both the hook and Langue outlast the fixture, so they are put back for the tests that
    // follow.
    void TearDown() override {
        F_About::DefinirExecution(nullptr);
        Langue = QStringLiteral("fr");
    }
};

TEST_F(F_AboutTest, TitleVersionAndCreditsInTheLanguage) {
    EXPECT_EQ(Module_About::TexteVersion(), QStringLiteral("4.0.0"));
    for (const char* langue : {"fr", "en"}) {
        Langue = QLatin1String(langue);
        F_About f;
        EXPECT_EQ(f.lblTitle->text(), QStringLiteral("KU-DVK"));
        EXPECT_EQ(f.lblVersion->text(), Module_INI::Traduction("F_About", "3") + " 4.0.0");
        EXPECT_EQ(f.windowTitle(), Module_INI::Traduction("F_About", "1"));
        EXPECT_EQ(f.Frame1->title(), Module_INI::Traduction("F_About", "12"));
        // Every caption has its text in the language file: none shows its key.
        for (int i = 1; i <= 8; ++i) {
            EXPECT_FALSE(f.Label[size_t(i)]->text().isEmpty()) << langue << i;
            EXPECT_NE(f.Label[size_t(i)]->text(), f.Label[size_t(i)]->property("Tag").toString()) << langue << i;
        }
        EXPECT_EQ(f.Label[4]->parentWidget(), f.Frame1);
        EXPECT_NE(f.lblDescription->text(), QStringLiteral("4"));
        EXPECT_NE(f.lblDisclaimer->text(), QStringLiteral("6"));
    }
    Langue = QStringLiteral("en");
    F_About f;
    // Written out in full: a missing key comes back from Traduction as the key itself, so the
    // comparisons above could match on an untranslated text.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("About KU-DVK"));
    EXPECT_EQ(f.lblVersion->text(), QStringLiteral("Version 4.0.0"));
}

TEST_F(F_AboutTest, SystemInformationIsOurOwnAndTheWindowStaysOpen) {
    bool vu = false;
    F_About::DefinirExecution([&](F_About& f) {
        f.show();
        f.cmdSysInfo->click();
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(messages.shown().size(), 1u);
        const ku::Message& m = messages.shown()[0];
        EXPECT_EQ(m.title, QStringLiteral("KU-DVK"));
        EXPECT_EQ(m.icon, ku::MsgIcon::Information);
        EXPECT_TRUE(m.text.contains(QStringLiteral("KU-DVK 4.0.0")));
        EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(Dossiers::FichierIni())));
        EXPECT_TRUE(m.text.startsWith(Module_INI::Traduction("F_About", "lib010") + " : "));
        // Keys such as "lib010" would show up here if one of the message's texts were missing from
        // the language file.
        EXPECT_FALSE(m.text.contains(QStringLiteral("lib0")));
        // Enter is OK; Escape closes as well.
        QTest::keyClick(&f, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
        // Reached only if the ASSERT above held, since a failed one returns from the lambda; the
        // check after Montrer thus also catches a hook that never ran.
        vu = true;
    });
    F_About::Montrer();
    EXPECT_TRUE(vu);

    // A second window, because Enter has already closed the first.
    F_About f;
    f.show();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

}  // namespace
