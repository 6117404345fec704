// The machining parameters of the side panel: the six boxes of the tool page
// and the attributes of the selected sequences on the sequence page.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "core/Numbers.h"

#include "tests/main_window/PanneauFixture.h"
#include "support/Fichiers.h"
#include "tools/ExecutionModale.h"
#include "tools/F_Dimension.h"

namespace {

using kutest::FenetrePanneau;
using Parametres = FenetrePanneau;

QString Reglage(const char* cle) {
    Module_INI::ContexteSuspendu hors;
    return Module_INI::INI_Lire(QLatin1String(cle), QStringLiteral("absent"));
}

// Width of the offset paths of sequence `code` (the first record).
float LargeurDecalage(const char* code) {
    float x0 = 1e9f, x1 = -1e9f;
    for (const SequenceDecalee& s : TraceDecale)
        if (s.Code == Code2(code))
            for (const PointTrace& p : s.Points) {
                x0 = std::min(x0, p.X);
                x1 = std::max(x1, p.X);
            }
    return x1 - x0;
}

TEST_F(Parametres, ToolRadiusTypedWithADotOnAFrenchSystem) {
    Francais();
    DeuxCarres();
    f->Option1_Click(1);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->TB_RayonFraise->setFocus();
    f->TB_RayonFraise->clear();
    QTest::keyClicks(f->TB_RayonFraise, QStringLiteral("2.5"));
    EXPECT_EQ(f->TB_RayonFraise->text(), QStringLiteral("2,5"));  // the key filter
    QTest::keyClick(f->TB_RayonFraise, Qt::Key_Return);
    EXPECT_EQ(RayonFraise, 2.5);
    EXPECT_NEAR(LargeurDecalage(" A"), 15.0f, 0.01f);  // every offset path recomputed
    EXPECT_EQ(Modifie, -1);
    EXPECT_EQ(Reglage("RayonFraise"), QStringLiteral("2,5"));
    EXPECT_TRUE(messages.shown().empty());

    // Below 0: "< 0 !", the radius keeps its value, the focus stays.
    f->TB_RayonFraise->setText(QStringLiteral("-1"));
    f->TB_HautDeg->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("< 0 !"));
    EXPECT_EQ(RayonFraise, 2.5);
    EXPECT_TRUE(f->TB_RayonFraise->hasFocus());
}

