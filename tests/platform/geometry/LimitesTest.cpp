// A few bytes whose curves reach beyond the drawing's limits, or would need
// hundreds of millions of points, are refused before they are cut: the work
// done is bounded by the points made before the refusal.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace {

using namespace Mekadra::Interne;
using Mekadra::ERR_HORS_LIMITES;
using Mekadra::ERR_TROP_DE_POINTS;

std::string entites(const std::string& corps) { return "0\nSECTION\n2\nENTITIES\n" + corps + "0\nENDSEC\n0\nEOF\n"; }

std::string nombre(double v) {
    char b[32];
    return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
}

// A cubic spline of n control points round a circle of radius r, a quarter
// turn from one to the next.
std::string spline(double r, int n) {
    std::string t = "0\nSPLINE\n70\n8\n71\n3\n";
    for (int i = 0; i < n + 4; ++i) t += "40\n" + std::to_string(i < 4 ? 0 : i >= n ? n - 3 : i - 3) + "\n";
    const double c[4] = {1, 0, -1, 0};
    for (int i = 0; i < n; ++i) t += "10\n" + nombre(r * c[i % 4]) + "\n20\n" + nombre(r * c[(i + 3) % 4]) + "\n";
    return entites(t);
}

TEST(Limites, FarCurvesAreRefusedBeforeTheyAreCut) {
    const struct {
        const char* nom;
        int32_t (*lecteur)(std::string_view, Dessin&);
        std::string texte;
        int32_t erreur;
        size_t maxPoints;  // points made before the refusal
    } cas[] = {
        {"EPS: 30 curves to 1e20", lireEps,
         "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n0 0 moveto\n"
         "30 {1e20 1e20 -1e20 1e20 0 0 curveto} repeat stroke\n%%EOF\n",
         ERR_HORS_LIMITES, 100},
        {"DXF spline, control points at 1e12 mm", lireDxf, spline(1e12, 300), ERR_HORS_LIMITES, 300},
        {"DXF spline within the limit needing 40 million points", lireDxf, spline(2e8, 300), ERR_TROP_DE_POINTS, 0},
        {"DXF circle of 5e9 mm", lireDxf, entites("0\nCIRCLE\n10\n0\n20\n0\n40\n5e9\n"), ERR_HORS_LIMITES, 0},
        {"DXF arc reaching beyond the limit from inside", lireDxf,
         entites("0\nARC\n10\n6e8\n20\n0\n40\n5e8\n50\n-90\n51\n90\n"), ERR_HORS_LIMITES, 0},
        {"DXF bulge of a wide arc between near points", lireDxf,
         entites("0\nLWPOLYLINE\n90\n2\n10\n-9e8\n20\n0\n42\n3\n10\n9e8\n20\n0\n"), ERR_HORS_LIMITES, 1},
        {"DXF ellipse of 5e9 mm", lireDxf,
         entites("0\nELLIPSE\n10\n0\n20\n0\n11\n5e9\n21\n0\n40\n0.5\n41\n0\n42\n6.283185307\n"),
         ERR_HORS_LIMITES, 0},
        {"HPGL arcs of 1e12 plotter units", lireHpgl,
         "IN;SP1;PA0,0;PD;AR1000000000000,0,360;AR1000000000000,0,360;", ERR_HORS_LIMITES, 1},
        {"HPGL circle of 1e12 plotter units", lireHpgl, "IN;SP1;PA0,0;CI1000000000000;", ERR_HORS_LIMITES, 0},
    };
    for (const auto& c : cas) {
        Dessin d;
        int32_t r = c.lecteur(c.texte, d);
        const size_t faits = d.nbPoints();
        if (r == 0) {
            std::vector<PointTrace> p;
            float x0, x1, y0, y1;
            r = d.versPoints(p, x0, x1, y0, y1, true);
        }
        EXPECT_EQ(r, c.erreur) << c.nom;
        EXPECT_LE(faits, c.maxPoints) << c.nom;
    }
}

TEST(Limites, FarArcsThatStayInsideAreRead) {
    // A wide flat arc whose centre is far beyond the limit, and the half
    // circle through the limit's edges.
    const char* textes[] = {
        "0\nLWPOLYLINE\n90\n2\n10\n0\n20\n0\n42\n0.0001\n10\n1000\n20\n0\n",
        "0\nLWPOLYLINE\n90\n2\n10\n-9e8\n20\n0\n42\n1\n10\n9e8\n20\n0\n",
    };
    for (const char* t : textes) {
        Dessin d;
        ASSERT_EQ(lireDxf(entites(t), d), 0) << t;
        std::vector<PointTrace> p;
        float x0, x1, y0, y1;
        EXPECT_GT(d.versPoints(p, x0, x1, y0, y1, true), 2) << t;
    }
}

}  // namespace
