// A pocket through the whole chain: the drawing read from its file, the
// offsets, the cut planner, the G-code file written as "Générer le G-code"
// does, read back and run through the G-code interpreter. At the pocket's
// full depth the tool passes within its radius of every point of the inside
// it can reach: no post, no ridge left standing.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <map>

#include "core/Decalages.h"
#include "core/DrawingFixture.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/TableDeplacements.h"
#include "machining/Gcode.h"
#include "machining/GcodeFraisage.h"
#include "machining/PlanFraisage.h"
#include "platform/card/TOR8MCom.h"
#include "platform/geometry/Mekadra.h"
#include "support/Messages.h"

namespace {

struct P {
    double x, y;
};

double DistSeg(P p, P a, P b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool Dedans(P p, const std::vector<P>& anneau) {
    bool d = false;
    for (size_t i = 0; i + 1 < anneau.size(); ++i) {
        const P a = anneau[i], b = anneau[i + 1];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) d = !d;
    }
    return d;
}

}  // namespace

TEST(PocheGcode, TheDeepestPassLeavesNothingStanding) {
    TOR8MCom::DefinirTransport(nullptr);
    CarteTOR8M = std::make_unique<ClsCdeTOR8M>();  // no card: the job starts at the origin
    kutest::MessageRecorder messages;
    VitesseMaxX = VitesseMaxY = VitesseMaxZ = 50.0f;
    Vitesse_Mat_H = 5.0f;
    Vitesse_Mat_V = 2.0f;
    RayonFraise = 1.0;
    PCPoche = 15;
    HautDeg = 5.0f;
    ProfPasse = -1.0;
    MiniEncoche = 1.0;
    DecalageOutil = 1;

    // A circle of 15.2 mm and a rectangle of 40 x 11.2 mm, both pockets 2 mm deep.
    std::vector<PointTrace> lus(1);
    float x0, x1, y0, y1;
    ASSERT_GT(Mekadra::LireFichier(lus, QStringLiteral(KU_TEST_FIXTURES "/geometry/pocket_post.dxf"), x0, x1, y0, y1), 0);
    kutest::Dessin({});
    for (const PointTrace& p : lus) TraceInitial.push_back(p);
    NbPoints = int32_t(TraceInitial.size());
    Module_Sequence::TraceModifiee();
    kutest::Attributs();
    ASSERT_EQ(TableSequences.size(), 2u);
    std::vector<std::vector<P>> contours;
    for (const AttributsSequence& a : TableSequences) {
        Module_Sequence::EcrireAttributs(a.Code, -1, -1, -2.0, 1);
        contours.emplace_back();
        for (const PointTrace& p : lus)
            if (p.CodeSequence == a.Code) contours.back().push_back({p.X, p.Y});
    }
    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_TRUE(Module1::DecalagesEnEchec().empty());

    Module_Fraisage::Tableau_Decoupe();
    const auto programme =
        Module_Fraisage::Programme(TableDeplacements, QStringLiteral("5"), QStringLiteral("2"), TravailDeplacements);
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("poche.nc"));
    ASSERT_TRUE(Module_Fraisage::EcrireFichierGcode(fichier, programme.octets));
    Module_Gcode::ProgrammeGcode relu;
    ASSERT_TRUE(Module_Gcode::LireProgramme(fichier, relu));
    ASSERT_FALSE(relu.lignesRefusees);

    // The moves at the full depth, in cells a tool radius wide.
    Module_Gcode::Interpreteur interpreteur;
    std::vector<Module_Gcode::ActionGcode> actions;
    for (const QString& l : relu.lignes) {
        std::vector<QStringView> mots;
        if (Module_Gcode::DecoupeLigne(QStringView(l), mots)) interpreteur.Ligne(mots, actions);
    }
    const double portee = RayonFraise + 0.01;
    std::map<std::pair<int, int>, std::vector<std::pair<P, P>>> cases;
    auto cellule = [&](double v) { return int(std::floor(v / portee)); };
    int fond = 0;
    for (const auto& a : actions) {
        if (a.type != Module_Gcode::ActionGcode::Type::Deplacement || a.rapide) continue;
        if (std::fabs(a.depart.Z + 2.0) > 1e-6 || std::fabs(a.arrivee.Z + 2.0) > 1e-6) continue;
        ++fond;
        const P p{a.depart.X, a.depart.Y}, q{a.arrivee.X, a.arrivee.Y};
        for (int i = cellule(std::min(p.x, q.x) - portee); i <= cellule(std::max(p.x, q.x) + portee); ++i)
            for (int j = cellule(std::min(p.y, q.y) - portee); j <= cellule(std::max(p.y, q.y) + portee); ++j)
                cases[{i, j}].push_back({p, q});
    }
    ASSERT_GT(fond, 0);

    // Every point of each pocket where the tool's centre may stand.
    for (const auto& contour : contours) {
        double cx0 = 1e9, cx1 = -1e9, cy0 = 1e9, cy1 = -1e9;
        for (const P& p : contour) cx0 = std::min(cx0, p.x), cx1 = std::max(cx1, p.x), cy0 = std::min(cy0, p.y), cy1 = std::max(cy1, p.y);
        int laisses = 0;
        P premier{};
        for (double x = cx0; x <= cx1; x += 0.05)
            for (double y = cy0; y <= cy1; y += 0.05) {
                const P q{x, y};
                if (!Dedans(q, contour)) continue;
                double bord = 1e9;
                for (size_t i = 0; i + 1 < contour.size(); ++i) bord = std::min(bord, DistSeg(q, contour[i], contour[i + 1]));
                if (bord < RayonFraise) continue;
                bool atteint = false;
                const auto it = cases.find({cellule(x), cellule(y)});
                if (it != cases.end())
                    for (const auto& [a, b] : it->second) atteint = atteint || DistSeg(q, a, b) <= portee;
                if (!atteint && laisses++ == 0) premier = q;
            }
        EXPECT_EQ(laisses, 0) << "left standing in the pocket by " << contour[0].x << " " << contour[0].y
                              << ", first at " << premier.x << " " << premier.y;
    }
    EXPECT_TRUE(messages.shown().empty());

    CarteTOR8M.reset();
    kutest::Dessin({});
    TableDeplacements.clear();
    TravailDeplacements.clear();
}
