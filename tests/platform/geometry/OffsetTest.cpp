#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "LectureCommun.h"
#include "platform/geometry/CodesDecalage.h"
#include "platform/geometry/Mekadra.h"

namespace {

using Trace = std::vector<PointTrace>;

PointTrace Pt(double x, double y, const Code2& code = CODE_PD) { return {float(x), float(y), code, Code2(" A")}; }

Trace Carre(double x0, double y0, double cote, bool anti) {
    Trace r{Pt(x0, y0), Pt(x0 + cote, y0), Pt(x0 + cote, y0 + cote), Pt(x0, y0 + cote), Pt(x0, y0)};
    if (!anti) std::reverse(r.begin(), r.end());
    return r;
}

Trace Rectangle(double l, double h, bool anti) {
    Trace r{Pt(0, 0), Pt(l, 0), Pt(l, h), Pt(0, h), Pt(0, 0)};
    if (!anti) std::reverse(r.begin(), r.end());
    return r;
}

Trace Cercle(double r, int n, bool anti) {
    Trace c;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * (i % n) / n * (anti ? 1 : -1);
        c.push_back(Pt(r * std::cos(a), r * std::sin(a)));
    }
    return c;
}

double Aire(const Trace& r, size_t a, size_t b) {  // signed, over [a, b) taken as a ring
    double s = 0;
    for (size_t i = a; i < b; ++i) {
        const auto& p = r[i];
        const auto& q = r[i + 1 < b ? i + 1 : a];
        s += double(p.X) * q.Y - double(q.X) * p.Y;
    }
    return s / 2;
}

double DistSeg(const PointTrace& p, const PointTrace& a, const PointTrace& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

double DistChemin(const PointTrace& p, const Trace& chemin) {
    double d = 1e30;
    for (size_t i = 0; i + 1 < chemin.size(); ++i) d = std::min(d, DistSeg(p, chemin[i], chemin[i + 1]));
    return d;
}

// Side of p against the nearest segment of the path: positive on the left.
double Cote(const PointTrace& p, const Trace& chemin) {
    double best = 1e30, cote = 0;
    for (size_t i = 0; i + 1 < chemin.size(); ++i) {
        const double d = DistSeg(p, chemin[i], chemin[i + 1]);
        if (d < best) {
            best = d;
            const double dx = chemin[i + 1].X - chemin[i].X, dy = chemin[i + 1].Y - chemin[i].Y;
            cote = dx * (p.Y - chemin[i].Y) - dy * (p.X - chemin[i].X);
        }
    }
    return cote;
}

// Runs of equal sequence codes: [start, end) pairs.
std::vector<std::pair<size_t, size_t>> Morceaux(const Trace& r) {
    std::vector<std::pair<size_t, size_t>> m;
    for (size_t i = 0; i < r.size(); ++i)
        if (i == 0 || r[i].CodeSequence != r[i - 1].CodeSequence) m.push_back({i, i + 1});
        else m.back().second = i + 1;
    return m;
}

bool Ferme(const Trace& r, std::pair<size_t, size_t> m) {
    return r[m.first].X == r[m.second - 1].X && r[m.first].Y == r[m.second - 1].Y;
}

}  // namespace

// Outwards for a positive distance, inwards for a negative one, in both
// orientations: side and size by the area and by the distance of every point
// to the contour; the path closes exactly, starts at the image of the first
// point and runs in the input's direction.
TEST(DecalSequence, ClosedContoursSideSizeStartAndDirection) {
    struct Cas {
        const char* nom;
        Trace entree;
        float d;
        double aire;          // expected |area|
        double tolAire;
        PointTrace depart;    // expected first point
    };
    const double s2 = std::sqrt(0.5);
    std::vector<Cas> cas = {
        {"square out, anticlockwise", Carre(0, 0, 10, true), 1.0f, 100 + 40 + M_PI, 0.1, Pt(-s2, -s2)},
        {"square out, clockwise", Carre(0, 0, 10, false), 1.0f, 100 + 40 + M_PI, 0.1, Pt(-s2, -s2)},
        {"square in, anticlockwise", Carre(0, 0, 10, true), -1.0f, 64, 1e-3, Pt(1, 1)},
        {"square in, clockwise", Carre(0, 0, 10, false), -1.0f, 64, 1e-3, Pt(1, 1)},
        {"wide rectangle in, clockwise", Rectangle(30, 10, false), -1.0f, 28 * 8, 1e-3, Pt(1, 1)},
        {"tall rectangle out, clockwise", Rectangle(10, 30, false), 1.0f, 300 + 80 + M_PI, 0.1, Pt(-s2, -s2)},
        {"circle out, anticlockwise", Cercle(10, 360, true), 2.0f, M_PI * 144, 1.0, Pt(12, 0)},
        {"circle out, clockwise", Cercle(10, 360, false), 2.0f, M_PI * 144, 1.0, Pt(12, 0)},
        {"circle in, anticlockwise", Cercle(10, 360, true), -2.0f, M_PI * 64, 1.0, Pt(8, 0)},
        {"circle in, clockwise", Cercle(10, 360, false), -2.0f, M_PI * 64, 1.0, Pt(8, 0)},
    };
    for (auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Trace r = c.entree;
        const double aireEntree = Aire(c.entree, 0, c.entree.size() - 1);
        const int32_t n = Mekadra::DecalSequence(r, 0.01f, c.d, 100);
        ASSERT_GT(n, 0);
        ASSERT_EQ(size_t(n), r.size());
        ASSERT_EQ(Morceaux(r).size(), 1u);
        EXPECT_EQ(r.front().X, r.back().X);
        EXPECT_EQ(r.front().Y, r.back().Y);
        const double aire = Aire(r, 0, r.size() - 1);
        EXPECT_NEAR(std::fabs(aire), c.aire, c.tolAire);
        EXPECT_GT(aire * aireEntree, 0) << "direction of travel changed";
        EXPECT_NEAR(r.front().X, c.depart.X, 0.02);
        EXPECT_NEAR(r.front().Y, c.depart.Y, 0.02);
        for (const auto& p : r) {
            EXPECT_NEAR(DistChemin(p, c.entree), std::fabs(c.d), 0.012);
            EXPECT_EQ(p.CodePoint, CODE_PD);
            EXPECT_EQ(p.CodeSequence, Code2("01"));
        }
    }
}

