// The text tool: the outlines put into the document (added or replacing),
// their codes and attributes, the chain that follows (resize, offsets, view,
// commands, caption), the library's errors, the spacing and style handed to
// the library and to the preview, the settings it keeps, and the main
// window's text command.
#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/Drawing.h"
#include "core/Decalages.h"
#include "core/DrawingFixture.h"
#include "core/MessageErreur.h"
#include "core/Projet.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "main_window/CanevasWidget.h"
#include "main_window/CommandesFichier.h"
#include "platform/desktop/Ecran.h"
#include "platform/geometry/Mekadra.h"
#include "support/Fichiers.h"
#include "support/Locale.h"
#include "tests/main_window/PanneauFixture.h"
#include "tools/ExecutionModale.h"
#include "tools/F_Dimension.h"
#include "tools/F_Texte.h"
#include "tools/TexteOutil.h"

namespace {

// One call received by the fake library, as the lambda in SetUp records it. The spacing is the
// factor handed to the library, where 1.0 is neutral, and not the -10 to 10 of the scroll bar; the
// style is the sum checked in SpacingAndStyleReachTheLibraryAndThePreview.
struct Appel {
    QString texte, police;
    float espacement;
    int32_t style;
};

// Sets the position, a pen-down point code and the sequence code; whatever else PointTrace holds
// keeps its default.
PointTrace Pt(float x, float y, const char* code) {
    PointTrace p;
    p.X = x;
    p.Y = y;
    p.CodePoint = CODE_PD;
    p.CodeSequence = Code2(code);
    return p;
}

// What the fake library returns: a triangle "zz", a square "yy", and a
// triangle "zz" again (a new sequence, as every change of code is).
std::vector<PointTrace> Contours() {
    // Thirteen points in runs of 4, 5 and 4, each run closed by repeating its first point. The
    // tests rely on these places: index 4 is the first corner of the square (X = 10) and index 6
    // its third (X = 16).
    return {Pt(0, 0, "zz"),  Pt(8, 0, "zz"),  Pt(4, 6, "zz"),  Pt(0, 0, "zz"),
            Pt(10, 0, "yy"), Pt(16, 0, "yy"), Pt(16, 6, "yy"), Pt(10, 6, "yy"), Pt(10, 0, "yy"),
            Pt(20, 0, "zz"), Pt(28, 0, "zz"), Pt(24, 6, "zz"), Pt(20, 0, "zz")};
}

// Fixture that puts a recording fake in place of the outline library and an automatic OK in place
// of the resize dialog. Both hooks are global and capture this object, so they must not outlive
// it; a test may replace either one after SetUp.
class OutilTexte : public kutest::FenetrePanneau {
protected:
    // Failed calls are recorded too, because the entry is added before the result is looked at.
    // Tests that generate several times clear it first to count one call.
    std::vector<Appel> appels;
    std::vector<PointTrace> retour = Contours();
    // A value below -1 is returned as an error and the caller's points are left untouched. A value
    // of 0 or more is returned as it stands, with the points of retour still copied.
    int32_t resultat = -1;  // -1: the number of points returned
    // Runs of the resize dialog. A count of 0 shows that a failure stopped the chain before the
    // resize; a test that installs its own dialog handler has to count for itself.
    int dimensions = 0;

    void SetUp() override {
        kutest::FenetrePanneau::SetUp();
        // A global shared by the tests: 0 replaces the drawing, -1 adds to it. Replacing is the
        // starting point here, and the tests that add set -1 themselves.
        AjouterTexte = 0;
        F_Texte::DefinirBibliotheque([this](std::vector<PointTrace>& pts, const QString& t, const QString& police,
                                            float esp, int32_t style) {
            appels.push_back({t, police, esp, style});
            if (resultat < -1) return resultat;
            pts = retour;
            return resultat == -1 ? int32_t(pts.size()) : resultat;
        });
        // The resize dialog confirms what it shows.
        ExecutionModale<F_Dimension>::Definir([this](F_Dimension& d) {
            ++dimensions;
            d.Btn_OK->click();
        });
    }
    void TearDown() override {
        // Passing null removes the hook, which puts the real library back in service. The handlers
        // capture the fixture or locals of a test, so they go before either can be called again
        // from a later test.
        F_Texte::DefinirBibliotheque(nullptr);
        F_Texte::DefinirExecution(nullptr);
        ExecutionModale<F_Dimension>::Definir(nullptr);
        AjouterTexte = 0;
        kutest::FenetrePanneau::TearDown();
    }

    // Three closed squares " A", " B", " C", " B" selected, each its own depth.
    void TroisCarres() {
        // Fifteen points, five per square, so in add mode the first point of the text lands at
        // index 15. The last argument lists the selected codes.
        Charger({{0, 0, " A"},  {5, 0, " A"},  {5, 5, " A"},  {0, 5, " A"},  {0, 0, " A"},
                 {10, 0, " B"}, {15, 0, " B"}, {15, 5, " B"}, {10, 5, " B"}, {10, 0, " B"},
                 {20, 0, " C"}, {25, 0, " C"}, {25, 5, " C"}, {20, 5, " C"}, {20, 0, " C"}},
                {" B"});
        // Values that differ from one sequence to the next and from the depths given to new text,
        // so a test can tell attributes that were kept from attributes that were reset.
        TableSequences[0].Profondeur = -1;
        TableSequences[1].Profondeur = -2;
        TableSequences[2].Poche = -1;
    }

