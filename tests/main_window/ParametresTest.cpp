// The machining parameters as plain logic: the verdict of each parameter box
// on what was typed, and the attribute changes of the selected sequences.
#include <QLocale>
#include <gtest/gtest.h>

#include "core/DrawingFixture.h"
#include "main_window/Parametres.h"

namespace {

using Module_Parametres::Champ;
using Module_Parametres::Verdict;

// Runs the parameter logic in two stages. Typed text goes through Normaliser and then Examiner,
// both given the same locale, which yields a verdict and, for some verdicts, a number. The
// selection functions work on the global TableSequences: Dessin lays down the points, Attributs
// marks the selected sequences, and the test reads back the table or the points as text. That
// table keeps its changes from call to call, so the steps inside a test depend on their order.
const QLocale kVirgule(QLocale::French, QLocale::France);

// The boxes answer the same text differently: an empty one is Rien for RayonFraise and PCPoche but
// Annuler for LargeurEncoche. PCPoche is rounded before its range is checked, so "-0,4" becomes 0
// and is accepted.
TEST(Parametres, VerdictOfEachBox) {
    const struct {
        Champ champ;
        const char* texte;
        Verdict verdict;
        double valeur;
    } cas[] = {
        {Champ::RayonFraise, "2,5", Verdict::Accepter, 2.5},
        {Champ::RayonFraise, "0", Verdict::Accepter, 0},
        {Champ::RayonFraise, "-1", Verdict::Negatif, 0},
        {Champ::RayonFraise, "", Verdict::Rien, 0},
        {Champ::RayonFraise, "-", Verdict::Rien, 0},
        {Champ::LargeurEncoche, "0", Verdict::Annuler, 0},
        {Champ::LargeurEncoche, "", Verdict::Annuler, 0},
        {Champ::LargeurEncoche, "-", Verdict::Annuler, 0},
        {Champ::LargeurEncoche, "3,5", Verdict::Accepter, 3.5},
        {Champ::PCPoche, "15,6", Verdict::Accepter, 16},
        {Champ::PCPoche, "14,5", Verdict::Accepter, 14},  // half to even
        {Champ::PCPoche, "", Verdict::Rien, 0},
        {Champ::PCPoche, "0", Verdict::Accepter, 0},
        {Champ::PCPoche, "-20", Verdict::HorsPlage, 0},  // a step wider than the tool
        {Champ::PCPoche, "-0,4", Verdict::Accepter, 0},
        {Champ::PCPoche, "99,4", Verdict::Accepter, 99},
        {Champ::PCPoche, "99,5", Verdict::HorsPlage, 0},  // 100 once rounded: a step of 0
        {Champ::PCPoche, "100", Verdict::HorsPlage, 0},
        {Champ::PCPoche, "99999", Verdict::HorsPlage, 0},
        {Champ::PCPoche, "-40000", Verdict::HorsPlage, 0},
        {Champ::PCPoche, "-", Verdict::HorsPlage, 0},
        {Champ::HautDeg, "-5", Verdict::Negatif, 0},
        {Champ::HautDeg, "5", Verdict::Accepter, 5},
        {Champ::HautDeg, "x", Verdict::Rien, 0},
        {Champ::ProfPasse, "1", Verdict::PasNegatif, 0},
        {Champ::ProfPasse, "0", Verdict::PasNegatif, 0},
        {Champ::ProfPasse, "-0,5", Verdict::Accepter, -0.5},
        {Champ::MiniEncoche, "-1", Verdict::NegatifPris, -1},
        {Champ::MiniEncoche, "0,2", Verdict::Accepter, 0.2},
    };
    for (const auto& c : cas) {
        // No row expects -999, so an accepted text whose number was never written to v fails the
        // comparison.
        double v = -999;
        const QString t = Module_Parametres::Normaliser(c.champ, QString::fromUtf8(c.texte), kVirgule);
        EXPECT_EQ(Module_Parametres::Examiner(c.champ, t, kVirgule, &v), c.verdict)
            << int(c.champ) << " " << c.texte;
        // NegatifPris hands back its number as Accepter does (-1 for MiniEncoche). For the other
        // verdicts valeur is only a filler.
        if (c.verdict == Verdict::Accepter || c.verdict == Verdict::NegatifPris) {
            EXPECT_DOUBLE_EQ(v, c.valeur) << c.texte;
        }
    }
    // "." becomes the locale's separator, except in the clearance height.
    EXPECT_EQ(Module_Parametres::Normaliser(Champ::RayonFraise, "2.5", kVirgule), QStringLiteral("2,5"));
    EXPECT_EQ(Module_Parametres::Normaliser(Champ::HautDeg, "2.5", kVirgule), QStringLiteral("2.5"));
}

// Only a change into or out of side 3 reverses the points, and only those of selected sequences.
// The result is 1 when A was reversed and 0 when its order stayed.
TEST(Parametres, OffsetSideThreeReversesTheSequence) {
    kutest::Dessin({{0, 0, " A"}, {1, 0, " A"}, {1, 1, " A"}, {5, 5, " B"}, {6, 5, " B"}});
    kutest::Attributs({" A"});
    const std::string debut = kutest::Texte();
    EXPECT_EQ(Module_Parametres::CoteSelection(2), 0);  // 1 -> 2 keeps the order
    EXPECT_EQ(kutest::Texte(), debut);
    EXPECT_EQ(Module_Parametres::CoteSelection(3), 1);  // 2 -> 3 reverses
    EXPECT_EQ(kutest::Texte(), "1,1  A; 1,0  A; 0,0  A; 5,5  B; 6,5  B");
    EXPECT_EQ(TableSequences[0].Decal, 3);
    EXPECT_EQ(TableSequences[1].Decal, 1);  // not selected
    EXPECT_EQ(Module_Parametres::CoteSelection(1), 1);  // leaving 3 restores it
    EXPECT_EQ(kutest::Texte(), debut);
}

TEST(Parametres, DepthsAndFlagsOfTheSelection) {
    // TableSequences follows the order of the drawing: A is entry 0, B entry 1 and C entry 2.
    kutest::Dessin({{0, 0, " A"}, {1, 0, " A"}, {0, 0, " B"}, {1, 0, " B"}, {0, 0, " C"}, {1, 0, " C"}});
    kutest::Attributs({" A", " C"});
    EXPECT_FALSE(Module_Parametres::ProfondeursSelectionDifferentes());
    EXPECT_FALSE(Module_Parametres::ProfondeursDifferentes());
    TableSequences[1].Profondeur = -4;  // not selected
    EXPECT_FALSE(Module_Parametres::ProfondeursSelectionDifferentes());
    EXPECT_TRUE(Module_Parametres::ProfondeursDifferentes());
    // A still has the depth given by Attributs, so now the two selected sequences disagree as
    // well.
    TableSequences[2].Profondeur = -3;
    EXPECT_TRUE(Module_Parametres::ProfondeursSelectionDifferentes());
    Module_Parametres::ProfondeurSelection(-2);
    EXPECT_EQ(TableSequences[0].Profondeur, -2);
    EXPECT_EQ(TableSequences[1].Profondeur, -4);
    EXPECT_EQ(TableSequences[2].Profondeur, -2);
    // The flags are stored as 0 and -1, not 0 and 1. B is not selected and keeps Fraiser at -1 and
    // Poche at 0.
    Module_Parametres::FraiserSelection(false);
    Module_Parametres::PocheSelection(true);
    EXPECT_EQ(TableSequences[0].Fraiser, 0);
    EXPECT_EQ(TableSequences[1].Fraiser, -1);
    EXPECT_EQ(TableSequences[2].Poche, -1);
    EXPECT_EQ(TableSequences[1].Poche, 0);
}

}  // namespace
