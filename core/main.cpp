/*
 * Sets the language, decimal separator and numeric character globals, creates the settings file if
 * missing, then runs an empty main window.
 */
#include <QApplication>
#include <QLocale>
#include <QMainWindow>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KU-DVK"));

    // The fallback is the first two letters of the system locale's name: "fr_FR" gives "fr".
    Langue = Module_INI::INI_Lire(QStringLiteral("Language"), QLocale::system().name().left(2));
    SeparateurDecimal = QLocale().decimalPoint();
    CaracteresNumeriques = QStringLiteral("0123456789-.,\b");
    // First start: the default settings file.
    if (!Module1::FichierExiste(Dossiers::FichierIni()))
        Module_INI::CreerIniDefaut(QStringLiteral("Linux"));

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("KU-DVK"));
    w.resize(1000, 700);
    w.show();
    // Blocks until the application quits; w, declared after app, is destroyed before it.
    return app.exec();
}
