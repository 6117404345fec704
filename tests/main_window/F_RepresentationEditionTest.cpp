// The main window's editing commands: selection, delete (sequences and one
// point), cutting order, reverse, smooth, mirror, close and rotate, with their
// refusals and the views they refresh.
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "core/RunFlags.h"
#include "main_window/Edition.h"
#include "tests/main_window/PanneauFixture.h"

namespace {

using kutest::FenetrePanneau;
using kutest::P;
using Edition = FenetrePanneau;

// Four short open runs, A to D, each 1 mm long at x = 10 k.
void Quatre(std::initializer_list<const char*> selection) {
    // Each run has two points and its own tens of x, so a run can be recognised by its x after its
    // position in the trace has changed.
    kutest::Dessin({{0, 0, " A"}, {1, 0, " A"}, {10, 0, " B"}, {11, 0, " B"}, {20, 0, " C"}, {21, 0, " C"},
                    {30, 0, " D"}, {31, 0, " D"}});
    kutest::Attributs(selection);
}

// The order as the points give it, one letter for each sequence, such as "ABCD". OrdreAttributs
// gives the order of the records in TableSequences, and the two must agree after a move.
std::string Ordre() {
    std::string s;
    for (const Code2& c : Module_Edition::OrdreDesSequences()) s += c.str().trimmed().toStdString();
    return s;
}

std::string OrdreAttributs() {
    std::string s;
    for (const AttributsSequence& a : TableSequences) s += a.Code.str().trimmed().toStdString();
    return s;
}

// The tree has two levels below its root, sequences and then points, so the points are the
// grandchildren. The sum is compared with the number of points in the drawing to see that the tree
// was rebuilt.
int PointsDansArbre(const VueArbre* t) {
    int n = 0;
    const kutest::Noeud r(t, t->Racine());
    for (int i = 0; i < r->childCount(); ++i) n += r->child(i)->childCount();
    return n;
}

// Joins the points of every offset path of one sequence as x, y, x, y, so that two states can be
// compared with one ==. The result is empty when the sequence has no path.
std::vector<float> Decale(const char* code) {
    std::vector<float> v;
    for (const SequenceDecalee& d : TraceDecale)
        if (d.Code == Code2(code))
            for (const PointTrace& p : d.Points) v.push_back(p.X), v.push_back(p.Y);
    return v;
}

TEST(OrdreDeCoupe, SelectedSequencesMoveAsBlocksAndTheAttributesFollow) {
    const struct {
        std::initializer_list<const char*> selection;
        int16_t index;
        bool bouge;
        const char* ordre;
    } cas[] = {
        {{" B", " C"}, 0, true, "BCAD"},
        {{" A", " B"}, 1, true, "CABD"},
        {{" B", " D"}, 0, true, "BADC"},
        {{" C"}, 1, true, "ABDC"},
        // The first sequence cannot go earlier, nor the last later: nothing
        // moves, not even the other selected ones.
        {{" A", " C"}, 0, false, "ABCD"},
        {{" B", " D"}, 1, false, "ABCD"},
        {{}, 0, false, "ABCD"},
    };
    // Index 0 moves the selection one place earlier, 1 one place later. With B and D selected and
    // index 0, B passes A and D passes C, which gives BADC. Neighbours that are both selected keep
    // their order: B and C pass A together, which gives BCAD.
    for (const auto& c : cas) {
        Quatre(c.selection);
        EXPECT_EQ(Module_Edition::DeplacerDansOrdre(c.index), c.bouge) << c.ordre;
        EXPECT_EQ(Ordre(), c.ordre);
        EXPECT_EQ(OrdreAttributs(), c.ordre);
        // Every run keeps its points.
        EXPECT_EQ(TraceInitial[size_t(Module_Sequence::DebutSequence(Code2(" C")))].X, 20.0f) << c.ordre;
    }
}

TEST(OrdreDeCoupe, RecordsWithoutPointsGoLast) {
    Quatre({" B"});
    AttributsSequence orphelin;
    orphelin.Code = Code2(" Z");
    TableSequences.insert(TableSequences.begin(), orphelin);
    // Z has a record but no point, hence no place in the cutting order. The records start as
    // ZABCD; they are put in the new order of the points, BACD, and Z follows at the end.
    ASSERT_TRUE(Module_Edition::DeplacerDansOrdre(0));
    EXPECT_EQ(OrdreAttributs(), "BACDZ");
}

TEST_F(Edition, SelectAllAndInvertFillTheSizeBoxes) {
    Charger({{0, 0, " A"}, {12.3456f, 3, " A"}, {20, 20, " B"}, {25, 21, " B"}});
    f->CB_Tout->click();
    // Selected is -1 and not selected is 0. Changing the selection alone does not count as a
    // change of the drawing, so Modifie stays 0.
    EXPECT_EQ(Selection(), (std::vector<int16_t>{-1, -1}));
    // The extents are those of the selection.
    EXPECT_EQ(Xmax, 25.0f);
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("25"));
    EXPECT_EQ(f->TB_Rapport[1]->text(), QStringLiteral("1"));
    EXPECT_EQ(Modifie, 0);

