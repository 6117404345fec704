#pragma once
// A small disk of the test's own: a tmpfs mounted in a folder of /tmp (not
// of TMPDIR, which a test may point at a folder gone since) when the test
// runs as root (as CI does), which the test
// fills to the last byte to see what a full disk does to a save.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/MessageService.h"
#include "support/Fichiers.h"

namespace kutest {

class DisquePlein {
public:
    explicit DisquePlein(int kilooctets = 512) {
        QByteArray modele = QFile::encodeName(QStringLiteral("/tmp/ku-disque-XXXXXX"));
        if (!::mkdtemp(modele.data())) return;
        point_ = modele;
        if (::geteuid() != 0) return;
        const QByteArray options = "size=" + QByteArray::number(kilooctets) + "k,mode=0755";
        monte_ = ::mount("tmpfs", point_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~DisquePlein() {
        if (monte_) ::umount2(point_.constData(), MNT_DETACH);
        if (!point_.isEmpty()) ::rmdir(point_.constData());
    }
    DisquePlein(const DisquePlein&) = delete;
    DisquePlein& operator=(const DisquePlein&) = delete;

    bool Monte() const { return monte_; }
    QString Chemin(const QString& nom = QString()) const {
        const QString d = QFile::decodeName(point_);
        return nom.isEmpty() ? d : d + QLatin1Char('/') + nom;
    }
    // Every byte left goes to one filler file, but about `garder` bytes.
    void Remplir(qint64 garder = 0) {
        const int fd = ::open((point_ + "/.remplissage").constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray bloc(64 * 1024, 'x');
        while (Libre() > garder && ::write(fd, bloc.constData(), size_t(bloc.size())) > 0) {
        }
        ::close(fd);
    }
    qint64 Libre() const {
        struct statvfs s {};
        return ::statvfs(point_.constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize) : 0;
    }
    void Liberer() { ::unlink((point_ + "/.remplissage").constData()); }
    // The whole disk made read-only: a read-only folder even for root.
    bool LectureSeule() {
        return monte_ && ::mount("tmpfs", point_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                                 nullptr) == 0;
    }
    // The names in a folder of the disk, the filler left out: what a save
    // left behind.
    QStringList Contenu(const QString& dossier = QString()) const {
        QStringList l = QDir(dossier.isEmpty() ? Chemin() : dossier)
                            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        l.removeAll(QStringLiteral(".remplissage"));
        return l;
    }

    // What a save that did not fit must leave: one message, beginning with
    // `debut` when given, that names the file and the full disk; the file as
    // it was (absent when `avant` is null) and nothing beside it.
    static void VerifierRefus(const std::vector<ku::Message>& montres, const QString& fichier,
                              const QByteArray& avant, const QString& debut = QString()) {
        ASSERT_EQ(montres.size(), 1u) << fichier.toStdString();
        const QString& texte = montres[0].text;
        if (!debut.isEmpty()) { EXPECT_TRUE(texte.startsWith(debut)) << texte.toStdString(); }
        EXPECT_TRUE(texte.contains(fichier)) << texte.toStdString();
        EXPECT_TRUE(texte.contains(QStringLiteral("Plus de place sur le disque"))) << texte.toStdString();
        const bool existait = !avant.isNull();
        EXPECT_EQ(QFile::exists(fichier), existait) << fichier.toStdString();
        EXPECT_EQ(Lire(fichier), avant) << fichier.toStdString();
        const QFileInfo fi(fichier);
        QStringList reste = QDir(fi.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        reste.removeAll(QStringLiteral(".remplissage"));
        EXPECT_EQ(reste, existait ? QStringList{fi.fileName()} : QStringList{}) << fichier.toStdString();
    }

private:
    QByteArray point_;
    bool monte_ = false;
};

// Makes a folder the program's folder while it lives.
class DossierProgramme {
public:
    explicit DossierProgramme(const QString& dossier) : ancien_(qgetenv("KU_DVK_HOME")) {
        QDir().mkpath(dossier);
        qputenv("KU_DVK_HOME", QFile::encodeName(dossier));
    }
    ~DossierProgramme() { qputenv("KU_DVK_HOME", ancien_); }
    DossierProgramme(const DossierProgramme&) = delete;
    DossierProgramme& operator=(const DossierProgramme&) = delete;

private:
    QByteArray ancien_;
};

}  // namespace kutest

// Ends the test unless its disk is mounted: skipped where the rights are
// missing, a failure under CI, which must run it.
#define KU_EXIGER_DISQUE(d)                                                                  \
    do {                                                                                      \
        if (!(d).Monte()) {                                                                   \
            if (qgetenv("CI") == "true") FAIL() << "a tmpfs cannot be mounted (run as root)"; \
            GTEST_SKIP() << "a tmpfs can be mounted only as root";                            \
        }                                                                                     \
    } while (0)
