/*
 * Tests the recent files list at two levels: the plain ListeMRU, which is loaded from the numbered
 * MRUFiles keys, changed and saved back, and the MRU_ functions, which show such a list as actions
 * in a window's menu. NbFichiersMRU counts the entries and gMaxMRU limits how many are shown and
 * saved, so the two can differ after a load. Both are globals, as is the project context, so the
 * fixture sets them before each test.
 */
#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/ModuleMRU.h"
#include "core/Reglages.h"
#include "platform/ini/ProfilPrive.h"

using namespace Module_MRU;

namespace {

class ModuleMRUTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        ContexteProjet.clear();
        FichierCourant.clear();
        gMaxMRU = 4;
        NbFichiersMRU = 0;
    }
    // The stored keys count from 1, while the menu actions are named from mnu_MRU_0.
    void Stocker(int n) {
        for (int i = 1; i <= n; ++i)
            Module_INI::INI_Ecrire(QStringLiteral("MRUFiles%1").arg(i), QStringLiteral("/f%1").arg(i));
    }
    // Looks only at entries marked visible, in list order, so a hidden entry that still has a
    // caption does not count.
    static QStringList Visibles(const ListeMRU& l) {
        QStringList r;
        for (const auto& e : l)
            if (e.Visible) r << e.Caption;
        return r;
    }
};

TEST_F(ModuleMRUTest, AddKeepsTheMostRecentFirst) {
    Stocker(3);
    ListeMRU l;
    Charger(l);
    EXPECT_EQ(NbFichiersMRU, 3);
    EXPECT_EQ(Visibles(l), (QStringList{"/f1", "/f2", "/f3"}));
    // Each step starts from the list the previous one left, with four entries at most. Adding /b
    // pushes /f3 out of view, and adding /F1 pushes out /f2 because /f1 stays as a different path.
    struct { const char* ajout; QStringList attendu; int nb; } etapes[] = {
        {"/a", {"/a", "/f1", "/f2", "/f3"}, 4},
        {"/b", {"/b", "/a", "/f1", "/f2"}, 4},   // the oldest drops out of view
        {"/f1", {"/f1", "/b", "/a", "/f2"}, 4},  // moves to the top, shown once
        {"/F1", {"/F1", "/f1", "/b", "/a"}, 4},  // letter case counts
    };
    for (auto& e : etapes) {
        Ajouter(l, QString::fromLatin1(e.ajout));
        EXPECT_EQ(Visibles(l), e.attendu) << e.ajout;
        EXPECT_EQ(NbFichiersMRU, e.nb) << e.ajout;
    }
}

TEST_F(ModuleMRUTest, PathsInAnyScriptSurviveARestart) {
    const QStringList chemins = {QString::fromUtf8("/home/u/чертёж.dxf"), QString::fromUtf8("/home/u/Σχέδιο/plan.DVK"),
                                 QString::fromUtf8("/home/u/图纸/零件.dxf"), QString::fromUtf8("/home/u/😀/plan.dxf")};
    {
        ListeMRU l;
        Charger(l);
        // Ajouter puts each path at the top, so adding from last to first leaves the list in the
        // order of chemins.
        for (int i = chemins.size() - 1; i >= 0; --i) Ajouter(l, chemins[i]);
        Enregistrer(l);
    }
    // A new list, filled from the settings file alone, plays the part of the restarted program.
    ListeMRU l;
    Charger(l);
    EXPECT_EQ(Visibles(l), chemins);
}

TEST_F(ModuleMRUTest, Remove) {
    Stocker(3);
    ListeMRU l;
    Charger(l);
    Retirer(l, QStringLiteral("/absent"));
    EXPECT_EQ(Visibles(l), (QStringList{"/f1", "/f2", "/f3"}));
    Retirer(l, QStringLiteral("/f1"));
    EXPECT_EQ(Visibles(l), (QStringList{"/f2", "/f3"}));
    EXPECT_EQ(NbFichiersMRU, 2);
    Retirer(l, QStringLiteral("/F2"));
    EXPECT_EQ(NbFichiersMRU, 2);
}

TEST_F(ModuleMRUTest, MaxMruLimitsWhatIsShownAndSaved) {
    Stocker(5);
    gMaxMRU = 2;
    ListeMRU l;
    Charger(l);
    EXPECT_EQ(NbFichiersMRU, 5);  // counted, not shown
    EXPECT_EQ(Visibles(l), (QStringList{"/f1", "/f2"}));
    Enregistrer(l);
    const QString ini = Dossiers::FichierIni();
    EXPECT_EQ(ProfilPrive::Lire(ini, "KU-DVK", "MRUFiles1"), QStringLiteral("/f1"));
    EXPECT_EQ(ProfilPrive::Lire(ini, "KU-DVK", "MRUFiles2"), QStringLiteral("/f2"));
    // Stocker wrote keys 3 to 5 as well, so their absence shows that saving removes what lies
    // beyond the limit of 2.
    for (int i = 3; i <= 9; ++i) EXPECT_FALSE(ProfilPrive::Existe(ini, "KU-DVK", QStringLiteral("MRUFiles%1").arg(i)));

    gMaxMRU = 50;  // beyond the nine entries: the count stays within them
    // Of /n0 to /n19 the last nine remain, /n19 first and /n11 last.
    for (int i = 0; i < 20; ++i) Ajouter(l, QStringLiteral("/n%1").arg(i));
    EXPECT_EQ(NbFichiersMRU, 9);
    EXPECT_EQ(Visibles(l).size(), 9);
    EXPECT_EQ(Visibles(l).first(), QStringLiteral("/n19"));
}

