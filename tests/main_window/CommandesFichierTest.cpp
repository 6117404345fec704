/*
 * Runs the file commands (open, save, undo, recent files) on real files in temporary folders, with
 * a fake window, a scripted geometry reader and queued file-dialog answers. A typical test queues
 * a path, calls a command, then checks the global document state, the log of calls made on the
 * window, the recorded messages and the numbered undo snapshots. The document lives in globals
 * that outlast a test, so the fixture resets them first. The fake window's redraw writes a real
 * snapshot, which is how undo steps arise here. The last test checks the fitting zoom and the
 * cleaning tolerance alone.
 */
#include <cstring>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <cmath>

#include "core/Annulation.h"
#include "core/Decalages.h"
#include "core/DrawingFixture.h"
#include "core/Dossiers.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/ModuleMRU.h"
#include "core/Projet.h"
#include "core/Reglages.h"
#include "core/Utilitaires.h"
#include "main_window/CommandesFichier.h"
#include "main_window/Vue.h"
#include "platform/geometry/Mekadra.h"
#include "support/Fichiers.h"
#include "support/Messages.h"

using namespace Module_Fichier;

namespace {

using kutest::Lire;
using kutest::Poser;

// The sequence code is two characters wide, so one-letter codes are passed with a leading blank,
// as " A".
PointTrace P(float x, float y, const char* code) {
    PointTrace p;
    p.X = x;
    p.Y = y;
    p.CodePoint = CODE_PD;
    p.CodeSequence = Code2(code);
    return p;
}

// The main window as the file commands see it: records what they ask.
struct FausseFenetre : Hote {
    QWidget fenetre;
    // Holds only the calls whose order matters to the tests. Captions, material and the state of
    // the undo command go into their own fields instead, so they don't show up when this list is
    // compared.
    QStringList appels;
    bool actives = true;
    bool annulerActif = false;
    bool annulerVisible = true;
    bool abandon = false;    // the resize dialog's Cancel
    double echelle = 1.0;    // what the resize dialog scales X by
    QString legende, panneau1, materiau;

