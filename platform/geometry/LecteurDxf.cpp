// ASCII DXF reader working straight on the group codes of the mapped file:
// a general DXF library builds a whole document model first and is several
// times too slow for large drawings.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra::Interne {

namespace {

constexpr double DEG = M_PI / 180.0;
constexpr int PROFONDEUR_BLOCS = 64;
// Work units (about 10 ns each) a file may cost: a fixed allowance and more
// per byte of the file, so that any file under 1 MB is read or refused
// within a second while a large drawing still has room. Every entity drawn
// costs its own work each time a block insert copies it: a few bytes of
// nested inserts can ask for billions of copies.
constexpr size_t TRAVAIL_BASE = 20'000'000;
constexpr size_t TRAVAIL_PAR_OCTET = 4;
// An entity: its run, and its ends joined to the others.
constexpr size_t COUT_ENTITE = 16;
// A vertex of a polyline.
constexpr size_t COUT_SOMMET = 1;
// A control or fit point of a spline: a span to bring into its Bézier form
// and to look at, or an equation of the fit.
constexpr size_t COUT_CONTROLE = 24;

// ---------------------------------------------------------------- groups

class Groupes {
public:
    explicit Groupes(std::string_view t) : p_(t.data()), fin_(t.data() + t.size()) {
        // Lines end with LF or CR LF; a file from an old Mac ends them with CR alone.
        std::string_view debut = t.substr(0, 4096);
        if (debut.find('\n') == std::string_view::npos && debut.find('\r') != std::string_view::npos) fin_ligne_ = '\r';
    }

    // 1: a group; 0: end of text; negative: error number.
    int lit(int& code, std::string_view& val) {
        if (remis_) {
            remis_ = false;
            code = code_;
            val = val_;
            return 1;
        }
        std::string_view l;
        // Blank lines after the last group are no group.
        do {
            if (!ligne(l)) return 0;
            l = sansBlancs(l);
        } while (l.empty() && restantBlanc());
        if (l.empty()) return ERR_CORROMPU;
        const char* d = l.data();
        const char* f = d + l.size();
        auto r = std::from_chars(d, f, code_);
        if (r.ec != std::errc() || r.ptr != f) return ERR_CORROMPU;
        if (!ligne(l)) return ERR_TRONQUE;
        val_ = sansBlancs(l);
        code = code_;
        val = val_;
        return 1;
    }
    void remet() { remis_ = true; }

private:
    bool ligne(std::string_view& l) {
        if (p_ >= fin_) return false;
        const char* nl = static_cast<const char*>(std::memchr(p_, fin_ligne_, size_t(fin_ - p_)));
        const char* e = nl ? nl : fin_;
        l = std::string_view(p_, size_t(e - p_));
        p_ = nl ? nl + 1 : fin_;
        return true;
    }
    bool restantBlanc() const {
        for (const char* q = p_; q < fin_; ++q)
            if (*q != ' ' && *q != '\t' && *q != '\r' && *q != '\n' && *q != '\0') return false;
        return true;
    }

