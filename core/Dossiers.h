#pragma once
// Where the program keeps its files.
#include <QString>
#include <QStringList>

namespace Dossiers {

// The program's folder: $KU_DVK_HOME, else $XDG_CONFIG_HOME/KU-DVK
// (~/.config/KU-DVK). Created when missing.
QString Programme();

// Full path of the settings file "KU-DVK.ini" in the program's folder.
QString FichierIni();

// A read-only file shipped with the program (translation file, default
// drawing, picture): looked up in the program's folder, then in the installed
// data folder, then in the build tree's and the source tree's data/. Empty
// when found nowhere.
QString Donnee(const QString& nom);

// The files the program ships for its folder: the sample drawings that the
// default recent files name and the manual that Help opens.
QStringList FichiersLivres();
// Copies each shipped file that is missing from the program's folder there.
// A file the user has there is never replaced.
void CopierFichiersLivres();

// The private temporary folder "KU-DVK-<uid>" inside the system temporary
// folder, created with mode 0700. Empty (and *erreur set) when a folder of
// that name exists but is not ours or not private.
QString Temporaire(QString* erreur = nullptr);

}  // namespace Dossiers