    FausseFenetre() {
        // Owned by the window it is parented to, so it needs no delete. It has to exist before the
        // recent-files module is handed the window below.
        auto* mru = new QAction(&fenetre);
        mru->setObjectName(QStringLiteral("mnu_MRU_0"));
        mru->setVisible(false);
        Module_MRU::MRU_Charger(&fenetre);
    }
    QWidget* Fenetre() override { return &fenetre; }
    void CommandesDessin(bool a) override {
        appels << (a ? "commandes on" : "commandes off");
        actives = a;
    }
    void RestaurerCommandes() override {
        appels << "restaurer";
        actives = true;
    }
    // Scales X alone, so a test can tell from the coordinates that the dialog's result was used: Y
    // must come out unscaled.
    bool Redimensionner(std::vector<PointTrace>& p, int32_t& n, float, float, float, float) override {
        appels << "redimensionner";
        if (abandon) {
            // Cancel is reported both ways, by a zero count and by false; the points themselves
            // are left alone.
            n = 0;
            return false;
        }
        for (auto& q : p) q.X = float(q.X * echelle);
        return true;
    }
    void AfficherSequences() override { appels << "sequences"; }
    void OptimiserDepart() override { appels << "optimiser"; }
    void ActualiserPanneau() override { appels << "panneau"; }
    void AjusterZoom() override { appels << "zoom"; }
    void RemplirArbres() override { appels << "arbres"; }
    void Titre(const QString& l, const QString& p) override {
        legende = l;
        panneau1 = p;
    }
    void AfficherParametres(const QString& m) override { materiau = m; }
    void Dessin() override {
        appels << "dessin";
        QString e;
        // Each redraw asks for a snapshot, so a test that edits the points and then calls Dessin()
        // gets a new undo step. A failed write fails the test here, with its reason.
        EXPECT_TRUE(EcrireInstantane(*this, &e)) << e.toStdString();
    }
    void ActiverAnnuler(bool a) override { annulerActif = a; }
    void MontrerAnnuler(bool v) override { annulerVisible = v; }
    QStringList Recents() const {
        QStringList r;
        // Reads the list off the menu itself: hidden entries are skipped, and index order puts the
        // newest file first.
        for (int i = 0; i < Module_MRU::NB_ENTREES; ++i)
            if (auto* a = fenetre.findChild<QAction*>(QStringLiteral("mnu_MRU_%1").arg(i)); a && a->isVisible())
                r << a->data().toString();
        return r;
    }
};

// The geometry library as a script: the points it gives, or an error.
struct FausseBibliotheque {
    std::vector<PointTrace> points;
    int32_t erreur = 0;
    QStringList lus;
    Lecteur lecteur() {
        // Captures the object by pointer, so points and erreur may be changed after the reader is
        // handed out, but the object must outlive it. The path is noted before the error check, so
        // failed reads are listed in lus too.
        return [this](std::vector<PointTrace>& p, const QString& chemin, float& x0, float& x1, float& y0, float& y1) {
            lus << chemin;
            if (erreur) return erreur;
            p = points;
            x0 = x1 = y0 = y1 = 0;
            // The return value is either the error code or the number of points. The cast makes
            // both return statements int32_t, without which the lambda's return type could not be
            // deduced.
            return int32_t(points.size());
        };
    }
};

class CommandesFichierTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QTemporaryDir docs;
    // Read while the fixture is being built, so before SetUp() overwrites the variable.
    QByteArray ancienTmp = qgetenv("TMPDIR");
    FausseFenetre h;
    FausseBibliotheque bib;
    kutest::MessageRecorder messages;
    std::deque<QString> reponses;  // answers of the file dialog, in order
    QList<Module1::DemandeFichier> demandes;

