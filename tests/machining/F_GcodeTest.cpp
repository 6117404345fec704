/*
 * Drives the G-code window as a user would, through its actions, its table list and mouse and key
 * events, and checks the list, the preview, the status panels, the settings and the messages. The
 * fixture stands in for the open dialog: a test sets the path to return, triggers the open action,
 * and the window reads the file and refills its list and path. Settings, language and run flags
 * are process-wide, so they are reset around each test and set before the window is built. No card
 * is used here; a busy window is imitated through the text of its first status panel. The preview
 * tests compare pixels and view values, the last one waiting for pictures that are drawn in the
 * background.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>

#include "core/Annulation.h"
#include "core/Dossiers.h"
#include "core/DrawingFixture.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machining/F_Gcode.h"
#include "machining/ModeleLignesGcode.h"
#include "main_window/F_Representation.h"
#include "platform/render3d/ZoneRendu3D.h"
#include "support/Fichiers.h"
#include "support/Messages.h"

namespace {

// Serves both as the translation section of the window's texts and as the object name the window
// must carry.
const QString kSection = QStringLiteral("F_Gcode");

// The tests also compare some results with the bare key, so that a text missing from the
// translations cannot pass as equal on both sides.
QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }

// Each test starts with no settings file, in French and in the C locale, so the expected numbers
// and texts do not depend on the desktop. The window's messages go to the recorder, where a test
// reads them or clears them before its next step.
class F_GcodeTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    kutest::MessageRecorder messages;
    // The requests in the order they were made, so a test can check with which folder and filter
    // the dialog was asked for.
    std::vector<Module1::DemandeFichier> demandes;
    QString reponse;  // what the open dialog returns

    void SetUp() override {
        // The settings file outlives a window; a default table or last file left by an earlier
        // test would change what the next window loads.
        QFile::remove(Dossiers::FichierIni());
        Langue = QStringLiteral("fr");
        ContexteProjet.clear();
        FichierCourant.clear();
        QLocale::setDefault(QLocale::c());
        // The handler captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        Module1::SetDialogueFichierHandler([this](const Module1::DemandeFichier& d) {
            demandes.push_back(d);
            return reponse;
        });
    }
    void TearDown() override {
        Module1::SetDialogueFichierHandler(nullptr);
        // Handlers set by the tests capture local variables that are gone by now; a later test
        // must not call them.
        F_Gcode::DefinirExecution(nullptr);
        DemandeArret = 0;
        SansLectureEtat = 0;
    }
    // Writes the bytes as given, so a test decides on encoding and line ends itself. The file goes
    // away with the temporary folder.
    QString Fichier(const char* nom, const QByteArray& texte) {
        const QString f = dir.filePath(QLatin1String(nom));
        kutest::Poser(f, texte);
        return f;
    }
    // The answer is set first because the trigger runs the handler before it returns. An empty
    // path plays a cancelled dialog.
    void Ouvrir(F_Gcode& f, const QString& chemin) {
        reponse = chemin;
        f.mnu_Ouvrir->trigger();
    }
};

// Asks the model itself, not the view, so rows need not be visible or painted. Without a role it
// gives the displayed text.
QVariant Donnee(const F_Gcode& f, int ligne, int colonne, int role = Qt::DisplayRole) {
    return f.Lignes->data(f.Lignes->index(ligne, colonne), role);
}

TEST_F(F_GcodeTest, LoadTranslatesTheWindowAndFillsTheTables) {
    // Written before any window exists, since the tables are read while the window is built. The
    // two tables have different top speeds, 5 and 12, so the speed tells which one was read.
    kutest::Poser(Dossiers::FichierIni(),
                  "[KU-DVK]\r\nTableDefaut=Mousse\r\n[table_KV3308]\r\nTB_SAV_15=5\r\n"
                  "[table_Mousse]\r\nTB_SAV_15=12\r\n");
    for (const char* langue : {"fr", "en"}) {
        Langue = QLatin1String(langue);
        F_Gcode f;
        EXPECT_EQ(f.objectName(), kSection);
        EXPECT_EQ(f.windowTitle(), T("1")) << langue;
        EXPECT_NE(f.windowTitle(), QStringLiteral("1"));
        EXPECT_EQ(f.Panneau(1)->text(), T("lib002"));
        EXPECT_NE(T("lib002"), QStringLiteral("lib002"));
        EXPECT_FALSE(f.Occupe());
        EXPECT_EQ(f.Lignes->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), T("LV1_2"));
        EXPECT_NE(T("LV1_2"), QStringLiteral("LV1_2"));
        EXPECT_EQ(f.mnu_Ouvrir->text(), T("11"));
        EXPECT_EQ(f.Bouton(QStringLiteral("mnu_Ouvrir"))->toolTip(), T("tt5"));
        EXPECT_EQ(f.Btn_Reprise->text(), T("2"));
        EXPECT_TRUE(f.Btn_Reprise->isHidden());
        // Building the window is enough to make it the active one; it has not been shown yet.
        EXPECT_EQ(FeuilleActive.data(), &f);
        // The run is connected: its commands are on while the window is idle.
        EXPECT_TRUE(f.mnu_Fraisage->isEnabled());
        EXPECT_TRUE(f.Bouton(QStringLiteral("mnu_Fraisage"))->isEnabled());
    }
    Langue = QStringLiteral("fr");
    F_Gcode f;
    // The tables of the settings file, the current one chosen and read.
    ASSERT_EQ(f.Combo_Table->count(), 2);
    EXPECT_EQ(f.Combo_Table->currentText(), QStringLiteral("Mousse"));
    EXPECT_EQ(TableCourante, QStringLiteral("Mousse"));
    EXPECT_FLOAT_EQ(VitesseMaxX, 12.0f);
    // Actions without a key are skipped, so the check covers the keyed ones and their order.
    QStringList cles;
    for (QAction* a : f.TB->actions())
        if (!a->property("Key").toString().isEmpty()) cles << a->property("Key").toString();
    EXPECT_EQ(cles, (QStringList{"mnu_Ouvrir", "mnu_Fraisage", "CB_Table", "mnu_Defaut"}));

    // Choosing another table reads it and makes it current, without writing
    // the default table.
    f.Combo_Table->setCurrentIndex(0);
    EXPECT_EQ(TableCourante, QStringLiteral("KV3308"));
    EXPECT_FLOAT_EQ(VitesseMaxX, 5.0f);
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QString()), QStringLiteral("Mousse"));
}

TEST_F(F_GcodeTest, OpenFillsTheListAndMarksTheLines) {
    F_Gcode f;
    f.show();
    // Byte E8 is è in Latin-1, which the list must show as such. The literal is split after it
    // because the c and e that follow are hex digits and would be taken into the escape.
    const QString chemin = Fichier("piece.nc", "(Pi\xe8" "ce)\r\nG21 G90\r\nF600\r\ng1 x10\r\n; fin\r\n"
                                               "G1 X10 Y5\r\nG2 X0 Y0 R5\r\nM30\r\n");
    // This file is not created: the remembered path just has to reach the dialog as its starting
    // point.
    Module_INI::INI_Ecrire(QStringLiteral("Fichier"), dir.filePath(QStringLiteral("avant.nc")));
    Ouvrir(f, chemin);

    ASSERT_EQ(demandes.size(), 1u);
    EXPECT_FALSE(demandes[0].enregistrer);
    EXPECT_EQ(demandes[0].dossier, dir.filePath(QStringLiteral("avant.nc")));
    EXPECT_TRUE(demandes[0].filtreQt.contains(QStringLiteral("*.nc *.iso")));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("Fichier"), QString()), chemin);

    ASSERT_EQ(f.Lignes->rowCount(), 8);
    // Column 1 counts from 1 while the model's rows count from 0. Column 3 is still empty on row
    // 5, although that row is an accepted move.
    EXPECT_EQ(Donnee(f, 0, 1).toString(), QStringLiteral("1"));
    EXPECT_EQ(Donnee(f, 7, 1).toString(), QStringLiteral("8"));
    EXPECT_EQ(Donnee(f, 0, 2).toString(), QStringLiteral("(Pièce)"));
    EXPECT_EQ(Donnee(f, 0, 0).toString(), QString());
    EXPECT_EQ(Donnee(f, 5, 3).toString(), QString());
    // Accepted lines in the list's colours, comments grey and refused lines
    // red, both with a bold row item.
    const QColor gris(150, 150, 150), rouge(255, 0, 0);
    struct Attendu {
        int ligne;
        QColor couleur;
    };
    // Row 3 is refused for "g1 x10", while the same words in capitals are accepted on row 5; row 6
    // is the arc, G2.
    for (const Attendu& a : {Attendu{0, gris}, Attendu{3, rouge}, Attendu{4, gris}, Attendu{6, rouge}}) {
        for (int c : {1, 2}) EXPECT_EQ(Donnee(f, a.ligne, c, Qt::ForegroundRole).value<QBrush>().color(), a.couleur);
        EXPECT_TRUE(Donnee(f, a.ligne, 0, Qt::FontRole).value<QFont>().bold()) << a.ligne;
    }
    // An invalid value leaves the colour and font to the view, which is how accepted rows keep the
    // list's own look.
    for (int l : {1, 2, 5, 7}) {
        EXPECT_FALSE(Donnee(f, l, 2, Qt::ForegroundRole).isValid()) << l;
        EXPECT_FALSE(Donnee(f, l, 0, Qt::FontRole).isValid()) << l;
    }
    // One message for the refused lines, none for the zero feed (F600 came first).
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T("lib006"));
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::Ok);
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::None);

    // The preview: one vertex per move, the maxima in the status bar.
    EXPECT_EQ(f.Apercu().chemin.size(), 1u);
    // The one accepted move, X10 Y5, gives all three maxima; Z stays at 0. The refused rows add
    // neither a vertex nor an extent.
    EXPECT_EQ(f.Panneau(2)->text(), QStringLiteral("Xmax : 10.00"));
    EXPECT_EQ(f.Panneau(3)->text(), QStringLiteral("Ymax : 5.00"));
    EXPECT_EQ(f.Panneau(4)->text(), QStringLiteral("Zmax : 0.00"));
    EXPECT_FALSE(f.Initialisation());

    // Cancelling the dialog keeps the list and the preview.
    messages.clear();
    Ouvrir(f, QString());
    EXPECT_EQ(f.Lignes->rowCount(), 8);
    EXPECT_EQ(f.Apercu().chemin.size(), 1u);
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("Fichier"), QString()), chemin);
    EXPECT_TRUE(messages.shown().empty());

    // Comments alone: no message. Another file replaces everything.
    Ouvrir(f, Fichier("commentaires.iso", "(a)\r\n;b\r\n"));
    EXPECT_EQ(f.Lignes->rowCount(), 2);
    EXPECT_TRUE(f.Apercu().chemin.empty());
    EXPECT_TRUE(messages.shown().empty());
    // Back to zero from 10.00: the maxima belong to the file loaded last and do not build up from
    // one file to the next.
    EXPECT_EQ(f.Panneau(2)->text(), QStringLiteral("Xmax : 0.00"));
}

TEST_F(F_GcodeTest, AnUnreadableFileChangesNothing) {
    F_Gcode f;
    // X2 has no G word and goes on with the G1 of the line before, so the file gives two vertices.
    const QString bon = Fichier("bon.nc", "F600 G1 X1\r\nX2\r\n");
    Ouvrir(f, bon);
    ASSERT_EQ(f.Lignes->rowCount(), 2);
    // A path in the temporary folder that is never written, so reading it fails.
    const QString absent = dir.filePath(QStringLiteral("absent.nc"));
    Ouvrir(f, absent);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(T("lib007")));
    EXPECT_TRUE(messages.shown()[0].text.contains(absent));
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
    EXPECT_EQ(f.Lignes->rowCount(), 2);
    EXPECT_EQ(f.Apercu().chemin.size(), 2u);
    // The path is remembered after a successful load, so a failed one leaves the last good file in
    // the settings.
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("Fichier"), QString()), bon);
}

TEST_F(F_GcodeTest, AVeryLongLineShowsItsStartOnly) {
    // A file without line ends (chosen by mistake) must not stall the list.
    F_Gcode f;
    f.show();
    Ouvrir(f, Fichier("long.nc", "G1 X" + QByteArray(2'000'000, '7') + "\r\nX1\r\n"));
    ASSERT_EQ(f.Lignes->rowCount(), 2);
    // The model keeps the whole line, 4 characters of "G1 X" plus 2,000,000 digits; the shortening
    // below concerns the displayed text alone.
    EXPECT_EQ(f.Lignes->Texte(0).size(), 2'000'004);
    const QString montre = Donnee(f, 0, 2).toString();
    EXPECT_LT(montre.size(), 1100);
    EXPECT_TRUE(montre.startsWith(QStringLiteral("G1 X777")));
    EXPECT_EQ(Donnee(f, 1, 2).toString(), QStringLiteral("X1"));
}

TEST_F(F_GcodeTest, WarnsOfMovesAtFeedZero) {
    // A rapid as the first move, no F word before it: the warning; a later F
    // word followed only by moves at that feed: none.
    F_Gcode f;
    Ouvrir(f, Fichier("sans_f.nc", "G0 Z5\r\nM3\r\n"));
    ASSERT_EQ(messages.shown().size(), 1u);
    // This text comes from the shared error section, not from the window's own.
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("120")));
    EXPECT_NE(messages.shown()[0].text, QStringLiteral("120"));
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::Ok);
    messages.clear();
    // G0 Z5 and G1 X10 stand before F600 here and no message is expected, so a move ahead of the
    // first F word does not bring the warning by itself.
    Ouvrir(f, Fichier("avec_f.nc", "G0 Z5\r\nG1 X10\r\nF600\r\nX20\r\n"));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(F_GcodeTest, RefusesToCloseWhileBusy) {
    int bips = 0;
    F_Gcode f;
    // Replaces the sound with a counter, so each refusal can be counted.
    f.Bip = [&] { ++bips; };
    f.show();
    SansLectureEtat = -1;
    // Any text other than the resting one in panel 1 makes the window count as busy, which
    // imitates a run without a card.
    f.Panneau(1)->setText(QStringLiteral("..."));
    EXPECT_TRUE(f.Occupe());
    f.mnu_Quitter->trigger();
    EXPECT_TRUE(f.isVisible());
    // The window's own close must be refused just like the menu command; each of the two attempts
    // gives one beep.
    f.close();
    EXPECT_TRUE(f.isVisible());
    // Escape asks a run to stop and never closes the window.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(DemandeArret, -1);
    // Two beeps for the two refused closes; Escape adds none.
    EXPECT_EQ(bips, 2);
    EXPECT_EQ(SansLectureEtat, -1);

    // The flag is still -1 at this point, yet the window can close: the panel's text decides, not
    // the flag.
    f.Panneau(1)->setText(f.TexteRepos());
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    f.TB_ButtonClick(QStringLiteral("mnu_Quitter"));
    EXPECT_FALSE(f.isVisible());
    // The accepted close clears the flag, which the refused ones above left at -1.
    EXPECT_EQ(SansLectureEtat, 0);
    EXPECT_EQ(bips, 2);
}

TEST_F(F_GcodeTest, ShownModalFromMontrer) {
    int montre = 0;
    // Takes the place of the modal loop, which would otherwise wait for a user. The window arrives
    // modal but not shown, so the handler shows and closes it itself.
    F_Gcode::DefinirExecution([&](F_Gcode& f) {
        ++montre;
        EXPECT_TRUE(f.isModal());
        f.show();
        f.mnu_Quitter->trigger();
        EXPECT_FALSE(f.isVisible());
    });
    F_Gcode::Montrer();
    EXPECT_EQ(montre, 1);
}

TEST_F(F_GcodeTest, MainWindowShowsItFromTheFileMenuAtAnyTime) {
    // On Unix, Qt takes its temporary folder from TMPDIR, so temporary files land in the folder
    // removed with the test.
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    Modifie = 0;
    kutest::Dessin({});
    Module_Annulation::Purger();
    {
        // The inner block destroys the main window before the undo data is purged for the second
        // time.
        F_Representation principale;
        principale.LigneDeCommande.clear();
        principale.Form_Load();
        QAction* commande = principale.Menu(QStringLiteral("mnu_Gcode"));
        ASSERT_TRUE(commande);
        EXPECT_TRUE(commande->isEnabled());  // no drawing needed
        int montre = 0;
        F_Gcode::DefinirExecution([&](F_Gcode& f) {
            ++montre;
            EXPECT_EQ(f.parentWidget(), &principale);
            EXPECT_TRUE(f.isModal());
            f.mnu_Quitter->trigger();
        });
        commande->trigger();
        EXPECT_EQ(montre, 1);
        // Opening and closing the G-code window must not mark the drawing as changed.
        EXPECT_EQ(Modifie, 0);
    }
    Module_Annulation::Purger();
}

// Sends the event straight to the widget and returns once it is handled, with no real pointer
// involved. As in Qt's own events, a move names no button and lists those held in the second
// argument, and a release no longer lists the button let go.
void Souris(QWidget* w, QEvent::Type type, Qt::MouseButton bouton, Qt::MouseButtons boutons, QPoint p) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), bouton, boutons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The limits leave room for blended line edges: (255, 0, 0) and (210, 100, 100) count, white (255,
// 255, 255) does not.
int PixelsRouges(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120) ++n;
        }
    return n;
}

TEST_F(F_GcodeTest, PreviewTurnsZoomsPansAndComesBack) {
    F_Gcode f;
    f.resize(900, 600);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Six moves give vertices 0 to 5. The square is closed by vertex 4, and vertex 5 is the plunge
    // to Z-3.
    Ouvrir(f, Fichier("carre.nc", "F600\r\nG1 X0 Y0\r\nX100\r\nY100\r\nX0\r\nY0\r\nG1 Z-3\r\n"));
    const QString titre = f.windowTitle();

    // The preview is a square beside the list, as high as the list.
    EXPECT_EQ(f.PB1->width(), f.PB1->height());
    EXPECT_EQ(f.PB1->height(), f.LV1->height());
    EXPECT_GT(f.PB1->x(), f.LV1->x() + f.LV1->width());
    const QImage premiere = f.PB1->grab().toImage();
    EXPECT_GT(PixelsRouges(premiere), 300);

    // Left drag from the right edge to the left edge: a quarter turn about Y.
    const int w = f.PB1->width();
    const double y0 = f.Vue().AngleY;
    // The drag is cut into two moves to show that the steps add up: w to w / 2, then to 0, is the
    // full width and gives 1.0 in the view's unit.
    Souris(f.PB1, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(w, 50));
    Souris(f.PB1, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(w / 2, 50));
    Souris(f.PB1, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(0, 50));
    Souris(f.PB1, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(0, 50));
    EXPECT_NEAR(f.Vue().AngleY - y0, 1.0, 1e-9);
    EXPECT_NE(f.PB1->grab().toImage(), premiere);

    // Middle drag from 100 to 200 doubles the camera distance.
    Souris(f.PB1, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, QPoint(10, 100));
    Souris(f.PB1, QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, QPoint(10, 200));
    Souris(f.PB1, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, QPoint(10, 200));
    EXPECT_DOUBLE_EQ(f.Vue().ZoomVue, 2.0);

    // Right drag pans and writes the pan into the caption, which stays.
    Souris(f.PB1, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(100, 100));
    Souris(f.PB1, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(100 + w / 4, 100));
    Souris(f.PB1, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(100 + w / 4, 100));
    // w / 4 drops the fraction of a pixel, so the pan can miss 25 slightly; the tolerance covers
    // that.
    EXPECT_NEAR(f.Vue().DeplX, -25.0f, 0.5f);
    // The text is compared up to the first digit because the value may be 25 or a little under it.
    EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("DeplX= -2")));
    EXPECT_NE(f.windowTitle(), titre);

    // A resize keeps the view; the default-view button brings it back to the
    // top view, where the square shows its four sides.
    const Module_Gcode::VueApercu avant = f.Vue();
    // Colours the last vertex as done. If the resize rebuilt the path from the list, this colour
    // would be lost.
    f.Apercu().chemin[5].couleur = Module_Gcode::CouleurFaite();
    f.resize(1000, 700);
    // Lets the resize, the new layout and the repaint happen before the checks.
    QApplication::processEvents();
    EXPECT_EQ(f.Apercu().chemin[5].couleur, Module_Gcode::CouleurFaite());
    EXPECT_DOUBLE_EQ(f.Vue().AngleY, avant.AngleY);
    EXPECT_DOUBLE_EQ(f.Vue().ZoomVue, avant.ZoomVue);
    EXPECT_EQ(f.PB1->width(), f.PB1->height());
    f.Bouton(QStringLiteral("mnu_Defaut"))->trigger();
    EXPECT_DOUBLE_EQ(f.Vue().AngleX, 0);
    EXPECT_DOUBLE_EQ(f.Vue().AngleY, 0);
    EXPECT_DOUBLE_EQ(f.Vue().ZoomVue, 1);
    EXPECT_FLOAT_EQ(f.Vue().DeplX, 0);
    // Seen from above, the square's left and right sides cross the middle row, one in each half.
    // Ten pixels on either side of the centre are left out, so a path seen edge-on as a single
    // central line would not pass.
    const QImage dessus = f.PB1->grab().toImage();
    const int m = dessus.height() / 2;
    int rougesGauche = 0, rougesDroite = 0;
    for (int x = 0; x < dessus.width() / 2 - 10; ++x) {
        const QColor c = dessus.pixelColor(x, m);
        rougesGauche += (c.red() > 200 && c.green() < 120) ? 1 : 0;
    }
    for (int x = dessus.width() / 2 + 10; x < dessus.width(); ++x) {
        const QColor c = dessus.pixelColor(x, m);
        rougesDroite += (c.red() > 200 && c.green() < 120) ? 1 : 0;
    }
    EXPECT_GT(rougesGauche, 0);
    EXPECT_GT(rougesDroite, 0);
}

// A long program: while the user drags, its quick picture (every few
// vertices joined); once the button is up, the whole picture, drawn a part at
// a time between the user's actions.
TEST_F(F_GcodeTest, LongPathQuickWhileDraggingWholeOnceStopped) {
    // A plate's outline gone round 5,000 times, then a comb in its middle
    // whose teeth only the whole picture has all of.
    QByteArray programme = "F600\r\nG1 X0 Y0\r\n";
    // The G1 stays in force, so these lines alone give 20,000 moves over the same four corners.
    // Skipping vertices barely shortens this outline's picture but makes the path long enough for
    // the quick one.
    for (int i = 0; i < 5000; ++i) programme += "X300\r\nY200\r\nX0\r\nY0\r\n";
    // X goes from 60 to 240 in 46 steps, and Y alternates: 60 % 8 is 4 and gives Y60, 64 % 8 is 0
    // and gives Y140. Each vertex is the tip of a tooth, so a picture that skips vertices loses
    // teeth.
    for (int x = 60; x <= 240; x += 4) programme += "X" + QByteArray::number(x) + (x % 8 ? " Y60\r\n" : " Y140\r\n");
    F_Gcode f;
    f.resize(900, 600);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Ouvrir(f, Fichier("long.nc", programme));
    auto attendre = [&f] {
        // The first pass lets pending paints start the drawing, the loop runs it part by part
        // until it is done, and the last pass delivers the final repaint.
        QApplication::processEvents();
        while (f.ApercuEnCours()) QApplication::processEvents();
        QApplication::processEvents();
    };
    // How many pixels of a picture differ from the frame drawn at once with
    // that vertex step, for one pixel of the path in the whole picture.
    auto ecart = [&f](const QImage& image, size_t pas) {
        // Same size and format as the picture under test, so that pixels can be compared directly.
        QImage attendue(image.size(), image.format()), entiere(image.size(), image.format());
        Module_Gcode::DessinerApercu(attendue, f.Apercu(), f.Vue(), pas);
        if (pas == 1) entiere = attendue;
        else Module_Gcode::DessinerApercu(entiere, f.Apercu(), f.Vue(), 1);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != attendue.pixel(x, y);
        // 50 differing pixels for 1,000 red ones give 0.05. The lower limit of 1 avoids a division
        // by zero when the path leaves no red pixel.
        return double(n) / std::max(PixelsRouges(entiere), 1);
    };
    attendre();
    const QImage entiere = f.PB1->Image();
    const size_t pas = Module_Gcode::PasRapide(f.Apercu(), f.Vue(), entiere);
    ASSERT_GT(pas, 1u) << "a path long enough for a quick picture";
    // The whole picture is drawn in parts, so a few pixels may differ from the frame drawn at
    // once; hence 2 percent and not zero.
    EXPECT_LT(ecart(entiere, 1), 0.02) << "the whole picture";
    // Guards the checks below: if both pictures looked alike, they could not tell which one is on
    // screen.
    EXPECT_GT(ecart(entiere, pas), 0.2) << "the quick picture is another";

    const int w = f.PB1->width();
    Souris(f.PB1, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(w / 2, 50));
    Souris(f.PB1, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(w / 3, 60));
    Souris(f.PB1, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(w / 4, 70));
    // Waits with the button still down, so the quick picture must stay even when the window has
    // time to draw the whole one.
    attendre();
    // The step is worked out again because the drag has turned the view. This picture must match
    // its direct drawing pixel for pixel.
    EXPECT_EQ(ecart(f.PB1->Image(), Module_Gcode::PasRapide(f.Apercu(), f.Vue(), entiere)), 0.0);
    Souris(f.PB1, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(w / 4, 70));
    attendre();
    EXPECT_LT(ecart(f.PB1->Image(), 1), 0.02);
}

}  // namespace
