// Heights and passes of a planned job as the G-code export writes them, over
// a grid of the machining settings: a drawing of two 40 mm squares, the first
// cut with an outside offset and a tab, the second at depth 0 without offset
// (a pen, a knife, a hot wire), offset by the program and planned and written
// as "Générer le G-code" does.
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <cstdlib>

#include "core/Decalages.h"
#include "core/DrawingFixture.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/TableDeplacements.h"
#include "machining/GcodeFraisage.h"
#include "machining/PlanFraisage.h"
#include "platform/card/TOR8MCom.h"
#include "support/Messages.h"

using namespace Module_Fraisage;

namespace {

// The program's words: "G00 " or "G01 ", then " X", " Y", " Z" words.
struct Ligne {
    bool rapide = false;
    QString x, y, z;  // empty when the word is not written
};

bool LireLigne(const QString& texte, Ligne& l) {
    if (!texte.startsWith(QLatin1String("G00 ")) && !texte.startsWith(QLatin1String("G01 "))) return false;
    l = Ligne{};
    l.rapide = texte.startsWith(QLatin1String("G00"));
    for (const QString& mot : texte.mid(4).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (mot.startsWith(QLatin1Char('X'))) l.x = mot.mid(1);
        if (mot.startsWith(QLatin1Char('Y'))) l.y = mot.mid(1);
        if (mot.startsWith(QLatin1Char('Z'))) l.z = mot.mid(1);
    }
    return true;
}

// Hundredths of a millimetre of a setting typed with two decimals at most.
int Centiemes(double mm) { return int(std::lround(mm * 100)); }

struct Reglages {
    Reglages() {
        TOR8MCom::DefinirTransport(nullptr);
        CarteTOR8M = std::make_unique<ClsCdeTOR8M>();  // no card: the job starts at the origin
        VitesseMaxX = VitesseMaxY = VitesseMaxZ = 50.0f;
        Vitesse_Mat_H = 5.0f;
        Vitesse_Mat_V = 2.0f;
        RayonFraise = 1.5;
        LargeurEncoche = 4.0;
        DecalageOutil = 1;
    }
    ~Reglages() {
        CarteTOR8M.reset();
        kutest::Dessin({});
        TableDeplacements.clear();
        TravailDeplacements.clear();
    }
};

}  // namespace

// One clearance height per test, the rest of the grid in each.
class HauteursGcode : public ::testing::TestWithParam<double> {};

