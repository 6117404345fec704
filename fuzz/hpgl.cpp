// seeds: tests/fixtures/geometry/*.plt tests/fixtures/geometry/*.prn
// flags: -dict=fuzz/dicts/hpgl.dict
// The reader of HPGL plotter files (and printer files around them), on any bytes.
#include "fuzz/Geometrie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    return fuzz::LireDessin(d, n, Mekadra::Interne::lireHpgl, false);
}
