// Curves against their exact form, as the drawing programs draw them: every
// point read lies on the curve, and the whole curve lies within the chord
// tolerance (0.01 mm) of the segments read, where it turns back beyond its
// chord too (hairpins, cusps, loops).
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include "LectureCommun.h"

namespace {

constexpr double MM = 25.4 / 72;
constexpr int ECHANTILLONS = 20000;

using Courbe = std::function<PtLu(double)>;  // t in [0, 1]

std::vector<PtLu> echantillonne(const Courbe& c) {
    std::vector<PtLu> v;
    for (int i = 0; i <= ECHANTILLONS; ++i) v.push_back(c(double(i) / ECHANTILLONS));
    return v;
}

Courbe bezier(PtLu a, PtLu b, PtLu c, PtLu d) {
    return [=](double t) {
        const double u = 1 - t, k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
        return PtLu{k0 * a.x + k1 * b.x + k2 * c.x + k3 * d.x, k0 * a.y + k1 * b.y + k2 * c.y + k3 * d.y};
    };
}

// A clamped cubic B-spline (weights w, empty for none), by de Boor's
// scheme in homogeneous coordinates.
Courbe bspline(std::vector<PtLu> p, std::vector<double> U, std::vector<double> w) {
    return [=](double t) {
        const double u = U[3] + t * (U[U.size() - 4] - U[3]);
        size_t k = 3;
        while (k + 1 < p.size() && u >= U[k + 1]) ++k;
        double d[4][3];
        for (size_t j = 0; j < 4; ++j) {
            const double wj = w.empty() ? 1 : w[j + k - 3];
            d[j][0] = p[j + k - 3].x * wj, d[j][1] = p[j + k - 3].y * wj, d[j][2] = wj;
        }
        for (size_t r = 1; r <= 3; ++r)
            for (size_t j = 3; j >= r; --j) {
                const double a = (u - U[j + k - 3]) / (U[j + 1 + k - r] - U[j + k - 3]);
                for (int c = 0; c < 3; ++c) d[j][c] = (1 - a) * d[j - 1][c] + a * d[j][c];
            }
        return PtLu{d[3][0] / d[3][2], d[3][1] / d[3][2]};
    };
}

// A number as the files write it, whatever the locale.
std::string nombre(double v) { return QByteArray::number(v, 'g', 17).toStdString(); }

std::string eps(PtLu a, PtLu b, PtLu c, PtLu d) {
    auto n = [](PtLu p) { return nombre(p.x) + " " + nombre(p.y) + " "; };
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 600 600\nnewpath " + n(a) + "moveto " + n(b) + n(c) + n(d) +
           "curveto stroke\nshowpage\n%%EOF\n";
}
Courbe bezierPoints(PtLu a, PtLu b, PtLu c, PtLu d) {
    auto mm = [](PtLu p) { return PtLu{p.x * MM, p.y * MM}; };
    return bezier(mm(a), mm(b), mm(c), mm(d));
}

std::string dxf(int degre, const std::vector<PtLu>& p, const std::vector<double>& U, const std::vector<double>& w) {
    std::string t = "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n70\n" + std::string(w.empty() ? "8" : "12") + "\n71\n" +
                    std::to_string(degre) + "\n";
    for (double u : U) t += "40\n" + nombre(u) + "\n";
    for (double x : w) t += "41\n" + nombre(x) + "\n";
    for (PtLu q : p) t += "10\n" + nombre(q.x) + "\n20\n" + nombre(q.y) + "\n";
    return t + "0\nENDSEC\n0\nEOF\n";
}

std::vector<PtLu> lignes(const QString& chemin) {
    QFile f(chemin);
    std::vector<PtLu> v;
    if (!f.open(QIODevice::ReadOnly)) return v;
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QList<QByteArray> c = l.simplified().split(' ');
        if (c.size() == 2 && !c[0].startsWith('#')) v.push_back({c[0].toDouble(), c[1].toDouble()});
    }
    return v;
}

TEST(Courbes, EveryCurveLiesWithinTheToleranceOfItsSegments) {
    QTemporaryDir dossier;
    const double r = std::sqrt(0.5);
    const std::vector<double> clampe = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
    const struct {
        const char* nom;
        std::string texte;  // empty: the fixture of that name
        std::vector<PtLu> exacte;
    } cas[] = {
        // Ten fit points, about 700 mm; the exact curve sampled by ezdxf.
        {"spline_fit_hairpin.dxf", "", lignes(fixture("spline_fit_hairpin.txt"))},
        // The handles lie on the chord and overshoot it: the curve reaches
        // x = 92.8 pt, far beyond its end at 60 pt.
        {"bezier_collinear_overshoot.eps", "",
         echantillonne(bezierPoints({10, 10}, {110, 10}, {110, 10.01}, {60, 10}))},
        {"cusp.eps", eps({10, 10}, {110, 110}, {10, 110}, {110, 10}),
         echantillonne(bezierPoints({10, 10}, {110, 110}, {10, 110}, {110, 10}))},
        {"loop.eps", eps({300, 10}, {400, 110}, {200, 110}, {300, 10}),
         echantillonne(bezierPoints({300, 10}, {400, 110}, {200, 110}, {300, 10}))},
        // A B-spline whose control points turn back over three spans.
        {"control_hairpin.dxf", dxf(3, {{0, 0}, {50, 0}, {100, 0}, {100, 2}, {50, 2}, {0, 2}}, clampe, {}),
         echantillonne(bspline({{0, 0}, {50, 0}, {100, 0}, {100, 2}, {50, 2}, {0, 2}}, clampe, {}))},
        // Weighted: a quarter of the circle of radius 100.
        {"quarter_circle.dxf", dxf(2, {{100, 0}, {100, 100}, {0, 100}}, {0, 0, 0, 1, 1, 1}, {1, r, 1}),
         echantillonne([](double t) { return PtLu{100 * std::cos(t * M_PI / 2), 100 * std::sin(t * M_PI / 2)}; })},
    };
    for (const auto& c : cas) {
        QString chemin = fixture(QString::fromLatin1(c.nom));
        if (!c.texte.empty()) {
            chemin = dossier.filePath(QString::fromLatin1(c.nom));
            QFile f(chemin);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.texte.data(), qint64(c.texte.size()));
        }
        Lu l = lireChemin(chemin);
        ASSERT_GT(l.n, 0) << c.nom;
        ASSERT_EQ(l.runs.size(), 1u) << c.nom;
        ASSERT_GT(c.exacte.size(), 1000u) << c.nom;
        std::vector<PtLu> nous;
        for (const PointTrace& p : l.p) nous.push_back({p.X, p.Y});
        // Single-precision points round by less than 1e-4 mm here.
        EXPECT_LT(ecartMax(nous, c.exacte), 2e-3) << c.nom;
        EXPECT_LE(ecartMax(c.exacte, nous), 0.0101) << c.nom;
    }
}

}  // namespace