    // A loaded window after its first activation, with that text.
    std::unique_ptr<F_Texte> Fenetre(const QString& texte = QStringLiteral("Abc")) {
        // The activation is called by hand since the window is not shown. It has to come before
        // the text is set, because it fills the box with the saved or default text and would
        // overwrite the one asked for.
        auto t = std::make_unique<F_Texte>(f.data());
        t->Form_Activate();
        t->TB_Texte->setText(texte);
        return t;
    }

    // The code of each run of points in drawing order, so a code used by two separate runs would
    // appear twice.
    static std::vector<std::string> Codes() {
        std::vector<std::string> c;
        for (const auto& p : Module_Sequence::Plages()) c.push_back(p.code.str().toStdString());
        return c;
    }
    // The "?" default tells a setting that was never written from one saved as an empty string.
    static QString Reglage(const char* cle) { return Module_INI::INI_Lire(QLatin1String(cle), QStringLiteral("?")); }
};

TEST_F(OutilTexte, ReplaceModeLeavesOnlyTheTextSelectedAtTheDefaultDepth) {
    TroisCarres();
    // Differs from the depths -1 and -2 set by TroisCarres, so an attribute left over from the old
    // drawing would show. It is also exact in binary, which lets the check below compare for
    // equality.
    ProfFraisage = -2.5;
    Modifie = 0;
    int optimisations = 0;
    // The window's own handler is wrapped and still called, so the count is taken without removing
    // its effect on the rest of the chain.
    const auto optimiser = f->OptimisationOuverture;
    f->OptimisationOuverture = [&] {
        ++optimisations;
        if (optimiser) optimiser();
    };
    auto t = Fenetre(QStringLiteral("Texte"));
    QTest::mouseClick(t->CB_Generer, Qt::LeftButton);
    EXPECT_EQ(optimisations, 1);

    ASSERT_EQ(appels.size(), 1u);
    EXPECT_EQ(appels[0].texte, QStringLiteral("Texte"));
    EXPECT_EQ(appels[0].police, t->TexteListe());
    EXPECT_EQ(dimensions, 1);
    EXPECT_EQ(NbPoints, 13);
    // The library returned "zz", "yy", "zz". Each run gets a fresh code from the start of the
    // series, so the two runs that shared "zz" become separate sequences, " A" and " C".
    EXPECT_EQ(Codes(), (std::vector<std::string>{" A", " B", " C"}));
    ASSERT_EQ(TableSequences.size(), 3u);
    for (const AttributsSequence& a : TableSequences) {
        EXPECT_EQ(a.Poche, 0);
        EXPECT_EQ(a.Profondeur, -2.5);
        EXPECT_EQ(a.Fraiser, -1);
        EXPECT_EQ(a.Decal, 1);
        EXPECT_EQ(a.Selection, -1);
    }
    // X, Y and point codes as returned, the first square now " B".
    EXPECT_EQ(TraceInitial[4].X, 10.f);
    // Index 4 follows the four points of the first triangle: its X is still the 10 that the
    // library gave, while its code went from "yy" to " B".
    EXPECT_EQ(TraceInitial[4].CodeSequence, Code2(" B"));
    EXPECT_FALSE(TraceDecale.empty());
    EXPECT_EQ(t->result(), QDialog::Accepted);
    EXPECT_EQ(FichierCourant, QStringLiteral("Texte"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("KU-DVK <-> Texte"));
    EXPECT_EQ(f->TexteStatutLu(1), QStringLiteral("dessin.dxf "));
    EXPECT_EQ(Modifie, -1);
    // The view fits the text; the side panel shows the tool page.
    EXPECT_EQ(f->MemoCoeffInit, Zoom);
    // The fit is computed again from the final bounds, the outer size of the canvas and the view
    // margin. ZoomTexte itself is checked with plain numbers in SpacingReadBackAndZoomFit.
    EXPECT_FLOAT_EQ(Zoom, Module_Texte::ZoomTexte(Xmin, Xmax, Ymin, Ymax, f->PB1->LargeurExterne(),
                                                  f->PB1->HauteurExterne(), MargeVue));
    EXPECT_TRUE(f->FRAME1_OUTIL->isVisibleTo(f));
    // The text is a drawing: the commands that need one are on when in the program.
    EXPECT_TRUE(f->Menu("mnu_Save")->isEnabled());
    EXPECT_TRUE(f->Bouton("mnu_Zoom1")->isEnabled());
    EXPECT_FALSE(f->BoutonEnfonce("mnu_Lever"));
    // Both trees show the new drawing.
    ASSERT_TRUE(Racine(f->TreeView1));
    EXPECT_EQ(Racine(f->TreeView1)->childCount(), 3);
}

TEST_F(OutilTexte, AddModeContinuesAfterTheGreatestCodeAndKeepsTheOldAttributes) {
    TroisCarres();
    AjouterTexte = -1;
    ProfFraisage = -4;
    // Two closed triangles of four points under codes foreign to the drawing. Added to the 15
    // points there, they make 23, and "q" and "r" become " D" and " E", the codes after the
    // greatest one present.
    retour = {Pt(0, 0, "q"), Pt(3, 0, "q"), Pt(0, 3, "q"), Pt(0, 0, "q"),
              Pt(5, 0, "r"), Pt(8, 0, "r"), Pt(5, 3, "r"), Pt(5, 0, "r")};
    auto t = Fenetre();
    t->CB_Generer->click();
    EXPECT_EQ(NbPoints, 23);
    EXPECT_EQ(Codes(), (std::vector<std::string>{" A", " B", " C", " D", " E"}));
    ASSERT_EQ(TableSequences.size(), 5u);
    EXPECT_EQ(TableSequences[0].Profondeur, -1);
    EXPECT_EQ(TableSequences[1].Profondeur, -2);
    EXPECT_EQ(TableSequences[2].Poche, -1);
    // The text takes over the selection: sequences 3 and 4 are selected, and " B", selected
    // before, no longer is.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TableSequences[size_t(i)].Selection, i >= 3 ? -1 : 0) << i;
    EXPECT_EQ(TableSequences[3].Profondeur, -4);
    EXPECT_EQ(TableSequences[4].Code, Code2(" E"));
    // The earlier drawing is still there, in front.
    EXPECT_EQ(TraceInitial[5].X, 10.f);
    EXPECT_EQ(TraceInitial[15].CodeSequence, Code2(" D"));
}

// A text added to a part sized to 80.5 mm, through the text command and the
// resize dialog as a user goes: the size typed is the text's, and the part
// keeps every point (its start and its tab too), whatever the text's size.
TEST_F(OutilTexte, AddModeResizesTheTextAloneAndTheDrawingThereKeepsEveryPoint) {
    kutest::SurCeBureau();
    // The typed width and the number expected from it: the part's own width, a smaller one, a much
    // larger one and one with two decimals. If the part were scaled along with the text, the last
    // three would move it.
    const struct {
        const char* tape;
        float largeur;
    } cas[] = {{"80.5", 80.5f}, {"12", 12.f}, {"250", 250.f}, {"3.25", 3.25f}};
    // Typed keys need an active window, so the main window is brought forward and waited for
    // before the first case.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.data()));
    for (const auto& c : cas) {
        // Started at its far corner, with a tab.
        Charger({{80.5f, 30, " A"}, {0, 30, " A"}, {0, 0, " A", "PC"}, {80.5f, 0, " A"}, {80.5f, 30, " A"}});
        // A copy, since the command changes TraceInitial itself; it serves as the reference for
        // the byte comparison below.
        const std::vector<PointTrace> partie = TraceInitial;
        messages.clear();
        messages.answer(ku::MsgResult::Yes);
        // Runs in place of the window's modal execution, so the real text box and button are used.
        // The prefilled text is selected first so that typing replaces it instead of adding to it.
        F_Texte::DefinirExecution([](F_Texte& t) {
            t.TB_Texte->selectAll();
            QTest::keyClicks(t.TB_Texte, QStringLiteral("Abc"));
            QTest::mouseClick(t.CB_Generer, Qt::LeftButton);
        });
        ExecutionModale<F_Dimension>::Definir([&](F_Dimension& d) {
            d.show();
            d.activateWindow();
            // An ASSERT inside a lambda leaves the lambda and not the test. If the dialog never
            // becomes active, its OK is not clicked and the test goes on to the checks after the
            // command.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }));
            d.TB_H_Resultat->setFocus();
            d.TB_H_Resultat->selectAll();
            QTest::keyClicks(d.TB_H_Resultat, kutest::Decimal(c.tape));
            QTest::mouseClick(d.Btn_OK, Qt::LeftButton);

        });
        f->Menu(QStringLiteral("mnu_Texte"))->trigger();

        ASSERT_EQ(messages.shown().size(), 1u) << c.tape << ": only the add-or-replace question";
        // Checked before the comparison, which reads as many points from the new drawing as the
        // part had and would run past the end of a shorter one.
        ASSERT_GT(TraceInitial.size(), partie.size()) << c.tape;
        // Compares whole points byte for byte, with their codes and the tab, so even a rounding
        // left by scaling the part and scaling it back would be seen.
        EXPECT_EQ(std::memcmp(TraceInitial.data(), partie.data(), partie.size() * sizeof(PointTrace)), 0)
            << c.tape << ": the part moved";
        // The bounds start inverted so that the first point of the text sets both. The loop begins
        // after the part's points, which leaves the width of the text alone.
        float x0 = 1e9f, x1 = -1e9f;
        for (size_t i = partie.size(); i < TraceInitial.size(); ++i) {
            x0 = std::min(x0, TraceInitial[i].X);
            x1 = std::max(x1, TraceInitial[i].X);
        }
        EXPECT_NEAR(x1 - x0, c.largeur, 0.002) << c.tape << ": the text's width";
    }
}

// Escape or the close box on "Ajouter le texte au dessin présent ?", on the
// real message box: the tool does not open and the drawing stays as it was.
TEST_F(OutilTexte, ClosingTheAddOrReplaceQuestionChangesNothing) {
    const struct {
        const char* comment;
        std::function<void(QMessageBox&)> fermer;
    } cas[] = {{"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }},
               {"close box", [](QMessageBox& b) { b.close(); }}};
    for (const auto& c : cas) {
        TroisCarres();
        // Set to add beforehand: a question wrongly taken as "replace" would turn it to 0, so
        // finding -1 at the end means something.
        AjouterTexte = -1;
        const std::string avant = kutest::Texte();
        int montre = 0;
        F_Texte::DefinirExecution([&](F_Texte& t) {
            ++montre;
            t.CB_Generer->click();
        });
        QString question;
        // The message box blocks the trigger call in its own event loop, so the timer has to be
        // started before the command. It looks for a visible box every 10 ms and closes it from
        // inside that loop.
        QTimer attente;
        attente.setInterval(10);
        QObject::connect(&attente, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) {
                    // Stopped before the box is closed, so that no further tick finds the same box
                    // while it is closing.
                    attente.stop();
                    question = b->text();
                    c.fermer(*b);
                    return;
                }
        });
        attente.start();
        // The recording handler is taken out so that a real box appears, and put back right after
        // the command because the other checks and tests rely on it.
        const ku::MsgHandler enregistreur = ku::SetMsgHandler({});
        f->Menu(QStringLiteral("mnu_Texte"))->trigger();
        ku::SetMsgHandler(enregistreur);

        EXPECT_EQ(question, Module_INI::Traduction("F_Representation", "lib360")) << c.comment;
        EXPECT_EQ(montre, 0) << c.comment;
        EXPECT_EQ(kutest::Texte(), avant) << c.comment;
        EXPECT_EQ(TableSequences.size(), 3u) << c.comment;
        EXPECT_EQ(AjouterTexte, -1) << c.comment;
    }
}

TEST_F(OutilTexte, WhenTheCodesRunOutTheDocumentStaysAsItWas) {
    // The last code there is, then one sequence.
    QString c = QStringLiteral("-1"), dernier;
    // Walks the series from "-1", each code giving the next, until an empty string marks the end;
    // dernier then holds the last code there is.
    for (QString n = Module_Sequence::CodeSuivant(c); !n.isEmpty(); n = Module_Sequence::CodeSuivant(c)) {
        dernier = n;
        c = n;
    }
    ASSERT_FALSE(dernier.isEmpty());
    // Named because Charger is given pointers into it: the bytes have to live until that call is
    // over.
    const QByteArray code = dernier.toLatin1();
    Charger({{0, 0, code.constData()}, {5, 0, code.constData()}, {0, 5, code.constData()}, {0, 0, code.constData()}});
    AjouterTexte = -1;
    const std::string avant = kutest::Texte();
    const size_t attributs = TableSequences.size();
    auto t = Fenetre();
    t->CB_Generer->click();
    EXPECT_EQ(kutest::Texte(), avant);
    EXPECT_EQ(TableSequences.size(), attributs);
    // The resize never ran, so the lack of codes is found before the later steps of the chain.
    EXPECT_EQ(dimensions, 0);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_TRUE(messages.shown().back().text.contains(QString::number(Module_Sequence::NbCodesMax())))
        << messages.shown().back().text.toStdString();
    EXPECT_NE(t->result(), QDialog::Accepted);
    EXPECT_NE(FichierCourant, QStringLiteral("Abc"));
}

TEST_F(OutilTexte, SpacingAndStyleReachTheLibraryAndThePreview) {
    kutest::Dessin({});
    auto t = Fenetre();
    struct Cas {
        Qt::Key touche;  // a key on the scroll bar, or none
        int valeur;
        float espacement;
        const char* libelle;
    };
    // The order matters, as the window is kept from one case to the next: Right gives 1 only
    // because the case before it set 0. The factor is 1 + value / 10, so -10 gives 0.0, 1 gives
    // 1.1 and 10 gives 2.0.
    const Cas cas[] = {{Qt::Key_Home, -10, 0.0f, "0"},
                       {Qt::Key_unknown, 0, 1.0f, "1"},
                       {Qt::Key_Right, 1, 1.1f, "1.1"},
                       {Qt::Key_End, 10, 2.0f, "2"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.valeur);
        if (c.touche != Qt::Key_unknown) QTest::keyClick(t->HScroll1, c.touche);
        else t->HScroll1->setValue(0);
        ASSERT_EQ(t->HScroll1->value(), c.valeur);
        EXPECT_EQ(t->Espacement(), c.valeur);
        EXPECT_EQ(t->Lbl_Espacement->text(), QLatin1String(c.libelle));
        EXPECT_EQ(t->PB1->EspacementPixels(), c.valeur);
        EXPECT_EQ(t->PB1->Police().letterSpacing(), double(c.valeur));
        appels.clear();
        // It stays set for the styles below as well, so one window can generate again and again.
        resultat = Mekadra::ERR_POLICE;  // keeps the window open
        t->CB_Generer->click();
        ASSERT_EQ(appels.size(), 1u);
        EXPECT_FLOAT_EQ(appels[0].espacement, c.espacement);
        // The setting is written although the library refused the text, so saving does not wait
        // for a successful outline.
        EXPECT_EQ(Reglage("F_Texte_InterCaractere"), QString::number(c.valeur));
    }
    // Italic, bold, then the style expected: italic counts 1 and bold 2, so both together give 3.
    const int styles[4][3] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {1, 1, 3}};
    for (const auto& s : styles) {
        // A click toggles the box, so it is sent only when the state differs. Going from {1, 0} to
        // {0, 1} takes a click on both.
        if (t->CB_Flag[0]->isChecked() != bool(s[0])) QTest::mouseClick(t->CB_Flag[0], Qt::LeftButton);
        if (t->CB_Flag[1]->isChecked() != bool(s[1])) QTest::mouseClick(t->CB_Flag[1], Qt::LeftButton);
        EXPECT_EQ(t->PB1->Police().italic(), bool(s[0]));
        EXPECT_EQ(t->PB1->Police().bold(), bool(s[1]));
        appels.clear();
        t->CB_Generer->click();
        ASSERT_EQ(appels.size(), 1u);
        EXPECT_EQ(appels[0].style, s[2]);
    }
    // The preview prints the text typed, in the chosen font.
    t->TB_Texte->clear();
    EXPECT_TRUE(t->PB1->Texte().isEmpty());
    QTest::keyClicks(t->TB_Texte, QStringLiteral("Hi"));
    EXPECT_EQ(t->PB1->Texte(), QStringLiteral("Hi"));
    EXPECT_EQ(t->PB1->Police().pointSize(), 24);
    // The machine may have a single font; the change of font is checked only when there is a
    // second one to choose.
    if (t->List1->count() > 1) {
        t->List1->setCurrentRow(1);
        EXPECT_EQ(t->PB1->Police().family(), t->List1->item(1)->text());
        EXPECT_EQ(t->Text1->font().family(), t->List1->item(1)->text());
    }
}

