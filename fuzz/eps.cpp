// seeds: tests/fixtures/geometry/*.eps tests/fixtures/geometry/*.ps tests/fixtures/geometry/*.ai
// flags: -timeout=40 -dict=fuzz/dicts/eps.dict
// The reader of EPS / PostScript drawings, on any bytes. An endless PostScript
// loop runs to the interpreter's operation limit: about 1 s in a release build,
// up to 18 s under the sanitizers, hence the longer timeout.
#include "fuzz/Geometrie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    return fuzz::LireDessin(d, n, Mekadra::Interne::lireEps, false);
}