TEST_F(Parametres, EachBoxValidatesItsOwnWay) {
    Francais();
    DeuxCarres();
    const struct {
        QLineEdit* F_Representation::*champ;
        void (F_Representation::*valider)(bool&);
        const char* texte;
        bool annuler;
        const char* message;  // nullptr: none; a key starting "lib": its text
        const char* affiche;  // the box's text afterwards
    } cas[] = {
        {&F_Representation::TB_HautDeg, &F_Representation::TB_HautDeg_Validate, "-5", true, "< 0 !", "-5"},
        {&F_Representation::TB_HautDeg, &F_Representation::TB_HautDeg_Validate, "5", false, nullptr, "5"},
        {&F_Representation::TB_LargeurEncoche, &F_Representation::TB_LargeurEncoche_Validate, "0", true, nullptr, "0"},
        {&F_Representation::TB_LargeurEncoche, &F_Representation::TB_LargeurEncoche_Validate, "", true, nullptr, ""},
        {&F_Representation::TB_LargeurEncoche, &F_Representation::TB_LargeurEncoche_Validate, "3.5", false, nullptr, "3,5"},
        {&F_Representation::TB_PCPoche, &F_Representation::TB_PCPoche_Validate, "0", false, nullptr, "0"},
        {&F_Representation::TB_PCPoche, &F_Representation::TB_PCPoche_Validate, "15,6", false, nullptr, "16"},
        {&F_Representation::TB_PCPoche, &F_Representation::TB_PCPoche_Validate, "100", true, "lib362", "100"},
        // Below 0 the passes step wider than the tool and leave ridges.
        {&F_Representation::TB_PCPoche, &F_Representation::TB_PCPoche_Validate, "-50", true, "lib362", "-50"},
        {&F_Representation::TB_ProfPasse, &F_Representation::TB_ProfPasse_Validate, "1", true, "lib361", "1"},
        {&F_Representation::TB_ProfPasse, &F_Representation::TB_ProfPasse_Validate, "-0.5", false, nullptr, "-0,5"},
        {&F_Representation::TB_MiniEncoche, &F_Representation::TB_MiniEncoche_Validate, "-1", false, "< 0 !", "-1"},
        {&F_Representation::TB_MiniEncoche, &F_Representation::TB_MiniEncoche_Validate, "0,2", false, nullptr, "0,2"},
    };
    for (const auto& c : cas) {
        messages.clear();
        QLineEdit* e = f->*c.champ;
        e->setText(QString::fromUtf8(c.texte));
        bool annuler = false;
        (f->*c.valider)(annuler);
        const std::string nom = e->objectName().toStdString() + " " + c.texte;
        EXPECT_EQ(annuler, c.annuler) << nom;
        EXPECT_EQ(e->text(), QString::fromUtf8(c.affiche)) << nom;
        if (!c.message) {
            EXPECT_TRUE(messages.shown().empty()) << nom;
        } else {
            ASSERT_EQ(messages.shown().size(), 1u) << nom;
            const QString attendu = QString::fromLatin1(c.message).startsWith(QLatin1String("lib"))
                                        ? Texte(c.message) : QString::fromLatin1(c.message);
            EXPECT_EQ(messages.shown()[0].text, attendu) << nom;
        }
    }
    // Only the accepted values were taken, and written to their group.
    EXPECT_EQ(HautDeg, 5.0f);
    EXPECT_EQ(LargeurEncoche, 3.5);
    EXPECT_EQ(PCPoche, 16);
    EXPECT_EQ(ProfPasse, -0.5);
    EXPECT_EQ(MiniEncoche, 0.2);
    EXPECT_EQ(Reglage("HautDeg"), QStringLiteral("5"));
    EXPECT_EQ(Reglage("LargeurEncoche"), QStringLiteral("3,5"));
    EXPECT_EQ(Reglage("PCPoche"), QStringLiteral("16"));
    EXPECT_EQ(Reglage("ProfPasse"), QStringLiteral("-0,5"));
    EXPECT_EQ(Reglage("MiniEncoche"), QStringLiteral("0,2"));
    EXPECT_EQ(Modifie, -1);
}