TEST_F(OutilTexte, LibraryErrorsAreShownAndChangeNothing) {
    TroisCarres();
    // Gives the message a known file type, so the check below can tell which error names it: the
    // unknown type ends with " (DXF)" and the others do not.
    TypeFichier = QStringLiteral("DXF");
    const std::string avant = kutest::Texte();
    auto t = Fenetre();
    const int32_t erreurs[] = {Mekadra::ERR_TYPE_INCONNU, Mekadra::ERR_POLICE, 0};
    for (int32_t e : erreurs) {
        SCOPED_TRACE(e);
        messages.clear();
        resultat = e == 0 ? 0 : e;
        // With a result of 0 the fake still copies its points, so they are emptied to make the
        // count and the list agree.
        if (e == 0) retour.clear();
        t->CB_Generer->click();
        ASSERT_EQ(messages.shown().size(), 1u);
        const ku::Message& m = messages.shown()[0];
        EXPECT_EQ(m.icon, ku::MsgIcon::Critical);
        EXPECT_EQ(m.title, QStringLiteral("KU-DVK"));
        // No point at all is a text without outline.
        const int32_t code = e == 0 ? Mekadra::ERR_TEXTE_VIDE : e;
        EXPECT_EQ(m.text, Mekadra::MessageErreur(code, TypeFichier));
        EXPECT_EQ(m.text.endsWith(QStringLiteral(" (DXF)")), e == Mekadra::ERR_TYPE_INCONNU);
        EXPECT_EQ(kutest::Texte(), avant);
        EXPECT_EQ(dimensions, 0);
        EXPECT_NE(t->result(), QDialog::Accepted);
    }
}

