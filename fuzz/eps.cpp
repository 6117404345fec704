// seeds: tests/fixtures/geometry/*.eps tests/fixtures/geometry/*.ps tests/fixtures/geometry/*.ai
// flags: -timeout=40 -dict=fuzz/dicts/eps.dict
// The reader of EPS / PostScript drawings, on any bytes. An endless PostScript
// loop runs to the interpreter's work allowance: under half a second in a
// release build, a few seconds under the sanitizers, hence the longer timeout.
// Run with ASAN_OPTIONS=detect_leaks=1: nothing the program made may outlive
// the read, cycles of arrays and dictionaries included.
#include "fuzz/Geometrie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    return fuzz::LireDessin(d, n, Mekadra::Interne::lireEps, false);
}
