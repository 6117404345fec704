// Point clean-up of one sequence: drops the points that lie within the
// tolerance of the path that remains. Tabs, the first and the last point are
// always kept, so every run keeps at least two points and a closed run stays
// closed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/geometry/Mekadra.h"

namespace Mekadra {

namespace {

// Squared distance from p to the segment a-b (to a when a = b).
double Distance2Segment(const PointTrace& p, const PointTrace& a, const PointTrace& b) {
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    const double px = double(p.X) - a.X, py = double(p.Y) - a.Y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? (px * dx + py * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey;
}

// Douglas-Peucker between two kept points: keeps the farthest point of
// (debut, fin) when it lies beyond the tolerance and splits there. A stack
// instead of recursion, so a long run cannot exhaust the call stack.
void Simplifier(const std::vector<PointTrace>& p, size_t debut, size_t fin, double tol2, std::vector<char>& garde) {
    std::vector<std::pair<size_t, size_t>> pile{{debut, fin}};
    while (!pile.empty()) {
        const auto [a, b] = pile.back();
        pile.pop_back();
        if (b <= a + 1) continue;
        double pire = -1;
        size_t k = a;
        for (size_t i = a + 1; i < b; ++i) {
            const double d2 = Distance2Segment(p[i], p[a], p[b]);
            if (d2 > pire) pire = d2, k = i;
        }
        if (pire > tol2) {
            garde[k] = 1;
            pile.push_back({a, k});
            pile.push_back({k, b});
        }
    }
}

}  // namespace

int32_t NettoyageFichier(std::vector<PointTrace>& points, float tolerance) {
    const size_t n = points.size();
    if (n <= 2) return int32_t(n);
    double tol = std::fabs(double(tolerance));
    if (!std::isfinite(tol)) return int32_t(n);  // nothing sensible to remove
    const double tol2 = tol * tol;

    std::vector<char> garde(n, 0);
    garde.front() = garde.back() = 1;
    for (size_t i = 0; i < n; ++i)
        if (points[i].CodePoint == CODE_PC) garde[i] = 1;
    // Each stretch between two fixed points is simplified on its own.
    size_t a = 0;
    for (size_t i = 1; i < n; ++i)
        if (garde[i]) {
            Simplifier(points, a, i, tol2, garde);
            a = i;
        }

    size_t m = 0;
    for (size_t i = 0; i < n; ++i)
        if (garde[i]) points[m++] = points[i];
    points.resize(m);
    return int32_t(m);
}

}  // namespace Mekadra