TEST_P(HauteursGcode, DepthZeroIsCutAtTheSurfaceAndPassesAreCounted) {
    Reglages reglages;
    kutest::MessageRecorder messages;
    kutest::Dessin({{5, 5, " A"}, {25, 5, " A", "PC"}, {45, 5, " A"}, {45, 45, " A"}, {5, 45, " A"}, {5, 5, " A"},
                    {65, 5, " B"}, {105, 5, " B"}, {105, 45, " B"}, {65, 45, " B"}, {65, 5, " B"}});
    Module_Sequence::EcrireAttributs(Code2(" A"), 0, -1, -3.3, 1);
    Module_Sequence::EcrireAttributs(Code2(" B"), 0, -1, 0.0, 2);
    Module1::CalculDecalages();
    ASSERT_EQ(TraceDecale.size(), 2u);
    const std::vector<PointTrace> premier = TraceDecale[0].Points;
    ASSERT_GT(premier.size(), 5u);
    int pattes = 0;
    for (const PointTrace& p : premier) pattes += p.CodePoint == CODE_PE;
    ASSERT_GT(pattes, 0) << "the tab is on the offset path";

    const double H = GetParam();
    const double passes[] = {-0.1, -0.2, -0.25, -0.3, -0.5, -0.7, -0.8, -1, -1.2, -1.5};
    const double profondeurs[] = {-0.3, -0.7, -1, -1.1, -2.1, -3, -3.3, -4.9, -5.5, -6.3};
    const double pattesHauteurs[] = {0.3, 0.7, 1.5};
    int cas = 0;
    std::vector<std::string> fautes;  // one line per combination at fault
    for (double pas : passes)
        for (double D : profondeurs)
            for (double encoche : pattesHauteurs) {
                ++cas;
                HautDeg = float(H);
                ProfPasse = pas;
                MiniEncoche = encoche;
                Module_Sequence::EcrireAttributs(Code2(" A"), 0, -1, D, 1);
                Tableau_Decoupe();
                const QStringList lignes =
                    Programme(TableDeplacements, QStringLiteral("5"), QStringLiteral("2"), TravailDeplacements).Lignes();
                std::string faute;
                auto signaler = [&](const std::string& quoi) {
                    if (faute.empty()) faute = quoi;
                };

                // Passes: one cut along the first side each, as many as
                // the depth takes whole passes, rounded up.
                const int attendues =
                    (std::abs(Centiemes(D)) + std::abs(Centiemes(pas)) - 1) / std::abs(Centiemes(pas));
                int faites = 0;
                for (size_t k = 1; k < TableDeplacements.size(); ++k) {
                    const Deplacement &a = TableDeplacements[k - 1], &b = TableDeplacements[k];
                    if (a.X == premier[0].X && a.Y == premier[0].Y && b.X == premier[1].X && b.Y == premier[1].Y)
                        ++faites;
                    // The square at depth 0 is cut at the surface itself.
                    if (b.X > 60 && b.Z < HautDeg && b.Z != 0.0f)
                        signaler("the square at depth 0 cut at Z " + std::to_string(b.Z));
                }
                if (faites != attendues)
                    signaler(std::to_string(faites) + " passes instead of " + std::to_string(attendues));
                if (TableDeplacements.back().Z != 0.0f) signaler("the job does not end at the surface");

                // The program: over the second square nothing is rapid
                // below the clearance height, nothing at all at or below
                // the surface, and no word repeats the one before it.
                Ligne l;
                QString x = QStringLiteral("0.000"), y = x, z = x;
                const int degagement = int(std::lround(H * 1000));
                for (const QString& texte : lignes) {
                    if (!LireLigne(texte, l)) continue;
                    if ((!l.x.isEmpty() && l.x == x) || (!l.y.isEmpty() && l.y == y) || (!l.z.isEmpty() && l.z == z))
                        signaler("a word written again: " + texte.toStdString());
                    if (!l.x.isEmpty()) x = l.x;
                    if (!l.y.isEmpty()) y = l.y;
                    if (!l.z.isEmpty()) z = l.z;
                    const int hauteur = int(std::lround(z.toDouble() * 1000));
                    if (l.rapide && x.toDouble() > 60 && hauteur < degagement)
                        signaler("a rapid move over the square at depth 0: " + texte.toStdString());
                    if (l.rapide && hauteur <= 0) signaler("a rapid move in the material: " + texte.toStdString());
                }
                if (!faute.empty())
                    fautes.push_back("clearance " + QString::number(H).toStdString() + ", pass " +
                                     QString::number(pas).toStdString() + ", depth " +
                                     QString::number(D).toStdString() + ", tab " +
                                     QString::number(encoche).toStdString() + ": " + faute);
            }
    EXPECT_EQ(cas, 300);
    std::string premieres;
    for (size_t i = 0; i < fautes.size() && i < 12; ++i) premieres += "\n  " + fautes[i];
    EXPECT_TRUE(fautes.empty()) << fautes.size() << " combinations at fault, among them:" << premieres;
    EXPECT_TRUE(messages.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Degagements, HauteursGcode, ::testing::Values(1, 2, 2.5, 3, 5, 10, 12.5));

TEST(NombrePasses, TheDepthInWholePassesRoundedUp) {
    struct Cas {
        double profondeur, passe;
        int64_t passes;
    } cas[] = {
        {-4.9, -0.7, 7}, {-3, -0.1, 30},  {-2.5, -1, 3},   {-2.3, -1, 3}, {-3, -1, 3}, {-0.7, -1, 1}, {-1, -0.3, 4},
        {-6.3, -0.7, 9}, {-2.1, -0.7, 3}, {-0.3, -0.1, 3}, {0, -1, 1},    {-3, 0, 1},  {-3, 2, 1},    {1, -1, 1},
    };
    for (const Cas& c : cas) EXPECT_EQ(NombrePasses(c.profondeur, c.passe), c.passes) << c.profondeur << " " << c.passe;
    // Every depth that is a whole number of passes, as typed.
    for (int pas = 1; pas <= 200; ++pas)
        for (int n = 1; n <= 60; ++n) {
            const double passe = -QString::number(pas / 100.0).toDouble();
            const double profondeur = -QString::number(n * pas / 100.0).toDouble();
            ASSERT_EQ(NombrePasses(profondeur, passe), n) << profondeur << " " << passe;
        }
}
