#include "platform/Tas.h"

// Included before any test of the C library: glibc's name comes with its
// headers, and without one the setting below would be compiled out unseen.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace Tas {

void GarderLesGrandsBlocs() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    // Past this size a block still gets a mapping of its own, so that a
    // file of gigabytes leaves nothing behind; the heap's top is given
    // back past the same size.
    constexpr int SEUIL = 256 << 20;
    mallopt(M_MMAP_THRESHOLD, SEUIL);
    mallopt(M_TRIM_THRESHOLD, SEUIL);
#endif
}

}  // namespace Tas
