// seeds: tests/fixtures/geometry/*.eps tests/fixtures/geometry/*.ps tests/fixtures/geometry/*.ai
// The reader of EPS / PostScript drawings, on any bytes.
#include "fuzz/Geometrie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    return fuzz::LireDessin(d, n, Mekadra::Interne::lireEps, false);
}
