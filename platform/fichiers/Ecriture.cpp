#include "platform/fichiers/Ecriture.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Fichiers {
namespace {

// The file to replace: the one a symbolic link names, so that the link stays.
QByteArray Cible(const QString& chemin) {
    const QFileInfo fi(chemin);
    if (fi.isSymLink()) {
        const QString t = fi.symLinkTarget();
        if (!t.isEmpty()) return QFile::encodeName(t);
    }
    return QFile::encodeName(chemin);
}

bool ToutEcrire(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t e = ::write(fd, p, n);
        if (e < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (e == 0) {
            errno = EIO;
            return false;
        }
        p += e;
        n -= size_t(e);
    }
    return true;
}

mode_t ModeNouveau() {
    // Read once: umask can only be read by setting it, which must not happen
    // while another thread writes a file.
    static const mode_t masque = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return 0666 & ~masque;
}

}  // namespace

bool Ecrire(const QString& chemin, const QByteArray& octets, Echec* echec, bool durable) {
    auto rate = [&](int code) {
        if (echec) {
            echec->chemin = chemin;
            echec->code = code != 0 ? code : EIO;
        }
        return false;
    };
    if (chemin.isEmpty()) return rate(ENOENT);
    const QByteArray cible = Cible(chemin);

    struct stat st {};
    mode_t mode = ModeNouveau();
    bool existe = false;
    if (::stat(cible.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return rate(EISDIR);
        if (!S_ISREG(st.st_mode)) return rate(EINVAL);
        // A file made read-only stays so, even for a user whose rights
        // would let the rename replace it.
        if (::access(cible.constData(), W_OK) != 0) return rate(errno);
        if ((st.st_mode & 0222) == 0) return rate(EACCES);
        mode = st.st_mode & 07777;
        existe = true;
    } else if (errno != ENOENT) {
        return rate(errno);
    }

    QByteArray temporaire = cible + ".XXXXXX";
    const int fd = ::mkostemp(temporaire.data(), O_CLOEXEC);
    if (fd < 0) return rate(errno);
    auto abandon = [&](int code) {
        ::unlink(temporaire.constData());
        return rate(code);
    };
    if (existe) {
        // Best effort: the file keeps its owner when the rights allow it.
        (void)!::fchown(fd, st.st_uid, st.st_gid);
    }
    (void)!::fchmod(fd, mode);  // the permissions are a courtesy, not the content

    if (!ToutEcrire(fd, octets.constData(), size_t(octets.size()))) {
        const int e = errno;
        ::close(fd);
        return abandon(e);
    }
    // Some systems report a full disk or an I/O error only here.
    if (durable && ::fsync(fd) != 0 && errno != EINVAL) {
        const int e = errno;
        ::close(fd);
        return abandon(e);
    }
    if (::close(fd) != 0 && errno != EINTR) return abandon(errno);
    if (::rename(temporaire.constData(), cible.constData()) != 0) return abandon(errno);
    return true;
}

}  // namespace Fichiers