    TableSequences[1].Selection = 0;
    f->CB_InverseSelection->click();
    EXPECT_EQ(Selection(), (std::vector<int16_t>{0, -1}));
    // The extents are now those of B alone, from 20 to 25, hence the width of 5.
    EXPECT_EQ(Xmin, 20.0f);
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("5"));

    TableSequences[0].Selection = -1;
    f->CB_InverseSelection->click();  // leaves nothing selected
    EXPECT_EQ(Selection(), (std::vector<int16_t>{0, 0}));
    // With nothing selected there are no extents to measure, and those of the previous selection
    // stay.
    EXPECT_EQ(Xmin, 20.0f);
    EXPECT_EQ(Xmax, 25.0f);
}

TEST_F(Edition, OneSequenceSelectedShowsItsSizeToTheHundredth) {
    Charger({{0, 0, " A"}, {12.3456f, 3, " A"}});
    f->CB_Tout->click();
    // The box rounds 12.3456 to 12.35, yet the ratio beside it is exactly 1.
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("12.35"));
    EXPECT_EQ(f->TB_Initial[1]->text(), QStringLiteral("3"));
    EXPECT_EQ(f->TB_Resultat[0]->text(), QStringLiteral("12.35"));
    EXPECT_EQ(f->TB_Rapport[0]->text(), QStringLiteral("1"));
}

TEST_F(Edition, DeleteAsksAndRefuses) {
    // With ConfirmSuppr at -1 a deletion asks first. An empty selection gets a plain message with
    // OK alone, and the Yes/No question comes only when there is something to delete.
    ConfirmSuppr = -1;
    DeuxCarres();
    const std::string avant = kutest::Texte();
    f->CB_Supprimer->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib105"));
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::Ok);

    TableSequences[0].Selection = -1;
    messages.clear();
    messages.answer(ku::MsgResult::No);
    f->CB_Supprimer->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib101"));
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::YesNo);
    EXPECT_EQ(kutest::Texte(), avant);
    EXPECT_EQ(Modifie, 0);

    // During a job nothing is deleted.
    DeplacementEnCours = -1;
    // A is still selected here, so the job flag is what stops the deletion.
    f->CB_Supprimer->click();
    DeplacementEnCours = 0;
    EXPECT_EQ(kutest::Texte(), avant);
}

TEST_F(Edition, DeleteTheSelectionShiftsTheRestToTheOrigin) {
    ConfirmSuppr = 0;
    DeuxCarres({" A"});
    f->CB_Supprimer->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(NbPoints, 5);
    EXPECT_EQ(TableSequences.size(), 1u);
    EXPECT_EQ(TableSequences[0].Code, Code2(" B"));
    // The remaining sequence becomes selected by itself. That is why the second click below
    // deletes B without any selection made in between, and leaves an empty drawing and an empty
    // tree.
    EXPECT_EQ(TableSequences[0].Selection, -1);
    // The drawing and its offset path together start at 0, 0.
    EXPECT_EQ(Xmin, 0.0f);
    EXPECT_EQ(Ymin, 0.0f);
    EXPECT_EQ(PointsDansArbre(f->TreeView1), 5);
    // The panel shows the sequence now selected.
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("20"));
    EXPECT_EQ(Modifie, -1);

    f->CB_Supprimer->click();
    EXPECT_EQ(NbPoints, 0);
    EXPECT_EQ(PointsDansArbre(f->TreeView1), 0);
}

