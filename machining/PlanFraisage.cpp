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
using Module_Decoupe::AjoutDeplacementZAbsolu;

constexpr int16_t RAPIDE = 0;
constexpr int16_t TRAVAIL = -1;

// Heights closer than this are one height: far below the thousandth of a
// millimetre that a program writes, far above the rounding of the settings.
constexpr double TOLERANCE_HAUTEUR = 1e-6;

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
    if (CarteTOR8M) {
        prev.X = float(CarteTOR8M->posReelmmX);
        prev.Y = float(CarteTOR8M->posReelmmY);
    }
    Module_Decoupe::InitDecoupe();

    // Every height is planned as an absolute value in double precision and
    // handed to the table as such: the surface is exactly 0 and a pass depth
    // exactly what it says, however many lifts and drops came before.
    const double degagement = double(HautDeg);
    double z = 0.0;  // the tool's planned height
    auto versZ = [&](double hauteur, int16_t travail) {
        AjoutDeplacementZAbsolu(hauteur, travail, 0);
        z = hauteur;
    };
    versZ(degagement, RAPIDE);

    double leve = 0.0;  // how far the tool is raised over a tab
    for (const SequenceDecalee& chemin : TraceDecale) {
        const std::vector<PointTrace>& pts = chemin.Points;
        if (pts.empty()) continue;
        const bool ouvert = pts.back().X != pts.front().X || pts.back().Y != pts.front().Y;

        int16_t poche = 0, fraiser = -1, decal = 1;
        double D = 0.0;
        Module_Sequence::LireAttributs(chemin.Code, poche, fraiser, D, decal);
        if (!Module_Sequence::LireFraiserI(chemin.Code)) continue;

        const int64_t passes = NombrePasses(D, ProfPasse);
        const double E = MiniEncoche + D;

        // Back up to the surface from the pass depth, out of a tab the tool
        // is raised over: what follows (the next pass of an open path, the
        // next path) starts at the depth it asks for.
        auto remonter = [&] {
            versZ(0.0, TRAVAIL);
            leve = 0.0;
        };

        for (int64_t k = 1; k <= passes; ++k) {
            // The pass depths are counted, not summed: the last one is the
            // depth itself and none is added for a rounding error.
            const double p = k < passes ? double(k) * ProfPasse : D;
            AjoutDeplacement(prev, pts.front(), RAPIDE, 0);
            prev = pts.front();
            if (k == 1 || ouvert) {
                versZ(0.0, RAPIDE);
                leve = 0.0;
            }
            // A tool still raised over a tab from the pass before stays
            // raised by as much until the tab ends.
            versZ(leve == 0.0 ? p : p + leve, TRAVAIL);
            for (size_t j = 1; j < pts.size(); ++j) {
                const PointTrace& q = pts[j];
                AjoutDeplacement(prev, q, TRAVAIL, 0);
                if (q.CodePoint == CODE_PE && leve == 0.0 && E > p + TOLERANCE_HAUTEUR) {
                    leve = E - p;
                    versZ(E, TRAVAIL);
                }
                if (q.CodePoint == CODE_PD && leve != 0.0) {
                    versZ(p, TRAVAIL);
                    leve = 0.0;
                }
                prev = q;
            }
            if (ouvert) {
                remonter();
                versZ(degagement, RAPIDE);
            }
            // A two-point path (a drill hole, a single stroke) goes up by
            // the pass depth and back before the next pass.
            if (pts.size() == 2 && k < passes) {
                const double ici = z;
                versZ(ici + std::fabs(p), TRAVAIL);
                versZ(ici, TRAVAIL);
            }
        }

        if (!ouvert) {
            remonter();
            versZ(degagement, RAPIDE);
        }
    }

    PointTrace origine;
    AjoutDeplacement(prev, origine, RAPIDE, 0);
    versZ(0.0, RAPIDE);

    if (Module_INI::INI_Lire(QStringLiteral("DebugAccel"), QStringLiteral("Faux")) != QLatin1String("Faux"))
        EssaiAcceleration();
}

int64_t NombrePasses(double profondeur, double profPasse) {
    // A depth per pass that is not negative would never reach the depth: the
    // whole depth is then one pass, as is a depth at or above the surface.
    if (!(profPasse < 0) || !(profondeur < 0)) return 1;
    const double n = std::ceil((profondeur + TOLERANCE_HAUTEUR) / profPasse);
    return n < 1 ? 1 : int64_t(n);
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
