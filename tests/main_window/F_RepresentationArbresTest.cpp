// The trees of the main window: their rebuild, the clicks on their nodes,
// the label edit of a point, the choice of the tree shown and the point a
// double click on the canvas picks.
#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "core/Projet.h"

#include "tests/main_window/PanneauFixture.h"

namespace {

using kutest::FenetrePanneau;
using Arbres = FenetrePanneau;

// Shown by the trees (the points page itself may be hidden).
bool Visible(QWidget* w) { return !w->isHidden(); }

// A click of the mouse on a node, scrolled into view first.
void Cliquer(VueArbre* t, const QModelIndex& n) {
    t->scrollTo(n);
    QApplication::processEvents();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(n).center());
}

QString Textes(kutest::Noeud n) {
    QString t;
    for (int i = 0; i < n->childCount(); ++i) t += n->child(i)->text(0) + QLatin1Char(';');
    return t;
}

TEST_F(Arbres, RebuildShowsTheDrawingAndItsOffsetPaths) {
    DeuxCarres();
    kutest::Noeud r1 = Racine(f->TreeView1);
    ASSERT_TRUE(r1);
    EXPECT_EQ(f->TreeView1->model()->rowCount(), 1);
    EXPECT_EQ(r1->text(0), Texte("lib401"));
    EXPECT_EQ(F_Representation::CleNoeud(r1), Texte("lib403"));
    ASSERT_EQ(r1->childCount(), 2);
    EXPECT_EQ(r1->child(0)->text(0), QStringLiteral("1:5pts 10.0x10.0"));
    EXPECT_EQ(r1->child(1)->text(0), QStringLiteral("2:5pts 20.0x5.0"));
    EXPECT_TRUE(r1->isExpanded());
    EXPECT_EQ(r1->child(1)->child(0)->text(0), QStringLiteral("20.000 | 0.000"));
    EXPECT_EQ(F_Representation::TagNoeud(r1->child(1)->child(0)), QVariant(5));
    EXPECT_EQ(f->TreeView1->font().family(), QStringLiteral("Courier New"));

    kutest::Noeud r2 = Racine(f->TreeView2);
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->text(0), Texte("lib402"));
    ASSERT_EQ(r2->childCount(), 2);
    EXPECT_EQ(F_Representation::CleNoeud(r2->child(0)), QStringLiteral("Seq A-1"));
    EXPECT_TRUE(r2->child(0)->text(0).startsWith(QStringLiteral("1-1:")));
    EXPECT_EQ(r2->child(0)->background(0).color(), QColor(255, 255, 255));
    EXPECT_EQ(r2->child(0)->child(0)->background(0).color(), QColor(255, 255, 255));

    // Rebuilding replaces every node; without a drawing only the roots stay.
    kutest::Dessin({});
    f->Remplissage_Trace_Initial();
    f->Remplissage_Trace_Decale();
    EXPECT_EQ(f->TreeView1->model()->rowCount(), 1);
    EXPECT_EQ(Racine(f->TreeView1)->childCount(), 0);
    EXPECT_EQ(Racine(f->TreeView2)->childCount(), 0);
    EXPECT_FALSE(f->NoeudPoint.isValid());
}

TEST_F(Arbres, OpeningAProjectFillsTheTreesAndThePanel) {
    kutest::Dessin({{0, 0, " A"}, {50, 0, " A"}, {50, 30, " A"}, {0, 0, " A"}, {60, 0, " B"}, {70, 0, " B"}});
    kutest::Attributs({" B"});
    TableSequences[1].Profondeur = -2;
    const QString c = home.filePath(QStringLiteral("plan.DVK"));
    ContexteProjet = c;
    ASSERT_TRUE(Module1::EnregistrerProjet(c, false));
    ContexteProjet.clear();
    kutest::Dessin({});
    ASSERT_TRUE(f->OuvrirFichier(c));
    kutest::Noeud r1 = Racine(f->TreeView1);
    ASSERT_TRUE(r1);
    ASSERT_EQ(r1->childCount(), 2);
    EXPECT_EQ(r1->child(0)->text(0), QStringLiteral("1:4pts 50.0x30.0"));
    ASSERT_EQ(Racine(f->TreeView2)->childCount(), 2);
    // The panel shows the selection the project reader left (every sequence).
    ASSERT_EQ(Selection(), (std::vector<int16_t>{-1, -1}));
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("70"));
    EXPECT_TRUE(f->TB_Profondeur->text().isEmpty());  // depths 0 and -2
    EXPECT_FALSE(f->RemplissageEnCours);
}

