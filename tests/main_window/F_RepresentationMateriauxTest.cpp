// Material presets chosen in the toolbar's list: what they set, where they
// are read from, and the depth of the sequences they may change.
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "main_window/Materiaux.h"
#include "tools/F_BD.h"
#include "support/Fichiers.h"
#include "support/Locale.h"
#include "tests/main_window/PanneauFixture.h"

namespace {

using kutest::FenetrePanneau;
using Materiaux = FenetrePanneau;

void Preset(int n, const QString& valeur) {
    Module_INI::ContexteSuspendu hors;
    Module_INI::INI_Ecrire(QStringLiteral("DB%1").arg(n), valeur);
}

void Choisir(F_Representation* f, int n) {
    f->CB_BD->setCurrentIndex(n);
    f->CB_BD_Click();
}

TEST(FichesMatiere, FieldsAreReadWithEitherSeparator) {
    const auto f = Module_Materiaux::AnalyserFiche(QStringLiteral("Nom\t2,5 mm\tfraise\t-3\t x\t5"));
    EXPECT_EQ(f.nom, QStringLiteral("Nom"));
    EXPECT_EQ(f.rayon, 2.5);
    EXPECT_EQ(f.outil, QStringLiteral("fraise"));
    EXPECT_EQ(f.profondeur, -3);
    EXPECT_EQ(f.passe, 0);  // not a number
    EXPECT_EQ(f.vitesseH, 5);
    EXPECT_EQ(f.vitesseV, 0);  // missing fields are empty
    EXPECT_EQ(f.miniEncoche, 0);
    EXPECT_EQ(Module_Materiaux::ValeurChamp(QStringLiteral("  1.5")), 1.5);
}

TEST_F(Materiaux, APresetSetsTheParametersAndTheToolPage) {
    Francais();
    DeuxCarres();
    Preset(2, QStringLiteral("Essai\t1.5\tune description\t-3\t-1\t5\t2\t0\t0.2"));
    Modifie = 0;
    Choisir(f, 2);
    EXPECT_EQ(RayonFraise, 1.5);
    EXPECT_EQ(ProfFraisage, -3);
    EXPECT_EQ(ProfPasse, -1);
    EXPECT_EQ(Vitesse_Mat_H, 5.0f);
    EXPECT_EQ(Vitesse_Mat_V, 2.0f);
    EXPECT_EQ(LargeurEncoche, 1.0);  // 0 or less: 1
    EXPECT_EQ(MiniEncoche, 0.2);
    EXPECT_EQ(f->TB_RayonFraise->text(), QStringLiteral("1,5"));
    EXPECT_EQ(f->TB_ProfPasse->text(), QStringLiteral("-1"));
    EXPECT_EQ(f->TB_LargeurEncoche->text(), QStringLiteral("1"));
    EXPECT_EQ(f->TB_MiniEncoche->text(), QStringLiteral("0,2"));
    // Every sequence at one depth: no question, all take the milling depth,
    // and the offsets follow the new radius.
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(TableSequences[0].Profondeur, -3);
    EXPECT_EQ(TableSequences[1].Profondeur, -3);
    float x0 = 1e9f, x1 = -1e9f;
    for (const PointTrace& p : TraceDecale[0].Points) {
        x0 = std::min(x0, p.X);
        x1 = std::max(x1, p.X);
    }
    EXPECT_NEAR(x1 - x0, 13.0f, 0.01f);
    EXPECT_TRUE(Racine(f->TreeView2)->child(0)->text(0).endsWith(QStringLiteral("PF:-3")));
    EXPECT_EQ(Modifie, -1);

    // Only five fields: no speeds, no tab height, tab width 1.
    Preset(3, QStringLiteral("Court\t0.8\tfraise\t-2\t-0.5"));
    Choisir(f, 3);
    EXPECT_EQ(Vitesse_Mat_H, 0.0f);
    EXPECT_EQ(Vitesse_Mat_V, 0.0f);
    EXPECT_EQ(MiniEncoche, 0.0);
    EXPECT_EQ(LargeurEncoche, 1.0);
    EXPECT_EQ(ProfPasse, -0.5);
}

// A preset whose name and tool held "&&" when an older version stored it
// reads back as eleven fields: shown as damaged, chosen it applies nothing
// (its tool radius would read 0, the path would lie on the drawn line).
TEST_F(Materiaux, ADamagedPresetIsShownSoAndNeverApplied) {
    Francais();
    DeuxCarres();
    Preset(2, QStringLiteral("Bois R\tD\t0.8\tfraise \t foret\t-4\t-2\t2\t2\t2\t4"));
    Module_BD::RemplirListe(f->CB_BD);  // as the database window leaves it
    EXPECT_EQ(f->CB_BD->itemText(2), Module_INI::Traduction("F_Representation", "lib363").arg("Bois R"));
    const double rayon = RayonFraise, profondeur = TableSequences[0].Profondeur;
    const QString texteRayon = f->TB_RayonFraise->text();
    Modifie = 0;
    f->CB_BD->setCurrentIndex(1);
    QTest::keyClick(f->CB_BD, Qt::Key_Down);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("F_Representation", "lib364"));
    EXPECT_EQ(RayonFraise, rayon);
    EXPECT_EQ(f->TB_RayonFraise->text(), texteRayon);
    EXPECT_EQ(TableSequences[0].Profondeur, profondeur);
    EXPECT_EQ(Modifie, 0);
    EXPECT_EQ(f->CB_BD->currentIndex(), 0) << "the list shows no preset chosen";
}

