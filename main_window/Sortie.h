#pragma once
// What the main window does with the settings files and the presets when it
// loads and unloads, as plain functions (tested without a window).
#include <QString>
#include <QStringList>

namespace Module_Sortie {

// Copies the settings file "KU-DVK.ini" of the program's folder over
// "KU-DVK.inisav" in `dossier` (the user's documents folder), in one go.
// False when the folder or the settings file is missing or the write fails.
bool CopierSauvegarde(const QString& dossier);

// Restore defaults: "KU-DVK.inisav" of the program's folder is deleted and
// the settings file takes that name, so that the next start writes the
// default file. False when the settings file could not be renamed.
bool PreparerDefauts();

}  // namespace Module_Sortie

namespace Module_Materiaux {

// The five built-in presets "DB1" to "DB5" (nine TAB-separated fields each).
const QStringList& PresetsIntegres();

// Writes the built-in presets when the settings have no "DB1"; true when
// written. Presets never go into a project file.
bool EcrireSiAbsents();

// Names of the presets "DB1", "DB2", ... up to the first missing number: the
// text before the first TAB of each (the whole value when it has none).
QStringList Noms();

}  // namespace Module_Materiaux

namespace Module_LigneCommande {

enum class Verdict { Rien, Ouvrir, ExtensionInconnue, ProjetCorrompu };

// The file named on the command line: double quotes removed; its extension
// must be DXF, DAT, PLT, DRL or DVK (any case), and a project file that
// exists must begin with "$$". *chemin receives the path.
Verdict Examiner(const QString& ligne, QString* chemin);

}  // namespace Module_LigneCommande
