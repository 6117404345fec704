// The acceleration check of a motion table: for every planar or vertical
// move, the speed of each axis (its share of the feed) against the axis
// maximum of the machine table. A diagnostic only: the cut planner calls it
// under the "DebugAccel" setting and ignores the result.
#include <cmath>

#include "platform/geometry/Mekadra.h"

namespace Mekadra {

int32_t EssaiAccel(const std::vector<Deplacement>& table, double tb12, double tb13, double tb14, double tb15,
                   double tb16, double tb17, int32_t microPas, int32_t combo11) {
    (void)microPas;
    (void)combo11;
    const double sans[3] = {tb12, tb13, tb14};
    const double maxi[3] = {tb15, tb16, tb17};
    for (int a = 0; a < 3; ++a)
        if (!(maxi[a] > 0) || !(sans[a] > 0) || !std::isfinite(maxi[a]) || !std::isfinite(sans[a]))
            return ERR_ARGUMENTS;
    int32_t exces = 0;
    // Record 0 is the start position; each later record is a move from the one before.
    for (size_t k = 1; k < table.size(); ++k) {
        const Deplacement& p = table[k - 1];
        const Deplacement& m = table[k];
        double d[3] = {double(m.X) - p.X, double(m.Y) - p.Y, double(m.Z) - p.Z};
        double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(L > 0) || !(m.Vitesse > 0)) continue;
        for (int a = 0; a < 3; ++a) {
            double v = m.Vitesse * std::abs(d[a]) / L;
            if (v > maxi[a] * (1 + 1e-6)) {
                ++exces;
                break;
            }
        }
    }
    return exces;
}

}  // namespace Mekadra
