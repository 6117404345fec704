// Smoothing of one sequence by corner cutting (Chaikin): every segment gives
// its points at one quarter and three quarters. A closed run is cut all round
// and closed again exactly; an open run keeps its two ends. The result never
// has fewer points than the run. Tabs move to the nearest vertex of the
// smoothed run.
#include <vector>

#include "platform/geometry/Mekadra.h"

namespace Mekadra {

namespace {

PointTrace Mix(const PointTrace& a, const PointTrace& b, double k, const Code2& seq) {
    PointTrace p;
    p.X = float(double(a.X) + k * (double(b.X) - a.X));
    p.Y = float(double(a.Y) + k * (double(b.Y) - a.Y));
    p.CodePoint = CODE_PD;
    p.CodeSequence = seq;
    return p;
}

double Dist2(const PointTrace& a, const PointTrace& b) {
    const double dx = double(a.X) - b.X, dy = double(a.Y) - b.Y;
    return dx * dx + dy * dy;
}

}  // namespace

int32_t LissageSequence(std::vector<PointTrace>& points) {
    const size_t n = points.size();
    if (n < 3) return int32_t(n);  // a segment or a drill hole has nothing to smooth
    const Code2 seq = points.front().CodeSequence;
    const bool ferme = points.front().X == points.back().X && points.front().Y == points.back().Y;

    std::vector<PointTrace> res;
    res.reserve(2 * n);
    if (ferme) {
        for (size_t i = 0; i + 1 < n; ++i) {
            res.push_back(Mix(points[i], points[i + 1], 0.25, seq));
            res.push_back(Mix(points[i], points[i + 1], 0.75, seq));
        }
        res.push_back(res.front());
    } else {
        res.push_back(points.front());
        res.back().CodeSequence = seq;
        for (size_t i = 0; i + 1 < n; ++i) {
            if (i > 0) res.push_back(Mix(points[i], points[i + 1], 0.25, seq));
            if (i + 2 < n) res.push_back(Mix(points[i], points[i + 1], 0.75, seq));
        }
        res.push_back(points.back());
        res.back().CodeSequence = seq;
    }

    // Tabs: onto the nearest smoothed vertex (both copies of a closed run's
    // first point when that is the one).
    for (size_t i = 0; i < n; ++i) {
        if (points[i].CodePoint != CODE_PC) continue;
        size_t best = 0;
        for (size_t j = 1; j < res.size(); ++j)
            if (Dist2(res[j], points[i]) < Dist2(res[best], points[i])) best = j;
        res[best].CodePoint = CODE_PC;
        if (ferme && (best == 0 || best + 1 == res.size())) res.front().CodePoint = res.back().CodePoint = CODE_PC;
    }
    points.swap(res);
    return int32_t(points.size());
}

}  // namespace Mekadra
