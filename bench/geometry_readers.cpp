// Speed and memory of the drawing readers on large files made here:
//  - a DXF of 100,000 entities (lines, arcs, polylines with bulges) in the
//    layout a CAD program writes (handles, subclass markers), compared with
//    Debian's python3-ezdxf reading and flattening the same file in the
//    same run (counter "rapport_ezdxf": its time over ours);
//  - DXF files of 10,000, 100,000 and 1,000,000 entities chained into
//    outlines of 500 (BM_LireDxfChaine), the joining of the pieces into
//    contours included: the reading must grow with the file, no faster;
//  - an HPGL file of 1,000,000 points;
//  - EPS programs of a few bytes to 1 MB made to cost the reader as much as
//    they can (loops, path growth, copies, names, exceptions, clipping, a
//    compressed bomb, errors): each must be read or refused within a second.
//  - small files whose curves reach far beyond the drawing's limits or need
//    millions of pieces (BM_LireEntreeLente): each must be read or refused
//    within a second;
//  - small DXF files whose blocks insert one another ten at a time, down to
//    a line or a long spline that shrinks to a point (BM_LireDxfHostile, the
//    files of the tests' fixtures): each must be read or refused within a
//    second.
// Counter "octets_par_point": the most heap the read held at once, beyond
// the points it returns, per point.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "bench/CompteurTas.h"
#include "platform/geometry/Mekadra.h"
#include "platform/Tas.h"

