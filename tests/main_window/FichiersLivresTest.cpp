// The files the program ships for its folder, as a new user meets them: the
// first start on an empty program folder puts the sample drawings and the
// manual there, the recent files open the drawings and Help finds the manual;
// what the user already has there stays as it is.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "core/Annulation.h"
#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/Dossiers.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "app/Startup.h"
#include "machine/FabriqueCarte.h"
#include "machine/F_PilMan.h"
#include "main_window/F_Representation.h"
#include "support/Fichiers.h"
#include "support/Messages.h"
#include "tools/ExecutionModale.h"
#include "tools/F_Dimension.h"

namespace {

// The real start, without touching the desktop of the machine running the tests.
class DemarrageSansBureau : public Module1::Demarrage {
protected:
    bool PrendreInstance() override { return true; }
    void AssocierTypeFichier() override {}
    bool EstConnecte() override { return false; }
};

// What the desktop is asked to open.
class Ouvertures : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void ouvrir(const QUrl& url) { urls << url; }
};

class FichiersLivres : public ::testing::Test {
protected:
    QTemporaryDir home;
    QByteArray ancienDossier = qgetenv("KU_DVK_HOME");
    kutest::MessageRecorder messages;
    QPointer<F_Representation> f;

    void SetUp() override {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("TMPDIR", QFile::encodeName(home.path()));
        // A program folder that does not exist yet: the very first start.
        qputenv("KU_DVK_HOME", QFile::encodeName(home.filePath(QStringLiteral("KU-DVK"))));
        qputenv("KU_DVK_CARD", "none");
        ContexteProjet.clear();
        FichierCourant.clear();
        Modifie = 0;
        ExecutionModale<F_Dimension>::Definir([](F_Dimension& d) { d.Btn_OK->click(); });
    }
    void TearDown() override {
        ExecutionModale<F_Dimension>::Definir(nullptr);
        if (f) {
            messages.answer(ku::MsgResult::No);
            f->close();
            delete f.data();
        }
        if (F_PilMan* p = F_PilMan::Instance()) delete p;
        Module_Carte::LibererCarte();
        Module_Annulation::Purger();
        ContexteProjet.clear();
        FichierCourant.clear();
        qputenv("KU_DVK_HOME", ancienDossier);
        qunsetenv("KU_DVK_CARD");
    }

    void Demarrer() {
        DemarrageSansBureau d;
        ASSERT_TRUE(d.Executer());
        f = F_Representation::Instance();
        ASSERT_TRUE(f);
        QApplication::processEvents();
    }
    static QString DansLeDossier(const QString& nom) { return Dossiers::Programme() + QLatin1Char('/') + nom; }
    QAction* Recent(const QString& nom) {
        for (int i = 0; i < 9; ++i)
            if (QAction* a = f->findChild<QAction*>(QStringLiteral("mnu_MRU_%1").arg(i));
                a && a->isVisible() && a->data().toString() == DansLeDossier(nom))
                return a;
        return nullptr;
    }
};

TEST_F(FichiersLivres, TheSampleDrawingsOpenFromTheRecentFilesOnAFirstStart) {
    Demarrer();
    for (const char* nom : {"Cercle.dxf", "Carre.dxf", "Octogone.dxf"}) {
        SCOPED_TRACE(nom);
        QAction* entree = Recent(QLatin1String(nom));
        ASSERT_TRUE(entree) << "no recent-file entry for the sample";
        messages.clear();
        entree->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0].text.toStdString();
        EXPECT_EQ(FichierCourant, DansLeDossier(QLatin1String(nom)));
        // A closed contour of the sample's size (80 mm across).
        ASSERT_GT(NbPoints, 3);
        EXPECT_EQ(TraceInitial[0].X, TraceInitial[size_t(NbPoints - 1)].X);
        EXPECT_EQ(TraceInitial[0].Y, TraceInitial[size_t(NbPoints - 1)].Y);
        EXPECT_NEAR(Xmax - Xmin, 80.0, 0.01);
        EXPECT_NEAR(Ymax - Ymin, 80.0, 0.01);
        EXPECT_TRUE(f->Menu(QStringLiteral("mnu_Fraisage"))->isEnabled());
    }
}

TEST_F(FichiersLivres, HelpOpensTheManualThatTheStartPutInTheProgramFolder) {
    Demarrer();
    const QString manuel = DansLeDossier(QStringLiteral("KU-DVK V4.pdf"));
    ASSERT_TRUE(QFile::exists(manuel));
    // A real manual, with the pictures of the windows.
    const QByteArray pdf = kutest::Lire(manuel);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_GE(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 5);
    EXPECT_GE(pdf.count("/Subtype /Image"), 5);

    Ouvertures bureau;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &bureau, "ouvrir");
    f->Menu(QStringLiteral("mnu_Help"))->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(messages.shown().empty()) << messages.shown()[0].text.toStdString();
    ASSERT_EQ(bureau.urls.size(), 1);
    EXPECT_EQ(bureau.urls[0], QUrl::fromLocalFile(manuel));
}

TEST_F(FichiersLivres, TheStartNeverReplacesWhatTheUserHasInTheProgramFolder) {
    // The user's own square and manual, read-only copies shipped elsewhere.
    const QByteArray carre = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
    kutest::Poser(DansLeDossier(QStringLiteral("Carre.dxf")), carre);
    kutest::Poser(DansLeDossier(QStringLiteral("KU-DVK V4.pdf")), "mes notes");
    Demarrer();
    EXPECT_EQ(kutest::Lire(DansLeDossier(QStringLiteral("Carre.dxf"))), carre);
    EXPECT_EQ(kutest::Lire(DansLeDossier(QStringLiteral("KU-DVK V4.pdf"))), QByteArray("mes notes"));
    for (const char* nom : {"Cercle.dxf", "Octogone.dxf"}) {
        const QString copie = DansLeDossier(QLatin1String(nom));
        EXPECT_EQ(kutest::Lire(copie), kutest::Lire(QStringLiteral(KU_SOURCE_DATA_DIR "/") + QLatin1String(nom))) << nom;
        EXPECT_TRUE(QFile::permissions(copie) & QFileDevice::WriteOwner) << nom;
    }
}

}  // namespace

#include "FichiersLivresTest.moc"