// Each box of the tool page and the depth of the selection typed key by key
// on a comma and on a point desktop, then Enter: the number the program
// works with and the one the settings keep are the number typed.
TEST_F(Parametres, NumbersTypedKeyByKeyAreKeptAsTyped) {
    DeuxCarres({" A", " B"});
    const struct {
        QLineEdit* F_Representation::*champ;
        const char* cle;  // the setting it is saved under; nullptr: the sequences' depth
        const char* tape;
        double garde;
    } cas[] = {
        {&F_Representation::TB_RayonFraise, "RayonFraise", "2", 2},
        {&F_Representation::TB_RayonFraise, "RayonFraise", "0,225", 0.225},
        {&F_Representation::TB_RayonFraise, "RayonFraise", "0.225", 0.225},
        {&F_Representation::TB_LargeurEncoche, "LargeurEncoche", "25600", 25600},
        {&F_Representation::TB_LargeurEncoche, "LargeurEncoche", "1,5", 1.5},
        {&F_Representation::TB_HautDeg, "HautDeg", "0.225", 0.225},
        {&F_Representation::TB_HautDeg, "HautDeg", "25600", 25600},
        {&F_Representation::TB_ProfPasse, "ProfPasse", "-0,225", -0.225},
        {&F_Representation::TB_ProfPasse, "ProfPasse", "-25600", -25600},
        {&F_Representation::TB_MiniEncoche, "MiniEncoche", "0,225", 0.225},
        {&F_Representation::TB_Profondeur, nullptr, "-0,225", -0.225},
        {&F_Representation::TB_Profondeur, nullptr, "-3.1416", -3.1416},
        {&F_Representation::TB_Profondeur, nullptr, "-25600", -25600},
    };
    for (bool virgule : {true, false}) {
        if (virgule) Francais();
        else Anglais();
        for (const auto& c : cas) {
            const std::string nom = std::string(virgule ? "fr " : "C ") + (c.cle ? c.cle : "depth") + " " + c.tape;
            messages.clear();
            QLineEdit* e = f->*c.champ;
            f->activateWindow();
            e->setFocus();
            if (c.cle == nullptr) f->TB_Profondeur_GotFocus();
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(c.tape));
            QTest::keyClick(e, Qt::Key_Return);
            EXPECT_TRUE(messages.shown().empty()) << nom;
            double affiche = 0;
            EXPECT_TRUE(Nombres::LireNombre(e->text(), &affiche)) << nom;
            EXPECT_EQ(affiche, c.garde) << nom << ": the box shows the number kept";
            if (!c.cle) {
                EXPECT_EQ(TableSequences[0].Profondeur, c.garde) << nom;
                EXPECT_EQ(TableSequences[1].Profondeur, c.garde) << nom;
                continue;
            }
            const double utilise = e == f->TB_RayonFraise      ? RayonFraise
                                   : e == f->TB_LargeurEncoche ? LargeurEncoche
                                   : e == f->TB_HautDeg        ? double(HautDeg)
                                   : e == f->TB_ProfPasse      ? ProfPasse
                                                               : MiniEncoche;
            if (e == f->TB_HautDeg) EXPECT_EQ(float(utilise), float(c.garde)) << nom;
            else EXPECT_EQ(utilise, c.garde) << nom;
            EXPECT_EQ(float(Nombres::LireNombre(Reglage(c.cle), 0.0)), float(c.garde)) << nom;
        }
    }
}

// Leaving a box whose value did not change (as it was, or typed again)
// changes nothing: no offset is recomputed, the document is not modified.
// A real change recomputes them.
TEST_F(Parametres, LeavingABoxWithItsValueUnchangedDoesNothing) {
    Francais();
    DeuxCarres();
    f->Option1_Click(1);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    const struct {
        QLineEdit* F_Representation::*champ;
        const char* autre;  // a value that changes it
    } cas[] = {
        {&F_Representation::TB_RayonFraise, "2"},
        {&F_Representation::TB_LargeurEncoche, "3"},
        {&F_Representation::TB_PCPoche, "40"},
    };
    for (const auto& c : cas) {
        QLineEdit* e = f->*c.champ;
        SCOPED_TRACE(e->objectName().toStdString());
        // A mark on the offset paths that only a recomputation takes away.
        TraceDecale[0].Points[0].X += 1000;
        const float marque = TraceDecale[0].Points[0].X;
        Modifie = 0;
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Tab);
        EXPECT_FALSE(e->hasFocus());
        EXPECT_EQ(TraceDecale[0].Points[0].X, marque);
        EXPECT_EQ(Modifie, 0);
        const QString avant = e->text();
        e->setFocus();  // the box left on the way marks the document by itself
        Modifie = 0;
        e->selectAll();
        QTest::keyClicks(e, avant);
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(TraceDecale[0].Points[0].X, marque);
        EXPECT_EQ(Modifie, 0);
        EXPECT_TRUE(messages.shown().empty());

        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(c.autre));
        QTest::keyClick(e, Qt::Key_Tab);
        EXPECT_NE(TraceDecale[0].Points[0].X, marque);
        EXPECT_EQ(Modifie, -1);
    }
}