TEST(DecalSequence, OpenPathOffsetsOneSide) {
    const Trace chemin{Pt(0, 0), Pt(10, 0), Pt(10, 10)};
    struct Cas {
        float d;
        PointTrace debut, fin;
        double signe;  // left of travel is +1
    } cas[] = {{1.0f, Pt(0, 1), Pt(9, 10), 1}, {-1.0f, Pt(0, -1), Pt(11, 10), -1}};
    for (auto& c : cas) {
        SCOPED_TRACE(c.d);
        Trace r = chemin;
        ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, c.d, 100), 0);
        ASSERT_EQ(Morceaux(r).size(), 1u);
        EXPECT_NEAR(r.front().X, c.debut.X, 1e-3);
        EXPECT_NEAR(r.front().Y, c.debut.Y, 1e-3);
        EXPECT_NEAR(r.back().X, c.fin.X, 1e-3);
        EXPECT_NEAR(r.back().Y, c.fin.Y, 1e-3);
        for (const auto& p : r) {
            EXPECT_NEAR(DistChemin(p, chemin), 1.0, 0.012);
            // One side only: on the left every point is inside the corner.
            if (c.signe > 0) EXPECT_TRUE(p.X <= 9.001 && p.Y >= 0.999) << p.X << " " << p.Y;
            else EXPECT_TRUE(p.X >= 9.999 || p.Y <= -0.999) << p.X << " " << p.Y;
        }
    }
}

// A long wavy open path (offset in stretches): one piece, every point at the
// distance from the path and on the left, from the image of the first point
// to that of the last.
TEST(DecalSequence, LongOpenPathStaysOneSided) {
    Trace chemin;
    for (int i = 0; i < 1500; ++i) chemin.push_back(Pt(i * 0.05, 3 * std::sin(i * 0.05)));
    Trace r = chemin;
    ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, 1.0f, 100), 0);
    ASSERT_EQ(Morceaux(r).size(), 1u);
    const double s10 = std::sqrt(10.0);
    EXPECT_NEAR(r.front().X, -3 / s10, 1e-3);
    EXPECT_NEAR(r.front().Y, 1 / s10, 1e-3);
    for (size_t k = 0; k < r.size(); k += 7) {
        const auto& p = r[k];
        EXPECT_NEAR(DistChemin(p, chemin), 1.0, 0.012) << k;
        EXPECT_GT(Cote(p, chemin), 0) << k;
    }
    const double xs = chemin.back().X;
    EXPECT_NEAR(std::hypot(r.back().X - xs, r.back().Y - chemin.back().Y), 1.0, 1e-3);
}

TEST(DecalSequence, TabLandsOnAVertexAtItsImage) {
    for (float d : {1.0f, -1.0f}) {
        SCOPED_TRACE(d);
        Trace r{Pt(0, 0), Pt(5, 0, CODE_PC), Pt(10, 0), Pt(10, 10), Pt(0, 10), Pt(0, 0)};
        ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, d, 100), 0);
        int pattes = 0;
        for (const auto& p : r)
            if (p.CodePoint == CODE_PC) {
                ++pattes;
                EXPECT_NEAR(p.X, 5.0, 1e-4);
                EXPECT_NEAR(p.Y, -d, 1e-4);
            }
        EXPECT_EQ(pattes, 1);
    }
    // Open path: the tab's image is on the chosen side.
    Trace o{Pt(0, 0), Pt(4, 0, CODE_PC), Pt(10, 0)};
    ASSERT_GT(Mekadra::DecalSequence(o, 0.01f, 2.0f, 100), 0);
    auto it = std::find_if(o.begin(), o.end(), [](const PointTrace& p) { return p.CodePoint == CODE_PC; });
    ASSERT_NE(it, o.end());
    EXPECT_NEAR(it->X, 4.0, 1e-4);
    EXPECT_NEAR(it->Y, 2.0, 1e-4);
}

TEST(DecalSequence, PocketPassesInwardsInCuttingOrder) {
    // Tool radius 1, overlap 50 %: step 1 mm; passes 1, 2, 3 and 4 mm in.
    for (float d : {1.0f, -1.0f}) {
        SCOPED_TRACE(d);
        Trace r = Carre(0, 0, 10, true);
        ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, d, 50, true), 0);
        const auto ms = Morceaux(r);
        ASSERT_EQ(ms.size(), 4u);
        std::set<uint32_t> codes;
        for (size_t k = 0; k < ms.size(); ++k) {
            EXPECT_TRUE(Ferme(r, ms[k]));
            codes.insert(r[ms[k].first].CodeSequence.key());
            const double cote = 8.0 - 2.0 * k;
            EXPECT_NEAR(Aire(r, ms[k].first, ms[k].second - 1), cote * cote, 1e-3) << k;
        }
        EXPECT_EQ(codes.size(), 4u);
        EXPECT_NEAR(r.front().X, 1.0, 1e-4);  // the contour pass first, at the image of the start
        EXPECT_NEAR(r.front().Y, 1.0, 1e-4);
    }
    // No overlap steps by a whole diameter (passes 1 and 3 mm in); below 0
    // the step is longer still. What the steps jump over (the middle, the
    // corners of the first layer) is cleared after them. Overlaps that give
    // no step are refused.
    for (int ov : {0, -5}) {
        Trace r = Carre(0, 0, 10, true);
        ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, -1.0f, ov, true), 0) << ov;
        const auto ms = Morceaux(r);
        ASSERT_GT(ms.size(), 2u) << ov;
        const double cote = 10.0 - 2.0 * (1.0 + 2.0 * (100 - ov) / 100.0);
        EXPECT_NEAR(Aire(r, ms[1].first, ms[1].second - 1), cote * cote, 1e-3) << ov;
    }
    for (int ov : {100, 150}) {
        Trace r = Carre(0, 0, 10, true);
        const Trace avant = r;
        EXPECT_EQ(Mekadra::DecalSequence(r, 0.01f, -1.0f, ov, true), 0) << ov;
        EXPECT_EQ(r.size(), avant.size());
    }
}

TEST(DecalSequence, VanishingZeroAndBadInput) {
    Trace r = Carre(0, 0, 1, true);
    const Trace avant = r;
    EXPECT_EQ(Mekadra::DecalSequence(r, 0.01f, -1.0f, 100), 0);
    ASSERT_EQ(r.size(), avant.size());
    EXPECT_EQ(r[2].X, avant[2].X);

    EXPECT_EQ(Mekadra::DecalSequence(r, 0.01f, 0.0f, 100), int32_t(avant.size()));
    EXPECT_EQ(r[1].X, avant[1].X);
    EXPECT_EQ(r[1].CodeSequence, Code2(" A"));

    Trace un{Pt(1, 1)};
    EXPECT_EQ(Mekadra::DecalSequence(un, 0.01f, 1.0f, 100), 0);
    Trace nan{Pt(0, 0), Pt(NAN, 1), Pt(0, 0)};
    EXPECT_EQ(Mekadra::DecalSequence(nan, 0.01f, 1.0f, 100), 0);
}

