/*
 * Checks the undo history kept as numbered snapshot files in the temporary folder. Every test
 * works on real files in a folder of its own, writes snapshots of a small drawing and then looks
 * at the numbers present, at the file contents or at the document after a reload. The document is
 * global state, so the fixture sets the drawing and the project paths before each test and clears
 * the paths afterwards.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/Annulation.h"
#include "core/DrawingFixture.h"
#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Projet.h"
#include "core/Reglages.h"
#include "support/Fichiers.h"
#include "support/Messages.h"

using namespace Module_Annulation;

namespace {

using kutest::Lire;
using kutest::Poser;

class AnnulationTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;  // the system temporary folder of this test alone
    // Read when the fixture is constructed, hence before SetUp replaces the variable.
    QByteArray ancienTmp = qgetenv("TMPDIR");

    void SetUp() override {
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        ASSERT_FALSE(Dossier().isEmpty());
        // The tests delete snapshots, so a test must not start if the folder is not the temporary
        // one: a failed assertion here skips its body.
        ASSERT_TRUE(Dossier().startsWith(tmp.path()));
        ContexteProjet.clear();
        FichierCourant.clear();
        kutest::Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}});
        kutest::Attributs();
    }
    void TearDown() override {
        if (ancienTmp.isEmpty()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", ancienTmp);
        ContexteProjet.clear();
        FichierCourant.clear();
    }
};

TEST_F(AnnulationTest, NamesAndNumbering) {
    struct { const char* nom; bool oui; } noms[] = {
        {"00001.DVK", true}, {"32767.DVK", true}, {"notes.DVK", false}, {"123.DVK", false},
        {"00001.dvk", false}, {"000012.DVK", false}, {"0001a.DVK", false}, {"00001.DVK.tmp", false},
    };
    // Exactly five digits and .DVK in capitals: one digit more or less, a letter or a further
    // suffix is refused.
    for (auto& n : noms) EXPECT_EQ(EstInstantane(QString::fromLatin1(n.nom)), n.oui) << n.nom;
    EXPECT_EQ(Nom(12), QStringLiteral("00012.DVK"));

    // Other files of the folder are never counted nor deleted.
    for (const char* autre : {"notes.DVK", "123.DVK", "99999.dvk", "000099.DVK"})
        Poser(Dossier() + QLatin1Char('/') + QLatin1String(autre), "x");
    EXPECT_EQ(NumeroMax(), 0);
    EXPECT_EQ(Ecrire(), 1);
    EXPECT_EQ(Ecrire(), 2);
    EXPECT_EQ(Ecrire(), 3);
    EXPECT_EQ(Numeros(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Precedent(3), 2);
    EXPECT_TRUE(Lire(Chemin(2)).startsWith("$$Vitesse_Mat_H="));
    SupprimerApres(1);
    EXPECT_EQ(Numeros(), (std::vector<int>{1}));
    // Numbers are reused: with 2 and 3 deleted the highest is 1, so the next is 2, as when a
    // change follows an undo.
    EXPECT_EQ(Ecrire(), 2);
    Purger();
    EXPECT_TRUE(Numeros().empty());
    // Purger removed the snapshots and left the four other files placed above.
    EXPECT_EQ(QDir(Dossier()).entryList(QDir::Files).size(), 4);
    EXPECT_EQ(Ecrire(), 1);
}

TEST_F(AnnulationTest, OldestGoOnceTheCapIsReached) {
    for (int i = 0; i < NB_MAX_INSTANTANES + 5; ++i) ASSERT_EQ(Ecrire(), i + 1);
    const std::vector<int> n = Numeros();
    ASSERT_EQ(int(n.size()), NB_MAX_INSTANTANES);
    // Five more than the cap were written, so 1 to 5 are gone and 6 is the oldest; numbers move on
    // and are not reassigned.
    EXPECT_EQ(n.front(), 6);
    EXPECT_EQ(n.back(), NB_MAX_INSTANTANES + 5);
}

// A full history: a redraw that changes nothing keeps every step, the oldest
// included; a change still pushes the oldest out.
TEST_F(AnnulationTest, AnUnchangedStepAtTheCapCostsNoStep) {
    for (int i = 0; i < NB_MAX_INSTANTANES; ++i) ASSERT_EQ(Ecrire(), i + 1);
    // Nothing changed since the last snapshot, so its number is returned and no file is added.
    // Ecrire, by contrast, writes even when the drawing is the same.
    EXPECT_EQ(EcrireEtape(), NB_MAX_INSTANTANES);
    std::vector<int> n = Numeros();
    ASSERT_EQ(int(n.size()), NB_MAX_INSTANTANES);
    EXPECT_EQ(n.front(), 1);
    kutest::Dessin({{0, 0, " A"}, {20, 0, " A"}, {20, 20, " A"}});
    EXPECT_EQ(EcrireEtape(), NB_MAX_INSTANTANES + 1);
    n = Numeros();
    ASSERT_EQ(int(n.size()), NB_MAX_INSTANTANES);
    EXPECT_EQ(n.front(), 2);
}

TEST_F(AnnulationTest, NumbersNeverPassTheCounter) {
    ASSERT_EQ(Ecrire(), 1);
    // Renaming brings the counter next to its limit without writing thousands of snapshots.
    QFile::rename(Chemin(1), Chemin(NUMERO_MAX - 1));
    ASSERT_EQ(Ecrire(), NUMERO_MAX);
    const QByteArray dernier = Lire(Chemin(NUMERO_MAX));
    EXPECT_EQ(Ecrire(), 3);  // the two present became 1 and 2, in their order
    EXPECT_EQ(Numeros(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Lire(Chemin(2)), dernier);
}

TEST_F(AnnulationTest, ReloadGivesBackTheDocumentsFileAndContext) {
    QTemporaryDir docs;
    const QString projet = docs.filePath(QStringLiteral("doc.DVK"));
    RayonFraise = 1.5;
    ASSERT_EQ(Ecrire(), 1);
    // The project on disk holds a radius of 7, unlike both snapshots: a reload that read the
    // project instead would show it.
    Poser(projet, "$$RayonFraise=7\r\n");
    ContexteProjet = FichierCourant = projet;
    kutest::Dessin({{5, 5, " B"}, {6, 6, " B"}});
    kutest::Attributs();
    RayonFraise = 2.5;
    ASSERT_EQ(Ecrire(), 2);
    EXPECT_EQ(Lire(projet), QByteArray("$$RayonFraise=7\r\n"));  // the snapshot left the project alone

    ASSERT_TRUE(Recharger(1));
    EXPECT_EQ(kutest::Texte(), "0,0  A; 10,0  A; 10,10  A");
    EXPECT_EQ(RayonFraise, 1.5);
    EXPECT_EQ(FichierCourant, projet);
    // Snapshot 1 was written while both paths were empty, yet they still name the project: a
    // reload changes the drawing and settings, not which document is open.
    EXPECT_EQ(ContexteProjet, projet);
    EXPECT_NE(TableSequences.at(0).Selection, 0);

    // A snapshot that cannot be read changes nothing.
    kutest::MessageRecorder messages;
    // Emptying the file makes snapshot 2 unreadable. The reload must notice this before it
    // replaces the drawing, which still has its three points afterwards.
    Poser(Chemin(2), "");
    EXPECT_FALSE(Recharger(2));
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(kutest::Texte(), "0,0  A; 10,0  A; 10,10  A");
    EXPECT_EQ(FichierCourant, projet);
    EXPECT_EQ(ContexteProjet, projet);
}

}  // namespace
