// A start on an English desktop: the texts the program writes itself are
// English too, the second copy's message title and the text tool's style
// letters among them. The environment is the one the program would get from
// the desktop, set before Qt reads it.
#include <QLocale>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/Traduction.h"
#include "support/Bureau.h"
#include "support/ControleTraduction.h"
#include "support/Messages.h"
#include "tools/F_Texte.h"

namespace {

// Runs before main(), so before the application reads the locale.
const bool kBureauAnglais = kutest::BureauEnLangue("en_US.UTF-8");

using DemarrageAnglais = kutest::FenetresEnLangue;

TEST_F(DemarrageAnglais, TheSecondCopysMessageAndTheStyleLettersAreEnglish) {
    ASSERT_TRUE(kBureauAnglais);
    ASSERT_EQ(QLocale::system().language(), QLocale::English);
    kutest::DemarrageSansFenetre d;
    d.autreCopie = true;
    EXPECT_FALSE(d.Executer());
    EXPECT_EQ(Langue, QStringLiteral("en"));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("erreurs", "31"));

    // Italic and bold.
    F_Texte t(nullptr);
    EXPECT_EQ(t.CB_Flag[0]->text(), QStringLiteral("I"));
    EXPECT_EQ(t.CB_Flag[1]->text(), QStringLiteral("B"));
    EXPECT_TRUE(t.CB_Flag[1]->toolTip().contains(QStringLiteral("(B)")));
}

}  // namespace
