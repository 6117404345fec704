/*
 * Checks small helpers of the user interface: splitting paths, filtering numeric input, file
 * dialogs, status bar panels and font tests. Most are called directly with a table of inputs and
 * results, while the field tests send real key, menu and mouse events to a QLineEdit. The dialogs
 * are answered by a handler that the test installs, so no window waits for a user.
 * SeparateurDecimal and the dialog handler are global, so the tests that change them set them back
 * at their end.
 */
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/ModuleINI.h"
#include "core/Utilitaires.h"
#include "support/Messages.h"

using namespace Module1;

namespace {

// Both kinds of slash end a folder, which keeps its last slash. The extension follows the last dot
// of the file name, and a dot at the very front starts none, so .dvk has no extension.
// SansExtension keeps the dot, giving "plan.", but is empty when the name has no dot at all.
TEST(Chemins, Parts) {
    struct { const char* chemin; const char* rep; const char* nom; const char* ext; const char* sans; } cas[] = {
        {"C:\\dossier\\plan.dxf", "C:\\dossier\\", "plan.dxf", "dxf", "C:\\dossier\\plan."},
        {"/home/u/plan.dxf", "/home/u/", "plan.dxf", "dxf", "/home/u/plan."},
        {".dvk", "", ".dvk", "", "."},
        {"/home/u/.dvk", "/home/u/", ".dvk", "", "/home/u/."},
        {"C:\\a.b\\plan", "C:\\a.b\\", "plan", "", ""},      // dots of folders are not looked at
        {"/tmp/a.b/plan", "/tmp/a.b/", "plan", "", ""},
        {"plan", "", "plan", "", ""},
        {"plan.dxf", "", "plan.dxf", "dxf", "plan."},
        {"C:\\plan.dxf", "C:\\", "plan.dxf", "dxf", "C:\\plan."},
        {"a.tar.gz", "", "a.tar.gz", "gz", "a.tar."},
        {"plan.", "", "plan.", "", "plan."},
        {"", "", "", "", ""},
    };
    for (auto& c : cas) {
        const QString p = QString::fromLatin1(c.chemin);
        EXPECT_EQ(Repertoire(p), QString::fromLatin1(c.rep)) << c.chemin;
        EXPECT_EQ(NomFichier(p), QString::fromLatin1(c.nom)) << c.chemin;
        EXPECT_EQ(Extension(p), QString::fromLatin1(c.ext)) << c.chemin;
        EXPECT_EQ(SansExtension(p), QString::fromLatin1(c.sans)) << c.chemin;
    }
}

// The rank takes no part in the comparison, so it tells which of two equal values was returned.
TEST(Utilitaires, MiniMaxiGiveTheSecondOnATie) {
    struct Paire {
        int valeur, rang;
        bool operator<(const Paire& o) const { return valeur < o.valeur; }
        bool operator>(const Paire& o) const { return valeur > o.valeur; }
    };
    EXPECT_EQ(Mini(Paire{1, 1}, Paire{1, 2}).rang, 2);
    EXPECT_EQ(Maxi(Paire{1, 1}, Paire{1, 2}).rang, 2);
    EXPECT_EQ(Mini(3.0, 2.0), 2.0);
    EXPECT_EQ(Maxi(3, 2), 3);
}

// A folder, a missing file and an empty path do not count as existing files. The window is found
// by its object name without being shown; spaces round the name are ignored, but its case matters.
TEST(Utilitaires, FichierExisteAndFormChargee) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(FichierExiste(f.fileName()));
    EXPECT_FALSE(FichierExiste(dir.path()));
    EXPECT_FALSE(FichierExiste(dir.filePath(QStringLiteral("absent"))));
    EXPECT_FALSE(FichierExiste(QString()));

    QWidget w;
    w.setObjectName(QStringLiteral("F_Test"));
    EXPECT_TRUE(FormChargee(QStringLiteral("  F_Test ")));
    EXPECT_FALSE(FormChargee(QStringLiteral("f_test")));
    EXPECT_FALSE(FormChargee(QStringLiteral("F_Autre")));
}

// The result is the key to use, or 0 to refuse it. A dot or comma becomes the current separator
// and is refused when the text already has one; a minus is taken anywhere, even after another.
// Space and Return are refused, while Backspace passes.
TEST(Utilitaires, FiltreNumerique) {
    struct { const char* sep; char touche; const char* texte; int attendu; } cas[] = {
        {",", '.', "", ','}, {",", ',', "", ','}, {",", '.', "1,5", 0}, {",", ',', "1,5", 0},
        {",", '-', "1-", '-'}, {",", 'a', "", 0}, {",", '\b', "1,5", '\b'}, {",", '7', "", '7'},
        {".", ',', "12", '.'}, {".", '.', "1.2", 0}, {".", ' ', "", 0}, {".", '\r', "", 0},
    };
    for (auto& c : cas) {
        SeparateurDecimal = QString::fromLatin1(c.sep);
        int code = c.touche;
        EXPECT_EQ(FiltreNumerique(code, QString::fromLatin1(c.texte)), c.attendu) << c.sep << " " << c.touche;
    }
    SeparateurDecimal = QStringLiteral(",");
    // The key goes in as a variable, to show that the filter gives its answer through the return
    // value only.
    int code = '.';
    EXPECT_EQ(FiltreNumerique(code, QStringLiteral("1,5")), 0);
    EXPECT_EQ(code, '.');  // left as it was
    // Puts the global separator back for the tests that follow.
    SeparateurDecimal = QStringLiteral(".");
}