namespace {

QTemporaryDir* g_dossier = nullptr;

QString chemin(const char* nom) { return g_dossier->filePath(QString::fromLatin1(nom)); }

// ---------------------------------------------------------------- files

void ecrire(const QString& c, const std::string& t) {
    QFile f(c);
    if (!f.open(QIODevice::WriteOnly) || f.write(t.data(), qint64(t.size())) != qint64(t.size())) std::abort();
}

struct Dxf {
    std::string t;
    unsigned handle = 0x100;
    char b[64];
    void g(int code, const char* v) {
        std::snprintf(b, sizeof b, "%3d\r\n", code);
        t += b;
        t += v;
        t += "\r\n";
    }
    void n(int code, double v) {
        std::snprintf(b, sizeof b, "%3d\r\n%.6f\r\n", code, v);
        t += b;
    }
    void entete(const char* type, const char* sousClasse) {
        g(0, type);
        char h[16];
        std::snprintf(h, sizeof h, "%X", handle++);
        g(5, h);
        g(330, "1F");
        g(100, "AcDbEntity");
        g(8, "DECOUPE");
        g(100, sousClasse);
    }
};

// 2,000 parts of 50 entities: an outline of 24 arcs and 24 lines round a
// circle (one line in two drawn backwards), a slot with two half circles and
// an octagon.
int fabriqueDxf(const QString& c) {
    Dxf d;
    d.t.reserve(26u << 20);
    d.g(0, "SECTION"), d.g(2, "HEADER"), d.g(9, "$ACADVER"), d.g(1, "AC1015"), d.g(9, "$INSUNITS"),
        d.g(70, "4"), d.g(0, "ENDSEC");
    d.g(0, "SECTION"), d.g(2, "ENTITIES");
    int entites = 0;
    const double R = 20;
    for (int piece = 0; piece < 2000; ++piece) {
        double cx = (piece % 50) * 60.0, cy = (piece / 50) * 60.0;
        for (int k = 0; k < 48; ++k) {
            double a0 = k * 7.5, a1 = (k + 1) * 7.5;
            if (k % 2 == 0) {
                d.entete("ARC", "AcDbCircle");
                d.n(10, cx), d.n(20, cy), d.n(30, 0), d.n(40, R);
                d.g(100, "AcDbArc");
                d.n(50, a0), d.n(51, a1);
            } else {
                double r0 = M_PI / 180 * a0, r1 = M_PI / 180 * a1;
                double x0 = cx + R * std::cos(r0), y0 = cy + R * std::sin(r0);
                double x1 = cx + R * std::cos(r1), y1 = cy + R * std::sin(r1);
                if (k % 4 == 3) std::swap(x0, x1), std::swap(y0, y1);
                d.entete("LINE", "AcDbLine");
                d.n(10, x0), d.n(20, y0), d.n(30, 0), d.n(11, x1), d.n(21, y1), d.n(31, 0);
            }
            ++entites;
        }
        d.entete("LWPOLYLINE", "AcDbPolyline");
        d.g(90, "4"), d.g(70, "1");
        d.n(10, cx - 5), d.n(20, cy - 2), d.n(10, cx + 5), d.n(20, cy - 2), d.n(42, 1.0), d.n(10, cx + 5),
            d.n(20, cy + 2), d.n(10, cx - 5), d.n(20, cy + 2), d.n(42, 1.0);
        d.entete("LWPOLYLINE", "AcDbPolyline");
        d.g(90, "8"), d.g(70, "1");
        for (int k = 0; k < 8; ++k) d.n(10, cx + 10 + 3 * std::cos(k * M_PI / 4)), d.n(20, cy + 3 * std::sin(k * M_PI / 4));
        entites += 2;
    }
    d.g(0, "ENDSEC"), d.g(0, "EOF");
    ecrire(c, d.t);
    return entites;
}

// Outlines of 500 entities chained end to end round circles of 100 mm: three
// lines in four, one in two of them drawn backwards, and an arc.
int fabriqueChaines(const QString& c, int entites) {
    Dxf d;
    d.t.reserve(size_t(entites) * 200);
    d.g(0, "SECTION"), d.g(2, "ENTITIES");
    constexpr int parContour = 500;
    const double R = 100, pas = 360.0 / parContour;
    for (int contour = 0; contour < entites / parContour; ++contour) {
        const double cx = (contour % 50) * 250.0, cy = (contour / 50) * 250.0;
        for (int k = 0; k < parContour; ++k) {
            const double a0 = k * pas, a1 = (k + 1) * pas;
            if (k % 4 == 0) {
                d.entete("ARC", "AcDbCircle");
                d.n(10, cx), d.n(20, cy), d.n(30, 0), d.n(40, R);
                d.g(100, "AcDbArc");
                d.n(50, a0), d.n(51, a1);
                continue;
            }
            const double r0 = M_PI / 180 * a0, r1 = M_PI / 180 * a1;
            double x0 = cx + R * std::cos(r0), y0 = cy + R * std::sin(r0);
            double x1 = cx + R * std::cos(r1), y1 = cy + R * std::sin(r1);
            if (k % 2 == 1) std::swap(x0, x1), std::swap(y0, y1);
            d.entete("LINE", "AcDbLine");
            d.n(10, x0), d.n(20, y0), d.n(30, 0), d.n(11, x1), d.n(21, y1), d.n(31, 0);
        }
    }
    d.g(0, "ENDSEC"), d.g(0, "EOF");
    ecrire(c, d.t);
    return entites / parContour * parContour;
}

// 5,000 pen-down runs of 200 points each.
void fabriqueHpgl(const QString& c) {
    std::string t = "IN;SP1;";
    t.reserve(16u << 20);
    char b[48];
    unsigned s = 12345;
    for (int run = 0; run < 5000; ++run) {
        int x = (run % 50) * 8000, y = (run / 50) * 400;
        std::snprintf(b, sizeof b, "PU%d,%d;PD", x, y);
        t += b;
        for (int i = 1; i < 200; ++i) {
            s = s * 1103515245u + 12345u;
            x += 1 + int((s >> 16) % 37);
            y += int((s >> 8) % 21) - 10;
            std::snprintf(b, sizeof b, i == 199 ? "%d,%d;" : "%d,%d,", x, y);
            t += b;
        }
    }
    t += "PU;SP0;";
    ecrire(c, t);
}

// ---------------------------------------------------------------- reading

struct Releve {
    int32_t n = 0;          // the result of the last read
    double secondes = 0;    // per read
    long long pic = 0;      // the most heap a read held at once
    long long surplus = 0;  // the same beyond the points it returns
};

Releve mesure(benchmark::State& state, const QString& c) {
    Releve r;
    std::vector<PointTrace> p;
    float x0, x1, y0, y1;
    double secondes = 0;
    for (auto _ : state) {
        p.assign(1, PointTrace());
        p.shrink_to_fit();
        const long long base = g_courant.load();
        g_pic = base;
        auto t0 = std::chrono::steady_clock::now();
        r.n = Mekadra::LireFichier(p, c, x0, x1, y0, y1);
        secondes += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(p.data());
        r.pic = std::max(r.pic, g_pic.load() - base);
        r.surplus = std::max(r.surplus, g_pic.load() - base - (long long)(p.capacity() * sizeof(PointTrace)));
    }
    r.secondes = secondes / double(state.iterations());
    return r;
}

// ---------------------------------------------------------------- hostile EPS

struct Hostile {
    const char* nom;
    std::string texte;
};

std::string repete(const std::string& motif, size_t octets) {
    std::string t;
    while (t.size() + motif.size() < octets) t += motif;
    return t;
}

// 1 GB of zeros packed with Flate after an image operator: about 1 MB.
std::string bombe() {
    std::vector<unsigned char> zeros(1u << 20, 0);
    std::string z;
    z_stream f{};
    if (deflateInit(&f, 9) != Z_OK) std::abort();
    unsigned char tampon[65536];
    for (int i = 0; i < 1024; ++i) {
        f.next_in = zeros.data();
        f.avail_in = uInt(zeros.size());
        const int fin = i == 1023 ? Z_FINISH : Z_NO_FLUSH;
        do {
            f.next_out = tampon;
            f.avail_out = sizeof tampon;
            deflate(&f, fin);
            z.append(reinterpret_cast<char*>(tampon), sizeof tampon - f.avail_out);
        } while (f.avail_out == 0);
    }
    deflateEnd(&f);
    return "/DeviceGray setcolorspace << /ImageType 1 /Width 32768 /Height 32768 /BitsPerComponent 8 /Decode [0 1] "
           "/ImageMatrix [32768 0 0 32768 0 0] /DataSource currentfile /FlateDecode filter >> image\n" +
           z + "\n0 0 moveto 9 9 lineto stroke\n";
}

std::vector<Hostile> hostiles() {
    const std::string e = "%!PS-Adobe-3.0\n";
    return {
        {"courbes_1e20", e + "0 0 moveto 30 {1e20 1e20 -1e20 1e20 0 0 curveto} repeat stroke\n"},
        {"courbes_1e8", e + "0 0 moveto 30 {1e8 0 0 1e8 1e8 1e8 curveto} repeat stroke\n"},
        {"boucle", e + "/a 1 array def 0 1 100000000 {pop a 0 a put} for\n"},
        {"chemin_sans_fin", e + "0 0 moveto 1 1 100000000 {pop 1 0 rlineto} for stroke\n"},
        {"gsave_de_chemins", e + "0 0 moveto 1 1 100000 {pop 1 0 rlineto} for 1 1 10000 {pop gsave} for\n"},
        {"grands_tableaux", e + "1 1 100000000 {pop 1000000 array pop} for\n"},
        {"grandes_chaines", e + "/l [ 1 1 100000 {pop 1000000 string} for ] def\n"},
        {"noms", e + "/d 1 dict def 1 1 1000000 {d exch 1 put} for 1 1 1000 {pop d {pop pop} forall} for\n"},
        {"exit", e + "1 1 100000000 {pop {exit} loop} for\n"},
        {"stopped", e + "1 1 100000000 {pop {1 0 div} stopped pop} for\n"},
        {"pile_de_dicts", e + "1 1 999 {pop 1 dict begin} for 1 1 100000000 {pop inconnu} for\n"},
        {"chaine_de_tableaux", e + "/a null def 1 1 1000000 {pop [a] /a exch def} for /a null def\n"},
        {"decoupe_en_dents", e + "0 0 moveto 1 1 50000 {dup 0.01 mul exch 2 mod 10 mul lineto} for 500 -100 lineto "
                                 "0 -100 lineto closepath clip newpath 1 1 100000 {0.004 mul 2 20 20 rectfill} for\n"},
        {"decoupe_disque", e + "300 300 200 0 360 arc clip newpath 1 1 100000 {500 mod 490 exch 20 20 rectfill} for\n"},
        {"bombe_flate", e + bombe()},
        {"erreurs_1Mo", e + repete("pop ", 1000000)},
        {"procedures_1Mo", e + "/p {1 1 200 {pop} for} def\n" + repete("p ", 1000000)},
        {"courbes_1Mo", e + "/c {curveto} def 0 0 moveto\n" +
                            repete("100 0 100 100 0 100 c 0 0 100 0 100 100 c\n", 1000000) + "stroke\n"},
    };
}

// Seconds of the read, bytes of the file, the result (a point count or a
// negative error number) and the most heap the read held at once.
void lectureHostile(benchmark::State& state, const QString& c) {
    const Releve r = mesure(state, c);
    state.counters["secondes"] = r.secondes;
    state.counters["octets"] = double(QFile(c).size());
    state.counters["resultat"] = r.n;
    state.counters["pic_Mo"] = double(r.pic) / (1 << 20);
}

// ---------------------------------------------------------------- far curves

// Small files that once took seconds and hundreds of megabytes before they
// were refused: curves whose control points lie beyond the 1000 km limit,
// and curves within it that would be cut into tens of millions of pieces.
struct Lente {
    const char* nom;
    std::string texte;
};

// A cubic spline of n control points round a circle of radius r, a quarter
// turn from one to the next.
std::string splineDxf(double r, int n) {
    Dxf d;
    d.g(0, "SECTION"), d.g(2, "ENTITIES");
    d.entete("SPLINE", "AcDbSpline");
    d.g(70, "8"), d.g(71, "3");
    for (int i = 0; i < n + 4; ++i) d.n(40, i < 4 ? 0 : i >= n ? n - 3 : i - 3);
    const double c[4] = {1, 0, -1, 0};
    for (int i = 0; i < n; ++i) d.n(10, r * c[i % 4]), d.n(20, r * c[(i + 3) % 4]);
    d.g(0, "ENDSEC"), d.g(0, "EOF");
    return d.t;
}

std::string cerclesDxf(double rayon, int n) {
    Dxf d;
    d.g(0, "SECTION"), d.g(2, "ENTITIES");
    for (int i = 0; i < n; ++i) {
        d.entete("CIRCLE", "AcDbCircle");
        d.n(10, i), d.n(20, 0), d.n(40, rayon);
    }
    d.g(0, "ENDSEC"), d.g(0, "EOF");
    return d.t;
}

std::string arcsHpgl(const char* rayon, int n) {
    std::string t = "IN;SP1;PA0,0;PD;";
    for (int i = 0; i < n; ++i) t += std::string("AR") + rayon + ",0,360;";
    return t;
}

const std::vector<Lente>& lentes() {
    static const std::vector<Lente> l = {
        {"courbes_1e20.eps",
         "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n0 0 moveto\n"
         "30 {1e20 1e20 -1e20 1e20 0 0 curveto} repeat stroke\n%%EOF\n"},
        {"spline_1e12.dxf", splineDxf(1e12, 300)},
        {"spline_9e8.dxf", splineDxf(9e8, 300)},
        // Within the limit, needing 19.6 million points: the largest drawing.
        {"spline_1e8.dxf", splineDxf(1e8, 300)},
        {"cercles_5e9.dxf", cerclesDxf(5e9, 7000)},
        {"cercles_9e8.dxf", cerclesDxf(9e8, 7000)},
        {"arcs_1e12.plt", arcsHpgl("1000000000000", 20000)},
        {"arcs_15e9.plt", arcsHpgl("15000000000", 20000)},
    };
    return l;
}

// ---------------------------------------------------------------- ezdxf

double g_ezdxf = -1;  // seconds, < 0 when not measured
long long g_ezdxfPoints = 0;

void mesureEzdxf(const QString& c) {
    const std::string script =
        "import sys, time\n"
        "t = time.perf_counter()\n"
        "import ezdxf\n"
        "from ezdxf import path\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "n = 0\n"
        "for e in doc.modelspace():\n"
        "    try:\n"
        "        n += sum(1 for _ in path.make_path(e).flattening(0.01))\n"
        "    except TypeError:\n"
        "        pass\n"
        "print(time.perf_counter() - t, n)\n";
    const QString fichier = chemin("ezdxf_lecture.py");
    ecrire(fichier, script);
    const std::string cmd = "/usr/bin/python3 '" + QFile::encodeName(fichier).toStdString() + "' '" +
                            QFile::encodeName(c).toStdString() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return;
    char ligne[512] = {};
    if (!std::fgets(ligne, sizeof ligne, p)) ligne[0] = 0;
    int r = pclose(p);
    double s = 0;
    long long n = 0;
    if (r == 0 && std::sscanf(ligne, "%lf %lld", &s, &n) == 2) {
        g_ezdxf = s;
        g_ezdxfPoints = n;
    } else {
        std::fprintf(stderr, "python3-ezdxf not measured: %s\n", ligne);
    }
}

// ---------------------------------------------------------------- benchmarks

void lecture(benchmark::State& state, const char* nom, bool avecEzdxf) {
    const Releve r = mesure(state, chemin(nom));
    const int32_t n = r.n;
    if (n < 0) {
        state.SkipWithError(("read failed: " + std::to_string(n)).c_str());
        return;
    }
    const double parLecture = r.secondes;
    state.counters["points"] = n;
    state.counters["octets_par_point"] = double(r.surplus) / n;
    state.counters["secondes"] = parLecture;
    if (avecEzdxf && g_ezdxf > 0) {
        state.counters["ezdxf_secondes"] = g_ezdxf;
        state.counters["ezdxf_points"] = double(g_ezdxfPoints);
        state.counters["rapport_ezdxf"] = g_ezdxf / parLecture;
    }
}

void BM_LireDxf100000Entites(benchmark::State& state) { lecture(state, "grand.dxf", true); }
void BM_LireHpgl1000000Points(benchmark::State& state) { lecture(state, "grand.plt", false); }

// Counter "par_entite": microseconds per entity, the same at every size when
// the reading is linear.
void BM_LireDxfChaine(benchmark::State& state) {
    const int entites = int(state.range(0));
    const QString c = chemin(("chaine_" + std::to_string(entites) + ".dxf").c_str());
    if (!QFile::exists(c)) fabriqueChaines(c, entites);
    const Releve r = mesure(state, c);
    if (r.n < 0) {
        state.SkipWithError(("read failed: " + std::to_string(r.n)).c_str());
        return;
    }
    state.counters["points"] = r.n;
    state.counters["secondes"] = r.secondes;
    state.counters["par_entite"] = r.secondes * 1e6 / entites;
}

// Counters: the file's size, the result (points or the error number).
void BM_LireEntreeLente(benchmark::State& state) {
    const Lente& e = lentes()[size_t(state.range(0))];
    state.SetLabel(e.nom);
    const QString c = chemin(e.nom);
    std::vector<PointTrace> p;
    float x0, x1, y0, y1;
    int32_t n = 0;
    for (auto _ : state) {
        p.assign(1, PointTrace());
        n = Mekadra::LireFichier(p, c, x0, x1, y0, y1);
        benchmark::DoNotOptimize(p.data());
    }
    state.counters["octets"] = double(e.texte.size());
    state.counters["resultat"] = n;
}

// The nested-insert files of the tests' fixtures (kept out of the fuzzers'
// seeds: each runs the reader to its work limit).
void BM_LireDxfHostile(benchmark::State& state) {
    static const char* const noms[] = {"laughs.dxf", "spline_leaf4.dxf", "spline_leaf5.dxf"};
    const char* nom = noms[state.range(0)];
    state.SetLabel(nom);
    lectureHostile(state, QStringLiteral(KU_TEST_FIXTURES "/geometry/hostiles/") + QLatin1String(nom));
}

BENCHMARK(BM_LireDxf100000Entites)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LireDxfChaine)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LireHpgl1000000Points)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LireEntreeLente)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LireDxfHostile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    Tas::GarderLesGrandsBlocs();
    QCoreApplication app(argc, argv);
    QTemporaryDir dossier;
    g_dossier = &dossier;
    const int entites = fabriqueDxf(chemin("grand.dxf"));
    fabriqueHpgl(chemin("grand.plt"));
    for (const Lente& e : lentes()) ecrire(chemin(e.nom), e.texte);
    std::fprintf(stderr, "DXF: %d entities, %lld bytes; HPGL: %lld bytes\n", entites,
                 (long long)QFile(chemin("grand.dxf")).size(), (long long)QFile(chemin("grand.plt")).size());
    mesureEzdxf(chemin("grand.dxf"));
    for (const Hostile& h : hostiles()) {
        const QString c = chemin((std::string("hostile_") + h.nom + ".eps").c_str());
        ecrire(c, h.texte);
        benchmark::RegisterBenchmark((std::string("BM_LireEpsHostile/") + h.nom).c_str(),
                                     [c](benchmark::State& s) { lectureHostile(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
