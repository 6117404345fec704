// The cut planner: offset paths to the motion table.
#include "machining/PlanFraisage.h"

#include <cmath>

#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/ModuleDecoupe.h"
#include "platform/geometry/Mekadra.h"

namespace Module_Fraisage {

namespace {

using Module_Decoupe::AjoutDeplacement;
using Module_Decoupe::AjoutDeplacementZ;

constexpr int16_t RAPIDE = 0;
constexpr int16_t TRAVAIL = -1;

QString SectionTable() { return QStringLiteral("table_") + TableCourante; }

double VitesseTable(const char* cle) {
    return Module_INI::INI_LireSectionValeur(SectionTable(), QLatin1String(cle), 5.0);
}

// The closed library's check of the whole table against the machine's
// speeds (debug option "DebugAccel"); its result is not used.
void EssaiAcceleration() {
    const QString s = SectionTable();
    const double pente = Module_INI::INI_LireSectionValeur(s, QStringLiteral("Sld_SAV_0"), 5.0);
    const int exposant = int(uint8_t(Nombres::Round(pente))) + 9;
    const int32_t R = int32_t(std::ldexp(1.0, exposant > 30 ? 30 : exposant));
    const int32_t k = int32_t(Nombres::Round(Module_INI::INI_LireSectionValeur(s, QStringLiteral("Combo_SAV_11"), 1.0))) + 1;
    Mekadra::EssaiAccel(TableDeplacements, VitesseTable("TB_SAV_12"), VitesseTable("TB_SAV_13"), VitesseTable("TB_SAV_14"),
                        VitesseTable("TB_SAV_15"), VitesseTable("TB_SAV_16"), VitesseTable("TB_SAV_17"), R, k);
}

}  // namespace

void Tableau_Decoupe() {
    if (TraceDecale.empty()) return;

    PointTrace prev;
    float zCarte = 0.0f;
    if (CarteTOR8M) {
        prev.X = float(CarteTOR8M->posReelmmX);
        prev.Y = float(CarteTOR8M->posReelmmY);
        zCarte = float(CarteTOR8M->posReelmmZ);
    }
    Module_Decoupe::InitDecoupe();
    AjoutDeplacementZ(HautDeg - zCarte, RAPIDE, 0);

    float leve = 0.0f;  // how far the tool is raised over a tab
    for (const SequenceDecalee& chemin : TraceDecale) {
        const std::vector<PointTrace>& pts = chemin.Points;
        if (pts.empty()) continue;
        const bool ouvert = pts.back().X != pts.front().X || pts.back().Y != pts.front().Y;

        int16_t poche = 0, fraiser = -1, decal = 1;
        double D = 0.0;
        Module_Sequence::LireAttributs(chemin.Code, poche, fraiser, D, decal);
        if (!Module_Sequence::LireFraiserI(chemin.Code)) continue;

        // The passes go down by ProfPasse; one that is not negative would
        // never reach the depth: the whole depth is then one pass.
        const double pas = ProfPasse < 0 ? ProfPasse : D;
        // The pass depths are single-precision: the last pass stops at the
        // depth as a single, and the test that ends the passes compares with
        // that same value (a depth such as -2.3 has no exact single, and
        // compared in double it would never be reached).
        const float Ds = float(D);
        int16_t NumPasse = 1;
        float r = 0.0f;
        float p = float(std::max(pas, D));
        const double E = MiniEncoche + D;

        // A climb to the surface from the pass depth, taking the tool out of
        // a tab it is raised over: what follows (the next pass of an open
        // path, the next path) starts at the depth it asks for.
        auto remonter = [&](float profondeur) {
            AjoutDeplacementZ(-profondeur - leve, TRAVAIL, 0);
            leve = 0.0f;
        };

        do {
            if (p < Ds) p = Ds;
            AjoutDeplacement(prev, pts.front(), RAPIDE, 0);
            prev = pts.front();
            if (NumPasse == 1 || ouvert) {
                AjoutDeplacementZ(-HautDeg, RAPIDE, 0);
                r = 0.0f;
            }
            AjoutDeplacementZ(p - r, TRAVAIL, 0);
            for (size_t j = 1; j < pts.size(); ++j) {
                const PointTrace& q = pts[j];
                AjoutDeplacement(prev, q, TRAVAIL, 0);
                if (q.CodePoint == CODE_PE && leve == 0.0f && E > double(p)) {
                    leve = float(E - double(p));
                    AjoutDeplacementZ(leve, TRAVAIL, 0);
                }
                if (q.CodePoint == CODE_PD && leve != 0.0f) {
                    AjoutDeplacementZ(-leve, TRAVAIL, 0);
                    leve = 0.0f;
                }
                prev = q;
            }
            if (ouvert) {
                remonter(p);
                AjoutDeplacementZ(HautDeg, RAPIDE, 0);
            }
            if (pts.size() == 2 && p != Ds) {
                AjoutDeplacementZ(std::fabs(p), TRAVAIL, 0);
                AjoutDeplacementZ(p, TRAVAIL, 0);
            }
            r = p;
            ++NumPasse;
            p = float(double(p) + pas);
        } while (Ds < r);

        if (!ouvert) {
            remonter(Ds);
            AjoutDeplacementZ(HautDeg, RAPIDE, 0);
        }
    }

    PointTrace origine;
    AjoutDeplacement(prev, origine, RAPIDE, 0);
    AjoutDeplacementZ(-HautDeg, RAPIDE, 0);

    if (Module_INI::INI_Lire(QStringLiteral("DebugAccel"), QStringLiteral("Faux")) != QLatin1String("Faux"))
        EssaiAcceleration();
}

void Vitesse_Decoupe_H(double& LimiteSans, double& LimiteAvec, VitessesAxes* vitesses) {
    VitessesAxes v;
    v.VitesseSansAccelX = VitesseTable("TB_SAV_12");
    v.VitesseSansAccelY = VitesseTable("TB_SAV_13");
    v.VitesseSansAccelZ = VitesseTable("TB_SAV_14");
    v.VitesseAvecAccelX = VitesseTable("TB_SAV_15");
    v.VitesseAvecAccelY = VitesseTable("TB_SAV_16");
    v.VitesseAvecAccelZ = VitesseTable("TB_SAV_17");
    if (vitesses) *vitesses = v;

    LimiteSans = LimiteAvec = 1e10;
    // The highest feed along a move whose X and Y components stay within
    // the axis speeds; an axis that does not move sets no limit.
    auto limite = [](double dx, double dy, double L, double vx, double vy) {
        const double tx = dx == 0 ? 0.0 : dx / vx;
        const double ty = dy == 0 ? 0.0 : dy / vy;
        return L / std::max(tx, ty);
    };
    for (size_t k = 1; k < TableDeplacements.size(); ++k) {
        const double dx = std::fabs(double(TableDeplacements[k].X) - double(TableDeplacements[k - 1].X));
        const double dy = std::fabs(double(TableDeplacements[k].Y) - double(TableDeplacements[k - 1].Y));
        const double L = std::sqrt(dx * dx + dy * dy);
        if (L == 0) continue;
        const double sans = limite(dx, dy, L, v.VitesseSansAccelX, v.VitesseSansAccelY);
        if (sans < LimiteSans) LimiteSans = sans;
        const double avec = limite(dx, dy, L, v.VitesseAvecAccelX, v.VitesseAvecAccelY);
        if (avec < LimiteAvec) LimiteAvec = avec;
    }
}

QString Calcul_Temps() {
    Tableau_Decoupe();
    return Module_Decoupe::TexteDuree(Module_Decoupe::DureeDecoupe());
}

}  // namespace Module_Fraisage