// An inward offset of two squares joined by a thin neck splits in two: two
// runs of distinct codes, each closed, the first starting at the image of the
// input's first point.
TEST(DecalSequence, SplitContourGivesDistinctRuns) {
    Trace r{Pt(0, 0),  Pt(10, 0),  Pt(10, 4),  Pt(20, 4), Pt(20, 0), Pt(30, 0),
          Pt(30, 10), Pt(20, 10), Pt(20, 6), Pt(10, 6), Pt(10, 10), Pt(0, 10), Pt(0, 0)};
    ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, -1.5f, 100), 0);
    const auto ms = Morceaux(r);
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_NE(r[ms[0].first].CodeSequence, r[ms[1].first].CodeSequence);
    EXPECT_TRUE(Ferme(r, ms[0]));
    EXPECT_TRUE(Ferme(r, ms[1]));
    EXPECT_NEAR(r.front().X, 1.5, 1e-4);
    EXPECT_NEAR(r.front().Y, 1.5, 1e-4);
    EXPECT_GT(Aire(r, ms[0].first, ms[0].second - 1), 0);
    EXPECT_GT(Aire(r, ms[1].first, ms[1].second - 1), 0);
}

TEST(DecalSequence, PieceCodesAreAllDistinctAndPrintable) {
    Code2 c;
    ASSERT_TRUE(Mekadra::CodeOrdinal(1, c));
    EXPECT_EQ(c, Code2("01"));
    ASSERT_TRUE(Mekadra::CodeOrdinal(99, c));
    EXPECT_EQ(c, Code2("99"));
    std::set<uint32_t> vus;
    for (int32_t k = 1; k <= Mekadra::NbCodesOrdinaux(); ++k) {
        ASSERT_TRUE(Mekadra::CodeOrdinal(k, c));
        for (char16_t ch : c.c) {
            EXPECT_TRUE((ch > 0x20 && ch < 0x7F) || (ch > 0xA0 && ch <= 0xFF)) << k;
            EXPECT_NE(ch, u',');
        }
        EXPECT_TRUE(vus.insert(c.key()).second) << k;
    }
    EXPECT_FALSE(Mekadra::CodeOrdinal(Mekadra::NbCodesOrdinaux() + 1, c));
    EXPECT_FALSE(Mekadra::CodeOrdinal(0, c));
}

namespace {

// Winding number of a closed trace around p.
int Enroulement(const PointTrace& p, const Trace& t) {
    int w = 0;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        const auto &a = t[i], &b = t[i + 1];
        const double c = (b.X - a.X) * (p.Y - a.Y) - (p.X - a.X) * (b.Y - a.Y);
        if (a.Y <= p.Y && b.Y > p.Y && c > 0) ++w;
        if (a.Y > p.Y && b.Y <= p.Y && c < 0) --w;
    }
    return w;
}

Trace Piece(const Trace& r, std::pair<size_t, size_t> m) { return Trace(r.begin() + long(m.first), r.begin() + long(m.second)); }

}  // namespace

// Contours that cross or touch themselves, offset both ways. A tool following
// the path must never come nearer to any drawn line than its radius (less the
// arc tolerance), must stay on the chosen side of the region the contour
// encloses, and no lobe may be left without its path.
TEST(DecalSequence, SelfCrossingContoursKeepClearOfEveryLine) {
    struct Cas {
        const char* nom;
        Trace contour;
        float d;
        size_t pieces;
        Trace lobes;  // one point inside each lobe
        int poche = 0;  // overlap of a pocket's passes
    };
    const Trace noeud{Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(0, 10), Pt(0, 0)};
    // A loop below whose closing line crosses the stem above it, like a 6.
    const Trace six{Pt(4, 0), Pt(12, 0), Pt(12, 8), Pt(4, 8), Pt(4, 4), Pt(0, 24), Pt(8, 24), Pt(4, 4), Pt(4, 0)};
    // A loop inside the contour, drawn over it once.
    const Trace boucle{Pt(5, 0),  Pt(20, 0), Pt(20, 20), Pt(0, 20), Pt(0, 5),
                       Pt(12, 5), Pt(12, 12), Pt(5, 12), Pt(5, 0)};
    // Two squares touching at one corner, both anticlockwise, and one each way.
    const Trace touche{Pt(0, 0),   Pt(10, 0),  Pt(10, 10), Pt(20, 10), Pt(20, 20),
                       Pt(10, 20), Pt(10, 10), Pt(0, 10),  Pt(0, 0)};
    const Trace huit{Pt(0, 0),   Pt(10, 0),  Pt(10, 10), Pt(10, 20), Pt(20, 20),
                     Pt(20, 10), Pt(10, 10), Pt(0, 10),  Pt(0, 0)};
    // The bowtie with every side cut into 200 pieces: its drawn lines are
    // offset in stretches.
    Trace noeudFin;
    for (size_t i = 0; i + 1 < noeud.size(); ++i)
        for (int k = 0; k < 200; ++k) {
            const double t = k / 200.0;
            noeudFin.push_back(Pt(noeud[i].X + t * (noeud[i + 1].X - noeud[i].X),
                                  noeud[i].Y + t * (noeud[i + 1].Y - noeud[i].Y)));
        }
    noeudFin.push_back(noeud.back());
    const std::vector<Cas> cas = {
        {"bowtie out", noeud, 1.0f, 1, {Pt(2, 5), Pt(8, 5)}},
        {"bowtie of 800 points in", noeudFin, -0.5f, 2, {Pt(2, 5), Pt(8, 5)}},
        {"bowtie in", noeud, -0.5f, 2, {Pt(2, 5), Pt(8, 5)}},
        {"six out", six, 1.0f, 1, {Pt(8, 4), Pt(4, 20)}},
        {"six in", six, -0.5f, 2, {Pt(8, 4), Pt(4, 20)}},
        {"loop over itself out", boucle, 1.0f, 1, {Pt(15, 15), Pt(8, 8)}},
        {"loop over itself in", boucle, -1.0f, 2, {Pt(16, 16), Pt(8.5, 8.5)}},
        {"touching, same way, out", touche, 1.0f, 1, {Pt(5, 5), Pt(15, 15)}},
        {"touching, same way, in", touche, -1.0f, 2, {Pt(5, 5), Pt(15, 15)}},
        {"touching, each way, out", huit, 1.0f, 1, {Pt(5, 5), Pt(15, 15)}},
        {"touching, each way, in", huit, -1.0f, 2, {Pt(5, 5), Pt(15, 15)}},
        // Passes 0.5, 1, 1.5 and 2 mm in (the lobes' inner circles have a
        // radius of 2.07): four in each lobe.
        {"bowtie pocket", noeud, 0.5f, 8, {Pt(2, 5), Pt(8, 5)}, 50},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Trace r = c.contour;
        ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, c.d, c.poche ? c.poche : 100, c.poche != 0), 0);
        const auto ms = Morceaux(r);
        EXPECT_EQ(ms.size(), c.pieces);
        std::set<uint32_t> codes;
        for (const auto& m : ms) {
            EXPECT_TRUE(Ferme(r, m));
            codes.insert(r[m.first].CodeSequence.key());
        }
        EXPECT_EQ(codes.size(), ms.size());
        const double dist = std::fabs(c.d);
        const bool dedans = c.d < 0 || c.poche;
        for (const auto& p : r) {
            const double e = DistChemin(p, c.contour);
            EXPECT_GE(e, dist - 0.01) << p.X << " " << p.Y;
            if (!c.poche) { EXPECT_LE(e, dist + 0.01) << p.X << " " << p.Y; }
            // Outwards stays where the contour encloses nothing, inwards
            // where it encloses something.
            EXPECT_EQ(Enroulement(p, c.contour) != 0, dedans) << p.X << " " << p.Y;
        }
        for (const auto& lobe : c.lobes) {
            bool entoure = false;
            for (const auto& m : ms) entoure = entoure || Enroulement(lobe, Piece(r, m)) != 0;
            EXPECT_TRUE(entoure) << "nothing around " << lobe.X << " " << lobe.Y;
        }
    }
}

