#pragma once
// The cut planner of the machining window, as plain logic: the motion table
// of a job from the offset paths (passes, depths, clearance moves, tabs left
// standing), the highest horizontal speed the machine table allows over that
// job, and the job's estimated duration. The window F_Fraisage calls these
// from its members of the same names.
#include <QString>
#include <cstdint>

namespace Module_Fraisage {

// The axis speeds of the current machine table, mm/s: reachable without an
// acceleration ramp ("TB_SAV_12" to "TB_SAV_14") and the maxima ("TB_SAV_15"
// to "TB_SAV_17"). The window keeps them as its fields.
struct VitessesAxes {
    double VitesseSansAccelX = 0.0;
    double VitesseSansAccelY = 0.0;
    double VitesseSansAccelZ = 0.0;
    double VitesseAvecAccelX = 0.0;
    double VitesseAvecAccelY = 0.0;
    double VitesseAvecAccelZ = 0.0;
};

// Rebuilds TableDeplacements from TraceDecale, starting at the card's
// position: up to the clearance height HautDeg; for every offset path to be
// machined a rapid move to its start and passes of ProfPasse down to the
// sequence's depth at the cutting speeds, the tool raised to MiniEncoche
// above the final depth over the tab points ("PE"); back up after each pass
// of an open path and after the last pass of a closed one; finally a rapid
// move to (0, 0) and down to the surface. Without any offset path the table
// is left as it was. A depth per pass that is not negative cuts each
// sequence in one pass.
void Tableau_Decoupe();

// The number of passes of ProfPasse (negative) down to a depth: the depth
// divided by the depth per pass, rounded up, a last pass thinner than a
// millionth of a millimetre being no pass (-0.7 to -4.9 is 7 passes). One
// pass when the depth is not below the surface or the depth per pass is not
// negative.
int64_t NombrePasses(double profondeur, double profPasse);

// The highest horizontal feed whose X and Y components stay within the axis
// speeds, over every planar move of TableDeplacements: with the speeds
// without acceleration (LimiteSans) and with the maxima (LimiteAvec); 1e10
// when the table has no planar move. The six speeds read are given in
// `vitesses` when not null.
void Vitesse_Decoupe_H(double& LimiteSans, double& LimiteAvec, VitessesAxes* vitesses = nullptr);

// Plans the job (Tableau_Decoupe) and gives the text of its estimated
// duration ("1:02:05", "01:05", "00" without a card).
QString Calcul_Temps();

}  // namespace Module_Fraisage