TEST_F(Parametres, NegativeTabHeightStaysInEffectUnsaved) {
    Francais();
    DeuxCarres();
    f->Option1_Click(1);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->TB_MiniEncoche->setFocus();
    f->TB_MiniEncoche->setText(QStringLiteral("0,5"));
    QTest::keyClick(f->TB_MiniEncoche, Qt::Key_Return);
    ASSERT_EQ(Reglage("MiniEncoche"), QStringLiteral("0,5"));
    Modifie = 0;

    // Typed and left for the next box: the message, then the height is in
    // effect, the focus goes on, and neither the settings nor the document
    // change.
    f->TB_MiniEncoche->selectAll();
    QTest::keyClicks(f->TB_MiniEncoche, QStringLiteral("-2"));
    f->TB_HautDeg->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("< 0 !"));
    EXPECT_EQ(MiniEncoche, -2.0);
    EXPECT_TRUE(f->TB_HautDeg->hasFocus());
    EXPECT_EQ(Reglage("MiniEncoche"), QStringLiteral("0,5"));
    EXPECT_EQ(Modifie, 0);
}

TEST_F(Parametres, NoPocketOverlapStepsByADiameter) {
    DeuxCarres({" A"});
    f->Option1_Click(0);
    f->CB_Poche->click();  // " A" becomes a pocket: tool radius 1, 10 mm square
    ASSERT_EQ(TableSequences[0].Poche, -1);
    // The width of each record of " A", in cutting order.
    auto passes = [] {
        std::vector<float> l;
        for (const SequenceDecalee& s : TraceDecale)
            if (s.Code == Code2(" A")) {
                float x0 = 1e9f, x1 = -1e9f;
                for (const PointTrace& p : s.Points) x0 = std::min(x0, p.X), x1 = std::max(x1, p.X);
                l.push_back(x1 - x0);
            }
        return l;
    };
    f->Option1_Click(1);
    f->TB_PCPoche->setFocus();
    f->TB_PCPoche->setText(QStringLiteral("0"));
    QTest::keyClick(f->TB_PCPoche, Qt::Key_Return);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(PCPoche, 0);
    EXPECT_EQ(Reglage("PCPoche"), QStringLiteral("0"));
    // 1 and 3 mm in; the next one, 5 mm in, vanishes. What those steps of a
    // whole diameter jump over (the middle, the corners between the first
    // two) is cleared after them, by smaller passes.
    const std::vector<float> sansRecouvrement = passes();
    ASSERT_GT(sansRecouvrement.size(), 2u);
    EXPECT_NEAR(sansRecouvrement[0], 8.0f, 1e-3f);
    EXPECT_NEAR(sansRecouvrement[1], 4.0f, 1e-3f);
    for (size_t k = 2; k < sansRecouvrement.size(); ++k) EXPECT_LT(sansRecouvrement[k], 2.0f) << k;

    // 100 % would never step inwards: refused, the overlap stays.
    f->TB_PCPoche->setText(QStringLiteral("100"));
    QTest::keyClick(f->TB_PCPoche, Qt::Key_Return);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib362"));
    EXPECT_EQ(PCPoche, 0);
    EXPECT_EQ(passes(), sansRecouvrement);
}

TEST_F(Parametres, EveryKeyInTheToolRadiusWritesTheMaterialGroup) {
    DeuxCarres();
    f->Option1_Click(1);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->TB_RayonFraise->setFocus();
    f->TB_RayonFraise->selectAll();
    for (const auto& [touche, hauteur] : {std::pair{Qt::Key_2, 42.0f}, {Qt::Key_Backspace, 43.0f}, {Qt::Key_A, 44.0f}}) {
        HautDeg = hauteur;  // a material value the settings do not hold yet
        QTest::keyClick(f->TB_RayonFraise, touche);
        EXPECT_EQ(Reglage("HautDeg"), QString::number(hauteur)) << touche;
    }
    EXPECT_TRUE(f->TB_RayonFraise->text().isEmpty()) << "2, erased; the letter refused";
}