// The bowtie: the path starts beside the first point and each inward piece
// runs the way its lobe is drawn (the left lobe anticlockwise, the right one
// clockwise); a tab lands on the path where it falls.
TEST(DecalSequence, SelfCrossingContourKeepsStartDirectionAndTabs) {
    const Trace noeud{Pt(0, 0), Pt(10, 10), Pt(10, 0, CODE_PC), Pt(0, 10), Pt(0, 0)};
    Trace dehors = noeud;
    ASSERT_GT(Mekadra::DecalSequence(dehors, 0.01f, 1.0f, 100), 0);
    EXPECT_NEAR(std::hypot(dehors.front().X, dehors.front().Y), 1.0, 0.01);
    EXPECT_LT(dehors.front().Y, 0);
    EXPECT_GT(Aire(dehors, 0, dehors.size() - 1), 0);  // around the first lobe's way
    const auto patte = std::find_if(dehors.begin(), dehors.end(), [](const PointTrace& p) { return p.CodePoint == CODE_PC; });
    ASSERT_NE(patte, dehors.end());
    EXPECT_NEAR(std::hypot(patte->X - 10, patte->Y), 1.0, 0.01);

    Trace dedans = noeud;
    ASSERT_GT(Mekadra::DecalSequence(dedans, 0.01f, -0.5f, 100), 0);
    const auto ms = Morceaux(dedans);
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_LT(dedans.front().X, 5);  // the first piece is in the first point's lobe
    for (const auto& m : ms) {
        const double aire = Aire(dedans, m.first, m.second - 1);
        const bool gauche = dedans[m.first].X < 5;
        EXPECT_EQ(aire > 0, gauche) << aire;
    }
    EXPECT_EQ(std::count_if(dedans.begin(), dedans.end(), [](const PointTrace& p) { return p.CodePoint == CODE_PC; }), 1);
}

// Chords of the round joins stay within the tolerance of the arc at every
// radius, down to a vinyl blade's, on a drawing of any size: every path point
// and the middle of every path segment is at the distance less 0.01 mm at
// most.
TEST(DecalSequence, ArcToleranceHoldsAtSmallRadii) {
    struct Cas {
        const char* nom;
        Trace contour;
        float d;
    } cas[] = {
        {"large rectangle, 0.05 out", Rectangle(2000, 1000, true), 0.05f},
        {"large rectangle, 0.05 out, clockwise", Rectangle(2000, 1000, false), 0.05f},
        {"large rectangle, 0.3 out", Rectangle(2000, 1000, true), 0.3f},
        {"small square, 0.02 out", Carre(0, 0, 1, true), 0.02f},
        {"star, 0.1 out", {}, 0.1f},
        {"star, 0.1 in", {}, -0.1f},
    };
    Trace etoile;
    for (int i = 0; i <= 10; ++i) {
        const double a = 2 * M_PI * (i % 10) / 10, rr = i % 2 ? 2.0 : 5.0;
        etoile.push_back(Pt(rr * std::cos(a), rr * std::sin(a)));
    }
    cas[4].contour = cas[5].contour = etoile;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Trace r = c.contour;
        ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, c.d, 100), 0);
        const double mini = std::fabs(c.d) - 0.01;
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_GE(DistChemin(r[i], c.contour), mini) << i;
            if (i + 1 < r.size()) {
                const PointTrace milieu = Pt((r[i].X + r[i + 1].X) / 2.0, (r[i].Y + r[i + 1].Y) / 2.0);
                EXPECT_GE(DistChemin(milieu, c.contour), mini) << i;
            }
        }
    }
}

namespace {

// Exact distance between two segments: nil when they meet, otherwise the
// least distance from an end of one to the other.
double DistSegSeg(const PointTrace& a, const PointTrace& b, const PointTrace& c, const PointTrace& d) {
    auto orient = [](const PointTrace& p, const PointTrace& q, const PointTrace& r) {
        return (double(q.X) - p.X) * (double(r.Y) - p.Y) - (double(q.Y) - p.Y) * (double(r.X) - p.X);
    };
    const double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return 0;
    return std::min({DistSeg(a, c, d), DistSeg(b, c, d), DistSeg(c, a, b), DistSeg(d, a, b)});
}

// The least distance from any segment of every piece of a path to the drawn
// lines, and the path segment where it is.
double DistSegments(const Trace& r, const Trace& contour, size_t* ou = nullptr) {
    double d = 1e30;
    for (const auto& m : Morceaux(r))
        for (size_t i = m.first; i + 1 < m.second; ++i)
            for (size_t j = 0; j + 1 < contour.size(); ++j) {
                const double e = DistSegSeg(r[i], r[i + 1], contour[j], contour[j + 1]);
                if (e < d) {
                    d = e;
                    if (ou) *ou = i;
                }
            }
    return d;
}

// No segment of the path comes nearer to the drawn lines than `mini`.
void AttendreLoin(const Trace& r, const Trace& contour, double mini) {
    size_t ou = 0;
    EXPECT_GE(DistSegments(r, contour, &ou), mini) << "segment from " << r[ou].X << " " << r[ou].Y;
}

// How far a piece runs along the drawn lines beside it: each of its
// segments, weighted by its length, against the direction of the nearest
// drawn segments (a line drawn there both ways has none). Also the length
// of the piece.
double SensLe(const Trace& piece, const Trace& contour, double& longueur) {
    double vote = 0;
    longueur = 0;
    for (size_t i = 0; i + 1 < piece.size(); ++i) {
        const PointTrace milieu = Pt((piece[i].X + piece[i + 1].X) / 2.0, (piece[i].Y + piece[i + 1].Y) / 2.0);
        double best = 1e30;
        for (size_t j = 0; j + 1 < contour.size(); ++j) best = std::min(best, DistSeg(milieu, contour[j], contour[j + 1]));
        const double dx = piece[i + 1].X - piece[i].X, dy = piece[i + 1].Y - piece[i].Y;
        longueur += std::hypot(dx, dy);
        for (size_t j = 0; j + 1 < contour.size(); ++j) {
            if (DistSeg(milieu, contour[j], contour[j + 1]) > best + 1e-6) continue;
            const double ux = contour[j + 1].X - contour[j].X, uy = contour[j + 1].Y - contour[j].Y;
            const double l = std::hypot(ux, uy);
            if (l > 0) vote += (dx * ux + dy * uy) / l;
        }
    }
    return vote;
}

Trace Suite(std::initializer_list<std::pair<double, double>> xy) {
    Trace t;
    for (auto [x, y] : xy) t.push_back(Pt(x, y));
    return t;
}

}  // namespace

