// The side panel of the main window: its pages, its refresh from the
// selected sequences and the previous / next buttons.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractButton>
#include <QBoxLayout>
#include <QTest>
#include <array>
#include <functional>

#include "core/Projet.h"

#include "tests/main_window/PanneauFixture.h"

namespace {

using kutest::FenetrePanneau;
using Panneau = FenetrePanneau;

// isVisibleTo tells whether the widget would show once its window does, so a hidden ancestor
// counts as hidden while a window not on screen does not.
bool Montre(QWidget* w) { return w->isVisibleTo(w->window()); }

TEST_F(Panneau, PagesShowTheirFrames) {
    const struct {
        int16_t page;
        bool sequences, outil, points, gestion;
    } cas[] = {{0, true, false, false, true}, {1, false, true, false, false}, {2, false, false, true, true}};
    // The pages run in turn on one window, so each must also hide what the one before it showed:
    // going from 0 to 1 takes the sequence frames away, going from 1 to 2 takes the tool frame
    // away and brings FRAME1_GESTION back.
    for (const auto& c : cas) {
        f->Option1_Click(c.page);
        for (QGroupBox* g : {f->FRAME1_DEPLACEMENT, f->FRAME1_DIMENSIONS, f->FRAME1_GEOMETRIE, f->FRAME1_FRAISAGE})
            EXPECT_EQ(Montre(g), c.sequences) << c.page << g->objectName().toStdString();
        EXPECT_EQ(Montre(f->CB_Fraiser), c.sequences) << c.page;
        EXPECT_EQ(Montre(f->FRAME1_OUTIL), c.outil) << c.page;
        EXPECT_EQ(Montre(f->FRAME_ListePoints), c.points) << c.page;
        EXPECT_EQ(Montre(f->FRAME1_GESTION), c.gestion) << c.page;
        // The chosen page's button in yellow, the others plain.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f->Option1[i]->styleSheet().contains(QStringLiteral("255, 255, 0")), i == c.page) << c.page << i;
        // Option1_Click is called directly, without a click on the button, so the handler itself
        // has to set the checked state.
        EXPECT_TRUE(f->Option1[c.page]->isChecked());
    }
}

TEST_F(Panneau, ThePointButtonsStandInOneRowUnderTheTrees) {
    DeuxCarres();
    f->Option1_Click(2);
    // A point of the drawing chosen in its tree brings the five.
    f->TreeView1_NodeClick(Racine(f->TreeView1)->child(0)->child(1));
    // Layout requests are posted as events; the positions read below would be stale if these were
    // not handled first.
    QApplication::processEvents();
    const std::array<QPushButton*, 5> rangee = {f->CB_Depart, f->CB_Position, f->CB_Goto, f->CB_Supprimer_Point,
                                                f->CB_Origine};
    // One horizontal row, in this order, whichever of them are shown.
    QBoxLayout* ligne = nullptr;
    // The row may be nested inside the frame's own layout, so the search goes through all
    // descendants; indexOf gives -1 for a layout that does not hold CB_Depart directly.
    for (QLayout* l : f->FRAME_ListePoints->layout()->findChildren<QLayout*>())
        if (l->indexOf(f->CB_Depart) >= 0) ligne = qobject_cast<QBoxLayout*>(l);
    ASSERT_TRUE(ligne);
    EXPECT_EQ(ligne->direction(), QBoxLayout::LeftToRight);
    // A hidden widget keeps its index in a layout, so the order is checked for all five buttons
    // here, and only the positions below depend on which are shown.
    for (size_t i = 0; i < rangee.size(); ++i) EXPECT_EQ(ligne->indexOf(rangee[i]), int(i)) << i;
    // Those shown share one line, inside the frame, below the trees.
    QPushButton* precedent = nullptr;
    for (QPushButton* b : rangee) {
        if (!b->isVisible()) continue;
        // Positions are relative to the parent widget, so comparing the buttons with the tree and
        // with the frame's contents holds only while both are direct children of
        // FRAME_ListePoints.
        EXPECT_GE(b->y(), f->TreeView1->geometry().bottom());
        EXPECT_LE(b->geometry().right(), f->FRAME_ListePoints->contentsRect().right());
        if (precedent) {
            EXPECT_EQ(b->y(), precedent->y());
            // right() is x + width - 1, so a button may touch the one before it but not overlap
            // it.
            EXPECT_GT(b->x(), precedent->geometry().right());
        }
        precedent = b;
    }
    // Without a single visible button the loop above would pass having compared nothing.
    ASSERT_TRUE(precedent);
    // Wide enough for the captions of all five, shown or not, so none is cut.
    int captions = 4 * ligne->spacing();
    // sizeHint does not depend on the button being shown, so the hidden ones count at full width;
    // five buttons leave four gaps.
    for (QPushButton* b : rangee) captions += b->sizeHint().width();
    EXPECT_LE(captions, f->FRAME_ListePoints->contentsRect().width() - f->FRAME_ListePoints->layout()->contentsMargins().left() -
                            f->FRAME_ListePoints->layout()->contentsMargins().right());
}

TEST_F(Panneau, ControlsCarryTheirNamesAndKeys) {
    for (const char* nom : {"TB_Initial_0", "TB_Initial_1", "TB_Rapport_0", "TB_Rapport_1", "TB_Resultat_0",
                            "TB_Resultat_1", "TB_Profondeur", "CB_Poche", "CB_Fraiser", "Option_Decal_1",
                            "Option_Decal_2", "Option_Decal_3", "CB_Prec", "CB_Suiv"})
        EXPECT_TRUE(f->findChild<QWidget*>(QLatin1String(nom))) << nom;
    // The sides are numbered from 1 and slot 0 stays null, so a loop over Option_Decal must skip
    // it.
    EXPECT_EQ(f->Option_Decal[0], nullptr);
    EXPECT_EQ(f->Option_Decal[2]->toolTip(), Texte("tt43"));
    EXPECT_EQ(f->CB_Poche->toolTip(), Texte("tt17"));
    EXPECT_EQ(f->CB_Fraiser->toolTip(), Texte("tt18"));
    EXPECT_EQ(f->CB_Suiv->text(), Texte("CB_Suiv"));
}

// The second sequence spans 20 by 5 and is the only one selected; its flags are set straight in
// the table, so nothing reaches the panel before InitSeq.
TEST_F(Panneau, OneSelectedSequenceShowsItsOwnAttributes) {
    DeuxCarres();
    TableSequences[1].Poche = -1;
    TableSequences[1].Decal = 2;
    ProfFraisage = -3;
    TableSequences[1].Selection = -1;
    // A move left over from earlier typing: InitSeq has to clear both the text and the stored
    // value, or the next move could start from 4 instead of 0.
    f->TB_X->setText(QStringLiteral("4"));
    f->DeplacementSaisiX = 4;
    f->InitSeq();
    EXPECT_EQ(f->TB_X->text(), QStringLiteral("0"));
    EXPECT_EQ(f->DeplacementSaisiX, 0.0f);
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("20"));
    EXPECT_EQ(f->TB_Initial[1]->text(), QStringLiteral("5"));
    EXPECT_EQ(f->TB_Resultat[0]->text(), QStringLiteral("20"));
    EXPECT_EQ(f->TB_Rapport[1]->text(), QStringLiteral("1"));
    EXPECT_TRUE(f->CB_Poche->isChecked());
    EXPECT_TRUE(f->CB_Fraiser->isChecked());
    EXPECT_EQ(f->TB_Profondeur->text(), QStringLiteral("-3"));  // stored 0: the default depth
    EXPECT_TRUE(f->Option_Decal[2]->isChecked());
    // A stored side 0 offsets by minus the radius, as side 3.
    TableSequences[1].Decal = 0;
    TableSequences[1].Profondeur = -1.5;
    f->InitSeq();
    EXPECT_TRUE(f->Option_Decal[3]->isChecked());
    EXPECT_EQ(f->TB_Profondeur->text(), QStringLiteral("-1.5"));

