// seeds: tests/fixtures/geometry/*.drl tests/fixtures/geometry/*.drd
// flags: -dict=fuzz/dicts/percage.dict
// The reader of Excellon drill files, on any bytes.
#include "fuzz/Geometrie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    return fuzz::LireDessin(d, n, Mekadra::Interne::lirePercage, false);
}