// Lines that enclose nothing: a spur drawn out and back on a contour that
// crosses itself, a square drawn twice with a triangle the other way round
// (the areas of the contour and of its region are equal, 150), and the spur
// on a plain square. Every segment of the path keeps the distance from every
// drawn line, the path stays on its side, and the triangle gets its path.
TEST(DecalSequence, SpursAndLinesDrawnTwiceAreKeptClearOf) {
    const Trace epi = Suite({{0, 0}, {10, 10}, {10, 5}, {20, 5}, {10, 5}, {10, 0}, {0, 10}, {0, 0}});
    const Trace deuxFois = Suite({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                                  {20, -5}, {0, -5}, {0, 0}});
    const Trace carreEpi = Suite({{0, 0}, {10, 0}, {10, 5}, {20, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}});
    struct Cas {
        const char* nom;
        Trace contour;
        float d;
        Trace lobes;  // one point inside each lobe that must get a path around it
    } cas[] = {
        {"spur on a bowtie, out", epi, 1.0f, {Pt(2, 5)}},
        {"spur on a bowtie, in", epi, -0.5f, {Pt(2, 5), Pt(8, 5)}},
        {"square twice and a triangle, out", deuxFois, 1.0f, {Pt(5, 5), Pt(2, -3)}},
        {"square twice and a triangle, in", deuxFois, -1.0f, {Pt(5, 5), Pt(3, -4)}},
        {"spur on a square, out", carreEpi, 1.0f, {Pt(5, 5)}},
        {"spur on a square, in", carreEpi, -1.0f, {Pt(5, 2.5)}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Trace r = c.contour;
        ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, c.d, 100), 0);
        AttendreLoin(r, c.contour, std::fabs(c.d) - 0.01);
        for (const auto& p : r) {
            EXPECT_LE(DistChemin(p, c.contour), std::fabs(c.d) + 0.01) << p.X << " " << p.Y;
            EXPECT_EQ(Enroulement(p, c.contour) != 0, c.d < 0) << p.X << " " << p.Y;
        }
        const auto ms = Morceaux(r);
        for (const auto& lobe : c.lobes) {
            bool entoure = false;
            for (const auto& m : ms) entoure = entoure || Enroulement(lobe, Piece(r, m)) != 0;
            EXPECT_TRUE(entoure) << "nothing around " << lobe.X << " " << lobe.Y;
        }
    }
}

namespace {

// Paths of points drawn at random on a 5 mm grid of `noeuds` by `noeuds`
// nodes, never the same twice in a row: `minimum` points and up to four more.
struct Hasard {
    uint32_t graine;
    uint32_t operator()(uint32_t n) {
        graine = graine * 1664525u + 1013904223u;
        return (graine >> 8) % n;
    }
    Trace Grille(uint32_t minimum, uint32_t noeuds) {
        Trace t;
        const uint32_t n = minimum + (*this)(5);
        while (t.size() < n) {
            const PointTrace p = Pt(5.0 * (*this)(noeuds), 5.0 * (*this)(noeuds));
            if (t.empty() || p.X != t.back().X || p.Y != t.back().Y) t.push_back(p);
        }
        return t;
    }
};

}  // namespace

// Contours of a few points snapped to a 5 mm grid: they cross and touch
// themselves, run over their own lines and turn straight back. Whatever the
// offset gives, no segment of it comes nearer to a drawn line than the
// distance less the tolerance (exact segment-to-segment distance), its
// points stay on their side at the distance, and every piece runs the way
// the drawn lines beside it run. Where no such path exists the offset fails.
TEST(DecalSequence, GridSnappedSelfCrossingContoursKeepClearSegmentBySegment) {
    Hasard hasard{24};
    int essais = 0, reussis = 0;
    for (int k = 0; k < 300; ++k) {
        Trace contour = hasard.Grille(4, 7);
        if (contour.back().X == contour.front().X && contour.back().Y == contour.front().Y) contour.pop_back();
        contour.push_back(contour.front());
        for (float d : {1.0f, -1.0f, 2.5f, -0.5f}) {
            SCOPED_TRACE(testing::Message() << "contour " << k << " distance " << d);
            Trace r = contour;
            ++essais;
            if (Mekadra::DecalSequence(r, 0.01f, d, 100) == 0) continue;
            ++reussis;
            AttendreLoin(r, contour, std::fabs(d) - 0.01);
            for (const auto& p : r) {
                EXPECT_LE(DistChemin(p, contour), std::fabs(d) + 0.01) << p.X << " " << p.Y;
                EXPECT_EQ(Enroulement(p, contour) != 0, d < 0) << p.X << " " << p.Y;
            }
            for (const auto& m : Morceaux(r)) {
                double longueur;
                const double sens = SensLe(Piece(r, m), contour, longueur);
                EXPECT_GE(sens, -1e-6 * longueur) << m.first;
            }
        }
    }
    // Most of them have a path: a failure is for a contour with no room.
    EXPECT_GT(reussis, essais * 3 / 4) << reussis << " of " << essais;
}