    const char* p_;
    const char* fin_;
    bool remis_ = false;
    char fin_ligne_ = '\n';
    int code_ = 0;
    std::string_view val_;
};

bool reel(std::string_view v, double& x) {
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    auto r = std::from_chars(v.data(), v.data() + v.size(), x);
    return r.ec == std::errc() && r.ptr == v.data() + v.size() && std::isfinite(x);
}

bool entier(std::string_view v, int& x) {
    double d;
    auto r = std::from_chars(v.data(), v.data() + v.size(), x);
    if (r.ec == std::errc() && r.ptr == v.data() + v.size()) return true;
    // Some writers put a real where an integer belongs.
    if (reel(v, d) && std::abs(d) < 2e9) {
        x = int(d);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- entities

struct P3 {
    double x = 0, y = 0, z = 0;
};

struct Entite {
    enum Type : uint8_t { AUCUNE, LIGNE, ARC, CERCLE, ELLIPSE, LWPOLY, POLY, SPLINE, POINT, INSERT };
    Type type = AUCUNE;
    bool ignoree = false;  // invisible, paper space or hidden layer
    P3 n{0, 0, 1};         // extrusion
    double v[16] = {};     // numeric fields, by use
    int drapeaux = 0, degre = 0, nc = 1, nl = 1;
    std::vector<double> som;  // polyline vertices: x, y, bulge
    std::vector<P2> ctrl, fit;
    std::vector<double> noeuds, poids;
    std::string bloc;  // INSERT: block name, upper case

    void efface(Type t) {
        type = t;
        ignoree = false;
        n = {0, 0, 1};
        std::memset(v, 0, sizeof v);
        drapeaux = degre = 0;
        nc = nl = 1;
        som.clear();
        ctrl.clear();
        fit.clear();
        noeuds.clear();
        poids.clear();
        bloc.clear();
    }
};

// Fields of v[] by entity:
//  LIGNE: 0,1 start; 2,3 end.  POINT: 0,1.
//  ARC/CERCLE: 0,1 centre; 2 z; 3 radius; 4,5 angles (degrees).
//  ELLIPSE: 0,1 centre; 2,3 major axis; 4 ratio; 5,6 parameters; 7 major z.
//  LWPOLY/POLY: 2 elevation.  SPLINE: 0..3 start and end tangents, 4/5 set.
//  INSERT: 0,1,2 point; 3,4 scale; 5 rotation; 6,7 spacing.

struct Bloc {
    P2 base;
    std::vector<Entite> entites;
};

// A sweep brought into (0, 2 pi]: counter-clockwise from start to end.
double tour(double b) {
    if (!std::isfinite(b)) return 2 * M_PI;
    b = std::fmod(b, 2 * M_PI);
    if (b <= 1e-12) b += 2 * M_PI;
    return b;
}

// Object coordinate system of an extrusion, projected on the XY plane.
Affine ocs(const P3& n, double elevation) {
    double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(l > 1e-12) || (n.x == 0 && n.y == 0 && n.z > 0)) return Affine{};
    P3 N{n.x / l, n.y / l, n.z / l};
    P3 ax;
    if (std::abs(N.x) < 1.0 / 64 && std::abs(N.y) < 1.0 / 64)
        ax = {N.z, 0, -N.x};  // Wy x N
    else
        ax = {-N.y, N.x, 0};  // Wz x N
    double la = std::sqrt(ax.x * ax.x + ax.y * ax.y + ax.z * ax.z);
    ax = {ax.x / la, ax.y / la, ax.z / la};
    P3 ay{N.y * ax.z - N.z * ax.y, N.z * ax.x - N.x * ax.z, N.x * ax.y - N.y * ax.x};
    return {ax.x, ax.y, ay.x, ay.y, elevation * N.x, elevation * N.y};
}

class LecteurDxf {
public:
    LecteurDxf(std::string_view t, Dessin& d)
        : g_(t), d_(d), maxTravail_(TRAVAIL_BASE + TRAVAIL_PAR_OCTET * t.size()) {}

    int32_t lit();

private:
    int lireEntete();
    int variableEntete(int code, std::string_view v, bool& unites);
    int lireTables();
    int lireBlocs();
    int lireEntites(Bloc* bloc, std::string_view fin);
    int passeSection();
    int lireCorps(Entite& e);
    int lireSommet(Entite& poly);
    bool calqueCache(std::string_view calque);

    int emet(const Entite& e, const Affine& T, int prof);
    int arc(const Affine& M, P2 c, double r, double a0, double balayage, bool ferme);
    int polyligne(const Entite& e, const Affine& M);
    int ellipse(const Entite& e, const Affine& T);
    int spline(const Entite& e, const Affine& T);

    Groupes g_;
    Dessin& d_;
    double unite_ = 1.0;
    std::unordered_set<std::string> calquesCaches_;
    std::string dernierCalque_;
    bool dernierCache_ = false;
    std::unordered_map<std::string, Bloc> blocs_;
    std::vector<Entite> differes_;
    size_t travail_ = 0, maxTravail_ = 0;
};

double uniteMm(int code) {
    static const double t[] = {1.0,     25.4,   304.8,   1609344.0, 1.0,      10.0,       1000.0,
                               1e6,     2.54e-5, 0.0254, 914.4,     1e-7,     1e-6,       1e-3,
                               100.0,   1e4,    1e5,     1e12,      1.495978707e14, 9.4607304725808e18,
                               3.0856776e19, 1200000.0 / 3937.0, 100000.0 / 3937.0, 3600000.0 / 3937.0,
                               6336000000.0 / 3937.0};
    if (code < 0 || code >= int(sizeof t / sizeof t[0])) return 1.0;
    return t[code];
}

int32_t LecteurDxf::lit() {
    int code;
    std::string_view v;
    bool entites = false;
    int r;
    // Older versions of a common DXF library close the HEADER right after
    // $HANDSEED and write the rest of its variables (units among them) after
    // it, outside any section; CAD programs open such files. Groups outside a
    // section are skipped, but those that follow the HEADER are still read as
    // its variables, so that the drawing keeps its units.
    bool apresEntete = false, unites = false, section = false;
    while ((r = g_.lit(code, v)) == 1) {
        if (code != 0 || (v != "SECTION" && v != "EOF")) {
            if (apresEntete && (r = variableEntete(code, v, unites)) < 0) return r;
            continue;
        }
        if (v == "EOF") {
            r = 0;
            entites = true;
            break;
        }
        if ((r = g_.lit(code, v)) != 1) return r == 0 ? ERR_TRONQUE : r;
        if (code != 2) return ERR_CORROMPU;
        section = true;
        apresEntete = v == "HEADER";
        unites = false;
        if (apresEntete)
            r = lireEntete();
        else if (v == "TABLES")
            r = lireTables();
        else if (v == "BLOCKS")
            r = lireBlocs();
        else if (v == "ENTITIES") {
            r = lireEntites(nullptr, "ENDSEC");
            entites = true;
        } else
            r = passeSection();
        if (r < 0) return r;
    }
    if (r < 0) return r;
    // Groups and never a section: some other text that happens to look like groups.
    if (!entites) return section ? ERR_TRONQUE : ERR_CORROMPU;
    for (const Entite& e : differes_)
        if ((r = emet(e, Affine::echelle(unite_, unite_), 0)) < 0) return r;
    return 0;
}

int LecteurDxf::passeSection() {
    int code, r;
    std::string_view v;
    while ((r = g_.lit(code, v)) == 1)
        if (code == 0 && v == "ENDSEC") return 0;
    return r == 0 ? ERR_TRONQUE : r;
}

int LecteurDxf::variableEntete(int code, std::string_view v, bool& unites) {
    if (code == 9) {
        unites = v == "$INSUNITS";
    } else if (code == 70 && unites) {
        int u;
        if (!entier(v, u)) return ERR_CORROMPU;
        unite_ = uniteMm(u);
        unites = false;
    }
    return 0;
}

int LecteurDxf::lireEntete() {
    int code, r;
    std::string_view v;
    bool unites = false;
    while ((r = g_.lit(code, v)) == 1) {
        if (code == 0 && v == "ENDSEC") return 0;
        if ((r = variableEntete(code, v, unites)) < 0) return r;
    }
    return r == 0 ? ERR_TRONQUE : r;
}

int LecteurDxf::lireTables() {
    int code, r;
    std::string_view v;
    bool calque = false;
    std::string nom;
    int drapeaux = 0, couleur = 0;
    auto fini = [&] {
        if (calque && ((drapeaux & 1) || couleur < 0)) calquesCaches_.insert(nom);
        calque = false;
    };
    while ((r = g_.lit(code, v)) == 1) {
        if (code == 0) {
            fini();
            if (v == "ENDSEC") return 0;
            if (v == "LAYER") {
                calque = true;
                nom.clear();
                drapeaux = couleur = 0;
            }
        } else if (calque) {
            if (code == 2) nom = majuscules(v);
            else if (code == 70 && !entier(v, drapeaux)) return ERR_CORROMPU;
            else if (code == 62 && !entier(v, couleur)) return ERR_CORROMPU;
        }
    }
    return r == 0 ? ERR_TRONQUE : r;
}

int LecteurDxf::lireBlocs() {
    int code, r;
    std::string_view v;
    while ((r = g_.lit(code, v)) == 1) {
        if (code != 0) continue;
        if (v == "ENDSEC") return 0;
        if (v != "BLOCK") continue;
        std::string nom;
        P2 base;
        while ((r = g_.lit(code, v)) == 1 && code != 0) {
            if (code == 2) nom = majuscules(v);
            else if (code == 10 && !reel(v, base.x)) return ERR_CORROMPU;
            else if (code == 20 && !reel(v, base.y)) return ERR_CORROMPU;
        }
        if (r != 1) return r == 0 ? ERR_TRONQUE : r;
        g_.remet();
        Bloc b;
        b.base = base;
        if ((r = lireEntites(&b, "ENDBLK")) < 0) return r;
        blocs_[nom] = std::move(b);
    }
    return r == 0 ? ERR_TRONQUE : r;
}

bool LecteurDxf::calqueCache(std::string_view calque) {
    if (calquesCaches_.empty()) return false;
    if (calque == dernierCalque_) return dernierCache_;
    dernierCalque_ = std::string(calque);
    dernierCache_ = calquesCaches_.count(majuscules(calque)) > 0;
    return dernierCache_;
}

int LecteurDxf::lireCorps(Entite& e) {
    int code, r;
    std::string_view v;
    double x;
    while ((r = g_.lit(code, v)) == 1) {
        if (code == 0) {
            g_.remet();
            return 0;
        }
        if (code == 8) {
            if (calqueCache(v)) e.ignoree = true;
            continue;
        }
        if (code == 60 || code == 67) {
            int i;
            if (!entier(v, i)) return ERR_CORROMPU;
            if (i == 1) e.ignoree = true;
            continue;
        }
        if (code == 2 && e.type == Entite::INSERT) {
            e.bloc = majuscules(v);
            continue;
        }
        if (code >= 10 && code <= 59) {
            if (!reel(v, x)) return ERR_CORROMPU;
        } else if (code >= 60 && code <= 99) {
            int i;
            if (!entier(v, i)) return ERR_CORROMPU;
            switch (e.type) {
            case Entite::LWPOLY:
            case Entite::POLY:
            case Entite::ELLIPSE:
            case Entite::LIGNE:
            case Entite::ARC:
            case Entite::CERCLE:
            case Entite::POINT:
                if (code == 70) e.drapeaux = i;
                break;
            case Entite::SPLINE:
                if (code == 70) e.drapeaux = i;
                else if (code == 71) e.degre = i;
                break;
            case Entite::INSERT:
                if (code == 70) e.nc = i;
                else if (code == 71) e.nl = i;
                break;
            default:
                break;
            }
            continue;
        } else if (code >= 210 && code <= 239) {
            if (!reel(v, x)) return ERR_CORROMPU;
            if (code == 210) e.n.x = x;
            else if (code == 220) e.n.y = x;
            else if (code == 230) e.n.z = x;
            continue;
        } else {
            continue;
        }
        double* w = e.v;
        switch (e.type) {
        case Entite::LIGNE:
            if (code == 10) w[0] = x;
            else if (code == 20) w[1] = x;
            else if (code == 11) w[2] = x;
            else if (code == 21) w[3] = x;
            break;
        case Entite::POINT:
            if (code == 10) w[0] = x;
            else if (code == 20) w[1] = x;
            break;
        case Entite::ARC:
        case Entite::CERCLE:
            if (code == 10) w[0] = x;
            else if (code == 20) w[1] = x;
            else if (code == 30) w[2] = x;
            else if (code == 40) w[3] = x;
            else if (code == 50) w[4] = x;
            else if (code == 51) w[5] = x;
            break;
        case Entite::ELLIPSE:
            if (code == 10) w[0] = x;
            else if (code == 20) w[1] = x;
            else if (code == 11) w[2] = x;
            else if (code == 21) w[3] = x;
            else if (code == 31) w[7] = x;
            else if (code == 40) w[4] = x;
            else if (code == 41) w[5] = x;
            else if (code == 42) w[6] = x;
            break;
        case Entite::LWPOLY:
            if (code == 10) {
                e.som.push_back(x);
                e.som.push_back(0);
                e.som.push_back(0);
            } else if (code == 20 && !e.som.empty()) {
                e.som[e.som.size() - 2] = x;
            } else if (code == 42 && !e.som.empty()) {
                e.som.back() = x;
            } else if (code == 38) {
                w[2] = x;
            }
            break;
        case Entite::POLY:
            if (code == 30) w[2] = x;
            break;
        case Entite::SPLINE:
            if (code == 10) e.ctrl.push_back({x, 0});
            else if (code == 20 && !e.ctrl.empty()) e.ctrl.back().y = x;
            else if (code == 11) e.fit.push_back({x, 0});
            else if (code == 21 && !e.fit.empty()) e.fit.back().y = x;
            else if (code == 40) e.noeuds.push_back(x);
            else if (code == 41) e.poids.push_back(x);
            else if (code == 12) w[0] = x, w[4] = 1;
            else if (code == 22) w[1] = x;
            else if (code == 13) w[2] = x, w[5] = 1;
            else if (code == 23) w[3] = x;
            break;
        case Entite::INSERT:
            if (code == 10) w[0] = x;
            else if (code == 20) w[1] = x;
            else if (code == 30) w[2] = x;
            else if (code == 41) w[3] = x;
            else if (code == 42) w[4] = x;
            else if (code == 50) w[5] = x;
            else if (code == 44) w[6] = x;
            else if (code == 45) w[7] = x;
            break;
        default:
            break;
        }
    }
    return r == 0 ? ERR_TRONQUE : r;
}

int LecteurDxf::lireSommet(Entite& poly) {
    int code, r;
    std::string_view v;
    double x = 0, y = 0, b = 0;
    int drapeaux = 0;
    while ((r = g_.lit(code, v)) == 1) {
        if (code == 0) {
            g_.remet();
            // Spline frame points and polyface records are not on the curve.
            bool dehors = (drapeaux & 16) || ((drapeaux & 128) && !(drapeaux & 64));
            if (!dehors) {
                poly.som.push_back(x);
                poly.som.push_back(y);
                poly.som.push_back(b);
            }
            return 0;
        }
        if (code == 10 && !reel(v, x)) return ERR_CORROMPU;
        if (code == 20 && !reel(v, y)) return ERR_CORROMPU;
        if (code == 42 && !reel(v, b)) return ERR_CORROMPU;
        if (code == 70 && !entier(v, drapeaux)) return ERR_CORROMPU;
    }
    return r == 0 ? ERR_TRONQUE : r;
}

Entite::Type typeEntite(std::string_view v) {
    if (v == "LINE") return Entite::LIGNE;
    if (v == "LWPOLYLINE") return Entite::LWPOLY;
    if (v == "ARC") return Entite::ARC;
    if (v == "CIRCLE") return Entite::CERCLE;
    if (v == "POLYLINE") return Entite::POLY;
    if (v == "SPLINE") return Entite::SPLINE;
    if (v == "ELLIPSE") return Entite::ELLIPSE;
    if (v == "INSERT") return Entite::INSERT;
    if (v == "POINT") return Entite::POINT;
    return Entite::AUCUNE;
}

int LecteurDxf::lireEntites(Bloc* bloc, std::string_view fin) {
    int code, r;
    std::string_view v;
    Entite e;
    const Affine modele = Affine::echelle(unite_, unite_);
    auto garde = [&](Entite& x) -> int {
        if (x.ignoree || x.type == Entite::AUCUNE) return 0;
        if (bloc) {
            bloc->entites.push_back(x);
            return 0;
        }
        if (x.type == Entite::INSERT && !blocs_.count(x.bloc)) {
            differes_.push_back(x);
            return 0;
        }
        return emet(x, modele, 0);
    };
    while ((r = g_.lit(code, v)) == 1) {
        if (code != 0) continue;
        if (v == fin) {
            // The end marker's own groups.
            while ((r = g_.lit(code, v)) == 1 && code != 0) {
            }
            if (r == 1) g_.remet();
            return r < 0 ? r : 0;
        }
        if (v == "ENDSEC") return ERR_CORROMPU;
        Entite::Type t = typeEntite(v);
        e.efface(t);
        if ((r = lireCorps(e)) < 0) return r;
        if (t == Entite::POLY) {
            // Its vertices follow as separate entities, up to SEQEND.
            for (;;) {
                if ((r = g_.lit(code, v)) != 1) return r == 0 ? ERR_TRONQUE : r;
                if (code == 0 && v == "VERTEX") {
                    if ((r = lireSommet(e)) < 0) return r;
                    continue;
                }
                if (code == 0 && v == "SEQEND") {
                    Entite s;
                    if ((r = lireCorps(s)) < 0) return r;
                } else {
                    g_.remet();
                }
                break;
            }
            // Polygon and polyface meshes are surfaces, not outlines.
            if (e.drapeaux & (16 | 64)) continue;
        }
        if ((r = garde(e)) < 0) return r;
    }
    return r == 0 ? ERR_TRONQUE : r;
}

// ---------------------------------------------------------------- drawing

int LecteurDxf::arc(const Affine& M, P2 c, double r, double a0, double balayage, bool ferme) {
    if (!arcDansLimites(M, c, r, a0, balayage, TOLERANCE_CORDE)) return ERR_HORS_LIMITES;
    int n = segmentsArc(r * M.etirement(), balayage, TOLERANCE_CORDE);
    if (ferme && n < 3) n = 3;
    if (size_t(n) > d_.place()) return ERR_TROP_DE_POINTS;
    d_.commence(M({c.x + r * std::cos(a0), c.y + r * std::sin(a0)}));
    for (int i = 1; i <= n; ++i) {
        double a = a0 + balayage * i / n;
        d_.ajoute(M({c.x + r * std::cos(a), c.y + r * std::sin(a)}));
    }
    d_.termine(ferme);
    return 0;
}

int LecteurDxf::polyligne(const Entite& e, const Affine& M) {
    size_t n = e.som.size() / 3;
    if (n == 0) return 0;
    bool ferme = e.drapeaux & 1;
    const double* s = e.som.data();
    d_.commence(M({s[0], s[1]}));
    size_t segs = ferme ? n : n - 1;
    double k = M.etirement();
    for (size_t i = 0; i < segs; ++i) {
        const double* a = s + 3 * i;
        const double* b = s + 3 * ((i + 1) % n);
        double bulge = a[2];
        if (std::abs(bulge) < 1e-9) {
            d_.ajoute(M({b[0], b[1]}));
            continue;
        }
        double dx = b[0] - a[0], dy = b[1] - a[1];
        double L = std::hypot(dx, dy);
        if (L < 1e-12) continue;
        double theta = 4 * std::atan(bulge);
        double h = (L / 2) * (1 - bulge * bulge) / (2 * bulge);
        P2 c{(a[0] + b[0]) / 2 - dy / L * h, (a[1] + b[1]) / 2 + dx / L * h};
        double r = std::hypot(a[0] - c.x, a[1] - c.y);
        double a0 = std::atan2(a[1] - c.y, a[0] - c.x);
        if (!arcDansLimites(M, c, r, a0, theta, TOLERANCE_CORDE)) return ERR_HORS_LIMITES;
        int m = segmentsArc(r * k, theta, TOLERANCE_CORDE);
        for (int j = 1; j < m; ++j) {
            double t = a0 + theta * j / m;
            d_.ajoute(M({c.x + r * std::cos(t), c.y + r * std::sin(t)}));
        }
        d_.ajoute(M({b[0], b[1]}));
    }
    d_.termine(ferme);
    return 0;
}

int LecteurDxf::ellipse(const Entite& e, const Affine& T) {
    const double* w = e.v;
    P3 N = e.n;
    double ln = std::sqrt(N.x * N.x + N.y * N.y + N.z * N.z);
    if (!(ln > 1e-12)) N = {0, 0, 1}, ln = 1;
    N = {N.x / ln, N.y / ln, N.z / ln};
    P3 M{w[2], w[3], w[7]};
    P3 m{N.y * M.z - N.z * M.y, N.z * M.x - N.x * M.z, N.x * M.y - N.y * M.x};  // N x M, |M| long
    P2 c = T({w[0], w[1]});
    P2 ma = T.lineaire({M.x, M.y});
    P2 mi = T.lineaire({m.x * w[4], m.y * w[4]});
    double t0 = w[5], t1 = w[6];
    double balayage = tour(t1 - t0);
    bool ferme = std::abs(balayage - 2 * M_PI) < 1e-6;
    if (w[5] == 0 && w[6] == 0) balayage = 2 * M_PI, ferme = true;
    // The unit circle through this map is the ellipse.
    const Affine E{ma.x, ma.y, mi.x, mi.y, c.x, c.y};
    if (!arcDansLimites(E, {0, 0}, 1, t0, balayage, TOLERANCE_CORDE)) return ERR_HORS_LIMITES;
    double R = std::max(std::hypot(ma.x, ma.y), std::hypot(mi.x, mi.y));
    int n = segmentsArc(R, balayage, TOLERANCE_CORDE);
    if (ferme && n < 3) n = 3;
    if (size_t(n) > d_.place()) return ERR_TROP_DE_POINTS;
    auto pt = [&](double t) { return E({std::cos(t), std::sin(t)}); };
    d_.commence(pt(t0));
    for (int i = 1; i <= n; ++i) d_.ajoute(pt(t0 + balayage * i / n));
    d_.termine(ferme);
    return 0;
}

struct VersDessin : Sortie {
    Dessin& d;
    explicit VersDessin(Dessin& x) : d(x) {}
    void point(P2 p) override { d.ajoute(p); }
    void points(const P2* p, size_t n) override {
        for (size_t i = 0; i < n; ++i) d.ajoute(p[i]);
    }
    size_t place() const override { return d.place(); }
};

// The curve CAD programs draw through fit points: a cubic B-spline through
// every fit point (global interpolation, chord-length parameters, a knot at
// each inner fit point), with the given end derivatives. Fills the control
// points and the knots; false when fewer than two distinct points are left.
bool interpolation(std::vector<P2> f, P2 d0, P2 d1, std::vector<P2>& ctrl, std::vector<double>& U) {
    const size_t n = f.size() - 1;  // the last fit point's index
    std::vector<double> t(n + 1, 0.0);
    for (size_t i = 1; i <= n; ++i) t[i] = t[i - 1] + std::hypot(f[i].x - f[i - 1].x, f[i].y - f[i - 1].y);
    const double L = t[n];
    if (!(L > 0)) return false;
    for (double& x : t) x /= L;
    t[n] = 1;
    U.assign(4, 0.0);
    U.insert(U.end(), t.begin() + 1, t.end() - 1);
    U.insert(U.end(), 4, 1.0);
    // The end derivatives fix the second and the last but one control point.
    ctrl.assign(n + 3, P2{});
    ctrl[0] = f[0];
    ctrl[n + 2] = f[n];
    const double h0 = U[4] / 3, h1 = (1 - U[n + 2]) / 3;
    ctrl[1] = {f[0].x + d0.x * h0, f[0].y + d0.y * h0};
    ctrl[n + 1] = {f[n].x - d1.x * h1, f[n].y - d1.y * h1};
    if (n < 2) return true;
    // Each inner fit point t[k] is a knot, where three cubic basis functions
    // are not zero: a tridiagonal system in ctrl[2] .. ctrl[n], totally
    // positive, solved without pivoting.
    const size_t m = n - 1;
    std::vector<double> a(m), b(m), c(m);
    std::vector<P2> q(m);
    for (size_t k = 1; k <= n - 1; ++k) {
        // Cubic basis functions N[k] .. N[k+3] at u = U[k+3] (The NURBS Book, A2.2).
        const size_t s = k + 3;
        const double u = t[k];
        double N[4] = {1, 0, 0, 0}, gauche[4], droite[4];
        for (int j = 1; j <= 3; ++j) {
            gauche[j] = u - U[s + 1 - j];
            droite[j] = U[s + j] - u;
            double reste = 0;
            for (int r = 0; r < j; ++r) {
                double tmp = N[r] / (droite[r + 1] + gauche[j - r]);
                N[r] = reste + droite[r + 1] * tmp;
                reste = gauche[j - r] * tmp;
            }
            N[j] = reste;
        }
        const size_t i = k - 1;
        a[i] = N[0], b[i] = N[1], c[i] = N[2];
        q[i] = f[k];
    }
    q[0] = {q[0].x - a[0] * ctrl[1].x, q[0].y - a[0] * ctrl[1].y};
    q[m - 1] = {q[m - 1].x - c[m - 1] * ctrl[n + 1].x, q[m - 1].y - c[m - 1] * ctrl[n + 1].y};
    for (size_t i = 1; i < m; ++i) {
        double w = a[i] / b[i - 1];
        b[i] -= w * c[i - 1];
        q[i] = {q[i].x - w * q[i - 1].x, q[i].y - w * q[i - 1].y};
    }
    ctrl[m + 1] = {q[m - 1].x / b[m - 1], q[m - 1].y / b[m - 1]};
    for (size_t i = m - 1; i-- > 0;)
        ctrl[i + 2] = {(q[i].x - c[i] * ctrl[i + 3].x) / b[i], (q[i].y - c[i] * ctrl[i + 3].y) / b[i]};
    return true;
}

int LecteurDxf::spline(const Entite& e, const Affine& T) {
    bool ferme = e.drapeaux & 1;
    VersDessin s(d_);
    std::vector<P2> ctrl;
    std::vector<double> U, W;
    int p = 3;
    if (e.ctrl.size() >= 2) {
        ctrl = e.ctrl;
        p = e.degre >= 1 ? e.degre : 3;
        if (size_t(p) + 1 > ctrl.size()) p = int(ctrl.size()) - 1;
        U = e.noeuds;
        bool noeudsBons = U.size() == ctrl.size() + size_t(p) + 1;
        for (size_t i = 1; noeudsBons && i < U.size(); ++i) noeudsBons = U[i] >= U[i - 1];
        if (!noeudsBons) {
            // Clamped uniform knots: the curve still runs from the first
            // control point to the last.
            U.clear();
            size_t nk = ctrl.size() + size_t(p) + 1;
            size_t inner = nk - 2 * (size_t(p) + 1);
            for (int i = 0; i <= p; ++i) U.push_back(0);
            for (size_t i = 1; i <= inner; ++i) U.push_back(double(i) / double(inner + 1));
            for (int i = 0; i <= p; ++i) U.push_back(1);
        }
        if (e.poids.size() == ctrl.size()) {
            W = e.poids;
            for (double x : W)
                if (!(x > 0)) {
                    W.clear();
                    break;
                }
        }
    } else {
        // Fit points only. The curve is worked out in the entity's own
        // coordinates and its control points mapped, as CAD programs do
        // under a block's unequal scales.
        std::vector<P2> f;
        for (const P2& q : e.fit)
            if (f.empty() || !proches(q, f.back(), 1e-9)) f.push_back(q);
        if (f.size() < 2) return 0;
        if (ferme && !proches(f.front(), f.back(), 1e-9)) f.push_back(f.front());
        const size_t n = f.size() - 1;
        auto diff = [&](size_t i) { return P2{f[i].x - f[i - 1].x, f[i].y - f[i - 1].y}; };
        // End directions the file does not give: 3 q1 - q2 from the first
        // two chords (the five-point estimate at an end, where the missing
        // chords are extrapolated); across the joint of a closed curve.
        P2 d0 = diff(1), d1 = diff(n);
        if (ferme && n >= 3) {
            P2 entree = diff(n), sortie = diff(1);
            double v1 = std::abs(diff(n - 1).x * entree.y - diff(n - 1).y * entree.x);
            double v2 = std::abs(sortie.x * diff(2).y - sortie.y * diff(2).x);
            double al = v1 + v2 > 0 ? v1 / (v1 + v2) : 0.5;
            d0 = d1 = {(1 - al) * entree.x + al * sortie.x, (1 - al) * entree.y + al * sortie.y};
        } else if (n >= 2) {
            P2 q1 = diff(1), q2 = diff(2), r1 = diff(n), r2 = diff(n - 1);
            P2 e0{3 * q1.x - q2.x, 3 * q1.y - q2.y}, e1{3 * r1.x - r2.x, 3 * r1.y - r2.y};
            if (e0.x != 0 || e0.y != 0) d0 = e0;
            if (e1.x != 0 || e1.y != 0) d1 = e1;
        }
        if (e.v[4] != 0 && (e.v[0] != 0 || e.v[1] != 0)) d0 = {e.v[0], e.v[1]};
        if (e.v[5] != 0 && (e.v[2] != 0 || e.v[3] != 0)) d1 = {e.v[2], e.v[3]};
        // As long as the whole chord, as CAD programs make them.
        double L = 0;
        for (size_t i = 1; i <= n; ++i) L += std::hypot(diff(i).x, diff(i).y);
        auto longueur = [L](P2 v) {
            double l = std::hypot(v.x, v.y);
            return l > 0 && std::isfinite(l) ? P2{v.x / l * L, v.y / l * L} : P2{};
        };
        if (!interpolation(f, longueur(d0), longueur(d1), ctrl, U)) return 0;
    }
    for (P2& q : ctrl) q = T(q);
    d_.termine();
    int r = bspline(s, p, U, ctrl, W, TOLERANCE_CORDE);
    d_.termine(ferme);
    return r;
}

int LecteurDxf::emet(const Entite& e, const Affine& T, int prof) {
    if (d_.tropGrand()) return ERR_TROP_DE_POINTS;
    travail_ += COUT_ENTITE + COUT_SOMMET * (e.som.size() / 3) + COUT_CONTROLE * (e.ctrl.size() + e.fit.size());
    if (travail_ > maxTravail_) return ERR_TROP_COMPLEXE;
    const double* w = e.v;
    switch (e.type) {
    case Entite::LIGNE:
        d_.commence(T({w[0], w[1]}));
        d_.ajoute(T({w[2], w[3]}));
        d_.termine();
        break;
    case Entite::POINT:
        d_.trou(T({w[0], w[1]}));
        break;
    case Entite::CERCLE:
        if (w[3] > 0) return arc(T.apres(ocs(e.n, w[2])), {w[0], w[1]}, w[3], 0, 2 * M_PI, true);
        break;
    case Entite::ARC: {
        if (!(w[3] > 0)) break;
        double a0 = w[4] * DEG, a1 = w[5] * DEG;
        double b = tour(a1 - a0);
        return arc(T.apres(ocs(e.n, w[2])), {w[0], w[1]}, w[3], a0, b, false);
    }
    case Entite::ELLIPSE:
        return ellipse(e, T);
    case Entite::LWPOLY:
        return polyligne(e, T.apres(ocs(e.n, w[2])));
    case Entite::POLY:
        // A 3-D polyline is in world coordinates; a 2-D one in its own.
        return polyligne(e, (e.drapeaux & 8) ? T : T.apres(ocs(e.n, w[2])));
    case Entite::SPLINE:
        return spline(e, T);
    case Entite::INSERT: {
        auto it = blocs_.find(e.bloc);
        if (it == blocs_.end()) break;
        if (prof >= PROFONDEUR_BLOCS) return ERR_BLOCS_RECURSIFS;
        const Bloc& b = it->second;
        double sx = w[3] == 0 ? 1 : w[3], sy = w[4] == 0 ? 1 : w[4];
        int nc = std::max(1, e.nc), nl = std::max(1, e.nl);
        if (double(nc) * nl > 1e6) return ERR_TROP_DE_POINTS;
        Affine O = T.apres(ocs(e.n, 0));
        Affine R = Affine::translation(w[0], w[1]).apres(Affine::rotation(w[5] * DEG));
        Affine S = Affine::echelle(sx, sy).apres(Affine::translation(-b.base.x, -b.base.y));
        for (int l = 0; l < nl; ++l)
            for (int c = 0; c < nc; ++c) {
                Affine M = O.apres(R).apres(Affine::translation(c * w[6], l * w[7])).apres(S);
                for (const Entite& x : b.entites) {
                    int r = emet(x, M, prof + 1);
                    if (r < 0) return r;
                }
            }
        break;
    }
    default:
        break;
    }
    return 0;
}

}  // namespace

int32_t lireDxf(std::string_view t, Dessin& d) {
    static constexpr std::string_view BINAIRE = "AutoCAD Binary DXF";
    if (t.substr(0, BINAIRE.size()) == BINAIRE) return ERR_DXF_BINAIRE;
    LecteurDxf l(t, d);
    return l.lit();
}

}  // namespace Mekadra::Interne