TEST_F(OutilTexte, AnEmptyTextSavesItsSettingsAndDoesNothingElse) {
    TroisCarres();
    const std::string avant = kutest::Texte();
    auto t = Fenetre(QString());
    QTest::keyClick(t->HScroll1, Qt::Key_Right);
    t->CB_Generer->click();
    EXPECT_TRUE(appels.empty());
    EXPECT_EQ(Reglage("F_Texte_Texte"), QString());
    EXPECT_EQ(Reglage("F_Texte_InterCaractere"), QStringLiteral("2"));  // read as 1 by default, one step right
    EXPECT_EQ(kutest::Texte(), avant);
    EXPECT_NE(t->result(), QDialog::Accepted);
}

// "&&" stands for a tab in the settings file: a text holding it would be
// read back as another text, so it is refused and nothing is kept of it.
TEST_F(OutilTexte, ATextHoldingTheSettingsTabMarkIsRefused) {
    TroisCarres();
    const std::string avant = kutest::Texte();
    auto t = Fenetre(QString());
    const QString garde = Reglage("F_Texte_Texte");
    // The mark in the middle, alone and at the end of the text.
    for (const char* tape : {"R&&D", "&&", "fin&&"}) {
        t->TB_Texte->clear();
        QTest::keyClicks(t->TB_Texte, QString::fromLatin1(tape));
        messages.clear();
        t->CB_Generer->click();
        ASSERT_EQ(messages.shown().size(), 1u) << tape;
        EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(QStringLiteral("F_Texte"), QStringLiteral("lib001")));
        EXPECT_TRUE(appels.empty()) << tape;
        EXPECT_EQ(Reglage("F_Texte_Texte"), garde) << tape;
        EXPECT_EQ(kutest::Texte(), avant) << tape;
        EXPECT_NE(t->result(), QDialog::Accepted) << tape;
    }
    // A single "&" is an ordinary character.
    t->TB_Texte->clear();
    QTest::keyClicks(t->TB_Texte, QStringLiteral("R&D"));
    messages.clear();
    t->CB_Generer->click();
    // The calls were not cleared since the start, so exactly one shows both that this text went
    // through and that the three refused ones never reached the library.
    EXPECT_EQ(appels.size(), 1u);
    EXPECT_EQ(Reglage("F_Texte_Texte"), QStringLiteral("R&D"));
}

