/*
 * Turns each move's millimetres into whole motor steps, carrying the rounding remainder into later
 * moves, and maps the running move to the path vertices already done. Calculer leaves its
 * remainder pending until Valider, so a move that was not taken can be computed again unchanged.
 */
#include "machining/ExecutionGcode.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"

namespace Module_Gcode {

std::array<int32_t, 3> PasGcode::Calculer(const std::array<float, 3>& mm, const std::array<double, 3>& demult) {
    std::array<int32_t, 3> pas{0, 0, 0};
    for (size_t a = 0; a < 3; ++a) {
        if (mm[a] == 0 || !(demult[a] > 0) || !std::isfinite(demult[a])) {
            voulu_[a] = reste_[a];
            continue;
        }
        // At 0.01 mm per step, 0.026 mm wants 2.6 steps: 3 are issued and -0.4 is carried. The
        // same move again wants 2.2 and issues 2.
        voulu_[a] = double(mm[a]) / demult[a] + reste_[a];
        const double p = Nombres::Round(voulu_[a]);
        pas[a] = std::fabs(p) <= 2147483647.0 ? int32_t(p) : 0;
    }
    for (size_t a = 0; a < 3; ++a) voulu_[a] -= pas[a];
    return pas;
}

void MouvementsCarte::Vider() {
    numeros_.clear();
    lignes_.clear();
}

Deplacement Enregistrement(const std::array<double, 3>& arrivee, const std::array<int32_t, 3>& pas, float vitesse,
                           int32_t impulsions) {
    Deplacement d;
    d.X = float(arrivee[0]);
    d.Y = float(arrivee[1]);
    d.Z = float(arrivee[2]);
    d.PasX = pas[0];
    d.PasY = pas[1];
    d.PasZ = pas[2];
    d.Vitesse = vitesse;
    d.NbImpulsions = impulsions;
    return d;
}

int DernierSommetFait(int32_t numero, int nombreSommets, bool fini) {
    if (nombreSommets <= 0) return -1;
    if (fini) return nombreSommets - 1;
    // Move 5 of 10 gives index 3, and move 1 gives -1. Capping in 64 bits keeps large numbers
    // within range.
    return std::clamp(int(std::min<int64_t>(numero, nombreSommets + 1)) - 2, -1, nombreSommets - 1);
}

}  // namespace Module_Gcode