    // The trees follow: the selected sequence unfolded and current, the other folded.
    kutest::Noeud r = Racine(f->TreeView1);
    // Folding follows the Selection flags, and both trees have to agree on the current sequence.
    EXPECT_TRUE(r->child(1)->isExpanded());
    EXPECT_FALSE(r->child(0)->isExpanded());
    EXPECT_EQ(f->TreeView1->currentIndex(), r->child(1));
    EXPECT_EQ(f->TreeView2->currentIndex(), Racine(f->TreeView2)->child(1));
}

// The two flags merge in opposite ways. Poche at -1 and 0 clears its box, while one sequence with
// Fraiser at 0 beside one still milled leaves its box checked. Depths of -2 and -3 give an empty
// field, and the value returns once both are -2.
TEST_F(Panneau, SeveralSelectedSequencesShowMergedAttributes) {
    DeuxCarres({" A", " B"});
    TableSequences[0].Poche = -1;
    TableSequences[1].Fraiser = 0;
    TableSequences[0].Profondeur = -2;
    TableSequences[1].Profondeur = -3;
    TableSequences[0].Decal = TableSequences[1].Decal = 3;
    f->InitSeq();
    EXPECT_FALSE(f->CB_Poche->isChecked());   // mixed
    EXPECT_TRUE(f->CB_Fraiser->isChecked());  // mixed
    EXPECT_TRUE(f->TB_Profondeur->text().isEmpty());
    EXPECT_TRUE(f->Option_Decal[3]->isChecked());
    // The size is that of the box around both sequences, gap included: from 0 to 40, not 10 + 20.
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("40"));
    TableSequences[1].Decal = 2;
    TableSequences[1].Poche = -1;
    TableSequences[1].Profondeur = -2;
    f->InitSeq();
    EXPECT_TRUE(f->Option_Decal[1]->isChecked());  // differing sides
    EXPECT_TRUE(f->CB_Poche->isChecked());
    EXPECT_EQ(f->TB_Profondeur->text(), QStringLiteral("-2"));
    // Nothing selected: the values of the last refresh are shown again, the size is 0.
    TableSequences[0].Selection = TableSequences[1].Selection = 0;
    f->InitSeq();
    EXPECT_TRUE(f->CB_Poche->isChecked());
    EXPECT_EQ(f->TB_Profondeur->text(), QStringLiteral("-2"));
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("0"));
    EXPECT_FALSE(Racine(f->TreeView1)->child(0)->isExpanded());
}