TEST_F(OutilTexte, CancelInTheResizeDialogStillAddsTheTextAtItsSize) {
    kutest::Dessin({});
    FichierCourant.clear();
    QString explication;
    // Replaces the handler of SetUp, so it counts the run itself. The label is read before the
    // click, while the dialog is still waiting for an answer.
    ExecutionModale<F_Dimension>::Definir([&](F_Dimension& d) {
        ++dimensions;
        explication = d.Label1->text();
        d.Btn_Annuler->click();
    });
    auto t = Fenetre();
    t->CB_Generer->click();
    EXPECT_EQ(dimensions, 1);
    // The dialog does not tell the user that Cancel abandons anything.
    EXPECT_EQ(explication, Module_INI::Traduction("F_Dimension", "14"));
    // The comparison above would also hold if the lookup merely gave back its key; this shows that
    // a real text was found.
    EXPECT_NE(explication, QStringLiteral("14"));
    EXPECT_NE(explication, Module_INI::Traduction("F_Dimension", "9"));
    EXPECT_FALSE(explication.contains(QStringLiteral("abandonne")));
    EXPECT_EQ(NbPoints, 13);
    EXPECT_EQ(int32_t(TraceInitial.size()), 13);
    // The third corner of the square, after the four points of the triangle, still has the X of 16
    // that the library gave: no scaling took place.
    EXPECT_EQ(TraceInitial[6].X, 16.f);
    EXPECT_EQ(t->result(), QDialog::Accepted);
    // The view of an empty canvas fitted to the text.
    EXPECT_GT(Zoom, 0.f);
}