// The presets a fresh install writes hold "0.5" and "8.33"; on a French or
// German desktop a read through the C library's locale made them 0 and 8,
// and the tool path lay on the drawing. Chosen from the list with the
// keyboard, on the desktop the suite runs on.
TEST_F(Materiaux, ABuiltInPresetKeepsItsDecimalsOnThisDesktop) {
    kutest::SurCeBureau();
    DeuxCarres();
    const int depron = f->CB_BD->findText(QStringLiteral("Dépron 3 mm"));
    ASSERT_GT(depron, 0);
    f->CB_BD->setCurrentIndex(depron - 1);
    QTest::keyClick(f->CB_BD, Qt::Key_Down);
    ASSERT_EQ(f->CB_BD->currentIndex(), depron);
    EXPECT_EQ(RayonFraise, 0.5);
    EXPECT_EQ(Vitesse_Mat_H, 8.33f);
    EXPECT_EQ(Vitesse_Mat_V, 2.0f);
    EXPECT_EQ(ProfPasse, -4.0);
    EXPECT_EQ(LargeurEncoche, 5.0);
    EXPECT_EQ(f->TB_RayonFraise->text(), kutest::Decimal("0.5"));
    EXPECT_EQ(f->TB_MiniEncoche->text(), QStringLiteral("4"));
    // The 10 mm square's path runs half a millimetre outside it.
    float x0 = 1e9f, x1 = -1e9f;
    for (const PointTrace& p : TraceDecale[0].Points) {
        x0 = std::min(x0, p.X);
        x1 = std::max(x1, p.X);
    }
    EXPECT_NEAR(x1 - x0, 11.0f, 0.01f);
}

// The list is narrow in the toolbar; its open list shows every name whole.
TEST_F(Materiaux, TheOpenListShowsEveryNameWhole) {
    f->CB_BD->showPopup();
    QApplication::processEvents();
    const QFontMetrics fm(f->CB_BD->view()->font());
    int plusLong = 0;
    for (int i = 0; i < f->CB_BD->count(); ++i) plusLong = std::max(plusLong, fm.horizontalAdvance(f->CB_BD->itemText(i)));
    EXPECT_GT(f->CB_BD->view()->viewport()->width(), plusLong);
    f->CB_BD->hidePopup();
}

TEST_F(Materiaux, TheHeadingEntryAndAMissingPresetChangeNothing) {
    DeuxCarres();
    RayonFraise = 1.0;
    Choisir(f, 0);
    EXPECT_EQ(RayonFraise, 1.0);
    {
        Module_INI::ContexteSuspendu hors;
        Module_INI::INI_Supprimer(QStringLiteral("DB5"));
    }
    Choisir(f, 5);
    EXPECT_EQ(RayonFraise, 1.0);
    EXPECT_EQ(ProfPasse, -1.0);
    EXPECT_EQ(LargeurEncoche, 5.0);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Materiaux, APassThatDoesNotGoDownIsNotTaken) {
    DeuxCarres();
    Preset(2, QStringLiteral("Faux\t2\tfraise\t-3\t0\t5\t2\t3\t1"));
    Choisir(f, 2);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib361"));
    EXPECT_EQ(ProfPasse, -1.0);
    EXPECT_EQ(RayonFraise, 2.0);  // the rest is taken
}

TEST_F(Materiaux, AProjectsLinesNeverGiveThePreset) {
    DeuxCarres();
    Preset(2, QStringLiteral("Fichier\t2\tfraise\t-3\t-1\t5\t2\t3\t1"));
    const QString projet = home.filePath(QStringLiteral("p.DVK"));
    kutest::Poser(projet, QByteArray("$$DB2=Projet&&7&&fraise&&-9&&-2&&1&&1&&1&&1\r\n"));
    FichierCourant = projet;
    ContexteProjet = projet;
    Module_INI::DefinirClesProjet({});  // any key of a project would be taken
    ASSERT_TRUE(Module_INI::INI_Lire(QStringLiteral("DB2"), QString()).startsWith(QStringLiteral("Projet")));
    Choisir(f, 2);
    EXPECT_EQ(RayonFraise, 2.0);
    EXPECT_EQ(ProfFraisage, -3.0);
    EXPECT_EQ(ContexteProjet, projet);
    ContexteProjet.clear();
}

TEST_F(Materiaux, DifferingDepthsAskFirst) {
    Francais();
    DeuxCarres({" A"});
    TableSequences[1].Profondeur = -5;
    f->MemoProfondeur = QStringLiteral("-3");
    f->TB_Profondeur->setText(QStringLiteral("-7"));
    Preset(2, QStringLiteral("Essai\t2\tfraise\t-4\t-1\t5\t2\t3\t1"));
    Modifie = 0;
    messages.answer(ku::MsgResult::No);
    Choisir(f, 2);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Texte("lib106"));
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Question);
    // No: the parameters are the preset's, the depths stay.
    EXPECT_EQ(RayonFraise, 2.0);
    EXPECT_EQ(TableSequences[0].Profondeur, 0);
    EXPECT_EQ(TableSequences[1].Profondeur, -5);
    EXPECT_EQ(f->TB_Profondeur->text(), QStringLiteral("-3"));
    EXPECT_EQ(Modifie, 0);

    messages.clear();
    messages.answer(ku::MsgResult::Yes);
    Choisir(f, 2);
    EXPECT_EQ(TableSequences[0].Profondeur, -4);
    EXPECT_EQ(TableSequences[1].Profondeur, -4);
    EXPECT_EQ(f->TB_Profondeur->text(), QStringLiteral("-4"));  // the panel refreshed
}

}  // namespace