// Long paths are offset in stretches joined by discs: no chord of a disc,
// of a join or of the path's ends lies deeper than the tolerance, at the
// radii where the discs' closing chord went deepest.
TEST(DecalSequence, ChordsAtTheJointsOfLongPathsKeepTheTolerance) {
    Trace zigzag;
    for (int i = 0; i < 305; ++i) zigzag.push_back(Pt(i * 1.0, (i % 2) * 2.0));
    Trace huitLong;  // a long bowtie: its drawn lines are a closed band of stretches
    for (int i = 0; i < 400; ++i) huitLong.push_back(Pt(i * 0.1, 0.02 * i * std::sin(i * 0.3)));
    for (int i = 0; i < 400; ++i) huitLong.push_back(Pt(40 - i * 0.1, 8 * std::sin(M_PI * i / 400.0) - 4));
    huitLong.push_back(huitLong.front());
    struct Cas {
        const char* nom;
        Trace chemin;
        float d;
    } cas[] = {
        {"zigzag, 3 left", zigzag, 3.0f},       {"zigzag, 3 right", zigzag, -3.0f},
        {"zigzag, 1.157 left", zigzag, 1.157f}, {"zigzag, 1.157 right", zigzag, -1.157f},
        {"zigzag, 5 left", zigzag, 5.0f},       {"long bowtie, 1.157 in", huitLong, -1.157f},
        {"long bowtie, 3 out", huitLong, 3.0f},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Trace r = c.chemin;
        ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, c.d, 100), 0);
        AttendreLoin(r, c.chemin, std::fabs(c.d) - 0.01);
    }
}

namespace {

// p lies inside the pieces taken together (even-odd: a piece inside another
// is a hole in it).
bool DansPieces(const PointTrace& p, const std::vector<Trace>& pieces) {
    bool dedans = false;
    for (const auto& t : pieces)
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            const auto &a = t[i], &b = t[i + 1];
            if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y)) dedans = !dedans;
        }
    return dedans;
}

}  // namespace

// Pockets of contours with sharp inner and outer corners, curves divided
// finely, thin prongs, and one that crosses itself. Each pass is made from
// the one before; every one of them lies at its own distance from the
// contour within the tolerance (exact segment distance to every drawn line),
// never nearer, and encloses exactly what lies further than that distance
// inside the contour: sample points well inside it are enclosed, those well
// outside it are not.
TEST(DecalSequence, PocketPassesStayAtTheirDistanceFromTheContour) {
    Trace roue;  // a wheel with notches: inner corners at every notch
    for (int i = 0; i < 24; ++i) {
        const double a0 = 2 * M_PI * i / 24, a1 = 2 * M_PI * (i + 0.5) / 24, a2 = 2 * M_PI * (i + 0.75) / 24;
        for (double a : {a0, a1}) roue.push_back(Pt(30 * std::cos(a), 30 * std::sin(a)));
        roue.push_back(Pt(24 * std::cos(a1), 24 * std::sin(a1)));
        roue.push_back(Pt(24 * std::cos(a2), 24 * std::sin(a2)));
    }
    roue.push_back(roue.front());
    Trace etoile;
    for (int i = 0; i <= 12; ++i) {
        const double a = 2 * M_PI * (i % 12) / 12, rr = i % 2 ? 6.0 : 20.0;
        etoile.push_back(Pt(rr * std::cos(a), rr * std::sin(a)));
    }
    Trace ondule;  // 800 points, clockwise
    for (int i = 0; i <= 800; ++i) {
        const double a = -2 * M_PI * (i % 800) / 800, rr = 20 + 1.5 * std::sin(7 * a);
        ondule.push_back(Pt(rr * std::cos(a), rr * std::sin(a)));
    }
    const Trace peigne = Suite({{0, 0}, {40, 0}, {40, 30}, {34, 30}, {34, 8}, {26, 8}, {26, 30}, {20, 30}, {20, 8},
                                {12, 8}, {12, 30}, {6, 30}, {6, 8}, {3, 30}, {0, 30}, {0, 0}});
    const Trace noeud = Suite({{0, 0}, {30, 30}, {30, 0}, {0, 30}, {0, 0}});
    struct Cas {
        const char* nom;
        Trace contour;
        float rayon;
        int recouvrement;
    } cas[] = {
        {"wheel", roue, 1.5f, 40},       {"star", etoile, 0.5f, 50}, {"wavy circle of 800 points", ondule, 1.5f, 50},
        {"comb", peigne, 1.0f, 20},      {"bowtie", noeud, 0.8f, 50},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const double pas = 2.0 * c.rayon * (100 - c.recouvrement) / 100.0;
        Trace r = c.contour;
        ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, c.rayon, c.recouvrement, true), 0);
        // The pieces of each pass, the pass found from the distance of a
        // piece's first point; after them come the pieces that clear what
        // a step longer than the radius jumped over, at other distances.
        std::vector<std::vector<Trace>> passes;
        bool finition = false;
        for (const auto& m : Morceaux(r)) {
            const Trace piece = Piece(r, m);
            const double e = DistChemin(piece.front(), c.contour);
            const size_t k = size_t(std::lround((e - c.rayon) / pas));
            finition = finition || std::fabs(e - (c.rayon + double(k) * pas)) > 0.01;
            if (finition) {
                AttendreLoin(piece, c.contour, c.rayon - 0.01);
                continue;
            }
            if (passes.size() <= k) passes.resize(k + 1);
            passes[k].push_back(piece);
            const double attendu = c.rayon + double(k) * pas;
            SCOPED_TRACE(testing::Message() << "pass " << k);
            AttendreLoin(piece, c.contour, attendu - 0.01);
            for (const auto& p : piece) {
                EXPECT_NEAR(DistChemin(p, c.contour), attendu, 0.01) << "pass " << k << ": " << p.X << " " << p.Y;
                EXPECT_NE(Enroulement(p, c.contour), 0);
            }
        }
        ASSERT_GE(passes.size(), 3u);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& p : c.contour) x0 = std::min(x0, p.X), x1 = std::max(x1, p.X), y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) {
                const PointTrace q = Pt(x0 + (x1 - x0) * i / 40.0, y0 + (y1 - y0) * j / 40.0);
                const double e = Enroulement(q, c.contour) != 0 ? DistChemin(q, c.contour) : 0.0;
                for (size_t k = 0; k < passes.size(); ++k) {
                    const double attendu = c.rayon + double(k) * pas;
                    if (std::fabs(e - attendu) < 0.02) continue;
                    EXPECT_EQ(DansPieces(q, passes[k]), e > attendu) << "pass " << k << ": " << q.X << " " << q.Y;
                }
            }
        // Nothing is left further in than the last pass.
        bool reste = false;
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) {
                const PointTrace q = Pt(x0 + (x1 - x0) * i / 40.0, y0 + (y1 - y0) * j / 40.0);
                if (Enroulement(q, c.contour) != 0 && DistChemin(q, c.contour) > c.rayon + double(passes.size()) * pas + 0.02)
                    reste = true;
            }
        EXPECT_FALSE(reste);
    }
}