TEST_F(OutilTexte, CloseKeepsTheStyleAndFontButNotTheText) {
    Module_INI::INI_Ecrire(QStringLiteral("F_Texte_Texte"), QStringLiteral("Ancien"));
    auto t = Fenetre(QStringLiteral("Nouveau"));
    ASSERT_GT(t->List1->count(), 0) << "no TrueType font installed";
    // The last font in the list rather than the first, which is the one selected when no font is
    // saved. With several fonts installed, finding it again proves it was restored.
    const QString police = t->List1->item(t->List1->count() - 1)->text();
    t->List1->setCurrentRow(t->List1->count() - 1);
    QTest::mouseClick(t->CB_Flag[1], Qt::LeftButton);
    QTest::mouseClick(t->CB_Cancel, Qt::LeftButton);
    EXPECT_TRUE(appels.empty());
    EXPECT_EQ(Reglage("F_Texte_Texte"), QStringLiteral("Ancien"));
    EXPECT_EQ(Reglage("F_Texte_Italique"), QStringLiteral("0"));
    EXPECT_EQ(Reglage("F_Texte_Gras"), QStringLiteral("1"));
    EXPECT_EQ(Reglage("F_Texte_Police"), police);
    EXPECT_NE(Reglage("F_Texte_Left"), QStringLiteral("?"));

    // The next opening restores them: the font, the style, the text saved.
    auto u = Fenetre(QStringLiteral("Ancien"));
    EXPECT_EQ(u->TexteListe(), police);
    EXPECT_FALSE(u->CB_Flag[0]->isChecked());
    EXPECT_TRUE(u->CB_Flag[1]->isChecked());
    // Built without Fenetre, which would put its own text in the box and hide the one restored
    // from the settings.
    F_Texte v(f.data());
    v.Form_Activate();
    EXPECT_EQ(v.TB_Texte->text(), QStringLiteral("Ancien"));
}

