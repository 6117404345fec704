/*
 * Checks that one folder admits one running copy of the program: a copy takes the lock, a second
 * is refused while the first lives, and the lock passes on when its holder releases it or dies.
 * What counts is the lock held by a living process, not the presence of the lock file or the
 * number written in it. Each test works in a temporary folder of its own, apart from the one that
 * needs an unusable folder.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/desktop/InstanceUnique.h"

namespace {

using R = InstanceUnique::Resultat;

TEST(InstanceUnique, SecondCopyIsRefusedUntilTheFirstEnds) {
    QTemporaryDir d;
    InstanceUnique premiere, seconde;
    ASSERT_EQ(premiere.Acquerir(d.path()), R::Acquis);
    EXPECT_EQ(InstanceUnique::ProprietaireDeclare(d.path()), static_cast<long long>(getpid()));
    EXPECT_EQ(seconde.Acquerir(d.path()), R::DejaActive);
    EXPECT_FALSE(seconde.Tenu());
    premiere.Liberer();
    // The refused object can be used again: a failed attempt leaves nothing behind that would
    // block a later one.
    EXPECT_EQ(seconde.Acquerir(d.path()), R::Acquis);
}

TEST(InstanceUnique, LockOfAnotherLivingProcessIsRespected) {
    QTemporaryDir d;
    // One pipe tells the parent the child holds the lock; the child then
    // waits on the other until it is killed.
    int versParent[2], versFils[2];
    ASSERT_EQ(pipe(versParent), 0);
    ASSERT_EQ(pipe(versFils), 0);
    pid_t fils = fork();
    ASSERT_GE(fils, 0);
    if (fils == 0) {
        InstanceUnique i;
        char c = i.Acquerir(d.path()) == R::Acquis ? 'o' : 'n';
        if (write(versParent[1], &c, 1) != 1) _exit(2);
        char attente;
        // Nobody writes to this pipe, so the child blocks here, holding the lock, until the signal
        // comes. It leaves through _exit in every case, so that it neither runs the remaining
        // tests nor deletes the parent's temporary folder.
        if (read(versFils[0], &attente, 1) < 0) _exit(3);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(versParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'o');
    InstanceUnique moi;
    EXPECT_EQ(moi.Acquerir(d.path()), R::DejaActive);
    EXPECT_EQ(InstanceUnique::ProprietaireDeclare(d.path()), static_cast<long long>(fils));
    // The other copy dies without releasing anything: its lock goes with it.
    kill(fils, SIGKILL);
    int st;
    // Waiting for the child makes sure that it is gone, and its lock with it, before the next
    // attempt.
    waitpid(fils, &st, 0);
    EXPECT_EQ(moi.Acquerir(d.path()), R::Acquis);
    EXPECT_EQ(InstanceUnique::ProprietaireDeclare(d.path()), static_cast<long long>(getpid()));
    for (int f : {versParent[0], versParent[1], versFils[0], versFils[1]}) close(f);
}

TEST(InstanceUnique, StaleLockFileIsTakenOver) {
    QTemporaryDir d;
    QFile f(d.filePath("KU-DVK.lock"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("999999\nleft over by a crash\n");
    f.close();
    InstanceUnique i;
    EXPECT_EQ(i.Acquerir(d.path()), R::Acquis);
    EXPECT_EQ(InstanceUnique::ProprietaireDeclare(d.path()), static_cast<long long>(getpid()));
}

TEST(InstanceUnique, UnusableFolderIsAnErrorNotASecondCopy) {
    InstanceUnique i;
    QString erreur;
    EXPECT_EQ(i.Acquerir("/nonexistent/folder/of/nobody", &erreur), R::Erreur);
    EXPECT_TRUE(erreur.contains("KU-DVK.lock"));
}

TEST(InstanceUnique, SymbolicLinkInPlaceOfTheLockIsNotFollowed) {
    QTemporaryDir d;
    const QString cible = d.filePath("victim");
    ASSERT_TRUE(QFile::link(cible, d.filePath("KU-DVK.lock")));
    InstanceUnique i;
    EXPECT_EQ(i.Acquerir(d.path()), R::Erreur);
    // The link points to a file that does not exist; opening the lock through it would have
    // created that file.
    EXPECT_FALSE(QFile::exists(cible));
}

}  // namespace
