#pragma once
// The heap's handling of large blocks.

namespace Tas {

// Keeps freed blocks of up to a few hundred megabytes in the heap for the
// next use. A drawing of a million points takes and frees blocks of tens of
// megabytes at each read, undo and redraw; the C library's own rule maps any
// block past 32 MB afresh and gives it back when freed, so that every later
// use pays again for its pages, one fault and one zeroing each 4 KiB. Called
// once, first thing in main(), by the program and by the benchmarks that
// measure it.
void GarderLesGrandsBlocs();

}  // namespace Tas