    void SetUp() override {
        // Comes before the first call that asks for a path, so whatever is derived from the
        // temporary folder lands in tmp and goes away with it. The documents live in docs, apart
        // from it.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        QFile::remove(Dossiers::FichierIni());
        Module_Annulation::Purger();
        ContexteProjet.clear();
        FichierCourant.clear();
        TypeFichier.clear();
        Modifie = 0;
        OuvrirSansDialogue = 0;
        gMaxMRU = 4;
        kutest::Dessin({});
        TableSequences.clear();
        // The handler holds a pointer to this fixture, so TearDown() must take it out again before
        // the fixture is destroyed.
        Module1::SetDialogueFichierHandler([this](const Module1::DemandeFichier& d) {
            demandes << d;
            // An exhausted queue acts as Cancel. A test that queues nothing is therefore testing a
            // cancelled dialog.
            if (reponses.empty()) return QString();
            QString r = reponses.front();
            reponses.pop_front();
            return r;
        });
        // A square and a triangle, the square's code coming back in a third run.
        bib.points = {P(0, 0, " A"), P(10, 0, " A"), P(10, 10, " A"), P(0, 0, " A"), P(20, 0, " B"),
                      P(30, 0, " B"), P(20, 5, " B"), P(40, 0, " A"), P(45, 0, " A")};
    }
    void TearDown() override {
        Module1::SetDialogueFichierHandler({});
        // qgetenv() gives an empty array for an unset variable as well as an empty one; both are
        // put back as unset.
        if (ancienTmp.isEmpty()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", ancienTmp);
        // These paths point into docs, which is deleted with the fixture.
        ContexteProjet.clear();
        FichierCourant.clear();
    }
    // Creates the file only if it is missing. Its content is irrelevant, since the fake reader
    // supplies the points, but it must not be empty: opening refuses a file of zero bytes before
    // reading it.
    QString Doc(const char* nom) {
        const QString c = docs.filePath(QString::fromLatin1(nom));
        if (!QFile::exists(c)) Poser(c, "x");
        return c;
    }
    bool Ouvre(const QString& chemin) {
        // The answer stays in the queue if the command gives up before showing the dialog. Such a
        // test must clear reponses, or the next dialog receives the stale path.
        reponses.push_back(chemin);
        return Ouvrir(h, bib.lecteur());
    }
    // A saved project whose points are "a" .. and whose radius is r.
    QString Projet(const char* nom, float decalage, double rayon) {
        // Three points shifted in X by decalage: with 100 they are 100,0, 110,0 and 110,10.
        kutest::Dessin({{0 + decalage, 0, " A"}, {10 + decalage, 0, " A"}, {10 + decalage, 10, " A"}});
        kutest::Attributs();
        // This global keeps its value after the helper returns. A test that wants to see the
        // radius come from the file has to change it before opening.
        RayonFraise = rayon;
        const QString c = docs.filePath(QString::fromLatin1(nom));
        ContexteProjet = c;
        EXPECT_TRUE(Module1::EnregistrerProjet(c, false));
        // The document is emptied again, so points seen after a later open can only have come from
        // the file.
        ContexteProjet.clear();
        kutest::Dessin({});
        return c;
    }
};

TEST_F(CommandesFichierTest, ImportOfEachDrawingType) {
    for (const char* nom : {"plan.dxf", "plan.PLT", "plan.DRL", "plan.eps", "plan.DAT", "plan.hpgl"}) {
        // The history and the call log restart for each file, so that the exact comparisons below
        // hold on every round.
        Module_Annulation::Purger();
        h.appels.clear();
        h.echelle = 2.0;
        ASSERT_TRUE(Ouvre(Doc(nom))) << nom;
        EXPECT_EQ(TypeFichier, QFileInfo(QString::fromLatin1(nom)).suffix().toUpper());
        EXPECT_EQ(FichierCourant, docs.filePath(QString::fromLatin1(nom)));
        EXPECT_TRUE(ContexteProjet.isEmpty());
        // Scaled by the dialog, then 5 mm from the origin.
        ASSERT_EQ(NbPoints, 9);
        // Point 1 starts at 10,0. X is doubled to 20 and shifted to 25; Y is not scaled, so it
        // goes from 0 to 5.
        EXPECT_EQ(TraceInitial[1].X, 25.f);
        EXPECT_EQ(TraceInitial[1].Y, 5.f);
        // One record per run; the run that repeats " A" gets a code of its own.
        ASSERT_EQ(TableSequences.size(), 3u);
        // The runs are points 0 to 3 (" A"), 4 to 6 (" B") and 7 to 8 (" A" again). The third
        // takes the next free code, " C", in both the table and its points.
        EXPECT_EQ(TableSequences[2].Code, Code2(" C"));
        EXPECT_EQ(TraceInitial[7].CodeSequence, Code2(" C"));
        EXPECT_EQ(TraceDecale.size(), 3u);
        for (const auto& a : TableSequences) {
            // Each imported sequence starts with offset mode 1, selected, at the current milling
            // depth.
            EXPECT_EQ(a.Decal, 1);
            EXPECT_NE(a.Selection, 0);
            EXPECT_EQ(a.Profondeur, ProfFraisage);
        }
        EXPECT_FALSE(TraceDecale.empty());
        EXPECT_EQ(h.legende, QStringLiteral("KU-DVK <-> ") + QString::fromLatin1(nom));
        EXPECT_EQ(h.panneau1, QString::fromLatin1(nom) + QLatin1Char(' '));
        EXPECT_EQ(Modifie, 0);
        EXPECT_TRUE(AfficherPositionOutil);
        // Compared whole, so a repeated, missing or displaced call fails. Commands go off before
        // the resize dialog and come back before the trees and the drawing are refreshed.
        EXPECT_EQ(h.appels, (QStringList{"commandes off", "redimensionner", "sequences", "optimiser", "panneau", "zoom",
                                          "commandes on", "arbres", "dessin"}));
        // The single redraw wrote the single snapshot. With one step there is nothing to go back
        // to, hence undo stays off.
        EXPECT_EQ(Module_Annulation::Numeros(), std::vector<int>{1});
        EXPECT_FALSE(h.annulerActif);
        EXPECT_EQ(SequenceCourante, Code2(" A"));
    }
    // Six files were opened but gMaxMRU is 4, so the two oldest have dropped out.
    EXPECT_EQ(h.Recents().size(), 4);
    EXPECT_EQ(h.Recents().front(), docs.filePath(QStringLiteral("plan.hpgl")));
    EXPECT_EQ(Module_INI::INI_LireSection(QStringLiteral("KU-DVK"), QStringLiteral("Fichier"), QString()),
              docs.filePath(QStringLiteral("plan.hpgl")));
}

TEST_F(CommandesFichierTest, ImportOfTheRealLibrary) {
    const QString dxf = QStringLiteral(KU_TEST_FIXTURES "/geometry/blocs.dxf");
    reponses.push_back(dxf);
    // Without a second argument Ouvrir() uses its default reader instead of the scripted one.
    ASSERT_TRUE(Ouvrir(h));
    EXPECT_GE(NbPoints, 2);
    EXPECT_EQ(TypeFichier, QStringLiteral("DXF"));
    EXPECT_EQ(Module_Annulation::Numeros(), std::vector<int>{1});
}

TEST_F(CommandesFichierTest, LargeImportsAreNotOptimised) {
    bib.points.clear();
    // A star: no point lies on the line of its neighbours, so the clean-up keeps them all.
    for (int i = 0; i < 5000; ++i) {
        const double a = 2 * M_PI * i / 5000, r = i % 2 ? 400 : 500;
        bib.points.push_back(P(float(r * std::cos(a)), float(r * std::sin(a)), " A"));
    }
    ASSERT_TRUE(Ouvre(Doc("grand.dat")));
    // Checks that the clean-up removed nothing; with fewer points the import would fall under the
    // limit and the next check would mean nothing.
    ASSERT_EQ(NbPoints, 5000);
    EXPECT_FALSE(h.appels.contains(QStringLiteral("optimiser")));
    // One point less, 4999, is enough for the start optimisation to run again, so the limit lies
    // exactly at 5000.
    bib.points.pop_back();
    h.appels.clear();
    ASSERT_TRUE(Ouvre(Doc("moins.dat")));
    EXPECT_TRUE(h.appels.contains(QStringLiteral("optimiser")));
}

TEST_F(CommandesFichierTest, ProjectOpensAsStored) {
    const QString projet = Projet("p.DVK", 100, 1.25);
    // Differs from the stored 1.25, so the value checked after opening must have been read from
    // the project.
    RayonFraise = 3;
    ASSERT_TRUE(Ouvre(projet));
    EXPECT_EQ(TypeFichier, QStringLiteral("DVK"));
    EXPECT_EQ(ContexteProjet, projet);
    EXPECT_EQ(kutest::Texte(), "100,0  A; 110,0  A; 110,10  A");  // never moved
    EXPECT_EQ(RayonFraise, 1.25);
    EXPECT_EQ(h.materiau, QStringLiteral("-1"));
    EXPECT_FALSE(h.appels.contains(QStringLiteral("redimensionner")));
    EXPECT_FALSE(h.appels.contains(QStringLiteral("optimiser")));
    // The geometry reader is not called for a project; its points come from the project file.
    EXPECT_TRUE(bib.lus.isEmpty());
    EXPECT_EQ(Module_Annulation::Numeros(), std::vector<int>{1});
    EXPECT_FALSE(h.annulerActif);
    // A lower-case extension is a project too.
    const QString minuscule = docs.filePath(QStringLiteral("q.dvk"));
    // Same bytes under another name, so only the case of the extension can make a difference.
    QFile::copy(projet, minuscule);
    ASSERT_TRUE(Ouvre(minuscule));
    EXPECT_EQ(TypeFichier, QStringLiteral("DVK"));
    EXPECT_TRUE(bib.lus.isEmpty());
}

TEST_F(CommandesFichierTest, FailedOpenKeepsTheDocument) {
    const QString projet = Projet("courant.DVK", 0, 2);
    ASSERT_TRUE(Ouvre(projet));
    h.Dessin();
    const std::string dessin = kutest::Texte();
    // The drawing, the history and the project's bytes are noted here and compared after every
    // failed open below.
    const std::vector<int> historique = Module_Annulation::Numeros();
    const QByteArray contenuProjet = Lire(projet);
    const QString vide = docs.filePath(QStringLiteral("vide.DVK"));
    // A setting but no points. The radius of 1 would show up in place of 2 if settings were
    // applied before the file is known to be usable.
    Poser(vide, "$$RayonFraise=1\r\n");

    struct Cas {
        const char* nom;
        int32_t erreur;
        size_t nbPoints;
        bool abandon;
        QString message;
    } cas[] = {
        {"mauvais.dxf", Mekadra::ERR_CORROMPU, 9, false,
         Module_INI::Traduction(QStringLiteral("Mekadra"), QStringLiteral("lib105"))},
        {"notes.txt", Mekadra::ERR_TYPE_INCONNU, 9, false,
         Module_INI::Traduction(QStringLiteral("Mekadra"), QStringLiteral("lib101")) + QStringLiteral(" (TXT)")},
        {"point.dat", 0, 1, false, Module_INI::Traduction(QStringLiteral("Mekadra"), QStringLiteral("lib109"))},
        {"abandon.dxf", 0, 9, true, QString()},
        {"vide.DVK", 0, 9, false, Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("100"))},
    };
    for (auto& c : cas) {
        messages.clear();
        h.appels.clear();
        bib.erreur = c.erreur;
        // Cuts the list to one point for "point.dat", too few for a drawing, then fills it up to
        // nine again with copies of 1,1 for the cases after it.
        bib.points.resize(c.nbPoints, P(1, 1, " A"));
        h.abandon = c.abandon;
        EXPECT_FALSE(Ouvre(QString::fromLatin1(c.nom) == QLatin1String("vide.DVK") ? vide : Doc(c.nom))) << c.nom;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.shown().empty());
        } else {
            ASSERT_EQ(messages.shown().size(), 1u) << c.nom;
            EXPECT_EQ(messages.shown()[0].text, c.message);
            EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
        }
        // Whichever way the open fails, the last thing asked of the window is to put its commands
        // back.
        EXPECT_EQ(h.appels.last(), QStringLiteral("restaurer")) << c.nom;
        EXPECT_EQ(kutest::Texte(), dessin);
        EXPECT_EQ(FichierCourant, projet);
        EXPECT_EQ(ContexteProjet, projet);
        EXPECT_EQ(TypeFichier, QStringLiteral("DVK"));
        EXPECT_EQ(RayonFraise, 2.0);
        EXPECT_EQ(Module_Annulation::Numeros(), historique);
        // Remembered, but not as a line of the project that stays open.
        EXPECT_TRUE(h.Recents().front().endsWith(QString::fromLatin1(c.nom)));
        EXPECT_EQ(Lire(projet), contenuProjet);
    }
    h.abandon = false;
    // Clears the scripted error, so the refusals below cannot be put down to the reader.
    bib.erreur = 0;

    // Cancel in the dialog, a hidden or an empty file: nothing at all.
    const QString cache = docs.filePath(QStringLiteral(".cache.dxf"));
    Poser(cache, "x");
    const QString zero = docs.filePath(QStringLiteral("zero.dxf"));
    Poser(zero, "");
    for (const QString& r : {QString(), cache, zero, docs.filePath(QStringLiteral("absent.dxf"))}) {
        h.appels.clear();
        EXPECT_FALSE(Ouvre(r));
        // These are turned down before the commands are even switched off, so there is nothing to
        // restore.
        EXPECT_TRUE(h.appels.isEmpty());
        EXPECT_EQ(FichierCourant, projet);
    }
    EXPECT_TRUE(bib.lus.filter(QStringLiteral("zero")).isEmpty());
}