TEST_F(Edition, DeleteOnePointRecomputesWhatItMust) {
    ConfirmSuppr = 0;
    Charger({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {20, 0, " B"}, {30, 0, " B"}, {40, 0, " B"},
             {50, 5, " C"}});
    kutest::Noeud racine = Racine(f->TreeView1);
    // Kept from before the deletion, to show afterwards that the path of A has the same values.
    const std::vector<float> a = Decale(" A");

    // Without a point node clicked nothing happens.
    f->CB_Supprimer_Point_Click();
    EXPECT_EQ(NbPoints, 7);

    // The last point of B: the offset path of B alone is recomputed.
    f->TreeView1_NodeClick(racine->child(1)->child(2));
    f->CB_Supprimer_Point_Click();
    EXPECT_EQ(NbPoints, 6);
    EXPECT_EQ(kutest::Texte(), "0,0  A; 10,0  A; 10,10  A; 20,0  B; 30,0  B; 50,5  C");
    EXPECT_EQ(Decale(" A"), a);
    const std::vector<float> b = Decale(" B");
    ASSERT_FALSE(b.empty());
    // B now ends at x = 30. An offset path still made with the deleted point at 40 would go beyond
    // 31.5; the largest value is taken over x and y together, and the y of B are all near 0.
    EXPECT_LE(*std::max_element(b.begin(), b.end()), 31.5f);
    // The selected point is forgotten along with its node, so a further delete command has no
    // point left to act on.
    EXPECT_EQ(PointSelX, 0.0f);
    EXPECT_EQ(PointsDansArbre(f->TreeView1), 6);
    EXPECT_FALSE(f->NoeudPoint.isValid());
    EXPECT_EQ(f->TexteStatutLu(1), QString());
    EXPECT_EQ(Modifie, -1);

    // The only point of C: every offset path is computed again, C has none left.
    racine = Racine(f->TreeView1);
    // The root was fetched again because the deletion refreshed the tree; nodes taken before it
    // must not be used.
    f->TreeView1_NodeClick(racine->child(2)->child(0));
    f->CB_Supprimer_Point_Click();
    EXPECT_EQ(NbPoints, 5);
    EXPECT_TRUE(Decale(" C").empty());
    EXPECT_FALSE(Decale(" B").empty());
}

TEST_F(Edition, DeleteOnePointAsksFirst) {
    ConfirmSuppr = -1;
    Charger({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}});
    f->TreeView1_NodeClick(Racine(f->TreeView1)->child(0)->child(1));
    messages.answer(ku::MsgResult::No);
    f->CB_Supprimer_Point_Click();
    EXPECT_EQ(NbPoints, 3);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib101"));
}

TEST_F(Edition, OrderButtonsMoveTheSelectionAndRefresh) {
    Charger({{0, 0, " A"}, {1, 0, " A"}, {10, 0, " B"}, {11, 0, " B"}, {20, 0, " C"}, {21, 1, " C"}}, {" B", " C"});
    // B and C pass A as a block. The tree, the offset paths and the size box follow: the selection
    // runs from x = 10 to 21, hence 11.
    f->CB_Ordre[0]->click();
    EXPECT_EQ(Ordre(), "BCA");
    EXPECT_EQ(OrdreAttributs(), "BCA");
    EXPECT_EQ(F_Representation::CleNoeud(Racine(f->TreeView1)->child(0)), QStringLiteral(" B"));
    EXPECT_EQ(TraceDecale.front().Code, Code2(" B"));
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("11"));
    EXPECT_EQ(Modifie, -1);

    Modifie = 0;
    // A refused move leaves Modifie at 0, so the drawing is not marked as changed for nothing.
    f->CB_Ordre[0]->click();  // B is first now
    EXPECT_EQ(Ordre(), "BCA");
    EXPECT_EQ(Modifie, 0);
    f->CB_Ordre[1]->click();
    EXPECT_EQ(Ordre(), "ABC");
}

