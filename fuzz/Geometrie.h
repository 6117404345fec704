#pragma once
// One drawing reader run on the fuzzer's bytes from memory, then through the
// same steps as Mekadra::LireFichier (too few points, chaining of DXF pieces,
// conversion to the drawing's points), with the promises of the result checked.
#include <cmath>
#include <string_view>
#include <vector>

#include "fuzz/Commun.h"
#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace fuzz {

using Lecteur = int32_t (*)(std::string_view, Mekadra::Interne::Dessin&);

inline int LireDessin(const uint8_t* d, size_t n, Lecteur lecteur, bool chainer) {
    using namespace Mekadra::Interne;
    Dessin dessin;
    const int32_t r = lecteur(std::string_view(reinterpret_cast<const char*>(d), n), dessin);
    FUZZ_VERIFIE(r <= 0);
    if (r < 0 || dessin.nbPoints() < 2) return 0;

    std::vector<PointTrace> pts;
    float x0 = 7, x1 = 7, y0 = 7, y1 = 7;
    const int32_t k = dessin.versPoints(pts, x0, x1, y0, y1, chainer);
    if (k < 0) {
        // An error leaves the caller's points and bounds as they were.
        FUZZ_VERIFIE(pts.empty() && x0 == 7 && x1 == 7 && y0 == 7 && y1 == 7);
        return 0;
    }
    FUZZ_VERIFIE(size_t(k) == pts.size());
    if (pts.empty()) return 0;
    FUZZ_VERIFIE(x0 <= x1 && y0 <= y1);
    for (const PointTrace& p : pts) {
        FUZZ_VERIFIE(std::isfinite(p.X) && std::isfinite(p.Y));
        FUZZ_VERIFIE(std::abs(p.X) <= 1.0001e9f && std::abs(p.Y) <= 1.0001e9f);
        FUZZ_VERIFIE(p.X >= x0 && p.X <= x1 && p.Y >= y0 && p.Y <= y1);
        FUZZ_VERIFIE(p.CodePoint == CODE_PD);
    }
    return 0;
}

}  // namespace fuzz