// 12.3456 becomes 12.35, and a whole value such as 3 gets no trailing zeros. The ratio stays
// exactly 1, since the initial and resulting sizes are rounded alike.
TEST_F(Panneau, SizeOfTheSelectionIsRoundedToHundredths) {
    Charger({{0, 0, " A"}, {12.3456f, 3, " A"}}, {" A"});
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("12.35"));
    EXPECT_EQ(f->TB_Resultat[0]->text(), QStringLiteral("12.35"));
    EXPECT_EQ(f->TB_Initial[1]->text(), QStringLiteral("3"));
    EXPECT_EQ(f->TB_Rapport[0]->text(), QStringLiteral("1"));
    Francais();
    // The fields hold text, so the refresh is what writes the same size again with a decimal
    // comma.
    f->InitSeq();
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("12,35"));
}

// Starts on the second sequence. The selection stops at either end and does not wrap round, and a
// selected sequence is flagged -1.
TEST_F(Panneau, PreviousAndNextStepTheSelection) {
    DeuxCarres({" B"});
    f->CB_Prec->click();
    EXPECT_EQ(Selection(), (std::vector<int16_t>{-1, 0}));
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("10"));
    // At the first sequence: no change, but the panel and offsets are refreshed.
    f->TB_X->setText(QStringLiteral("3"));
    // The emptied status cell and the 3 typed above are markers: both must be replaced even though
    // the selection does not change.
    f->TexteStatut(2, QString());
    f->CB_Prec->click();
    EXPECT_EQ(Selection(), (std::vector<int16_t>{-1, 0}));
    EXPECT_EQ(f->TB_X->text(), QStringLiteral("0"));
    EXPECT_EQ(f->TexteStatutLu(2), Texte("lib200") + QStringLiteral(" 10 "));
    f->CB_Suiv->click();
    EXPECT_EQ(Selection(), (std::vector<int16_t>{0, -1}));
    f->CB_Suiv->click();
    EXPECT_EQ(Selection(), (std::vector<int16_t>{0, -1}));
}

TEST_F(Panneau, MoveUpdateRebuildsTreesAndOffsets) {
    DeuxCarres({" A"});
    const float avant = TraceDecale[0].Points[0].X;
    int16_t axe = 1;
    float delta = 2.5f;
    // Axis 1 is X. Only the selected sequence A moves, from 0 to 2.5, while point 5, the first of
    // B, stays at 20; the offset path shifts by the same 2.5.
    f->Deplacement_MiseAJour(axe, delta);
    EXPECT_EQ(TraceInitial[0].X, 2.5f);
    EXPECT_EQ(TraceInitial[5].X, 20.0f);
    EXPECT_FLOAT_EQ(TraceDecale[0].Points[0].X, avant + 2.5f);
    EXPECT_EQ(Racine(f->TreeView1)->child(0)->child(0)->text(0), QStringLiteral("2.500 | 0.000"));
    EXPECT_EQ(Modifie, -1);
}

