#pragma once
// The interface presets: ready-made wirings of the ten outputs of the power
// interface, one per known controller board. Each gives the signal of
// outputs OUT1 to OUT10 (codes of the machine table's "Combo_SAV_1" to
// "Combo_SAV_10": 0 Dir X, 1 Step X, 2 Dir Y, 3 Step Y, 4 Dir Z, 5 Step Z,
// 6 none) and whether it clears the ten output-inversion boxes.
#include <array>

namespace PreParametrage {

struct Cablage {
    const char* nom;               // the list entry, not translated
    std::array<int, 10> signaux;   // OUT1 to OUT10
    bool effacerInversions;
};

inline constexpr int NB_CABLAGES = 5;

// In the list's order: "KV3308", "HobbyCNC EZ driver", "Step Four",
// "CNC3AX", "BreakOut Drive (Hobby-Pratique)".
const std::array<Cablage, NB_CABLAGES>& Cablages();

// The wiring of list entry i; nullptr outside 0 to 4.
const Cablage* CablageNumero(int i);

}  // namespace PreParametrage
