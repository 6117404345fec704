// The one way the program writes a file, on a disk that fills up and in
// folders and files that are read-only: the old file stays byte for byte,
// and the reason is the system's, in the user's words.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "core/MessageErreur.h"
#include "core/Traduction.h"
#include "platform/fichiers/Ecriture.h"
#include "support/DisquePlein.h"
#include "support/Fichiers.h"

namespace {

TEST(EcritureFichier, AFullDiskLeavesTheOldFileAndNoScrap) {
    kutest::DisquePlein disque;
    KU_EXIGER_DISQUE(disque);
    Langue = QStringLiteral("fr");
    const QByteArray ancien(1365, 'a');
    // Below and above the 16 KB that a buffered write keeps before it writes.
    for (int taille : {1833, 40 * 1024}) {
        for (bool existe : {false, true}) {
            const QString chemin = disque.Chemin(QStringLiteral("plan.DVK"));
            QFile::remove(chemin);
            if (existe) kutest::Poser(chemin, ancien);
            disque.Remplir();
            Fichiers::Echec echec;
            EXPECT_FALSE(Fichiers::Ecrire(chemin, QByteArray(taille, 'n'), &echec)) << taille << existe;
            EXPECT_EQ(echec.chemin, chemin);
            EXPECT_EQ(Module1::RaisonEcriture(echec.code), QStringLiteral("Plus de place sur le disque"));
            EXPECT_EQ(QFile::exists(chemin), existe);
            if (existe) { EXPECT_EQ(kutest::Lire(chemin), ancien); }
            EXPECT_EQ(disque.Contenu(), existe ? QStringList{QStringLiteral("plan.DVK")} : QStringList{});
            disque.Liberer();
        }
    }
    // With room again the same write goes through.
    ASSERT_TRUE(Fichiers::Ecrire(disque.Chemin(QStringLiteral("plan.DVK")), "neuf"));
    EXPECT_EQ(kutest::Lire(disque.Chemin(QStringLiteral("plan.DVK"))), QByteArray("neuf"));
}

TEST(EcritureFichier, AReadOnlyFolderOrFileStaysAsItWas) {
    Langue = QStringLiteral("fr");
    QTemporaryDir dir;
    // A file made read-only is not replaced, whoever runs the program.
    const QString fichier = dir.filePath(QStringLiteral("protege.nc"));
    kutest::Poser(fichier, "ancien");
    QFile::setPermissions(fichier, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    Fichiers::Echec echec;
    EXPECT_FALSE(Fichiers::Ecrire(fichier, "neuf", &echec));
    EXPECT_EQ(Module1::RaisonEcriture(echec.code), QStringLiteral("Accès refusé"));
    EXPECT_EQ(kutest::Lire(fichier), QByteArray("ancien"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("protege.nc")});

    // A read-only folder: its permissions for a user, a read-only disk for root.
    kutest::DisquePlein disque;
    QString dossier = dir.filePath(QStringLiteral("lecture"));
    QString attendu = QStringLiteral("Accès refusé");
    if (::geteuid() == 0) {
        KU_EXIGER_DISQUE(disque);
        dossier = disque.Chemin();
        attendu = QStringLiteral("Disque ou dossier en lecture seule");
    } else {
        ASSERT_TRUE(QDir().mkdir(dossier));
    }
    const QString ancien = dossier + QStringLiteral("/ancien.DVK");
    kutest::Poser(ancien, "ancien");
    if (::geteuid() == 0) ASSERT_TRUE(disque.LectureSeule());
    else QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    for (const QString& chemin : {ancien, dossier + QStringLiteral("/neuf.DVK")}) {
        echec = {};
        EXPECT_FALSE(Fichiers::Ecrire(chemin, "neuf", &echec)) << chemin.toStdString();
        EXPECT_EQ(Module1::RaisonEcriture(echec.code), attendu);
    }
    EXPECT_EQ(kutest::Lire(ancien), QByteArray("ancien"));
    EXPECT_FALSE(QFile::exists(dossier + QStringLiteral("/neuf.DVK")));
    QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(EcritureFichier, ALinkAndThePermissionsOfTheFileStay) {
    QTemporaryDir dir;
    const QString cible = dir.filePath(QStringLiteral("vrai.nc"));
    const QString lien = dir.filePath(QStringLiteral("lien.nc"));
    kutest::Poser(cible, "ancien");
    QFile::setPermissions(cible, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(QFile::link(cible, lien));
    ASSERT_TRUE(Fichiers::Ecrire(lien, "neuf"));
    EXPECT_TRUE(QFileInfo(lien).isSymLink());
    EXPECT_EQ(kutest::Lire(cible), QByteArray("neuf"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(cible).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
