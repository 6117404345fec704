/*
 * Moves the start of closed contours to their extreme point in a chosen direction. ChoisirDeparts
 * goes through the runs of TraceInitial, PointExtreme finds the new start of each by comparing
 * points with PlusLoin, and TournerSequence rotates the run in place.
 */
#include "tools/VinylOutil.h"

#include "core/Drawing.h"

namespace Module_Vinyl {

// For a corner, Y decides and X only breaks exact ties: towards HautGauche, (5, 10) beats (0, 9).
// An unknown direction gives false, so PointExtreme then keeps the first point.
bool PlusLoin(const PointTrace& a, const PointTrace& b, int direction) {
    switch (direction) {
    case HautGauche: return a.Y > b.Y || (a.Y == b.Y && a.X < b.X);
    case HautDroite: return a.Y > b.Y || (a.Y == b.Y && a.X > b.X);
    case BasDroite: return a.Y < b.Y || (a.Y == b.Y && a.X > b.X);
    case BasGauche: return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
    case Haut: return a.Y > b.Y;
    case Droite: return a.X > b.X;
    case Bas: return a.Y < b.Y;
    case Gauche: return a.X < b.X;
    default: return false;
    }
}

int32_t PointExtreme(const std::vector<PointTrace>& points, int32_t debut, int32_t n, int direction) {
    // The sum is made in 64 bits because debut + n could overflow 32 bits.
    if (n <= 0 || debut < 0 || int64_t(debut) + n > int64_t(points.size())) return -1;
    // Since only a strictly farther point replaces the best, the closing duplicate of a closed run
    // never displaces its start.
    int32_t meilleur = debut;
    for (int32_t i = debut + 1; i < debut + n; ++i)
        if (PlusLoin(points[size_t(i)], points[size_t(meilleur)], direction)) meilleur = i;
    return meilleur;
}

bool TournerSequence(std::vector<PointTrace>& points, int32_t debut, int32_t n, int32_t nouveau) {
    if (n < 2 || debut < 0 || int64_t(debut) + n > int64_t(points.size())) return false;
    const int32_t dernier = debut + n - 1;
    if (nouveau <= debut || nouveau > dernier) return false;
    const PointTrace& a = points[size_t(debut)];
    const PointTrace& z = points[size_t(dernier)];
    // In an open run the first point has no duplicate, so the rotation would lose it.
    if (a.X != z.X || a.Y != z.Y) return false;
    // Built apart because the source and target ranges overlap. A B C D A turned to C becomes C D
    // A B C, again n points; the A that stays is the last one, with its own other fields.
    std::vector<PointTrace> tour;
    tour.reserve(size_t(n));
    tour.insert(tour.end(), points.begin() + nouveau, points.begin() + dernier + 1);
    tour.insert(tour.end(), points.begin() + debut + 1, points.begin() + nouveau);
    tour.push_back(points[size_t(nouveau)]);
    std::copy(tour.begin(), tour.end(), points.begin() + debut);
    return true;
}

std::vector<Code2> ChoisirDeparts(int direction) {
    std::vector<Code2> changees;
    if (direction < 0 || direction >= NB_DIRECTIONS) return changees;
    // The runs as they stand: turning a run keeps its place, length and code.
    // Each run looks only at its own points, so two runs that happen to share
    // a code can never mix their points.
    const std::vector<Module_Sequence::Plage> plages = Module_Sequence::Plages();
    for (const Module_Sequence::Plage& p : plages) {
        const int32_t meilleur = PointExtreme(TraceInitial, p.debut, p.longueur, direction);
        // Skips a run without a valid extreme point and one that already starts there.
        if (meilleur < 0 || meilleur == p.debut) continue;
        if (TournerSequence(TraceInitial, p.debut, p.longueur, meilleur)) changees.push_back(p.code);
    }
    if (!changees.empty()) Module_Sequence::TraceModifiee();
    return changees;
}

}  // namespace Module_Vinyl