TEST_F(CommandesFichierTest, AModifiedDrawingIsSavedFirstWhenWanted) {
    const QString projet = Projet("courant.DVK", 0, 2);
    ASSERT_TRUE(Ouvre(projet));
    Modifie = -1;
    const QString autre = Doc("autre.dxf");

    messages.answer(ku::MsgResult::Cancel);
    demandes.clear();
    EXPECT_FALSE(Ouvre(autre));
    // Cancel at the save question ended the command before the file dialog, so the queued path was
    // not used up.
    reponses.clear();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(QStringLiteral("F_Representation"), QStringLiteral("lib004")));
    EXPECT_TRUE(demandes.isEmpty());
    EXPECT_EQ(FichierCourant, projet);

    // Yes: the project is written, then the other file opens.
    TraceInitial[0].X = -50;
    messages.answer(ku::MsgResult::Yes);
    ASSERT_TRUE(Ouvre(autre));
    // The blanks are the field's padding; with them the search cannot match a longer number such
    // as -500.
    EXPECT_TRUE(Lire(projet).contains("-50   "));
    EXPECT_EQ(FichierCourant, autre);

    // No: opens without saving.
    Modifie = -1;
    messages.answer(ku::MsgResult::No);
    ASSERT_TRUE(Ouvre(projet));
    EXPECT_EQ(FichierCourant, projet);
}

