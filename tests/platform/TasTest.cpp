#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>

#include "platform/Tas.h"

namespace {

long fautes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

// A block of a large drawing's size, freed and taken again, comes back
// without a fault on every page: the second read, undo or redraw of a big
// drawing does not pay for its memory again.
TEST(Tas, ALargeBlockFreedIsTakenAgainWithoutNewPages) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own allocator";
#elif !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's own rule";
#else
    Tas::GarderLesGrandsBlocs();
    constexpr size_t taille = 64u << 20, pages = taille / 4096;
    // The faults of writing a new block of that size, every page of it.
    auto touche = [&] {
        const long avant = fautes();
        std::unique_ptr<char[]> b(new char[taille]);
        std::memset(b.get(), 1, taille);
        // Kept: a block never read could be left out by the compiler.
        asm volatile("" : : "r"(b.get()) : "memory");
        return fautes() - avant;
    };
    const long premiere = touche();
    // Huge pages fault a few hundred times for the whole block: nothing to tell.
    if (premiere < long(pages / 2)) GTEST_SKIP() << "huge pages: " << premiere << " faults";
    EXPECT_LT(touche(), premiere / 8);
#endif
}

}  // namespace