TEST_F(Edition, ShapeCommandsActOnTheSelectionAndRebuildTheTrees) {
    // An open L (A) and an open segment (B); A is selected.
    const auto charger = [this] {
        Charger({{0, 0, " A"}, {10, 0, " A"}, {10, 5, " A"}, {20, 0, " B"}, {30, 0, " B"}}, {" A"});
        Modifie = 0;
    };
    // The drawing is loaded again before each command, so that each expected text starts from the
    // same L and not from the previous result.
    charger();
    f->CB_Inversion->click();
    EXPECT_EQ(kutest::Texte(), "10,5  A; 10,0  A; 0,0  A; 20,0  B; 30,0  B");
    EXPECT_EQ(Racine(f->TreeView1)->child(0)->child(0)->text(0), QStringLiteral("10.000 | 5.000"));
    EXPECT_EQ(Modifie, -1);

    charger();
    // The L spans x from 0 to 10, so x becomes 10 - x: (0,0), (10,0), (10,5) turn into (10,0),
    // (0,0), (0,5). The order is then reversed, and the run starts at (0,5).
    f->CB_Miroir[0]->click();  // about x = 5, then reversed
    EXPECT_EQ(kutest::Texte(), "0,5  A; 0,0  A; 10,0  A; 20,0  B; 30,0  B");
    charger();
    // Here y becomes 5 - y, giving (0,5), (10,5), (10,0), and the reversal puts (10,0) first.
    f->CB_Miroir[1]->click();  // about y = 2.5
    EXPECT_EQ(kutest::Texte(), "10,0  A; 10,5  A; 0,5  A; 20,0  B; 30,0  B");
    EXPECT_EQ(Modifie, -1);

    charger();
    // Closing adds a copy of the first point at the end of A, before the points of B: five points
    // become six.
    f->CB_FermerSeq->click();
    EXPECT_EQ(kutest::Texte(), "0,0  A; 10,0  A; 10,5  A; 0,0  A; 20,0  B; 30,0  B");
    EXPECT_EQ(PointsDansArbre(f->TreeView1), 6);
    EXPECT_EQ(Modifie, -1);

    charger();
    f->CB_Lissage->click();
    // The number of points after smoothing is left open: the test asks that none are lost overall,
    // that the tree shows as many, and that B still comes last.
    EXPECT_GE(NbPoints, 5);
    EXPECT_EQ(PointsDansArbre(f->TreeView1), NbPoints);
    EXPECT_EQ(TraceInitial[size_t(NbPoints - 1)].CodeSequence, Code2(" B"));
    EXPECT_EQ(Modifie, -1);
}

TEST_F(Edition, RotationTurnsByTheTypedAngle) {
    Charger({{0, 0, " A"}, {10, 0, " A"}, {10, 4, " A"}, {50, 50, " B"}, {60, 50, " B"}}, {" A"});
    f->TB_Angle->setText(QStringLiteral("90"));
    // Button 1 turns by minus the typed angle. At -90 degrees a point (x, y) goes to (5 + (y - 2),
    // 2 - (x - 5)), so (0,0) lands on (3,7) and (10,4) on (7,-3).
    f->CB_Rotation[1]->click();  // -90 degrees about (5, 2)
    const float attendu[3][2] = {{3, 7}, {3, -3}, {7, -3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(TraceInitial[size_t(i)].X, attendu[i][0], 1e-4) << i;
        EXPECT_NEAR(TraceInitial[size_t(i)].Y, attendu[i][1], 1e-4) << i;
    }
    EXPECT_TRUE(f->CB_Rotation[1]->isEnabled());
    // A quarter turn swaps the sides: 10 x 4 becomes 4 x 10.
    EXPECT_EQ(f->TB_Initial[0]->text(), QStringLiteral("4"));
    EXPECT_EQ(f->TB_Initial[1]->text(), QStringLiteral("10"));
    // The extents are the whole drawing's again, not the selection's.
    EXPECT_NEAR(Xmin, 3.0f, 1e-4);
    // Only B, which was not turned, reaches x = 60 and y = 50; extents limited to the selection
    // would stop near 7.
    EXPECT_GE(Xmax, 60.0f);
    EXPECT_GE(Ymax, 50.0f);
    EXPECT_EQ(Modifie, -1);

    // Not a number: a message and nothing turns.
    const std::string avant = kutest::Texte();
    f->TB_Angle->setText(QStringLiteral("-"));
    f->CB_Rotation[0]->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("nombre_invalide"));
    EXPECT_EQ(kutest::Texte(), avant);
}

TEST_F(Edition, ControlsCarryTheirKeys) {
    // For these buttons the object name is the key of the caption as well, and "tt_" plus the name
    // that of the tooltip. Paired buttons carry their index in the name, as in CB_Ordre_0.
    for (const char* nom : {"CB_Tout", "CB_InverseSelection", "CB_Supprimer", "CB_Ordre_0", "CB_Ordre_1",
                            "CB_Inversion", "CB_Lissage", "CB_Miroir_0", "CB_Miroir_1", "CB_FermerSeq",
                            "CB_Rotation_0", "CB_Rotation_1"}) {
        auto* b = f->findChild<QPushButton*>(QLatin1String(nom));
        ASSERT_TRUE(b) << nom;
        EXPECT_EQ(b->text(), Texte(nom)) << nom;
        EXPECT_EQ(b->toolTip(), Texte((std::string("tt_") + nom).c_str())) << nom;
    }
    EXPECT_TRUE(f->findChild<QLineEdit*>(QStringLiteral("TB_Angle")));
}

}  // namespace