// Delivers one key press at once. sendEvent does not take ownership, so the event can live on the
// stack.
void Taper(QWidget* w, int cle, const QString& texte, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, cle, mod, texte);
    QCoreApplication::sendEvent(w, &e);
}

// The typed dot turns into the comma in force, and the comma after the 5 is the second separator,
// so it is refused like the letter. The minus passes, which leaves "1,5-".
TEST(Utilitaires, NumericFieldFilterActsOnCharacterKeysOnly) {
    SeparateurDecimal = QStringLiteral(",");
    QLineEdit champ;
    InstallerFiltreNumerique(&champ);
    Taper(&champ, Qt::Key_1, QStringLiteral("1"));
    Taper(&champ, Qt::Key_Period, QStringLiteral("."));
    Taper(&champ, Qt::Key_5, QStringLiteral("5"));
    Taper(&champ, Qt::Key_Comma, QStringLiteral(","));
    Taper(&champ, Qt::Key_A, QStringLiteral("a"));
    Taper(&champ, Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_EQ(champ.text(), QStringLiteral("1,5-"));
    Taper(&champ, Qt::Key_Backspace, QStringLiteral("\b"));
    // Arrow keys carry no text and must reach the field without being treated as refused
    // characters.
    Taper(&champ, Qt::Key_Left, QString());
    EXPECT_EQ(champ.text(), QStringLiteral("1,5"));
    // The whole text "1,5" is selected, so its comma is about to disappear and must not block the
    // new separator.
    champ.selectAll();
    Taper(&champ, Qt::Key_Period, QStringLiteral("."));  // the selection goes away with the key
    EXPECT_EQ(champ.text(), QStringLiteral(","));
    SeparateurDecimal = QStringLiteral(".");
}

// The filter sees typed keys one by one: a paste would bring in a whole text.
// Without a filter the same gestures do paste, which shows that the test
// reaches them.
TEST(Utilitaires, NumericFieldsRefusePaste) {
    QApplication::clipboard()->setText(QStringLiteral("abc 1.2.3"));
    enum Filtre { Aucun, Numerique, Collage };
    // Runs the same gestures on a plain field, on one with the numeric filter and on one that only
    // refuses pasting.
    for (Filtre filtre : {Aucun, Numerique, Collage}) {
        QLineEdit champ;
        champ.setText(QStringLiteral("12"));
        if (filtre == Numerique) InstallerFiltreNumerique(&champ);
        if (filtre == Collage) InterdireCollage(&champ);
        champ.show();
        const bool colle = filtre == Aucun;
        // setText leaves the cursor at the end, so a paste puts the clipboard text after 12.
        const QString attendu = colle ? QStringLiteral("12abc 1.2.3") : QStringLiteral("12");

        QTest::keyClick(&champ, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(champ.text(), attendu) << filtre;
        champ.setText(QStringLiteral("12"));
        QTest::keyClick(&champ, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(champ.text(), attendu) << filtre;
        champ.setText(QStringLiteral("12"));

        // The context menu: everything but its paste entry.
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), champ.mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(&champ, &e);
        QMenu* menu = nullptr;
        // The field opens its menu as a separate top-level window, so it is searched for among the
        // visible ones.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
        ASSERT_TRUE(menu) << filtre;
        QAction* coller = nullptr;
        bool copier = false;
        for (QAction* a : menu->actions()) {
            // The entry text may have its shortcut after a tab; only the part before it is
            // compared. The tr call gives the label in the language the field itself uses.
            const QString texte = a->text().section(QLatin1Char('\t'), 0, 0);
            if (texte == QLineEdit::tr("&Paste")) coller = a;
            copier = copier || texte == QLineEdit::tr("&Copy");
        }
        // The Copy entry proves that the right menu was found and that it has lost only its Paste
        // entry.
        EXPECT_TRUE(copier) << filtre;
        EXPECT_EQ(coller != nullptr, colle) << filtre;
        if (coller) coller->trigger();
        // Closed here so that the next round does not find this menu still visible.
        menu->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(champ.text(), attendu) << filtre;

        // The middle button pastes the selection where the system has one.
        champ.setText(QStringLiteral("12"));
        if (QApplication::clipboard()->supportsSelection()) {
            QApplication::clipboard()->setText(QStringLiteral("abc"), QClipboard::Selection);
            QTest::mouseClick(&champ, Qt::MiddleButton);
            // Only a change is checked, since the place of the click decides where the text goes
            // in.
            EXPECT_EQ(champ.text() == QLatin1String("12"), !colle) << filtre;
        }
    }
}

// The input is a chain of labels and patterns, each ended by a null character. Semicolons between
// patterns become spaces, a trailing one leaves nothing behind, and the pairs are joined with two
// semicolons as Qt expects.
TEST(Dialogues, FiltreQt) {
    const QChar nul(0);
    struct { QString in; const char* out; } cas[] = {
        {QStringLiteral("Dessins") + nul + QStringLiteral("*.DAT; *.PLT; *.DXF") + nul, "Dessins (*.DAT *.PLT *.DXF)"},
        {QStringLiteral("G-code") + nul + QStringLiteral("*.nc;") + nul + QStringLiteral("Tous") + nul +
             QStringLiteral("*.*") + nul,
         "G-code (*.nc);;Tous (*.*)"},
        {QString(), ""},
    };
    for (auto& c : cas) EXPECT_EQ(FiltreQt(c.in), QString::fromLatin1(c.out));
}

TEST(Dialogues, SaveAddsTheExtensionAndTellsACancel) {
    DemandeFichier vue;
    QString reponse;
    // The handler records each request in vue and answers with the current reponse, so the test
    // can look at both sides of the dialog.
    auto ancien = SetDialogueFichierHandler([&](const DemandeFichier& d) {
        vue = d;
        return reponse;
    });
    kutest::MessageRecorder messages;
    // Only a name without an extension gets .nc; .txt stays, spaces at the ends go, and the dot in
    // the folder a.b is not taken for an extension.
    struct { const char* choisi; const char* attendu; } cas[] = {
        {"/tmp/essai", "/tmp/essai.nc"}, {"/tmp/essai.txt", "/tmp/essai.txt"}, {"  /tmp/x  ", "/tmp/x.nc"},
        {"/tmp/a.b/essai", "/tmp/a.b/essai.nc"},
    };
    for (auto& c : cas) {
        reponse = QString::fromLatin1(c.choisi);
        EXPECT_EQ(DialogueEnregistrer(nullptr, QStringLiteral("/tmp"), QStringLiteral("nc"), QStringLiteral("essai")),
                  QString::fromLatin1(c.attendu));
    }
    EXPECT_TRUE(vue.enregistrer);
    EXPECT_TRUE(vue.confirmerEcrasement);
    EXPECT_EQ(vue.nomPropose, QStringLiteral("essai"));
    EXPECT_EQ(vue.titre, Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("73")));
    EXPECT_TRUE(vue.filtreQt.endsWith(QStringLiteral("(*.nc)")));
    EXPECT_TRUE(messages.shown().empty());

    // An empty answer stands for a cancel: the result is empty and one information message
    // appears.
    reponse.clear();
    EXPECT_EQ(DialogueEnregistrer(nullptr, QString(), QStringLiteral("nc"), QString()), QString());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Information);
    // With no folder given, the dialog starts in DossierSpecial(16), with a slash added.
    EXPECT_EQ(vue.dossier, DossierSpecial(16) + QLatin1Char('/'));

    reponse = QStringLiteral(" /tmp/plan.dxf ");
    EXPECT_EQ(DialogueFichier(nullptr, QString(), QString(), false), QStringLiteral("/tmp/plan.dxf"));
    EXPECT_FALSE(vue.enregistrer);
    EXPECT_EQ(vue.titre, Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("321")));
    // Here the path comes in as the second argument and the third is empty; the request proposes
    // it whole as the file name.
    DialogueFichier(nullptr, QStringLiteral("/tmp/plan.DVK"), QString(), true);
    EXPECT_EQ(vue.nomPropose, QStringLiteral("/tmp/plan.DVK"));
    EXPECT_EQ(vue.titre, Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("320")));
    // The handler refers to local variables of this test, so it has to be taken out before they
    // go.
    SetDialogueFichierHandler(ancien);
}

