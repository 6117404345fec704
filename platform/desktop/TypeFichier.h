#pragma once
// Registration of the project file type with the desktop, for this user: a
// freedesktop desktop entry that opens a file with the program, a
// shared-mime-info type for the extension, and the icons. Files are written
// only when their content changes, so running it at every start is cheap.
#include <QString>
#include <QStringList>

namespace Bureau {

struct EmplacementsBureau {
    QString donnees;     // $XDG_DATA_HOME, else ~/.local/share
    QString config;      // $XDG_CONFIG_HOME, else ~/.config
    static EmplacementsBureau DeLEnvironnement();
};

// Text of a desktop-entry Exec key that runs `executable` on one file.
QString LigneExec(const QString& executable);

// Writes what is missing or changed; returns the paths written. Tools that
// refresh the desktop's caches run afterwards only when `rafraichir` and
// something was written.
QStringList InstallerTypeFichier(const EmplacementsBureau& ou, const QString& application, const QString& extension,
                                 const QString& description, const QString& executable, bool rafraichir);

// MIME type name given to an extension: "application/x-ku-dvk" for KU-DVK.
QString TypeMime(const QString& application);

}  // namespace Bureau

namespace Module1 {

// Registers the file type `extension` (with its dot) of `application`, with
// its description, for the running executable. `icone` names the icon the
// file type shows; ours is drawn by the program itself.
void AssocierExtension(const QString& application, const QString& extension, const QString& description,
                       const QString& icone);

}  // namespace Module1
