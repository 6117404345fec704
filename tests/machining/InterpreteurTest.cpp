// The rules every user of the interpreter (the dialect check, the preview,
// the run on the card) relies on, checked over a table of programs: a line
// makes at most one move and it is the line's last action, moves are counted
// one by one, no speed is NaN, a rapid move runs at the rapid speed, and the
// preview draws one vertex per move the interpreter counts.
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <vector>

#include "machining/ApercuGcode.h"
#include "machining/Gcode.h"

using namespace Module_Gcode;

namespace {

struct Programme {
    const char* nom;
    std::vector<const char*> lignes;
};

const Programme kProgrammes[] = {
    {"feed and rapid", {"G21 G90", "G0 X10 Y5", "G1 Z-1 F60", "X20", "Y15", "G0 Z5"}},
    {"words after the move letter", {"G1 X1 F600 M3", "M5 G0 X0", "G1 F120 X3 Y4 Z-2 S1000 T1"}},
    {"a G0 or G1 alone", {"G0", "G1", "G1 F0", "G0 G1", "G1 G0"}},
    {"dwells and M words", {"G4 P0.5", "P2 G1 X3 F60", "M3 P1 X4", "M6", "M7 M9 X1", "M2", "M30"}},
    {"units and modes", {"G20", "G1 X1 F10", "G91", "X1 Y1", "G90 G21", "G92 X0 Y0", "X5", "G70 X1", "G71 X1"}},
    {"numbers without a feed", {"G1 X10", "Y10", "G0 Z1"}},
    {"wild numbers", {"G1 X1e39 F1e39", "G0 Y-1e300", "G1 X F Z", "G1 X.5 Y-.5 F.1", "F-5 G1 X2", "N10 G1 X1e-40",
                      "G1 X  3 Y\t4 F 60", "G1 Xabc Yz"}},
    {"refused lines left out", {"G2 X1 Y1 I1", "(comment) G1", "; G1 X5", "g1 x5", "G1 X1\aY2", "M4", "G1 X2 F30"}},
};

TEST(GcodeInterpreteur, EveryLineKeepsTheRulesItsUsersRelyOn) {
    for (const Programme& prog : kProgrammes) {
        SCOPED_TRACE(prog.nom);
        QStringList lignes;
        for (const char* l : prog.lignes) lignes << QString::fromLatin1(l);

        Interpreteur it;
        std::vector<QStringView> mots;
        std::vector<ActionGcode> actions;
        int32_t mouvements = 0;
        for (const QString& l : lignes) {
            SCOPED_TRACE(l.toStdString());
            if (!DecoupeLigne(QStringView(l), mots)) continue;
            const size_t avant = actions.size();
            const int32_t compte = it.NombreDeplacements();
            const bool mouvement = it.Ligne(mots, actions);
            EXPECT_EQ(it.NombreDeplacements(), compte + (mouvement ? 1 : 0));
            size_t deplacements = 0;
            for (size_t k = avant; k < actions.size(); ++k) {
                const ActionGcode& a = actions[k];
                if (a.type != ActionGcode::Type::Deplacement) continue;
                ++deplacements;
                EXPECT_EQ(k + 1, actions.size()) << "the move is not the line's last action";
                EXPECT_EQ(a.numeroDeplacement, compte + 1);
                EXPECT_FALSE(std::isnan(a.vitesse));
                if (a.rapide) {
                    EXPECT_EQ(a.vitesse, VITESSE_RAPIDE);
                }
            }
            EXPECT_EQ(deplacements, mouvement ? 1u : 0u);
            if (mouvement) ++mouvements;
        }
        EXPECT_EQ(AnalyseGcode(lignes).chemin.size(), size_t(mouvements));
    }
}

// What a few lines must do, beyond the rules: the order of a line's actions
// and the speeds of its moves.
TEST(GcodeInterpreteur, ActionsComeInTheOrderTheMachineMustDoThem) {
    Interpreteur it;
    std::vector<QStringView> mots;
    std::vector<ActionGcode> actions;
    const QString l1 = QStringLiteral("G1 X10 F600 M3 P2");
    ASSERT_TRUE(DecoupeLigne(QStringView(l1), mots));
    ASSERT_TRUE(it.Ligne(mots, actions));
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].type, ActionGcode::Type::MotM);
    EXPECT_EQ(actions[0].numero, 3);
    EXPECT_EQ(actions[1].type, ActionGcode::Type::Attente);
    EXPECT_DOUBLE_EQ(actions[1].secondes, 2.0);
    EXPECT_EQ(actions[2].type, ActionGcode::Type::Deplacement);
    EXPECT_FLOAT_EQ(actions[2].vitesse, 10.0f);  // 600 mm/min
    EXPECT_DOUBLE_EQ(actions[2].arrivee.X, 10.0);

    actions.clear();
    const QString l2 = QStringLiteral("G0 Y5");
    ASSERT_TRUE(DecoupeLigne(QStringView(l2), mots));
    ASSERT_TRUE(it.Ligne(mots, actions));
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_TRUE(actions[0].rapide);
    EXPECT_EQ(actions[0].numeroDeplacement, 2);
    EXPECT_DOUBLE_EQ(actions[0].depart.X, 10.0);
    EXPECT_DOUBLE_EQ(actions[0].arrivee.Y, 5.0);
}

}  // namespace
