// Memory of the EPS reader: nothing is left behind once a read ends, even
// arrays and dictionaries that hold themselves, and a program of a few bytes
// is refused before it takes the machine's memory. The heap is counted by the
// test's own operator new.
#include <gtest/gtest.h>

#include <string>

#include "bench/CompteurTas.h"
#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace {

struct Mesure {
    int32_t resultat;
    long long reste;  // bytes still held after the read
    long long pic;    // most bytes held during the read
};

Mesure lit(const std::string& programme) {
    const std::string texte = "%!PS-Adobe-3.0\n" + programme + "\n";
    const long long avant = g_courant.load();
    g_pic = avant;
    int32_t r;
    {
        Mekadra::Interne::Dessin d;
        r = Mekadra::Interne::lireEps(texte, d);
    }
    return {r, g_courant.load() - avant, g_pic.load() - avant};
}

struct Cas {
    const char* quoi;
    const char* programme;
    int32_t attendu;
};

// The read gives its result, holds less than `pic` bytes at once and leaves
// nothing behind.
void verifie(const Cas& c, long long pic) {
    SCOPED_TRACE(c.quoi);
    const Mesure m = lit(c.programme);
    EXPECT_EQ(m.resultat, c.attendu);
    EXPECT_LT(m.pic, pic);
    EXPECT_EQ(m.reste, 0);
}

TEST(LectureEpsMemoire, NothingIsLeftOnceAReadEnds) {
    const Cas cas[] = {
        {"the current dictionary kept in itself", "/mydict currentdict def 0 0 moveto 9 9 lineto stroke", 0},
        {"a dictionary put into itself", "/d 1 dict def d /d d put 0 0 moveto 9 9 lineto stroke", 0},
        {"an array put into itself", "/a 1 array def a 0 a put 0 0 moveto 9 9 lineto stroke", 0},
        {"a procedure put into itself", "{0} dup 0 exch put 0 0 moveto 9 9 lineto stroke", 0},
        {"two dictionaries holding each other",
         "/a 1 dict def /b 1 dict def a /b b put b /a a put /a null def /b null def", 0},
        {"a cycle left behind by a read refused halfway",
         "/d 1 dict def d /d d put 1 1 1000000000 {pop} for", Mekadra::ERR_TROP_COMPLEXE},
        {"arrays nested 200,000 deep, released at once",
         "/a null def 1 1 200000 {pop [a] /a exch def} for /a null def 0 0 moveto 9 9 lineto stroke", 0},
    };
    for (const Cas& c : cas) verifie(c, 1LL << 40);
}

TEST(LectureEpsMemoire, AFewBytesCannotTakeTheMachinesMemory) {
    const Cas cas[] = {
        {"30 curves to 1e20", "0 0 moveto 30 {1e20 1e20 -1e20 1e20 0 0 curveto} repeat stroke",
         Mekadra::ERR_HORS_LIMITES},
        {"a path of a hundred million lines", "0 0 moveto 1 1 100000000 {pop 1 0 rlineto} for stroke",
         Mekadra::ERR_TROP_COMPLEXE},
        {"a long path saved ten thousand times",
         "0 0 moveto 1 1 100000 {pop 1 0 rlineto} for 1 1 10000 {pop gsave} for", Mekadra::ERR_TROP_COMPLEXE},
        {"arrays of a million elements kept", "/l [ 1 1 1000 {pop 1000000 array} for ] def",
         Mekadra::ERR_TROP_COMPLEXE},
        {"strings of a million bytes kept", "/l [ 1 1 100000 {pop 1000000 string} for ] def",
         Mekadra::ERR_TROP_COMPLEXE},
        {"a million names", "/d 1 dict def 1 1 1000000 {d exch 1 put} for", Mekadra::ERR_TROP_COMPLEXE},
    };
    for (const Cas& c : cas) verifie(c, 256LL << 20);
}

}  // namespace