TEST_F(ModuleMRUTest, GapsCloseUp) {
    // Keys 1 and 3 are absent. The load has to go on past them, and /b and /d move up to the first
    // two places.
    Module_INI::INI_Ecrire(QStringLiteral("MRUFiles2"), QStringLiteral("/b"));
    Module_INI::INI_Ecrire(QStringLiteral("MRUFiles4"), QStringLiteral("/d"));
    ListeMRU l;
    Charger(l);
    EXPECT_EQ(NbFichiersMRU, 2);
    EXPECT_EQ(Visibles(l), (QStringList{"/b", "/d"}));
}

TEST_F(ModuleMRUTest, NeverTouchesAProject) {
    QString projet = dir.filePath(QStringLiteral("p.DVK"));
    QFile q(projet);
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    // An ordinary INI_Lire would prefer this line to the settings file, so getting /f1 below shows
    // that the list is loaded without the project.
    q.write("$$MRUFiles1=/projet\r\n");
    q.close();
    Stocker(1);
    // Set only after Stocker, whose write would otherwise be mirrored to the project too.
    ContexteProjet = FichierCourant = projet;
    ListeMRU l;
    Charger(l);
    EXPECT_EQ(Visibles(l), QStringList{"/f1"});
    Ajouter(l, QStringLiteral("/x"));
    Enregistrer(l);
    EXPECT_EQ(ContexteProjet, projet);
    ASSERT_TRUE(q.open(QIODevice::ReadOnly));
    EXPECT_EQ(q.readAll(), QByteArray("$$MRUFiles1=/projet\r\n"));
}

TEST_F(ModuleMRUTest, WindowActions) {
    Stocker(2);
    QMainWindow w;
    QMenu* fichier = w.menuBar()->addMenu(QStringLiteral("Fichier"));
    fichier->addAction(QStringLiteral("Ouvrir"));
    fichier->addSeparator();
    // The menu holds just the first entry. MRU_Charger adds the other eight right after it, so
    // Quitter stays last.
    QAction* mru0 = fichier->addAction(QString());
    mru0->setObjectName(QStringLiteral("mnu_MRU_0"));
    mru0->setVisible(false);
    QAction* quitter = fichier->addAction(QStringLiteral("Quitter"));

    MRU_Charger(&w);
    // A copy of the list of pointers: the later checks see the changes made to these same actions
    // without asking the menu again.
    const auto actions = fichier->actions();
    ASSERT_EQ(actions.size(), 2 + 9 + 1);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(actions[2 + i]->objectName(), QStringLiteral("mnu_MRU_%1").arg(i));
    EXPECT_EQ(actions.last(), quitter);
    EXPECT_TRUE(actions[2]->isVisible());
    EXPECT_TRUE(actions[3]->isVisible());
    EXPECT_FALSE(actions[4]->isVisible());

    MRU_Ajouter(QStringLiteral("/dossier/a&b.dxf"), &w);
    EXPECT_EQ(mru0->data().toString(), QStringLiteral("/dossier/a&b.dxf"));
    // In a Qt menu text a single "&" marks the shortcut letter, so it is doubled for display while
    // data() keeps the real path.
    EXPECT_EQ(mru0->text(), QStringLiteral("/dossier/a&&b.dxf"));
    EXPECT_EQ(actions[4]->data().toString(), QStringLiteral("/f2"));
    EXPECT_TRUE(actions[4]->isVisible());

    MRU_Retirer(QStringLiteral("/f1"), &w);
    // /f2 moves up from the third entry to the second, and the third is hidden again.
    EXPECT_EQ(actions[3]->data().toString(), QStringLiteral("/f2"));
    EXPECT_FALSE(actions[4]->isVisible());
    MRU_Enregistrer(&w);
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("MRUFiles1"), QString()), QStringLiteral("/dossier/a&b.dxf"));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("MRUFiles2"), QString()), QStringLiteral("/f2"));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("MRUFiles3"), QStringLiteral("-")), QStringLiteral("-"));
    MRU_Charger(&w);  // a second load adds no entries
    EXPECT_EQ(fichier->actions().size(), 2 + 9 + 1);
}

}  // namespace