TEST_F(OutilTexte, FirstActivationListsTheFontsAndShowsTheTranslatedTexts) {
    // Built directly, because Fenetre already runs the first activation and the state before it is
    // checked here.
    F_Texte t(f.data());
    EXPECT_TRUE(t.PremiereActivation());
    EXPECT_EQ(t.List1->count(), 0);
    t.Form_Activate();
    EXPECT_FALSE(t.PremiereActivation());
    ASSERT_GT(t.List1->count(), 0);
    for (int i = 1; i < t.List1->count(); ++i)
        EXPECT_LE(t.List1->item(i - 1)->text().compare(t.List1->item(i)->text(), Qt::CaseInsensitive), 0);
    // Only fonts of their own: the desktop's generic names are left out.
    for (const char* alias : {"Monospace", "Sans Serif", "Serif"})
        EXPECT_TRUE(t.List1->findItems(QLatin1String(alias), Qt::MatchFixedString).isEmpty()) << alias;
    // No font saved yet: the first one.
    EXPECT_EQ(t.TexteListe(), t.List1->item(0)->text());
    EXPECT_EQ(t.Panneau(1)->text(),
              Module_INI::Traduction("F_Texte", "3") + QLatin1Char(' ') + QString::number(t.List1->count()));
    EXPECT_FALSE(t.ProgressBar1->isVisible());
    // The default text is the prompt's text.
    EXPECT_EQ(t.TB_Texte->text(), Module_INI::Traduction("F_Texte", "2"));
    EXPECT_EQ(t.windowTitle(), Module_INI::Traduction("F_Texte", "1"));
    EXPECT_EQ(t.CB_Generer->text(), Module_INI::Traduction("F_Texte", "6"));
    EXPECT_EQ(t.CB_Generer->toolTip(), Module_INI::Traduction("F_Texte", "tt6"));
    EXPECT_EQ(t.CB_Flag[0]->toolTip(), Module_INI::Traduction("F_Texte", "tt7"));
    // The style boxes show the initials of the French words.
    EXPECT_EQ(t.CB_Flag[0]->text(), QStringLiteral("I"));
    EXPECT_EQ(t.CB_Flag[1]->text(), QStringLiteral("G"));
    // The sample: codes 1 to 255, each followed by a blank.
    const QString s = t.Text1->toPlainText();
    // 255 codes of two characters each. Code n therefore sits at 2 * (n - 1), which puts "A", code
    // 65, at 128. Code 128 as the euro sign is the Windows-1252 reading, not Latin-1.
    EXPECT_EQ(s.size(), 510);
    EXPECT_EQ(s.mid(2 * 64, 2), QStringLiteral("A "));  // code 65
    EXPECT_EQ(s.mid(2 * 127, 2), QString(QChar(0x20AC)) + QLatin1Char(' '));  // code 128, the euro
    EXPECT_EQ(s.mid(2 * 232, 2), QStringLiteral("é "));  // code 233
}

TEST_F(OutilTexte, AFontNoLongerInstalledLeavesNoneSelectedAndTheLibrarySaysSo) {
    // Written before the window exists, since the saved font is looked up while the list is
    // filled.
    Module_INI::INI_Ecrire(QStringLiteral("F_Texte_Police"), QStringLiteral("Police Disparue 2001"));
    F_Texte::DefinirBibliotheque(nullptr);  // the library itself
    kutest::Dessin({});
    auto t = Fenetre(QStringLiteral("AB"));
    EXPECT_TRUE(t->List1->selectedItems().isEmpty());
    EXPECT_EQ(t->TexteListe(), QString());
    t->CB_Generer->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Mekadra::MessageErreur(Mekadra::ERR_POLICE, TypeFichier));
    EXPECT_EQ(NbPoints, 0);
    EXPECT_NE(t->result(), QDialog::Accepted);
}

TEST_F(OutilTexte, TheLibraryItselfGivesClosedSelectedContours) {
    F_Texte::DefinirBibliotheque(nullptr);
    kutest::Dessin({});
    auto t = Fenetre(QStringLiteral("OK"));
    ASSERT_FALSE(t->TexteListe().isEmpty());
    t->CB_Generer->click();
    ASSERT_EQ(t->result(), QDialog::Accepted) << (messages.shown().empty() ? "" : messages.shown()[0].text.toStdString());
    // "O" has two contours, "K" one.
    ASSERT_GE(Module_Sequence::Plages().size(), 3u);
    for (const auto& p : Module_Sequence::Plages()) {
        const PointTrace& a = TraceInitial[size_t(p.debut)];
        // The last point of the run. Its equality with the first is exact, so the closing point
        // has to come out of the resize with the very same coordinates.
        const PointTrace& z = TraceInitial[size_t(p.debut + p.longueur - 1)];
        EXPECT_EQ(a.X, z.X);
        EXPECT_EQ(a.Y, z.Y);
        EXPECT_TRUE(Module_Sequence::EstSelectionne(p.code));
    }
    EXPECT_EQ(TableSequences.size(), Module_Sequence::Plages().size());
    EXPECT_EQ(FichierCourant, QStringLiteral("OK"));
}

TEST_F(OutilTexte, TheOldProjectFileNoLongerReceivesTheSettings) {
    TroisCarres();
    const QString projet = home.filePath(QStringLiteral("plan.DVK"));
    ContexteProjet = projet;
    ASSERT_TRUE(Module1::EnregistrerProjet(projet, false));
    FichierCourant = projet;
    auto t = Fenetre(QStringLiteral("Neuf"));
    t->CB_Generer->click();
    ASSERT_EQ(t->result(), QDialog::Accepted);
    EXPECT_TRUE(ContexteProjet.isEmpty());
    // Read after the text was generated, so the comparison covers just the setting written next.
    // The check that it is not empty keeps two failed reads from passing as equal.
    const QByteArray avant = kutest::Lire(projet);
    ASSERT_FALSE(avant.isEmpty());
    Module_INI::INI_Ecrire(QStringLiteral("RayonFraise"), QStringLiteral("7"));
    EXPECT_EQ(kutest::Lire(projet), avant);
}

