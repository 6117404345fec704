// The model behind the trees of the points page: a sound Qt item model
// through rebuilds and label changes, and the node of a point found from
// where the point is.
#include <QAbstractItemModelTester>
#include <QLocale>
#include <gtest/gtest.h>

#include "core/DrawingFixture.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "main_window/ModeleArbre.h"

namespace {

const QLocale kPoint(QLocale::English, QLocale::UnitedStates);

// Qt's own checks of an item model; its complaints come as warnings.
QStringList plaintes;

void Noter(QtMsgType type, const QMessageLogContext&, const QString& texte) {
    if (type != QtDebugMsg && type != QtInfoMsg) plaintes << texte;
}

SequenceDecalee Chemin(const char* code, int n) {
    SequenceDecalee s;
    s.Code = Code2(code);
    for (int i = 0; i < n; ++i) s.Points.push_back({float(i), 1.0f, CODE_PD, s.Code});
    return s;
}

class ModeleArbreTest : public ::testing::Test {
protected:
    void SetUp() override {
        plaintes.clear();
        ancien_ = qInstallMessageHandler(Noter);
        kutest::Dessin({{0, 0, " A"}, {10, 0, " A"}, {10, 5, " A"}, {20, 20, " B"}, {21, 20, " B"}, {5, 5, " C"}});
        kutest::Attributs();
        TableSequences[1].Fraiser = 0;  // " B" is not machined: its path is not shown
        TraceDecale = {Chemin(" A", 3), Chemin(" A", 2), Chemin(" B", 4), Chemin(" C", 2)};
    }
    void TearDown() override { qInstallMessageHandler(ancien_); }

    QtMessageHandler ancien_ = nullptr;
};

TEST_F(ModeleArbreTest, StaysASoundItemModelThroughRebuildsAndLabelChanges) {
    ModeleArbre initial, decale;
    QAbstractItemModelTester t1(&initial, QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester t2(&decale, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(initial.rowCount(), 0);  // nothing before the first rebuild

    initial.Remplacer("k", "Drawing", 0, Module_Arbres::ArbreInitial(kPoint));
    decale.Remplacer("k", "Paths", std::nullopt, Module_Arbres::ArbreDecale(kPoint));
    ASSERT_EQ(initial.rowCount(initial.Racine()), 3);
    ASSERT_EQ(decale.rowCount(decale.Racine()), 3);  // C-1

    const QModelIndex seq = initial.index(0, 0, initial.Racine());
    initial.DefinirTexte(initial.index(1, 0, seq), "12.000 | 3.000");
    initial.DefinirTexte(seq, "1:3pts 12.0x5.0");
    EXPECT_EQ(initial.index(1, 0, seq).data().toString(), QStringLiteral("12.000 | 3.000"));
    EXPECT_EQ(seq.data().toString(), QStringLiteral("1:3pts 12.0x5.0"));

    // Only the points of the drawing are edited in place; no point has children.
    EXPECT_TRUE(initial.flags(initial.index(1, 0, seq)) & Qt::ItemIsEditable);
    EXPECT_FALSE(initial.flags(seq) & Qt::ItemIsEditable);
    const QModelIndex chemin = decale.index(0, 0, decale.Racine());
    EXPECT_FALSE(decale.flags(decale.index(0, 0, chemin)) & Qt::ItemIsEditable);
    EXPECT_TRUE(decale.flags(decale.index(0, 0, chemin)) & Qt::ItemNeverHasChildren);

    // A rebuild forgets the labels set before it.
    initial.Remplacer("k", "Drawing", 0, Module_Arbres::ArbreInitial(kPoint));
    EXPECT_EQ(initial.index(1, 0, initial.index(0, 0, initial.Racine())).data().toString(),
              QStringLiteral("10.000 | 0.000"));
    kutest::Dessin({});
    initial.Remplacer("k", "Drawing", 0, Module_Arbres::ArbreInitial(kPoint));
    EXPECT_EQ(initial.rowCount(initial.Racine()), 0);
    EXPECT_TRUE(plaintes.isEmpty()) << plaintes.join('\n').toStdString();
}

TEST_F(ModeleArbreTest, FindsTheNodeOfAPoint) {
    ModeleArbre initial, decale;
    initial.Remplacer("k", "Drawing", 0, Module_Arbres::ArbreInitial(kPoint));
    decale.Remplacer("k", "Paths", std::nullopt, Module_Arbres::ArbreDecale(kPoint));
    const struct {
        const ModeleArbre* modele;
        int32_t i, j;
        QVariant tag;  // invalid: no node
    } cas[] = {
        {&initial, 0, 0, 0},   {&initial, 4, 0, 4},   {&initial, 5, 0, 5}, {&initial, 6, 0, {}},
        {&initial, -1, 0, {}}, {&decale, 1, 1, "1/1"}, {&decale, 3, 0, "3/0"},
        {&decale, 2, 0, {}},   // the path of a sequence that is not machined
        {&decale, 1, 2, {}},   // past the end of its record
    };
    for (const auto& c : cas) {
        const QModelIndex n = c.modele->NoeudDuPoint(c.i, c.j);
        EXPECT_EQ(n.isValid(), c.tag.isValid()) << c.i << "/" << c.j;
        if (n.isValid()) { EXPECT_EQ(n.data(ModeleArbre::RoleTag), c.tag) << c.i << "/" << c.j; }
    }
}

}  // namespace
