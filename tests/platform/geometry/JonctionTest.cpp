// The joining of separate DXF entities into contours: each contour grows
// from its first entity's end, then from its start, each time by the unused
// entity of lowest rank with an end within 0.01 mm (its start before its
// end). Shuffled chains with many ties and ends on either side of the
// index's cell edges are read against a plain reading of that rule, and the
// chained outlines of the reader's benchmark give what they always gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/geometry/Lecture.h"

namespace {

using namespace Mekadra::Interne;

std::string nombre(double v) {
    char b[48];
    return std::string(b, std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 6).ptr);
}

double lu(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

struct Ligne {
    double x0, y0, x1, y1;
};

std::vector<PointTrace> lit(const std::string& corps) {
    Dessin d;
    std::vector<PointTrace> p;
    float x0, x1, y0, y1;
    EXPECT_EQ(lireDxf("0\nSECTION\n2\nENTITIES\n" + corps + "0\nENDSEC\n0\nEOF\n", d), 0);
    EXPECT_GT(d.versPoints(p, x0, x1, y0, y1, true), 0);
    return p;
}

// The contours of a result, split where the sequence code changes.
std::vector<std::vector<std::pair<float, float>>> contours(const std::vector<PointTrace>& p) {
    std::vector<std::vector<std::pair<float, float>>> c;
    for (size_t i = 0; i < p.size(); ++i) {
        if (i == 0 || p[i].CodeSequence != p[i - 1].CodeSequence) c.emplace_back();
        c.back().emplace_back(p[i].X, p[i].Y);
    }
    return c;
}

// The rule read plainly, every end against every other, on lines as the
// reader keeps them (single precision).
std::vector<std::vector<std::pair<float, float>>> joint(const std::vector<Ligne>& l) {
    using P = std::pair<float, float>;
    auto bout = [&](size_t r, bool fin) { return fin ? P(float(l[r].x1), float(l[r].y1)) : P(float(l[r].x0), float(l[r].y0)); };
    auto proches = [](P a, P b) {
        return std::abs(double(a.first) - double(b.first)) <= TOLERANCE_JONCTION &&
               std::abs(double(a.second) - double(b.second)) <= TOLERANCE_JONCTION;
    };
    std::vector<char> pris(l.size(), 0);
    auto cherche = [&](P p, size_t& run, bool& fin) {
        for (run = 0; run < l.size(); ++run)
            for (fin = false;; fin = true) {
                if (!pris[run] && proches(p, bout(run, fin))) return true;
                if (fin) break;
            }
        return false;
    };
    std::vector<std::vector<P>> res;
    for (size_t i = 0; i < l.size(); ++i) {
        if (pris[i]) continue;
        pris[i] = 1;
        // The pieces, each as the contour runs through it.
        std::vector<std::vector<P>> avant, apres{{bout(i, false), bout(i, true)}};
        size_t nb = 2, c;
        bool fin;
        auto ferme = [&] { return nb >= 3 && proches(avant.empty() ? apres[0][0] : avant.back()[0], apres.back()[1]); };
        while (!ferme() && cherche(apres.back()[1], c, fin)) {
            pris[c] = 1, ++nb;
            apres.push_back({bout(c, fin), bout(c, !fin)});
        }
        while (!ferme() && cherche(avant.empty() ? apres[0][0] : avant.back()[0], c, fin)) {
            pris[c] = 1, ++nb;
            avant.push_back({bout(c, !fin), bout(c, fin)});
        }
        std::vector<std::vector<P>> pieces(avant.rbegin(), avant.rend());
        pieces.insert(pieces.end(), apres.begin(), apres.end());
        // A piece after the first starts where the last one ended; a closed
        // contour ends on its first point.
        std::vector<P> pts = pieces[0];
        for (size_t k = 1; k < pieces.size(); ++k) pts.push_back(pieces[k][1]);
        if (ferme()) pts.back() = pts[0];
        res.push_back(pts);
    }
    return res;
}

// A line of the file, its coordinates as the file gives them.
struct Fichier {
    std::string texte;
    std::vector<Ligne> lignes;
    void ligne(double x0, double y0, double x1, double y1) {
        const std::string t[4] = {nombre(x0), nombre(y0), nombre(x1), nombre(y1)};
        texte += "0\nLINE\n10\n" + t[0] + "\n20\n" + t[1] + "\n11\n" + t[2] + "\n21\n" + t[3] + "\n";
        lignes.push_back({lu(t[0]), lu(t[1]), lu(t[2]), lu(t[3])});
    }
};

uint32_t g_graine = 12345;
uint32_t hasard() { return (g_graine = g_graine * 1103515245u + 12345u) >> 8; }

TEST(Jonction, ShuffledChainsWithTiesJoinByTheLowestRankAsTheRuleSays) {
    struct Segment {
        double x0, y0, x1, y1;
    };
    std::vector<Segment> s;
    // Outlines of 60 lines round circles, one in two drawn backwards, one in
    // three left open; the vertices wander by up to 0.008 mm so that the ends
    // that meet are not all equal.
    for (int k = 0; k < 12; ++k) {
        const double cx = (k % 4) * 30.0, cy = (k / 4) * 30.0, r = 10 + k * 0.37;
        std::vector<std::pair<double, double>> v;
        for (int j = 0; j < 60; ++j) {
            const double a = j * 2 * M_PI / 60;
            v.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        for (int j = 0; j < 60; ++j) {
            if (k % 3 == 2 && j == 17) continue;
            auto a = v[j], b = v[(j + 1) % 60];
            b.first += (int(hasard() % 17) - 8) * 0.001;
            if (j % 2) std::swap(a, b);
            s.push_back({a.first, a.second, b.first, b.second});
        }
    }
    // Stars: three to six lines from one point, or from points within the
    // tolerance of one another, on and beside the edges of the index's cells
    // (0.32 mm).
    for (int k = 0; k < 60; ++k) {
        const double x = 200 + (k % 10) * 0.32 + (k % 3 == 0 ? 0.0 : (int(hasard() % 21) - 10) * 0.001);
        const double y = (k / 10) * 0.32 * 3 + (k % 4 == 0 ? 0.0 : (int(hasard() % 21) - 10) * 0.001);
        const int n = 3 + k % 4;
        for (int j = 0; j < n; ++j) {
            const double a = j * 2 * M_PI / n + k;
            const double dx = k % 5 == 0 ? (int(hasard() % 21) - 10) * 0.001 : 0.0;
            const double ex = x + 0.1 * std::cos(a), ey = y + 0.1 * std::sin(a);
            if (j % 2)
                s.push_back({ex, ey, x + dx, y});
            else
                s.push_back({x + dx, y, ex, ey});
        }
    }
    // Short lines end to end along a cell edge, crossing it back and forth.
    for (int j = 0; j < 80; ++j) {
        const double x = 300 + j * 0.05, y0 = 0.32 * 7 + (j % 2 ? 0.009 : -0.009), y1 = 0.32 * 7 + (j % 2 ? -0.009 : 0.009);
        s.push_back({x, y0, x + 0.05, y1});
    }
    for (int tour = 0; tour < 3; ++tour) {
        // Entities in a new order each time.
        std::vector<Segment> m = s;
        for (size_t i = m.size(); i > 1; --i) std::swap(m[i - 1], m[hasard() % i]);
        Fichier f;
        for (const Segment& g : m) f.ligne(g.x0, g.y0, g.x1, g.y1);
        const auto attendu = joint(f.lignes);
        const auto obtenu = contours(lit(f.texte));
        ASSERT_EQ(obtenu.size(), attendu.size()) << "order " << tour;
        for (size_t c = 0; c < attendu.size(); ++c) ASSERT_EQ(obtenu[c], attendu[c]) << "order " << tour << ", contour " << c;
    }
}

// The outlines of the benchmark: 500 entities round each circle of 100 mm,
// three lines in four (one in two of them drawn backwards) and an arc; the
// same in a shuffled order. Every point and code, as this reader gave them
// before the index was rebuilt.
TEST(Jonction, TheBenchmarksChainedOutlinesComeOutAsBefore) {
    // 100 outlines are enough for the index's hashes to be shared between
    // threads, each over its own stretch of the pieces.
    struct Cas {
        int contours;
        bool melange;
        uint64_t empreinte;
        size_t points;
    };
    for (const Cas& cas : {Cas{20, false, 6127027755343912686ull, 10020}, Cas{20, true, 2385818446700372878ull, 10020},
                           Cas{100, false, 17392577720366757815ull, 50100},
                           Cas{100, true, 2755425097203258921ull, 50100}}) {
        std::vector<std::string> entites;
        const double R = 100, pas = 360.0 / 500;
        for (int contour = 0; contour < cas.contours; ++contour) {
            const double cx = (contour % 50) * 250.0, cy = (contour / 50) * 250.0;
            for (int k = 0; k < 500; ++k) {
                const double a0 = k * pas, a1 = (k + 1) * pas;
                if (k % 4 == 0) {
                    entites.push_back("0\nARC\n10\n" + nombre(cx) + "\n20\n" + nombre(cy) + "\n40\n" + nombre(R) +
                                      "\n50\n" + nombre(a0) + "\n51\n" + nombre(a1) + "\n");
                    continue;
                }
                const double r0 = M_PI / 180 * a0, r1 = M_PI / 180 * a1;
                double x0 = cx + R * std::cos(r0), y0 = cy + R * std::sin(r0);
                double x1 = cx + R * std::cos(r1), y1 = cy + R * std::sin(r1);
                if (k % 2 == 1) std::swap(x0, x1), std::swap(y0, y1);
                entites.push_back("0\nLINE\n10\n" + nombre(x0) + "\n20\n" + nombre(y0) + "\n11\n" + nombre(x1) +
                                  "\n21\n" + nombre(y1) + "\n");
            }
        }
        if (cas.melange) {
            g_graine = 777;
            for (size_t i = entites.size(); i > 1; --i) std::swap(entites[i - 1], entites[hasard() % i]);
        }
        std::string corps;
        for (const auto& e : entites) corps += e;
        const std::vector<PointTrace> p = lit(corps);
        uint64_t h = 1469598103934665603ull;
        for (const PointTrace& q : p) {
            uint32_t v[4];
            std::memcpy(v, &q, sizeof v);
            for (uint32_t w : v) h = (h ^ w) * 1099511628211ull;
        }
        EXPECT_EQ(p.size(), cas.points) << cas.contours << (cas.melange ? " shuffled" : " in order");
        EXPECT_EQ(h, cas.empreinte) << cas.contours << (cas.melange ? " shuffled" : " in order");
    }
}

}  // namespace