TEST_F(OutilTexte, TheSavedPositionIsBroughtOntoTheScreen) {
    const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
    // Far off to the left and far below any screen. The constructor alone has to correct them, as
    // the window is neither activated nor shown here.
    Module_INI::INI_Ecrire(QStringLiteral("F_Texte_Left"), QStringLiteral("-30000"));
    Module_INI::INI_Ecrire(QStringLiteral("F_Texte_Top"), QStringLiteral("9000000"));
    F_Texte t(f.data());
    EXPECT_EQ(t.x(), zone.left());
    // QRect::bottom() is the last row inside the area, one less than top plus height, hence the +
    // 1 for a window resting on the bottom edge.
    EXPECT_EQ(t.y() + t.height(), zone.bottom() + 1);
    // The position is stored in twips, so the wanted pixels are converted before writing and the
    // window has to come back to the same pixels.
    Module_INI::INI_Ecrire(QStringLiteral("F_Texte_Left"), QString::number(Ecran::PixelsVersTwipsX(zone.left() + 40)));
    Module_INI::INI_Ecrire(QStringLiteral("F_Texte_Top"), QString::number(Ecran::PixelsVersTwipsY(zone.top() + 30)));
    F_Texte u(f.data());
    EXPECT_EQ(u.pos(), QPoint(zone.left() + 40, zone.top() + 30));
}

TEST_F(OutilTexte, TheMainWindowsCommandAsksAddOrReplaceOnlyWithADocument) {
    QAction* menu = f->Menu(QStringLiteral("mnu_Texte"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isEnabled());
    int montre = 0;
    F_Texte::DefinirExecution([&](F_Texte& t) {
        ++montre;
        EXPECT_EQ(t.parentWidget(), f.data());
        // Leaves without generating, so the document is the same at each trigger and the answers
        // alone make the difference.
        t.CB_Cancel->click();
    });
    // No document: no question, the flag kept.
    FichierCourant.clear();
    AjouterTexte = -1;
    menu->trigger();
    EXPECT_EQ(montre, 1);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(AjouterTexte, -1);

    FichierCourant = QStringLiteral("dessin.dxf");
    // No means replace and sets the flag to 0; Yes further down means add and sets it to -1. The
    // flag starts at -1 here, so the No has to change it.
    messages.answer(ku::MsgResult::No);
    menu->trigger();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_Representation", "lib360"));
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::YesNoCancel);
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Question);
    EXPECT_EQ(AjouterTexte, 0);
    messages.answer(ku::MsgResult::Yes);
    menu->trigger();
    EXPECT_EQ(AjouterTexte, -1);
    // One opening without a document, one after No and one after Yes.
    EXPECT_EQ(montre, 3);
    // Cancel, or the question closed: no window, the flag kept.
    messages.answer(ku::MsgResult::Cancel);
    menu->trigger();
    messages.close();
    menu->trigger();
    EXPECT_EQ(montre, 3);
    EXPECT_EQ(AjouterTexte, -1);
}

TEST(ModuleTexte, SpacingReadBackAndZoomFit) {
    EXPECT_EQ(Module_Texte::EspacementLu(QStringLiteral("3")), 3);
    // A comma is accepted as the decimal separator. Values are then held to -10 to 10, the range
    // of the scroll bar, and text that is no number gives the default of 1.
    EXPECT_EQ(Module_Texte::EspacementLu(QStringLiteral("2,5")), 2);  // half to even
    EXPECT_EQ(Module_Texte::EspacementLu(QStringLiteral("-40")), -10);
    EXPECT_EQ(Module_Texte::EspacementLu(QStringLiteral("99")), 10);
    EXPECT_EQ(Module_Texte::EspacementLu(QStringLiteral("abc")), 1);
    // The margin of 200 is taken off both sides: 1400 - 400 = 1000 and 1000 - 400 = 600, giving
    // 100 across and 120 upward, and the smaller one fits both.
    EXPECT_FLOAT_EQ(Module_Texte::ZoomTexte(0, 10, 0, 5, 1400, 1000, 200), 100.f);  // min(1000/10, 600/5)
    EXPECT_FLOAT_EQ(Module_Texte::ZoomTexte(3, 3, 0, 5, 1400, 1000, 200), 120.f);   // height alone
    EXPECT_FLOAT_EQ(Module_Texte::ZoomTexte(0, 10, 2, 2, 1400, 1000, 200), 100.f);  // width alone
    // A single point has no extent to divide by in either direction, so the zoom falls back to 1.
    EXPECT_FLOAT_EQ(Module_Texte::ZoomTexte(1, 1, 2, 2, 1400, 1000, 200), 1.f);
    // 300 - 400 leaves -100, which would give a negative zoom; the result is 1 instead.
    EXPECT_FLOAT_EQ(Module_Texte::ZoomTexte(0, 10, 0, 5, 300, 300, 200), 1.f);  // canvas smaller than its margins
}

}  // namespace
