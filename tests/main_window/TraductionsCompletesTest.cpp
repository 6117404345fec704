// Every window of the program, opened in each shipped language, must show a
// text for every key its controls carry (tests/support/ControleTraduction.h).
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/Annulation.h"
#include "core/Dossiers.h"
#include "core/DrawingFixture.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Traduction.h"
#include "machine/FabriqueCarte.h"
#include "support/ControleTraduction.h"
#include "support/Messages.h"

namespace {

using TraductionsCompletes = kutest::FenetresEnLangue;

// Sets the global Langue to each language in turn, lets VerifierToutesLesFenetres fill a fresh
// Controle, and gathers the missing texts under their language code, so that one failure lists
// those of both languages.
TEST_F(TraductionsCompletes, EveryWindowShowsATextForEveryKeyInBothLanguages) {
    QStringList manques;
    for (const char* langue : {"fr", "en"}) {
        Langue = QLatin1String(langue);
        kutest::Controle c;
        kutest::VerifierToutesLesFenetres(c, messages);
        for (const QString& m : c.manques) manques.append(QLatin1String(langue) + QLatin1Char(' ') + m);
        // A window in which no key was found would have nothing to report as missing and would
        // pass unnoticed, so it counts as a failure of its own.
        EXPECT_TRUE(c.vides.isEmpty()) << langue << ": no key found in " << c.vides.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(manques.isEmpty()) << manques.size() << " untranslated:\n"
                                   << manques.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
