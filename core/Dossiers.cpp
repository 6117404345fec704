#include "core/Dossiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/fichiers/Ecriture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace Dossiers {

QString Programme() {
    QString d = qEnvironmentVariable("KU_DVK_HOME");
    if (d.isEmpty()) {
        QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (xdg.isEmpty()) xdg = QDir::homePath() + QStringLiteral("/.config");
        d = xdg + QStringLiteral("/KU-DVK");
    }
    QDir().mkpath(d);
    return QDir::cleanPath(d);
}

QString FichierIni() { return Programme() + QStringLiteral("/KU-DVK.ini"); }

QString Donnee(const QString& nom) {
    const QString candidats[] = {
        Programme() + QLatin1Char('/') + nom,
        QStringLiteral(KU_INSTALL_DATA_DIR) + QLatin1Char('/') + nom,
        QStringLiteral(KU_BUILD_DATA_DIR) + QLatin1Char('/') + nom,
        QStringLiteral(KU_SOURCE_DATA_DIR) + QLatin1Char('/') + nom,
    };
    for (const QString& c : candidats)
        if (QFileInfo(c).isFile()) return c;
    return QString();
}

QStringList FichiersLivres() {
    return {QStringLiteral("Cercle.dxf"), QStringLiteral("Carre.dxf"), QStringLiteral("Octogone.dxf"),
            QStringLiteral("KU-DVK V4.pdf")};
}

void CopierFichiersLivres() {
    const QString dossier = Programme();
    for (const QString& nom : FichiersLivres()) {
        const QString cible = dossier + QLatin1Char('/') + nom;
        // exists() is also true for a link or a folder of that name: whatever
        // the user put there stays.
        if (QFileInfo::exists(cible) || QFileInfo(cible).isSymLink()) continue;
        const QString source = Donnee(nom);
        if (source.isEmpty()) continue;
        // Written whole or not at all, so a failed copy leaves nothing
        // half-written; a failure only means Help or the recent file will say
        // it is missing.
        QFile f(source);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray octets = f.readAll();
        if (f.error() != QFileDevice::NoError || !Fichiers::Ecrire(cible, octets)) continue;
        // A copy from a read-only install must stay the user's to change.
        QFile::setPermissions(cible, QFile::permissions(cible) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    }
}

QString Temporaire(QString* erreur) {
    QString d = QDir::tempPath() + QStringLiteral("/KU-DVK-") + QString::number(getuid());
    QByteArray p = QFile::encodeName(d);
    if (mkdir(p.constData(), 0700) != 0 && errno != EEXIST) {
        if (erreur) *erreur = QStringLiteral("%1: %2").arg(d, QString::fromLocal8Bit(strerror(errno)));
        return QString();
    }
    struct stat st {};
    if (lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0) {
        if (erreur) *erreur = QStringLiteral("%1: not a private folder of this user").arg(d);
        return QString();
    }
    return d;
}

}  // namespace Dossiers