namespace {

// The segments of every piece of a path, in cells as wide as `portee`, to
// tell whether a point lies within `portee` of one of them.
class Portee {
public:
    Portee(const Trace& r, double portee) : portee_(portee) {
        for (const auto& m : Morceaux(r))
            for (size_t i = m.first; i + 1 < m.second; ++i) {
                const PointTrace &a = r[i], &b = r[i + 1];
                const int i0 = Cell(std::min(a.X, b.X) - portee_), i1 = Cell(std::max(a.X, b.X) + portee_);
                const int j0 = Cell(std::min(a.Y, b.Y) - portee_), j1 = Cell(std::max(a.Y, b.Y) + portee_);
                for (int ci = i0; ci <= i1; ++ci)
                    for (int cj = j0; cj <= j1; ++cj) cases_[{ci, cj}].push_back({a, b});
            }
    }
    bool Atteint(const PointTrace& q) const {
        const auto it = cases_.find({Cell(q.X), Cell(q.Y)});
        if (it == cases_.end()) return false;
        for (const auto& [a, b] : it->second)
            if (DistSeg(q, a, b) <= portee_) return true;
        return false;
    }

private:
    int Cell(double v) const { return int(std::floor(v / portee_)); }
    double portee_;
    std::map<std::pair<int, int>, std::vector<std::pair<PointTrace, PointTrace>>> cases_;
};

Trace Etoile(int branches, double rIn, double rOut) {
    Trace e;
    for (int i = 0; i <= 2 * branches; ++i) {
        const double a = M_PI * (i % (2 * branches)) / branches, rr = i % 2 ? rIn : rOut;
        e.push_back(Pt(rr * std::cos(a), rr * std::sin(a)));
    }
    return e;
}

}  // namespace

// A pocket clears everything the tool can reach, at every overlap: every
// point of the inside where the tool's centre may stand (at its radius or
// more from the contour) lies within the radius of a pass (and the
// tolerance), and no pass comes nearer to the contour than the radius.
// Steps longer than the radius used to stop short of the middle: a post in
// the circles, a ridge along the rectangle.
TEST(DecalSequence, PocketsLeaveNothingTheToolCanReach) {
    const Trace noeud = Suite({{0, 0}, {30, 30}, {30, 0}, {0, 30}, {0, 0}});
    const Trace peigne = Suite({{0, 0}, {40, 0}, {40, 30}, {34, 30}, {34, 8}, {26, 8}, {26, 30}, {20, 30}, {20, 8},
                                {12, 8}, {12, 30}, {6, 30}, {6, 8}, {3, 30}, {0, 30}, {0, 0}});
    struct Cas {
        const char* nom;
        Trace contour;
        float rayon;
        int recouvrement;
    };
    std::vector<Cas> cas = {
        {"circle of 15.2 mm", Cercle(7.6, 360, true), 1.0f, 15},
        {"rectangle 40 x 11.2", Rectangle(40, 11.2, true), 1.0f, 15},
        {"circle of 13 mm, no overlap", Cercle(6.5, 360, false), 1.0f, 0},
        {"rectangle 30 x 9.5, no overlap", Rectangle(30, 9.5, false), 1.0f, 0},
        {"comb", peigne, 1.0f, 20},
        {"bowtie", noeud, 0.8f, 15},
        {"circle of 8 mm, almost whole overlap", Cercle(4, 120, true), 1.0f, 99},
    };
    for (int ov : {0, 15, 30, 45, 49, 50, 75})
        cas.push_back({"star", Etoile(7, 4, 12), 1.0f, ov});
    for (int ov : {0, 15, 30, 45})
        for (double d : {9.0, 10.4, 11.7}) cas.push_back({"circle", Cercle(d / 2, 200, true), 1.0f, ov});
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.nom << ", radius " << c.rayon << ", overlap " << c.recouvrement);
        Trace r = c.contour;
        ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, c.rayon, c.recouvrement, true), 0);
        AttendreLoin(r, c.contour, c.rayon - 0.01);
        const Portee passes(r, c.rayon + 0.01);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& p : c.contour) x0 = std::min(x0, p.X), x1 = std::max(x1, p.X), y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
        int laisses = 0;
        PointTrace premier{};
        for (double x = x0; x <= x1; x += 0.05)
            for (double y = y0; y <= y1; y += 0.05) {
                const PointTrace q = Pt(x, y);
                if (Enroulement(q, c.contour) == 0 || DistChemin(q, c.contour) < c.rayon) continue;
                if (!passes.Atteint(q) && laisses++ == 0) premier = q;
            }
        EXPECT_EQ(laisses, 0) << "left standing, first at " << premier.X << " " << premier.Y;
    }
}

namespace {

// Points of the chosen side of an open path at the distance: each segment's
// offset on that side and the arc round each vertex where the path turns
// away from it (or straight back), every 0.05 mm. `libre` keeps those that
// lie at the distance from every drawn line (less `marge`), where the tool
// has room.
Trace CoteChoisi(const Trace& chemin, double d, double marge, bool libre) {
    const double r = std::fabs(d), sens = d > 0 ? 1 : -1;
    Trace pts;
    auto garder = [&](double x, double y) {
        const PointTrace q = Pt(x, y);
        if (!libre || DistChemin(q, chemin) >= r - marge) pts.push_back(q);
    };
    for (size_t i = 0; i + 1 < chemin.size(); ++i) {
        const double ax = chemin[i].X, ay = chemin[i].Y, dx = chemin[i + 1].X - ax, dy = chemin[i + 1].Y - ay;
        const double l = std::hypot(dx, dy);
        if (l == 0) continue;
        const double nx = -sens * dy / l, ny = sens * dx / l;
        const int ns = int(std::ceil(l / 0.05));
        for (int j = 0; j <= ns; ++j) garder(ax + dx * j / ns + r * nx, ay + dy * j / ns + r * ny);
        if (i + 2 >= chemin.size()) continue;
        const double ex = chemin[i + 2].X - chemin[i + 1].X, ey = chemin[i + 2].Y - chemin[i + 1].Y;
        const double c = sens * (dx * ey - dy * ex), p = dx * ex + dy * ey;
        if (c > 0 || (c == 0 && p >= 0)) continue;
        const double angle = c == 0 ? M_PI : std::atan2(-c, p);
        const int na = int(std::ceil(angle * r / 0.05));
        for (int j = 0; j <= na; ++j) {
            const double a = -sens * angle * j / na;
            garder(chemin[i + 1].X + r * (nx * std::cos(a) - ny * std::sin(a)),
                   chemin[i + 1].Y + r * (nx * std::sin(a) + ny * std::cos(a)));
        }
    }
    return pts;
}

// Distance from p to the nearest segment of any piece of a path.
double DistPieces(const PointTrace& p, const Trace& r) {
    double d = 1e30;
    for (const auto& m : Morceaux(r))
        for (size_t i = m.first; i + 1 < m.second; ++i) d = std::min(d, DistSeg(p, r[i], r[i + 1]));
    return d;
}

// An open path's one-sided offset against the drawing: every point of the
// chosen side where the tool has room lies on the path (within 0.02 mm),
// every point of the path lies on the chosen side at the distance, no
// segment of it comes nearer to a drawn line than the distance less the
// tolerance, and every piece runs the way the lines beside it run.
void AttendreCote(const Trace& r, const Trace& chemin, double d) {
    const double dist = std::fabs(d);
    int manquants = 0;
    PointTrace premier{};
    for (const auto& q : CoteChoisi(chemin, d, 1e-5, true))
        if (DistPieces(q, r) > 0.02 && manquants++ == 0) premier = q;
    EXPECT_EQ(manquants, 0) << "no path by " << premier.X << " " << premier.Y;
    const Trace cote = CoteChoisi(chemin, d, 0, false);
    for (const auto& p : r) {
        double e = 1e30;
        for (const auto& q : cote) e = std::min(e, double(std::hypot(p.X - q.X, p.Y - q.Y)));
        EXPECT_LE(e, 0.04) << "off the chosen side: " << p.X << " " << p.Y;
    }
    AttendreLoin(r, chemin, dist - 0.01);
    // The direction: each segment of a piece against the drawn segments
    // nearest to it (within 0.1 µm, the points' own precision far out) that
    // it runs beside, not round one of their ends.
    for (const auto& m : Morceaux(r)) {
        double vote = 0, longueur = 0;
        for (size_t i = m.first; i + 1 < m.second; ++i) {
            const PointTrace milieu = Pt((r[i].X + r[i + 1].X) / 2.0, (r[i].Y + r[i + 1].Y) / 2.0);
            const double dx = r[i + 1].X - r[i].X, dy = r[i + 1].Y - r[i].Y;
            longueur += std::hypot(dx, dy);
            const double best = DistChemin(milieu, chemin);
            for (size_t j = 0; j + 1 < chemin.size(); ++j) {
                const double ux = chemin[j + 1].X - chemin[j].X, uy = chemin[j + 1].Y - chemin[j].Y;
                const double l2 = ux * ux + uy * uy;
                const double t = ((milieu.X - chemin[j].X) * ux + (milieu.Y - chemin[j].Y) * uy) / l2;
                if (t > 1e-6 && t < 1 - 1e-6 && DistSeg(milieu, chemin[j], chemin[j + 1]) <= best + 1e-4)
                    vote += (dx * ux + dy * uy) / std::sqrt(l2);
            }
        }
        EXPECT_GE(vote, -1e-6 * longueur) << "piece from " << r[m.first].X << " " << r[m.first].Y;
    }
}

}  // namespace

