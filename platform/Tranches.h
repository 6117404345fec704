#pragma once
// Work on a long range shared between a few short-lived threads, all joined
// before the caller goes on. Each thread writes only its own part and reads
// what no one changes meanwhile; the caller's thread takes the first part.
#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace Tranches {

// How many threads share n items when each must have at least `parFil` of
// them to be worth its start (at most eight, at most one per core).
inline size_t NbFils(size_t n, size_t parFil) {
    const size_t coeurs = std::max(1u, std::thread::hardware_concurrency());
    return std::max<size_t>(1, std::min<size_t>({n / parFil, coeurs, 8}));
}

// Runs travail(k) for k in [0, fils), the first on the calling thread and
// the others on threads of their own, all joined before it returns. With no
// thread to be had, the calling thread does that part too.
template <typename Travail>
void Partager(size_t fils, const Travail& travail) {
    std::vector<std::thread> lances;
    // Room for every thread before the first starts: a vector that failed to
    // grow with threads running would end the program.
    lances.reserve(fils);
    for (size_t k = 1; k < fils; ++k) {
        try {
            lances.emplace_back(travail, k);
        } catch (const std::system_error&) {
            travail(k);
        }
    }
    travail(size_t(0));
    for (std::thread& t : lances) t.join();
}

// Runs travail(de, a) over [0, n) cut into stretches of at least `parFil`
// items each (one stretch below that: a thread would cost more than it
// saves). Returns whether any stretch returned true.
template <typename Travail>
bool ParTranches(size_t n, const Travail& travail, size_t parFil = 32768) {
    const size_t fils = NbFils(n, parFil);
    if (fils < 2) return travail(size_t(0), n);
    std::vector<char> resultats(fils, 0);
    Partager(fils, [&](size_t k) { resultats[k] = travail(n * k / fils, n * (k + 1) / fils) ? 1 : 0; });
    return std::find(resultats.begin(), resultats.end(), 1) != resultats.end();
}

}  // namespace Tranches