// The panel is found by its Panneau property, not by its position, and becomes the parent of the
// progress bar.
TEST(Utilitaires, InsererDansPanneau) {
    QStatusBar barre;
    auto* p1 = new QLabel(QStringLiteral("1"));
    auto* p2 = new QLabel;
    p1->setProperty("Panneau", 1);
    p2->setProperty("Panneau", 2);
    barre.addWidget(p1);
    barre.addWidget(p2);
    auto* progres = new QProgressBar;
    InsererDansPanneau(&barre, progres, 2);
    EXPECT_EQ(progres->parentWidget(), p2);
    barre.resize(400, 30);
    barre.show();
    QCoreApplication::processEvents();
    // The panel has its real size only once the bar is shown and its events are handled; the
    // progress bar must have followed by then.
    EXPECT_EQ(progres->width(), p2->width());
    EXPECT_TRUE(p2->rect().contains(progres->geometry()));
}

TEST(Utilitaires, EstTrueType) {
    EXPECT_FALSE(Module_TTF::EstTrueType(QStringLiteral("Police qui n'existe pas")));
    EXPECT_FALSE(Module_TTF::EstTrueType(QString()));
    for (const QString& f : QFontDatabase::families()) {
        if (Module_TTF::EstTrueType(f)) SUCCEED();
    }
    // The desktop's generic names are no fonts of their own.
    for (const char* alias : {"Sans Serif", "Serif", "Monospace"})
        EXPECT_FALSE(Module_TTF::EstTrueType(QLatin1String(alias))) << alias;
}

}  // namespace