TEST_F(Parametres, DepthPerPassRefusedKeepsTheSettingsAsTheyWere) {
    DeuxCarres();
    f->TB_ProfPasse->setText(QStringLiteral("-2"));
    bool annuler = false;
    f->TB_ProfPasse_Validate(annuler);
    ASSERT_EQ(Reglage("ProfPasse"), QStringLiteral("-2"));
    Modifie = 0;
    f->TB_ProfPasse->setText(QStringLiteral("0"));
    f->TB_ProfPasse_Validate(annuler);
    EXPECT_TRUE(annuler);
    EXPECT_EQ(ProfPasse, -2.0);
    EXPECT_EQ(Reglage("ProfPasse"), QStringLiteral("-2"));
    EXPECT_EQ(Modifie, 0);
}

TEST_F(Parametres, DepthOfTheSelectedSequences) {
    Francais();
    DeuxCarres({" A", " B"});
    TableSequences[0].Profondeur = -1;
    TableSequences[1].Profondeur = -3;
    f->InitSeq();
    f->Remplissage_Trace_Decale();
    f->TB_Profondeur_GotFocus();
    EXPECT_TRUE(f->TB_Profondeur->text().isEmpty());

    // No: the text the box had when it got the focus, no change.
    f->TB_Profondeur->setText(QStringLiteral("-2"));
    messages.answer(ku::MsgResult::No);
    f->TB_Profondeur_LostFocus();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib106"));
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::YesNo);
    EXPECT_TRUE(f->TB_Profondeur->text().isEmpty());
    EXPECT_EQ(TableSequences[0].Profondeur, -1);
    EXPECT_EQ(Modifie, 0);

    // Yes: both get it; the offset tree shows it.
    messages.clear();
    f->TB_Profondeur->setText(QStringLiteral("-2"));
    messages.answer(ku::MsgResult::Yes);
    f->TB_Profondeur_LostFocus();
    EXPECT_EQ(TableSequences[0].Profondeur, -2);
    EXPECT_EQ(TableSequences[1].Profondeur, -2);
    EXPECT_EQ(f->TB_Profondeur->text(), QStringLiteral("-2,00"));
    EXPECT_TRUE(Racine(f->TreeView2)->child(1)->text(0).endsWith(QStringLiteral("PF:-2")));
    EXPECT_EQ(Modifie, -1);

    // 0 or more is not a depth: message, no change.
    messages.clear();
    f->TB_Profondeur->setText(QStringLiteral("0"));
    f->TB_Profondeur_LostFocus();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib361"));
    EXPECT_EQ(TableSequences[0].Profondeur, -2);

    // Enter in the box applies it too.
    messages.clear();
    f->TB_Profondeur->setText(QStringLiteral("-4"));
    QTest::keyClick(f->TB_Profondeur, Qt::Key_Return);
    EXPECT_EQ(TableSequences[1].Profondeur, -4);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Parametres, OffsetSideThreeReversesThePointsBackAndForth) {
    DeuxCarres({" A"});
    f->Option1_Click(0);
    const std::string debut = kutest::Texte();
    f->Option_Decal[3]->click();
    EXPECT_EQ(TableSequences[0].Decal, 3);
    EXPECT_EQ(TraceInitial[1].X, 0.0f);  // reversed: (0,0) (0,10) (10,10) ...
    EXPECT_EQ(TraceInitial[1].Y, 10.0f);
    EXPECT_EQ(Modifie, -1);
    f->Option_Decal[1]->click();
    EXPECT_EQ(kutest::Texte(), debut);
    f->Option_Decal[2]->click();
    EXPECT_EQ(kutest::Texte(), debut);
    EXPECT_EQ(TableSequences[0].Decal, 2);
    // No offset: the path follows the drawing itself.
    EXPECT_NEAR(LargeurDecalage(" A"), 10.0f, 1e-4f);
    EXPECT_EQ(TableSequences[1].Decal, 1);

    // While the open fills the panel the buttons do nothing.
    f->RemplissageEnCours = true;
    f->Option_Decal[3]->click();
    EXPECT_EQ(TableSequences[0].Decal, 2);
    f->RemplissageEnCours = false;
}

