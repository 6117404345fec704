#pragma once
// One move of the motion table. The whole table is also handed to the
// geometry library's acceleration check, so the 40-byte layout is fixed.
#include <cstddef>
#include <cstdint>

struct Deplacement {
    float X = 0.0f;  // target, mm, absolute
    float Y = 0.0f;
    float Z = 0.0f;
    int32_t PasX = 0;  // steps of this move relative to the previous record
    int32_t PasY = 0;
    int32_t PasZ = 0;
    float Vitesse = 0.0f;  // feed along the path, mm/s
    uint8_t Reserve[8] = {};
    int32_t NbImpulsions = 0;  // duration in card ticks, as computed when the move was sent
};

static_assert(sizeof(Deplacement) == 40, "Deplacement must stay 40 bytes");
static_assert(offsetof(Deplacement, Vitesse) == 24 && offsetof(Deplacement, NbImpulsions) == 36,
              "Deplacement layout is a data interface");
