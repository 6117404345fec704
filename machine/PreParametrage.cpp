#include "machine/PreParametrage.h"

#include <cstddef>

namespace PreParametrage {

const std::array<Cablage, NB_CABLAGES>& Cablages() {
    // The KV3308 drives X on two pairs of outputs (3-4 and 7-8). The CNC3AX
    // board keeps the inversions the user set: its signals are the same as
    // those of the HobbyCNC driver, which clears them.
    static const std::array<Cablage, NB_CABLAGES> c = {{
        {"KV3308", {2, 3, 0, 1, 4, 5, 0, 1, 6, 6}, true},
        {"HobbyCNC EZ driver", {1, 0, 3, 2, 5, 4, 6, 6, 6, 6}, true},
        {"Step Four", {1, 0, 3, 2, 6, 6, 5, 4, 6, 6}, true},
        {"CNC3AX", {1, 0, 3, 2, 5, 4, 6, 6, 6, 6}, false},
        {"BreakOut Drive (Hobby-Pratique)", {0, 1, 2, 3, 4, 5, 6, 6, 6, 6}, true},
    }};
    return c;
}

const Cablage* CablageNumero(int i) {
    if (i < 0 || i >= NB_CABLAGES) return nullptr;
    return &Cablages()[size_t(i)];
}

}  // namespace PreParametrage