// One-sided offsets of open paths that turn sharply, double back over
// themselves, come back near their own start or cross themselves: the whole
// free side gets its path, in the line's direction, and never nearer to a
// line than the distance.
TEST(DecalSequence, OpenPathsGetTheirWholeFreeSide) {
    // The V and the hook as drawn in their files.
    const Lu lv = lire(QStringLiteral("open_V.dxf")), lc = lire(QStringLiteral("open_hook.dxf"));
    ASSERT_EQ(lv.runs.size(), 1u);
    ASSERT_EQ(lc.runs.size(), 1u);
    const Trace& v = lv.p;  // (0, 0) (-10, -8) (20, 10) (30, 5)
    const Trace& crochet = lc.p;  // (0, 0) (10, 0) (10, -6) (-1.5, -6) (-1.5, 6)
    ASSERT_EQ(v.size(), 4u);
    ASSERT_EQ(crochet.size(), 5u);
    ASSERT_EQ(v[1].X, -10.0f);  // millimetres
    ASSERT_EQ(crochet[4].Y, 6.0f);
    const Trace retour = Suite({{0, 0}, {-10, -5}, {20, 10}});
    // The same far out, straight only to the points' own precision.
    const Trace retourLoin = Suite({{500, 300}, {487.7, 295.9}, {536.9, 312.3}});
    const Trace boucle = Suite({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, -5}});
    const Trace huit = Suite({{0, 0}, {10, 10}, {20, 0}, {20, 10}, {10, 0}, {0, 10}, {0, 2}});
    Trace spirale;  // a curl over its own start
    for (int i = 0; i <= 300; ++i) {
        const double a = i * 0.03, rr = 8 - i * 0.01;
        spirale.push_back(Pt(rr * std::cos(a) - 8, rr * std::sin(a)));
    }
    struct Cas {
        const char* nom;
        Trace chemin;
        float d;
    } cas[] = {
        {"V, left", v, 1.0f},          {"V, right", v, -1.0f},
        {"doubling back, left", retour, 1.0f}, {"doubling back, right", retour, -1.0f},
        {"doubling back far out, left", retourLoin, 1.0f},
        {"hook, right", crochet, -1.0f}, {"hook, left", crochet, 1.0f},
        {"loop, left", boucle, 1.0f},  {"loop, right", boucle, -1.0f},
        {"figure of eight, left", huit, 1.0f}, {"figure of eight, right", huit, -1.5f},
        {"curl, left", spirale, 1.0f}, {"curl, right", spirale, -0.5f},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Trace r = c.chemin;
        ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, c.d, 100), 0);
        AttendreCote(r, c.chemin, c.d);
    }
    // A side with no room at all (inside a channel narrower than the tool)
    // is a failed offset, and the drawing stays as it was.
    const Trace canal = Suite({{0, 0}, {10, 0}, {10, 1}, {0, 1}});
    Trace r = canal;
    EXPECT_EQ(Mekadra::DecalSequence(r, 0.01f, 1.0f, 100), 0);
    EXPECT_EQ(r.size(), canal.size());
    r = canal;
    ASSERT_GT(Mekadra::DecalSequence(r, 0.01f, -1.0f, 100), 0);
    AttendreCote(r, canal, -1.0);
}

// Open paths of a few points snapped to a 5 mm grid: they cross and touch
// themselves, run over their own lines and turn straight back. Whatever the
// offset gives meets the drawing as above; it fails only where the chosen
// side has no room anywhere.
TEST(DecalSequence, GridSnappedOpenPathsGetTheirWholeFreeSide) {
    Hasard hasard{31};
    int essais = 0, reussis = 0;
    for (int k = 0; k < 120; ++k) {
        const Trace chemin = hasard.Grille(3, 6);
        if (chemin.back().X == chemin.front().X && chemin.back().Y == chemin.front().Y) continue;
        for (float d : {1.0f, -1.0f, 2.5f, -0.5f}) {
            SCOPED_TRACE(testing::Message() << "path " << k << " distance " << d);
            Trace r = chemin;
            ++essais;
            if (Mekadra::DecalSequence(r, 0.01f, d, 100) == 0) {
                EXPECT_TRUE(CoteChoisi(chemin, d, -1e-3, true).empty()) << "failed with room";
                continue;
            }
            ++reussis;
            AttendreCote(r, chemin, d);
        }
    }
    EXPECT_GT(reussis, essais * 3 / 4) << reussis << " of " << essais;
}