TEST_F(Arbres, ClicksInTheDrawingTree) {
    DeuxCarres({" A"});
    kutest::Noeud r = Racine(f->TreeView1);

    // A sequence node selects that sequence alone.
    f->TreeView1_NodeClick(r->child(1));
    EXPECT_EQ(Selection(), (std::vector<int16_t>{0, -1}));
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("20"));
    for (QPushButton* b : {f->CB_Depart, f->CB_Goto, f->CB_Position, f->CB_Supprimer_Point, f->CB_Origine})
        EXPECT_FALSE(Visible(b)) << b->objectName().toStdString();

    // A point node: the selected point, the five point buttons; the sequence
    // selection stays.
    f->TreeView1_NodeClick(r->child(0)->child(1));
    EXPECT_EQ(PointSelX, 10.0f);
    EXPECT_EQ(PointSelY, 1e-7f);  // 0 is not "no point"
    EXPECT_TRUE(PointSelectionne);
    EXPECT_EQ(f->NoeudPoint, r->child(0)->child(1));
    EXPECT_EQ(Selection(), (std::vector<int16_t>{0, -1}));
    for (QPushButton* b : {f->CB_Depart, f->CB_Goto, f->CB_Position, f->CB_Supprimer_Point, f->CB_Origine})
        EXPECT_TRUE(Visible(b)) << b->objectName().toStdString();

    // The root selects nothing and hides the buttons; the point is forgotten.
    f->TreeView1_NodeClick(r);
    EXPECT_EQ(Selection(), (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(PointSelX, 0.0f);
    EXPECT_FALSE(Visible(f->CB_Depart));

    // A real mouse click goes to the same handler.
    f->Option1_Click(2);
    f->Option_DI_Click(0);
    QApplication::processEvents();
    Cliquer(f->TreeView1, r->child(0));
    EXPECT_EQ(Selection(), (std::vector<int16_t>{-1, 0}));
}

TEST_F(Arbres, ClicksInTheOffsetTree) {
    Francais();
    DeuxCarres({" A"});
    kutest::Noeud r = Racine(f->TreeView2);
    ASSERT_EQ(r->childCount(), 2);

    f->TreeView2_NodeClick(r->child(1));
    EXPECT_EQ(Selection(), (std::vector<int16_t>{0, -1}));

    // A point of a path: its coordinates, three of the point buttons.
    kutest::Noeud p = r->child(1)->child(0);
    float x = 0, y = 0;
    ASSERT_TRUE(p->text(0).contains(QLatin1Char(',')));
    f->TreeView2_NodeClick(p);
    x = PointSelX;
    y = PointSelY;
    EXPECT_NEAR(x, TraceDecale[1].Points[0].X, 0.0006);
    EXPECT_NEAR(y, TraceDecale[1].Points[0].Y, 0.0006);
    EXPECT_TRUE(PointSelectionne);
    EXPECT_TRUE(Visible(f->CB_Goto) && Visible(f->CB_Position) && Visible(f->CB_Origine));
    EXPECT_FALSE(Visible(f->CB_Depart) || Visible(f->CB_Supprimer_Point));
    EXPECT_EQ(Selection(), (std::vector<int16_t>{0, -1}));

    // The root clears the selection, whatever the text of its key.
    f->TreeView2_NodeClick(r);
    EXPECT_EQ(Selection(), (std::vector<int16_t>{0, 0}));
    EXPECT_FALSE(Visible(f->CB_Goto));
}

TEST_F(Arbres, PointButtonsNeverOutliveTheirNode) {
    ConfirmSuppr = 0;
    DeuxCarres({" A"});
    f->Option1[2]->click();
    ASSERT_TRUE(f->Option_DI[0]->isChecked());
    Cliquer(f->TreeView1, Racine(f->TreeView1)->child(0)->child(1));
    EXPECT_EQ(PointSelX, 10.0f);
    EXPECT_TRUE(Visible(f->CB_Depart) && Visible(f->CB_Supprimer_Point));

    // A command of the page that rebuilds the trees takes the node away, and
    // with it the buttons that would act on it.
    f->CB_Ordre[1]->click();
    ASSERT_EQ(kutest::Texte().substr(0, 5), "20,0 ");
    EXPECT_FALSE(f->NoeudPoint.isValid());
    EXPECT_FALSE(Visible(f->CB_Depart));
    EXPECT_FALSE(Visible(f->CB_Supprimer_Point));

    // A new start point keeps them, bound to that point, now the first of its sequence.
    Cliquer(f->TreeView1, Racine(f->TreeView1)->child(1)->child(2));  // (10, 10)
    f->CB_Depart->click();
    EXPECT_EQ(kutest::Texte(), "20,0  B; 40,0  B; 40,5  B; 20,5  B; 20,0  B; 10,10  A; 0,10  A; 0,0  A; 10,0  A; 10,10  A");
    ASSERT_TRUE(Visible(f->CB_Depart) && Visible(f->CB_Supprimer_Point));
    f->CB_Supprimer_Point->click();
    EXPECT_EQ(kutest::Texte(), "20,0  B; 40,0  B; 40,5  B; 20,5  B; 20,0  B; 0,10  A; 0,0  A; 10,0  A; 10,10  A");
    EXPECT_FALSE(Visible(f->CB_Supprimer_Point));
}

// Every node of the tree unfolded, as the user can, and true when each
// shows its whole label, without scrolling sideways.
::testing::AssertionResult LibellesEntiers(VueArbre* t) {
    t->expandAll();
    QApplication::processEvents();
    if (t->horizontalScrollBar()->maximum() > 0) return ::testing::AssertionFailure() << "scrolls sideways";
    const QAbstractItemModel* m = t->model();
    std::vector<QModelIndex> aVoir{m->index(0, 0)};
    while (!aVoir.empty()) {
        const QModelIndex n = aVoir.back();
        aVoir.pop_back();
        if (t->visualRect(n).width() < t->sizeHintForIndex(n).width())
            return ::testing::AssertionFailure() << "cut: " << n.data().toString().toStdString();
        for (int i = 0; i < m->rowCount(n); ++i) aVoir.push_back(m->index(i, 0, n));
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Arbres, AnOrdinaryDrawingShowsWholeLabels) {
    // A sheet over a metre wide and a 130-point circle, cut at a depth with one decimal.
    kutest::Dessin({{0, 0, " A"}, {1250.5f, 0, " A"}, {1250.5f, 640.25f, " A"}, {0, 640.25f, " A"}, {0, 0, " A"}});
    for (int i = 0; i <= 129; ++i) {
        const double a = 2 * M_PI * (i % 129) / 129;
        PointTrace p;
        p.X = float(600 + 100 * std::cos(a));
        p.Y = float(300 + 100 * std::sin(a));
        p.CodePoint = CODE_PD;
        p.CodeSequence = Code2(" B");
        TraceInitial.push_back(p);
    }
    NbPoints = int32_t(TraceInitial.size());
    Module_Sequence::TraceModifiee();
    Charger({" B"});
    f->TB_Profondeur_GotFocus();
    f->TB_Profondeur->setText(QStringLiteral("-2.5"));
    f->TB_Profondeur_LostFocus();
    ASSERT_TRUE(Racine(f->TreeView2)->child(1)->text(0).endsWith(QStringLiteral(" points PF:-2.5")));

    f->Option1[2]->click();
    EXPECT_TRUE(LibellesEntiers(f->TreeView1));
    f->Option_DI[1]->click();
    EXPECT_TRUE(LibellesEntiers(f->TreeView2));

    // A label typed longer than any: the column follows.
    f->Option_DI[0]->click();
    f->TreeView1_NodeClick(Racine(f->TreeView1)->child(0)->child(1));
    bool annuler = false;
    f->TreeView1_AfterLabelEdit(annuler, QStringLiteral("-1234.567 | -1234.567"));
    ASSERT_EQ(Racine(f->TreeView1)->child(0)->child(1)->text(0), QStringLiteral("-1234.567 | -1234.567"));
    EXPECT_TRUE(LibellesEntiers(f->TreeView1));
}

TEST_F(Arbres, EditingAPointLabelMovesThePoint) {
    Francais();
    DeuxCarres();
    kutest::Noeud seq = Racine(f->TreeView1)->child(0);
    kutest::Noeud p = seq->child(2);  // (10, 10)
    f->TreeView1_NodeClick(p);
    const QString avantDecale = Textes(Racine(f->TreeView2)->child(0));

    bool annuler = false;
    f->TreeView1_AfterLabelEdit(annuler, QStringLiteral("12.5 |  -3"));
    EXPECT_FALSE(annuler);
    EXPECT_EQ(TraceInitial[2].X, 12.5f);
    EXPECT_EQ(TraceInitial[2].Y, -3.0f);
    EXPECT_EQ(p->text(0), QStringLiteral("12,500 | -3,000"));
    EXPECT_EQ(PointSelX, 12.5f);
    EXPECT_EQ(PointSelY, -3.0f);
    EXPECT_EQ(Modifie, -1);
    // The count of the sequence's text kept, its size measured again.
    EXPECT_EQ(seq->text(0), QStringLiteral("1:5pts 12,5x13,0"));
    EXPECT_TRUE(f->TexteStatutLu(1).isEmpty());
    // The offset path of that sequence was recomputed and the tree shows it.
    EXPECT_NE(Textes(Racine(f->TreeView2)->child(0)), avantDecale);

    // Refused labels: a message, nothing changes.
    for (const char* faux : {"12,5", "a | 3", ""}) {
        messages.clear();
        annuler = false;
        f->TreeView1_AfterLabelEdit(annuler, QString::fromUtf8(faux));
        EXPECT_TRUE(annuler) << faux;
        ASSERT_EQ(messages.shown().size(), 1u) << faux;
        EXPECT_EQ(messages.shown()[0].text, Texte("lib404"));
        EXPECT_EQ(p->text(0), QStringLiteral("12,500 | -3,000"));
        EXPECT_EQ(TraceInitial[2].X, 12.5f);
    }

    // A point moved to 0, 0 is still a selected point.
    annuler = false;
    f->TreeView1_AfterLabelEdit(annuler, QStringLiteral("0|0"));
    EXPECT_EQ(PointSelX, 1e-7f);
    EXPECT_EQ(PointSelY, 1e-7f);
}

TEST_F(Arbres, OnlyPointLabelsOpenAnEditor) {
    DeuxCarres();
    kutest::Noeud seq = Racine(f->TreeView1)->child(1);
    f->Option_DI_Click(0);
    f->TreeView1->setCurrentIndex(seq);
    f->TreeView1->edit(seq);
    EXPECT_EQ(f->TreeView1->findChild<QLineEdit*>(), nullptr);

    // Typing over a point's label and Enter move the point.
    kutest::Noeud p = seq->child(1);  // (40, 0)
    f->TreeView1->setCurrentIndex(p);
    f->TreeView1->edit(p);
    QLineEdit* editeur = f->TreeView1->findChild<QLineEdit*>();
    ASSERT_TRUE(editeur);
    editeur->setText(QStringLiteral("41 | 1"));
    QTest::keyClick(editeur, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(TraceInitial[6].X, 41.0f);
    EXPECT_EQ(TraceInitial[6].Y, 1.0f);
    EXPECT_EQ(p->text(0), QStringLiteral("41.000 | 1.000"));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Arbres, TheTreeShownAndThePointPickedOnTheCanvas) {
    DeuxCarres();
    f->Option_DI_Click(1);
    EXPECT_TRUE(Visible(f->TreeView2));
    EXPECT_FALSE(Visible(f->TreeView1));
    EXPECT_TRUE(f->Option_DI[1]->isChecked());
    f->Option_DI[0]->click();
    EXPECT_TRUE(Visible(f->TreeView1));
    EXPECT_FALSE(Visible(f->TreeView2));

    // A double click on an offset point: that tree, that node, handled as a click.
    ASSERT_TRUE(f->MontrerPointArbre);
    f->MontrerPointArbre(Code2(" B"), true, 1, 2);
    EXPECT_TRUE(Visible(f->TreeView2));
    EXPECT_EQ(F_Representation::TagNoeud(f->TreeView2->currentIndex()), QVariant(QStringLiteral("1/2")));
    EXPECT_NEAR(PointSelX, TraceDecale[1].Points[2].X, 0.0006);
    // On a drawing point: the drawing tree.
    f->MontrerPointArbre(Code2(" A"), false, 3, 0);
    EXPECT_TRUE(Visible(f->TreeView1));
    EXPECT_EQ(f->NoeudPoint, Racine(f->TreeView1)->child(0)->child(3));
    EXPECT_EQ(PointSelX, 1e-7f);
    EXPECT_EQ(PointSelY, 10.0f);
}

// The hidden tree follows the selection too: shown later, it has the node
// of the sequence the user picked unfolded, current and in view.
TEST_F(Arbres, TheHiddenTreeShowsThePickedSequenceOnceShown) {
    constexpr int kCarres = 50;
    TraceInitial.clear();
    for (int k = 0; k < kCarres; ++k) {
        const QString code = QStringLiteral(" ") + QChar(k < 26 ? 'A' + k : 'a' + k - 26);
        const float x = float(k % 10) * 20, y = float(k / 10) * 20;
        for (auto [dx, dy] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}) {
            PointTrace p;
            p.X = x + float(dx);
            p.Y = y + float(dy);
            p.CodePoint = CODE_PD;
            p.CodeSequence = Code2(code);
            TraceInitial.push_back(p);
        }
    }
    NbPoints = int32_t(TraceInitial.size());
    Module_Sequence::TraceModifiee();
    Charger(std::initializer_list<const char*>{});
    f->Option1[2]->click();
    f->Option_DI[0]->click();
    ASSERT_FALSE(Visible(f->TreeView2));

    const int choisi = 44;
    VueArbre* t = f->TreeView2;
    auto enVue = [t](const QModelIndex& n) { return t->viewport()->rect().contains(t->visualRect(n).topLeft()); };
    // A double click on an offset point of the first sequence, once a far
    // one was picked: the tree shows that point, not the one picked before.
    Cliquer(f->TreeView1, Racine(f->TreeView1)->child(choisi));
    f->MontrerPointArbre(Code2(" B"), true, 1, 2);
    QApplication::processEvents();
    ASSERT_EQ(F_Representation::TagNoeud(t->currentIndex()), QVariant(QStringLiteral("1/2")));
    EXPECT_TRUE(enVue(t->currentIndex()));

    f->Option_DI[0]->click();
    Cliquer(f->TreeView1, Racine(f->TreeView1)->child(choisi));
    f->Option_DI[1]->click();
    QApplication::processEvents();

    const kutest::Noeud r = Racine(t);
    ASSERT_EQ(r->childCount(), kCarres);
    EXPECT_TRUE(r->child(choisi)->isExpanded());
    EXPECT_FALSE(r->child(0)->isExpanded());
    EXPECT_EQ(t->currentIndex(), r->child(choisi));
    EXPECT_TRUE(enVue(r->child(choisi)));
}

}  // namespace
