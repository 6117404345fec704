// seeds: tests/fixtures/geometry/*.dxf
// flags: -dict=fuzz/dicts/dxf.dict
// The reader of DXF drawings, on any bytes.
#include "fuzz/Geometrie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    return fuzz::LireDessin(d, n, Mekadra::Interne::lireDxf, true);
}