TEST_F(Parametres, MachineItAndPocketFlags) {
    DeuxCarres({" B"});
    f->Option1_Click(0);
    ASSERT_EQ(Racine(f->TreeView2)->childCount(), 2);
    f->CB_Fraiser->click();  // unticked
    EXPECT_EQ(TableSequences[1].Fraiser, 0);
    EXPECT_EQ(TableSequences[0].Fraiser, -1);
    ASSERT_EQ(Racine(f->TreeView2)->childCount(), 1);
    EXPECT_EQ(F_Representation::CleNoeud(Racine(f->TreeView2)->child(0)), QStringLiteral("Seq A-1"));
    f->CB_Fraiser->click();
    EXPECT_EQ(Racine(f->TreeView2)->childCount(), 2);

    // The square " A" as a pocket, from the inside.
    auto points = [] {
        size_t n = 0;
        for (const SequenceDecalee& s : TraceDecale)
            if (s.Code == Code2(" A")) n += s.Points.size();
        return n;
    };
    TableSequences[0].Selection = -1;
    TableSequences[1].Selection = 0;
    TableSequences[0].Decal = 3;
    f->Recalcul_Decalage();
    const size_t avant = points();
    f->CB_Poche->click();
    EXPECT_EQ(TableSequences[0].Poche, -1);
    EXPECT_EQ(TableSequences[1].Poche, 0);
    EXPECT_GT(points(), avant);  // the pocket's inward passes
    EXPECT_EQ(Modifie, -1);
}

TEST_F(Parametres, RecomputingTheSelectionShowsThePointCount) {
    std::vector<PointTrace> pts;
    kutest::Dessin({});
    for (int i = 0; i < 250; ++i) {
        PointTrace p;
        p.X = float(i % 50);
        p.Y = float(i / 50) * 10 + (i % 2);
        p.CodePoint = CODE_PD;
        p.CodeSequence = Code2(i < 125 ? " A" : " B");
        TraceInitial.push_back(p);
    }
    NbPoints = 250;
    Module_Sequence::TraceModifiee();
    kutest::Attributs({" A"});
    f->Frame_Sequence->setEnabled(true);
    FichierCourant = home.filePath(QStringLiteral("dessin.dxf"));
    f->Recalcul_Decalage();
    EXPECT_EQ(f->TexteStatutLu(2), Texte("lib200") + QStringLiteral(" 250 "));
    EXPECT_TRUE(f->TexteStatutLu(1).isEmpty());
    // Only the selected sequence got an offset path.
    ASSERT_FALSE(TraceDecale.empty());
    for (const SequenceDecalee& s : TraceDecale) EXPECT_EQ(s.Code, Code2(" A"));
}

// Everything a stopped computation must leave as it was: the points, the
// attributes, the offset paths, the newest undo snapshot and their count.
QByteArray Document() {
    QByteArray d;
    auto point = [&](const PointTrace& p) {
        d += QByteArray::number(double(p.X), 'g', 9) + ' ' + QByteArray::number(double(p.Y), 'g', 9) + ' ' +
             p.CodePoint.str().toLatin1() + p.CodeSequence.str().toLatin1() + '\n';
    };
    for (const PointTrace& p : TraceInitial) point(p);
    for (const AttributsSequence& a : TableSequences)
        d += a.Code.str().toLatin1() + ' ' + QByteArray::number(a.Poche) + ' ' + QByteArray::number(a.Fraiser) + ' ' +
             QByteArray::number(a.Decal) + ' ' + QByteArray::number(a.Profondeur) + '\n';
    for (const SequenceDecalee& s : TraceDecale) {
        d += "record " + s.Code.str().toLatin1() + '\n';
        for (const PointTrace& p : s.Points) point(p);
    }
    const std::vector<int> etapes = Module_Annulation::Numeros();
    d += "undo " + QByteArray::number(qulonglong(etapes.size())) + '\n';
    if (!etapes.empty()) d += kutest::Lire(Module_Annulation::Chemin(Module_Annulation::NumeroMax()));
    d += "modified " + QByteArray::number(Modifie);
    return d;
}

