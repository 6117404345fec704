// Inputs that the fuzz targets found to crash a drawing reader, to hang it or
// to trip a sanitizer, each with the result it must give now. The sanitizer
// build of the test suite runs them too.
#include <gtest/gtest.h>

#include "LectureCommun.h"

namespace {

struct Cas {
    const char* fichier;
    int32_t attendu;  // an error number, or 1 for "a drawing with points"
    const char* pourquoi;
};

const Cas kCas[] = {
    {"fuzz_code_enorme.drl", Mekadra::ERR_PEU_DE_POINTS, "an M code beyond int overflowed its conversion"},
    {"fuzz_jonctions_lentes.dxf", Mekadra::ERR_TROP_DE_CONTOURS,
     "thousands of piece ends in one cell made the joining of pieces quadratic"},
    {"fuzz_ellipse_parametre_enorme.dxf", Mekadra::ERR_CORROMPU,
     "an ellipse end parameter of 3e12 radians was brought into one turn 2 pi at a time"},
    {"fuzz_boucles_longues.eps", Mekadra::ERR_HORS_LIMITES,
     "loops of the program ran past the fuzzer's timeout; a path it paints lies beyond 1000 km"},
    {"fuzz_extremite_infinie.dxf", Mekadra::ERR_HORS_LIMITES,
     "a line to 1e308 inches ends at infinity, whose cell on the joining grid overflowed"},
};

TEST(FuzzRegression, EveryFoundInputGivesItsResult) {
    for (const Cas& c : kCas) {
        SCOPED_TRACE(std::string(c.fichier) + ": " + c.pourquoi);
        Lu l = lire(QString::fromLatin1(c.fichier));
        if (c.attendu > 0) {
            ASSERT_GT(l.n, 0);
            EXPECT_EQ(size_t(l.n), l.p.size());
            for (const PointTrace& p : l.p) {
                EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
                EXPECT_TRUE(p.X >= l.xmin && p.X <= l.xmax && p.Y >= l.ymin && p.Y <= l.ymax);
            }
        } else {
            EXPECT_EQ(l.n, c.attendu);
            // An error leaves the caller's points as they were.
            EXPECT_EQ(l.p.size(), 1u);
        }
    }
}

}  // namespace
