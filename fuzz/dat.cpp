// seeds: tests/fixtures/geometry/*.dat
// The reader of point files and airfoils, on any bytes.
#include "fuzz/Geometrie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    return fuzz::LireDessin(d, n, Mekadra::Interne::lireDat, false);
}