TEST_F(Parametres, EscapeStopsAPocketOrANewRadiusAndLeavesTheDrawingAsItWas) {
    // A figure of eight of 6,000 points, 300 mm across, in plotter units,
    // opened through File > Open and the resize dialog's "Valider".
    QByteArray plt = "IN;PU";
    for (int i = 0; i <= 6000; ++i) {
        const double t = 2 * M_PI * (i % 6000) / 6000, s = std::sin(t), c = std::cos(t);
        const double x = 150 + 150 * c / (1 + s * s), y = 100 + 150 * s * c / (1 + s * s);
        plt += QByteArray::number(std::lround(x * 40)) + ',' + QByteArray::number(std::lround(y * 40));
        plt += i == 0 ? ";PD" : i < 6000 ? "," : ";PU;\r\n";
    }
    const QString chemin = home.filePath(QStringLiteral("huit.plt"));
    kutest::Poser(chemin, plt);
    ExecutionModale<F_Dimension>::Definir([](F_Dimension& d) { d.Btn_OK->click(); });
    Module1::SetDialogueFichierHandler([&](const Module1::DemandeFichier&) { return chemin; });
    f->Menu("mnu_Ouvrir")->trigger();
    Module1::SetDialogueFichierHandler({});
    ExecutionModale<F_Dimension>::Definir(nullptr);
    ASSERT_EQ(TableSequences.size(), 1u);
    ASSERT_GT(NbPoints, 1000);
    QTest::mouseClick(f->CB_Tout, Qt::LeftButton);
    ASSERT_EQ(TableSequences[0].Selection, -1);
    QApplication::processEvents();

    // Escape, pressed while the pocket is being computed, waits in the queue
    // until the computation reads it.
    const QByteArray avant = Document();
    QCoreApplication::postEvent(f->CB_Poche, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QTest::mouseClick(f->CB_Poche, Qt::LeftButton);
    EXPECT_FALSE(f->CB_Poche->isChecked());
    EXPECT_TRUE(Document() == avant);
    QApplication::processEvents();
    EXPECT_TRUE(Document() == avant);

    // Without Escape the same click makes the pocket.
    QTest::mouseClick(f->CB_Poche, Qt::LeftButton);
    EXPECT_TRUE(f->CB_Poche->isChecked());
    EXPECT_EQ(TableSequences[0].Poche, -1);
    EXPECT_GT(TraceDecale.size(), 4u);  // the passes of both lobes
    EXPECT_EQ(Modifie, -1);

    // A new tool radius, stopped likewise: the radius, its box and its
    // setting are as they were.
    f->Option1_Click(1);
    f->TB_RayonFraise->setFocus();
    f->TB_RayonFraise->selectAll();
    QTest::keyClicks(f->TB_RayonFraise, QStringLiteral("1.5"));
    QTest::keyClick(f->TB_RayonFraise, Qt::Key_Return);
    ASSERT_EQ(RayonFraise, 1.5);
    const QByteArray poche = Document();
    const QString reglage = Reglage("RayonFraise");
    f->TB_RayonFraise->selectAll();
    QTest::keyClicks(f->TB_RayonFraise, QStringLiteral("2"));
    QCoreApplication::postEvent(f->TB_RayonFraise, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QTest::keyClick(f->TB_RayonFraise, Qt::Key_Return);
    EXPECT_EQ(RayonFraise, 1.5);
    EXPECT_EQ(f->TB_RayonFraise->text(), QStringLiteral("1.5"));
    EXPECT_EQ(Reglage("RayonFraise"), reglage);
    EXPECT_TRUE(Document() == poche);
}

}  // namespace