TEST_F(CommandesFichierTest, SaveAndSaveAs) {
    const QString dxf = Doc("a.dxf");
    ASSERT_TRUE(Ouvre(dxf));
    Modifie = -1;
    const QString dvk = docs.filePath(QStringLiteral("a.DVK"));
    reponses.push_back(dvk);
    demandes.clear();
    // An imported drawing has no project file yet, so plain Save has to ask for a name.
    ASSERT_TRUE(Enregistrer(h));
    ASSERT_EQ(demandes.size(), 1);
    EXPECT_TRUE(demandes[0].enregistrer);
    EXPECT_EQ(demandes[0].nomPropose, dvk);  // proposed in the same folder
    EXPECT_EQ(FichierCourant, dvk);
    EXPECT_EQ(ContexteProjet, dvk);
    EXPECT_EQ(TypeFichier, QStringLiteral("DVK"));
    EXPECT_EQ(h.legende, QStringLiteral("KU-DVK <-> a.DVK"));
    // After saving, the panel repeats the whole caption with a trailing blank; after an import it
    // shows just the file name and a blank.
    EXPECT_EQ(h.panneau1, QStringLiteral("KU-DVK <-> a.DVK "));
    EXPECT_EQ(Modifie, 0);
    EXPECT_EQ(h.Recents().front(), dvk);
    EXPECT_TRUE(Lire(dvk).startsWith("$$Vitesse_Mat_H="));
    // Saved again without a dialog.
    TraceInitial[0].X = 77;
    demandes.clear();
    ASSERT_TRUE(Enregistrer(h));
    EXPECT_TRUE(demandes.isEmpty());
    EXPECT_TRUE(Lire(dvk).contains("77    "));

    // A name typed without extension is taken as typed; the next Save asks again.
    const QString sans = docs.filePath(QStringLiteral("sans"));
    reponses.push_back(sans);
    ASSERT_TRUE(EnregistrerSous(h));
    // Save As adds ".DVK" to a name without extension. Plain Save, when it has to ask, keeps the
    // name exactly as given, as the next steps show.
    EXPECT_EQ(FichierCourant, sans + QStringLiteral(".DVK"));
    // Pointing the document back at a drawing file makes the next plain Save ask for a name.
    FichierCourant = dxf;
    reponses.push_back(sans);
    ASSERT_TRUE(Enregistrer(h));
    EXPECT_TRUE(QFile::exists(sans));
    EXPECT_EQ(FichierCourant, sans);
    demandes.clear();
    EXPECT_FALSE(Enregistrer(h));  // asks, and the dialog is cancelled
    EXPECT_EQ(demandes.size(), 1);
    // A lower-case extension counts as one: it is kept and no second one is added.
    reponses.push_back(docs.filePath(QStringLiteral("b.dvk")));
    ASSERT_TRUE(EnregistrerSous(h));
    EXPECT_EQ(FichierCourant, docs.filePath(QStringLiteral("b.dvk")));
}

