#pragma once
// The program's own version: shown in the About window, written into the
// G-code header, compared at start-up with the published one.

namespace Module1 {

struct VersionLogiciel {
    int majeur = 0;
    int mineur = 0;
    int revision = 0;
};

inline constexpr VersionLogiciel VERSION_PROGRAMME{4, 0, 0};

}  // namespace Module1
