#pragma once
// Where the program keeps its files.
#include <QString>

namespace Dossiers {

// The program's folder: $KU_DVK_HOME, else $XDG_CONFIG_HOME/KU-DVK
// (~/.config/KU-DVK). Created when missing.
QString Programme();

// Full path of the settings file "KU-DVK.ini" in the program's folder.
QString FichierIni();

// A read-only file shipped with the program (translation file, default
// drawing, picture): looked up in the program's folder, then in the installed
// data folder, then in the source tree's data/. Empty when found nowhere.
QString Donnee(const QString& nom);

// The private temporary folder "KU-DVK-<uid>" inside the system temporary
// folder, created with mode 0700. Empty (and *erreur set) when a folder of
// that name exists but is not ours or not private.
QString Temporaire(QString* erreur = nullptr);

}  // namespace Dossiers