TEST_F(CommandesFichierTest, FailedSaveClaimsNothing) {
    const QString projet = Projet("courant.DVK", 0, 2);
    ASSERT_TRUE(Ouvre(projet));
    Modifie = -1;
    // The folder "absent" does not exist, so the file cannot be created there.
    const QString ailleurs = docs.filePath(QStringLiteral("absent/b.DVK"));
    reponses.push_back(ailleurs);
    EXPECT_FALSE(EnregistrerSous(h));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(ailleurs));
    // The document must still count as modified and keep its old name, or the user could close it
    // believing it was saved.
    EXPECT_EQ(Modifie, -1);
    EXPECT_EQ(FichierCourant, projet);
    EXPECT_EQ(ContexteProjet, projet);
    EXPECT_NE(h.Recents().front(), ailleurs);
}

TEST_F(CommandesFichierTest, UndoStepsBackAndKeepsTheDocumentsFile) {
    const QString projet = Projet("courant.DVK", 0, 2);
    ASSERT_TRUE(Ouvre(projet));
    TraceInitial[0].X = 1;
    RayonFraise = 4;
    h.Dessin();
    TraceInitial[0].X = 2;
    h.Dessin();
    // Step 1 is the opened project, steps 2 and 3 the two edits, each recorded by its redraw.
    EXPECT_EQ(Module_Annulation::Numeros(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(h.annulerActif);
    // Raised by hand so that the later check can see whether undo touches it.
    Modifie = -1;

    // Undo drops the newest step and reloads the one before it: from {1, 2, 3} to {1, 2}, which
    // brings back X = 1 and radius 4. The second call reaches step 1, with X = 0 and radius 2.
    ASSERT_TRUE(Annuler(h));
    EXPECT_EQ(TraceInitial[0].X, 1.f);
    EXPECT_EQ(RayonFraise, 4.0);
    EXPECT_EQ(Module_Annulation::Numeros(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(h.annulerActif);
    EXPECT_TRUE(h.annulerVisible);
    ASSERT_TRUE(Annuler(h));
    EXPECT_EQ(TraceInitial[0].X, 0.f);
    EXPECT_EQ(RayonFraise, 2.0);
    EXPECT_EQ(Module_Annulation::Numeros(), std::vector<int>{1});
    EXPECT_FALSE(h.annulerActif);
    // The first step is the floor: it is not removed, and the command reports that nothing was
    // undone.
    EXPECT_FALSE(Annuler(h));

    // Undo changes neither the modified flag nor the document's file.
    EXPECT_EQ(Modifie, -1);
    EXPECT_EQ(FichierCourant, projet);
    EXPECT_EQ(ContexteProjet, projet);
    TraceInitial[1].X = 33;
    ASSERT_TRUE(Enregistrer(h));
    EXPECT_TRUE(Lire(projet).contains("33    "));
    // Saving after an undo must write to the project, not to the snapshot that was just loaded.
    EXPECT_FALSE(Lire(Module_Annulation::Chemin(1)).contains("33    "));
}

// An undo whose step cannot be read says so and leaves the drawing and its
// offset paths as they were.
TEST_F(CommandesFichierTest, AnUndoWhoseStepCannotBeReadChangesNothing) {
    ASSERT_TRUE(Ouvre(Projet("courant.DVK", 0, 2)));
    TraceInitial[0].X = 1;
    h.Dessin();
    ASSERT_EQ(Module_Annulation::Numeros(), (std::vector<int>{1, 2}));
    // With no offset paths to begin with, the comparison at the end would pass without proving
    // anything.
    ASSERT_FALSE(TraceDecale.empty());
    const std::vector<PointTrace> points = TraceInitial;
    const std::vector<SequenceDecalee> decalages = TraceDecale;
    // Spoils the step being returned to, not the current one, since undo reads the earlier
    // snapshot.
    Poser(Module_Annulation::Chemin(1), "$$RayonFraise=1\r\n");  // no point line left
    messages.clear();
    EXPECT_FALSE(Annuler(h));
    EXPECT_EQ(messages.shown().size(), 1u);
    // Must stop the test on a mismatch, because the byte comparison below reads as many points as
    // were saved.
    ASSERT_EQ(TraceInitial.size(), points.size());
    EXPECT_EQ(std::memcmp(TraceInitial.data(), points.data(), points.size() * sizeof(PointTrace)), 0);
    EXPECT_TRUE(kutest::MemesDecalages(TraceDecale, decalages));
}

TEST_F(CommandesFichierTest, RecentFiles) {
    const QString present = Doc("present.dxf");
    ASSERT_TRUE(FichierRecent(h, present, bib.lecteur()));
    EXPECT_EQ(FichierCourant, present);
    // A recent file goes straight to the reader, without the file dialog.
    EXPECT_TRUE(demandes.isEmpty());

    const QString parti = Doc("parti.dxf");
    Module_MRU::MRU_Ajouter(parti, &h.fenetre);
    // Removed only after it was added to the list, which leaves an entry whose file is gone.
    // Choosing it gives one message without an icon and takes the entry off the list.
    QFile::remove(parti);
    EXPECT_FALSE(FichierRecent(h, parti, bib.lecteur()));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(QStringLiteral("F_Representation"), QStringLiteral("lib340")));
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::None);
    EXPECT_FALSE(h.Recents().contains(parti));
    EXPECT_EQ(FichierCourant, present);
}

TEST_F(CommandesFichierTest, FitZoomAndCleaningTolerance) {
    // The canvas is 1000 by 600 with a margin of 50, which leaves 900 by 500. For a 100 by 50
    // drawing the width allows 9 and the height 10; the smaller, divided by 1.2, gives 7.5. A side
    // of zero length is left out, and a single place counts as scale 1.
    struct { float x0, x1, y0, y1, zoom; } cas[] = {
        {0, 100, 0, 50, 900.f / 100 / 1.2f},  // the width decides
        {0, 10, 0, 50, 500.f / 50 / 1.2f},    // the height decides
        {5, 5, 0, 50, 500.f / 50 / 1.2f},     // no width: the height alone
        {0, 100, 7, 7, 900.f / 100 / 1.2f},   // no height: the width alone
        {3, 3, 4, 4, 1 / 1.2f},               // one place
    };
    for (auto& c : cas) EXPECT_FLOAT_EQ(ZoomAjuste(c.x0, c.x1, c.y0, c.y1, 1000, 600, 50), c.zoom);
    // The 30 by 40 drawing has a diagonal of 50 and the 600 by 800 canvas one of 1000, so 0.01 on
    // the canvas becomes 0.0005 in the drawing.
    EXPECT_FLOAT_EQ(ToleranceNettoyage(0.01f, 0, 30, 0, 40, 600, 800), 0.01f / 1000 * 50);
    EXPECT_EQ(ToleranceNettoyage(0.01f, 0, 30, 0, 40, 0, 0), 0.0f);  // no travel: no cleaning
}

}  // namespace
