#pragma once
// The heap held by the process, counted by replacing operator new and
// delete: g_courant, the bytes held now; g_pic, the most held since it was
// last set. Included by one file of each program that counts.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_courant{0}, g_pic{0};

void* alloue(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    long long c = g_courant += (long long)malloc_usable_size(p);
    long long pic = g_pic.load();
    while (c > pic && !g_pic.compare_exchange_weak(pic, c)) {
    }
    return p;
}
void libere(void* p) {
    if (!p) return;
    g_courant -= (long long)malloc_usable_size(p);
    std::free(p);
}
}  // namespace

void* operator new(size_t n) { return alloue(n); }
void* operator new[](size_t n) { return alloue(n); }
void operator delete(void* p) noexcept { libere(p); }
void operator delete[](void* p) noexcept { libere(p); }
void operator delete(void* p, size_t) noexcept { libere(p); }
void operator delete[](void* p, size_t) noexcept { libere(p); }
