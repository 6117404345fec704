#pragma once
// The one way the program writes a file. The bytes go to a new file beside
// the target; every write, the flush to the disk and the close are checked,
// and only then does the new file take the target's name. On any failure the
// new file goes and the target stays byte for byte as it was (or absent):
// a full disk or an I/O error never leaves an empty or a cut file behind.
#include <QByteArray>
#include <QString>

namespace Fichiers {

// Why a write failed: the file, and the system's error number (errno), which
// the caller turns into words.
struct Echec {
    QString chemin;
    int code = 0;
};

// Writes `octets` as the whole content of the file at `chemin` (a symbolic
// link keeps pointing at the file it names). An existing file keeps its
// permissions; one made read-only is never replaced, whatever the rights of
// the program. `durable` false leaves the flush to the disk to the system
// (scratch files that are deleted at exit, such as the undo steps); the
// writes and the close are still checked. False, with *echec filled, when
// the file could not be written.
bool Ecrire(const QString& chemin, const QByteArray& octets, Echec* echec = nullptr, bool durable = true);

}  // namespace Fichiers
