// Extents of the drawing and point clean-up of the whole drawing.
#include <cmath>
#include <limits>
#include <vector>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/SequenceDecalee.h"
#include "platform/Tranches.h"
#include "platform/geometry/Mekadra.h"

namespace Module1 {

namespace {

// The extents grown by many points, kept in locals while they are (the
// globals would be read and written again at every point). A point that is
// no number changes nothing.
struct Bornes {
    float xmin, xmax, ymin, ymax;
    static Bornes Aucune() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {inf, -inf, inf, -inf};
    }
    void Elargir(const PointTrace& p) {
        if (p.X < xmin) xmin = p.X;
        if (p.X > xmax) xmax = p.X;
        if (p.Y < ymin) ymin = p.Y;
        if (p.Y > ymax) ymax = p.Y;
    }
    // As if the points of `b` came after those already in.
    void Fusionner(const Bornes& b) {
        if (b.xmin < xmin) xmin = b.xmin;
        if (b.xmax > xmax) xmax = b.xmax;
        if (b.ymin < ymin) ymin = b.ymin;
        if (b.ymax > ymax) ymax = b.ymax;
    }
    void Donner() const {
        Xmin = xmin;
        Xmax = xmax;
        Ymin = ymin;
        Ymax = ymax;
    }
};

// The extents of items [0, n), each grown by elargir(de, a, bornes) over
// [de, a); a few threads share a long range.
template <typename Elargir>
Bornes Parcourir(size_t n, size_t parFil, const Elargir& elargir) {
    const size_t fils = Tranches::NbFils(n, parFil);
    std::vector<Bornes> parties(fils, Bornes::Aucune());
    Tranches::Partager(fils, [&](size_t k) { elargir(n * k / fils, n * (k + 1) / fils, parties[k]); });
    Bornes b = Bornes::Aucune();
    for (const Bornes& p : parties) b.Fusionner(p);
    return b;
}

}  // namespace

void CalculEncombrement(bool avecDecalages) {
    if (TraceInitial.empty()) return;
    Bornes b{TraceInitial.front().X, TraceInitial.front().X, TraceInitial.front().Y, TraceInitial.front().Y};
    b.Fusionner(Parcourir(TraceInitial.size(), 131072, [](size_t de, size_t a, Bornes& r) {
        for (size_t i = de; i < a; ++i) r.Elargir(TraceInitial[i]);
    }));
    b.Donner();

    AffichageCalcul& aff = Affichage();
    const QString section = QStringLiteral("F_Representation");
    const QString mm = QStringLiteral(" mm");
    aff.TexteStatut(2, Module_INI::Traduction(section, QStringLiteral("lib200")) + QLatin1Char(' ') +
                           QString::number(TraceInitial.size()) + QLatin1Char(' '));
    aff.TexteStatut(3, Module_INI::Traduction(section, QStringLiteral("lib201")) + QLatin1Char(' ') +
                           Nombres::TexteDouble(Nombres::Round(double(Xmax) - double(Xmin), 2)) + mm);
    aff.TexteStatut(4, Module_INI::Traduction(section, QStringLiteral("lib202")) + QLatin1Char(' ') +
                           Nombres::TexteDouble(Nombres::Round(double(Ymax) - double(Ymin), 2)) + mm);

    if (avecDecalages) {
        // Records of some hundred points each, as a rule.
        b.Fusionner(Parcourir(TraceDecale.size(), 1024, [](size_t de, size_t a, Bornes& r) {
            for (size_t i = de; i < a; ++i)
                for (const PointTrace& p : TraceDecale[i].Points) r.Elargir(p);
        }));
        b.Donner();
    }
    aff.CentrerVue((Xmax + Xmin) / 2, (Ymax + Ymin) / 2);
}

void NettoyerPoints(float& tolerance) {
    const float tol = std::fabs(tolerance);
    const size_t n = std::min(size_t(std::max(NbPoints, 0)), TraceInitial.size());
    if (n == 0) return;
    std::vector<PointTrace> resultat;
    resultat.reserve(n);
    std::vector<PointTrace> travail;
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && TraceInitial[j].CodeSequence == TraceInitial[i].CodeSequence) ++j;
        travail.assign(TraceInitial.begin() + long(i), TraceInitial.begin() + long(j));
        const int32_t m = Mekadra::NettoyageFichier(travail, tol);
        const Code2 code = TraceInitial[i].CodeSequence;
        if (m >= 1 && size_t(m) <= j - i && size_t(m) <= travail.size()) {
            for (int32_t k = 0; k < m; ++k) {
                resultat.push_back(travail[size_t(k)]);
                resultat.back().CodeSequence = code;
            }
        } else {
            resultat.insert(resultat.end(), TraceInitial.begin() + long(i), TraceInitial.begin() + long(j));
        }
        i = j;
    }
    TraceInitial.swap(resultat);
    NbPoints = int32_t(TraceInitial.size());
    Module_Sequence::TraceModifiee();
}

}  // namespace Module1