// Undo of a pocket, of a resize and of a delete made on the second of two
// sequences, then the same edit made again and undone again: after each undo
// the panel and the trees show the drawing reloaded (every sequence
// selected), never what was undone.
TEST_F(Panneau, AfterUndoThePanelAndTheTreesShowTheDrawingAsItIs) {
    // Two squares, 10 wide from x = 0 and 20 wide from x = 30. Together they measure 50 by 20, a
    // size neither has alone, so the panel shows whether both are selected after an undo.
    kutest::Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {0, 10, " A"}, {0, 0, " A"},
                    {30, 0, " B"}, {50, 0, " B"}, {50, 20, " B"}, {30, 20, " B"}, {30, 0, " B"}});
    kutest::Attributs();
    const QString projet = home.filePath(QStringLiteral("deux.DVK"));
    ContexteProjet = projet;
    ASSERT_TRUE(Module1::EnregistrerProjet(projet, false));
    ContexteProjet.clear();
    // Selecting everything first makes the keys replace the old value instead of adding to it.
    auto taper = [](QLineEdit* e, const char* texte) {
        e->selectAll();
        QTest::keyClicks(e, QLatin1String(texte));
        QTest::keyClick(e, Qt::Key_Return);
    };
    // Each faite must be true after its edit and false after the undo. For the resize, the second
    // square goes from 20 to 10, then the field shows 50 for the whole drawing.
    const struct {
        const char* edition;
        std::function<void()> faire;
        std::function<bool()> faite;  // what the panel shows of it
    } cas[] = {
        {"pocket", [&] { f->CB_Poche->click(); }, [&] { return f->CB_Poche->isChecked(); }},
        {"resize",
         [&] {
             taper(f->TB_Resultat[0], "10");
             f->CB_OK_Dimension->click();
         },
         [&] { return f->TB_Initial[0]->text() == QLatin1String("10"); }},
        {"delete", [&] { f->CB_Supprimer->click(); }, [&] { return Racine(f->TreeView1)->childCount() == 1; }},
    };
    for (const auto& c : cas) {
        // Reopening the saved project gives each case the same start, whatever the previous one
        // left.
        ASSERT_TRUE(f->OuvrirFichier(projet)) << c.edition;
        const std::string ouvert = kutest::Texte();
        // The second round shows that undoing the first left nothing behind that would disturb the
        // same edit.
        for (int fois = 1; fois <= 2; ++fois) {
            // Opening and undoing leave every sequence selected, so the second one has to be
            // chosen again before each edit.
            f->TreeView1_NodeClick(Racine(f->TreeView1)->child(1));
            c.faire();
            EXPECT_TRUE(c.faite()) << c.edition << " " << fois;
            // An edit may take several undo steps, so this goes on until the drawing is back, five
            // at most. Poche is tested apart because the text compared does not show a pocket. The
            // size test must come before it: after the delete only one sequence is left and index
            // 1 does not exist.
            for (int n = 0; n < 5 && f->Bouton("mnu_Undo")->isEnabled() &&
                            (kutest::Texte() != ouvert || TableSequences.size() != 2 || TableSequences[1].Poche);
                 ++n)
                f->Bouton("mnu_Undo")->trigger();
            // These two assertions stop the test before index 1 is read if the undo did not bring
            // both sequences back.
            ASSERT_EQ(kutest::Texte(), ouvert) << c.edition << " " << fois;
            ASSERT_EQ(TableSequences.size(), 2u);
            EXPECT_EQ(TableSequences[1].Poche, 0);
            EXPECT_FALSE(c.faite()) << c.edition << " " << fois;
            EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("50")) << c.edition << " " << fois;
            EXPECT_EQ(f->TB_Initial[1]->text(), QStringLiteral("20")) << c.edition << " " << fois;
            EXPECT_EQ(f->TB_Resultat[0]->text(), QStringLiteral("50")) << c.edition << " " << fois;
            EXPECT_FALSE(f->CB_Poche->isChecked()) << c.edition << " " << fois;
            // The root is fetched after the undo, since nodes taken earlier may belong to a tree
            // that has been rebuilt.
            const kutest::Noeud r = Racine(f->TreeView1);
            ASSERT_EQ(r->childCount(), 2) << c.edition << " " << fois;
            EXPECT_TRUE(r->child(0)->isExpanded() && r->child(1)->isExpanded()) << c.edition << " " << fois;
            EXPECT_EQ(Racine(f->TreeView2)->childCount(), 2) << c.edition << " " << fois;
        }
    }
}

}  // namespace
