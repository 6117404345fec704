// A start on a German desktop: the program has no German texts, so it runs in
// English, and no window shows a raw key. The environment is the one the
// program would get from the desktop, set before Qt reads it.
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#include "core/Annulation.h"
#include "core/Dossiers.h"
#include "core/DrawingFixture.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "app/Startup.h"
#include "core/Traduction.h"
#include "machine/FabriqueCarte.h"
#include "support/Bureau.h"
#include "support/ControleTraduction.h"
#include "support/Messages.h"

namespace {

// Runs before main(), so before the application reads the locale.
const bool kBureauAllemand = kutest::BureauEnLangue("de_DE.UTF-8");

using DemarrageAllemand = kutest::FenetresEnLangue;

TEST_F(DemarrageAllemand, RunsInEnglishWithoutARawKey) {
    ASSERT_TRUE(kBureauAllemand);
    ASSERT_EQ(QLocale::system().language(), QLocale::German);
    kutest::DemarrageSansFenetre d;
    ASSERT_TRUE(d.Executer());
    EXPECT_EQ(Langue, QStringLiteral("en"));

    kutest::Controle c;
    kutest::VerifierToutesLesFenetres(c, messages);
    EXPECT_TRUE(c.vides.isEmpty()) << c.vides.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(c.manques.isEmpty()) << c.manques.size() << " untranslated:\n"
                                     << c.manques.join(QLatin1Char('\n')).toStdString();

    // Qt's own buttons are English too, not German.
    QMessageBox box;
    ku::PreparerBoite({QStringLiteral("?"), QStringLiteral("KU-DVK"), ku::MsgButtons::YesNoCancel, ku::MsgIcon::Question},
                      box);
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&No"));
}

}  // namespace
