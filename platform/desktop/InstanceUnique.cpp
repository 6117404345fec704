#include "platform/desktop/InstanceUnique.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
QString NomVerrou(const QString& dossier) { return dossier + QStringLiteral("/KU-DVK.lock"); }
}  // namespace

InstanceUnique::~InstanceUnique() { Liberer(); }

InstanceUnique::Resultat InstanceUnique::Acquerir(const QString& dossier, QString* erreur) {
    Liberer();
    const QString chemin = NomVerrou(dossier);
    const QByteArray p = QFile::encodeName(chemin);
    // O_NOFOLLOW: a symbolic link planted under our name is refused, not followed.
    int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (erreur) *erreur = QStringLiteral("%1: %2").arg(chemin, QString::fromLocal8Bit(std::strerror(errno)));
        return Resultat::Erreur;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return Resultat::DejaActive;
        if (erreur) *erreur = QStringLiteral("%1: %2").arg(chemin, QString::fromLocal8Bit(std::strerror(e)));
        return Resultat::Erreur;
    }
    // Ours now, whatever an earlier (dead) holder left in it.
    const QByteArray pid = QByteArray::number(static_cast<long long>(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) {
        ssize_t n = ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0);
        (void)n;
    }
    fd_ = fd;
    chemin_ = chemin;
    return Resultat::Acquis;
}

void InstanceUnique::Liberer() {
    if (fd_ < 0) return;
    // The file stays: removing it would let a third copy lock a new file while
    // a second one still waits on the old one.
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

long long InstanceUnique::ProprietaireDeclare(const QString& dossier) {
    QFile f(NomVerrou(dossier));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readLine(32).trimmed().toLongLong();
}
