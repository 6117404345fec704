// HP-GL and HP-GL/2 plotter files (PLT, PRN, HPGL), also wrapped in PCL or
// PJL as printer drivers write them. Every pen-down run is one contour.
// Coordinates are kept in plotter units; with user scaling (IP, SC) the
// coordinates of the file are user units mapped onto P1 and P2.
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra::Interne {

namespace {

constexpr double MM_PAR_UNITE = 0.025;  // 40 plotter units per mm
constexpr double TOL_UNITES = TOLERANCE_CORDE / MM_PAR_UNITE;
// P1 and P2 before any IP: the plotter's own corners, which depend on the
// plotter and its paper; a machine has none, so P1 is the origin.
constexpr P2 P1_DEFAUT{0, 0}, P2_DEFAUT{10000, 10000};

class LecteurHpgl {
public:
    LecteurHpgl(std::string_view t, Dessin& d) : p_(t.data()), fin_(t.data() + t.size()), d_(d) {}

    int32_t lit() {
        while (p_ < fin_) {
            unsigned char c = static_cast<unsigned char>(*p_);
            if (c == 0x1B) {
                echappement();
                continue;
            }
            if (c == '@' && fin_ - p_ >= 4 && std::memcmp(p_, "@PJL", 4) == 0) {
                while (p_ < fin_ && *p_ != '\n') ++p_;
                continue;
            }
            if (!lettre(c)) {
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != 0x03) ++binaire_;
                ++p_;
                continue;
            }
            if (p_ + 1 >= fin_ || !lettre(static_cast<unsigned char>(p_[1]))) {
                ++p_;
                continue;
            }
            char a = majuscule(p_[0]), b = majuscule(p_[1]);
            p_ += 2;
            int32_t r = commande(a, b);
            if (r < 0) return r;
            if (d_.tropGrand()) return ERR_TROP_DE_POINTS;
        }
        d_.termine();
        if (binaire_ > 16) return ERR_CORROMPU;
        if (!connues_) return ERR_CORROMPU;
        if (tronque_) return ERR_TRONQUE;
        d_.echelle(MM_PAR_UNITE);
        return 0;
    }

private:
    static bool lettre(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static char majuscule(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

    // PCL escape sequences around the HP-GL/2 part: ESC E, ESC %-12345X,
    // ESC %0B, ESC *c100K ...
    void echappement() {
        ++p_;
        if (p_ >= fin_) return;
        unsigned char c = static_cast<unsigned char>(*p_++);
        if (c < '!' || c > '/') return;
        while (p_ < fin_) {
            unsigned char x = static_cast<unsigned char>(*p_++);
            if (x >= '@' && x <= '^') return;
        }
    }

    // Reads the numeric parameters of a command into nb_/v_.
    void parametres() {
        nb_ = 0;
        bool dernierNombre = false;
        while (p_ < fin_) {
            char c = *p_;
            if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') {
                ++p_;
                dernierNombre = false;
                continue;
            }
            if (c == ';') {
                ++p_;
                return;
            }
            if (c == '"') {  // quoted text parameter (BP)
                ++p_;
                while (p_ < fin_ && *p_ != '"') ++p_;
                if (p_ < fin_) ++p_;
                continue;
            }
            if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
                double v = nombreRapide();
                if (enPaires_) {
                    if (nb_ & 1) {
                        vers(absolu_ ? absolu(v_[0], v) : relatif(v_[0], v));
                    } else {
                        v_[0] = v;
                    }
                } else if (bezier_ != SANS_BEZIER) {
                    bz_[nb_ % 6] = v;
                    if (nb_ % 6 == 5 && erreur_ == 0) erreur_ = courbe();
                } else if (nb_ < MAXP) {
                    v_[nb_] = v;
                }
                ++nb_;
                dernierNombre = true;
                continue;
            }
            return;
        }
        if (dernierNombre) tronque_ = true;
    }

    double nombreRapide() {
        bool neg = false;
        if (*p_ == '-' || *p_ == '+') neg = *p_++ == '-';
        int64_t i = 0;
        int nd = 0;
        while (p_ < fin_ && *p_ >= '0' && *p_ <= '9') {
            if (nd < 17) i = i * 10 + (*p_ - '0'), ++nd;
            else ++ex_;
            ++p_;
        }
        double v = double(i);
        if (ex_) {
            v *= std::pow(10.0, ex_);
            ex_ = 0;
        }
        if (p_ < fin_ && *p_ == '.') {
            ++p_;
            double f = 0.1;
            while (p_ < fin_ && *p_ >= '0' && *p_ <= '9') {
                v += (*p_ - '0') * f;
                f *= 0.1;
                ++p_;
            }
        }
        return neg ? -v : v;
    }

    // A point of the file, absolute or relative to the pen, in plotter units.
    P2 absolu(double x, double y) const { return echelle_ ? u_({x, y}) : P2{x, y}; }
    P2 relatif(double dx, double dy) const {
        P2 d = echelle_ ? u_.lineaire({dx, dy}) : P2{dx, dy};
        return {pos_.x + d.x, pos_.y + d.y};
    }
    // The pen's position in user units.
    P2 posUtilisateur() const { return echelle_ ? u_.inverse()(pos_) : pos_; }

    void vers(P2 q) {
        if (plume_ && !d_.tropGrand()) {
            if (!d_.enCours()) d_.commence(pos_);
            d_.ajoute(q);
        }
        pos_ = q;
    }

    // An arc round c (user units) from the pen, drawn in user units: under
    // unequal scales in X and Y it becomes an ellipse, as on the plotter.
    // `fin`, when given, is where the arc ends exactly (user units).
    int32_t arc(P2 c, double balayageDeg, const P2* fin = nullptr) {
        P2 p = posUtilisateur();
        double r = std::hypot(p.x - c.x, p.y - c.y);
        double a0 = std::atan2(p.y - c.y, p.x - c.x);
        double b = balayageDeg * M_PI / 180.0;
        if (!(r > 0) || b == 0) return 0;
        auto bout = [&] { return fin ? absolu(fin->x, fin->y) : absolu(c.x + r * std::cos(a0 + b), c.y + r * std::sin(a0 + b)); };
        if (!plume_) {
            // Only where the pen ends up matters.
            vers(bout());
            return 0;
        }
        if (!arcDansLimites(carte(), c, r, a0, b, TOL_UNITES)) return ERR_HORS_LIMITES;
        int n = segmentsArc(r * etirement(), b, TOL_UNITES);
        for (int i = 1; i < n; ++i) {
            double a = a0 + b * i / n;
            vers(absolu(c.x + r * std::cos(a), c.y + r * std::sin(a)));
        }
        vers(bout());
        return 0;
    }

    // AT and RT: the arc from the pen through m to f (user units), drawn as
    // AA draws it. Three points in a line give the line to f; an arc back
    // to its start, the circle whose diameter joins it to m.
    int32_t arcTroisPoints(P2 m, P2 f) {
        const P2 p = posUtilisateur();
        const double ux = m.x - p.x, uy = m.y - p.y, vx = f.x - p.x, vy = f.y - p.y;
        const double croix = ux * vy - uy * vx;
        if (f.x == p.x && f.y == p.y) {
            if (m.x == p.x && m.y == p.y) return 0;
            return arc({(p.x + m.x) / 2, (p.y + m.y) / 2}, 360, &f);
        }
        if (!(std::abs(croix) > 1e-12 * std::hypot(ux, uy) * std::hypot(vx, vy))) {
            vers(absolu(f.x, f.y));
            return 0;
        }
        // The centre: equally far from p, m and f.
        const double u2 = ux * ux + uy * uy, v2 = vx * vx + vy * vy;
        const P2 c{p.x + (vy * u2 - uy * v2) / (2 * croix), p.y + (ux * v2 - vx * u2) / (2 * croix)};
        // Counter-clockwise when m comes before f that way round.
        auto angle = [&](P2 q) {
            double a = std::atan2(q.y - c.y, q.x - c.x) - std::atan2(p.y - c.y, p.x - c.x);
            return a < 0 ? a + 2 * M_PI : a;
        };
        const double am = angle(m), af = angle(f);
        const double balayage = am < af ? af : af - 2 * M_PI;
        return arc(c, balayage * 180 / M_PI, &f);
    }

    // BZ and BR: the cubic Bézier curve of the six numbers in bz_, from the
    // pen; BR's are relative to the pen where each curve starts.
    int32_t courbe() {
        const bool rel = bezier_ == RELATIF;
        auto point = [&](int i) { return rel ? relatif(bz_[i], bz_[i + 1]) : absolu(bz_[i], bz_[i + 1]); };
        const P2 c1 = point(0), c2 = point(2), fin = point(4);
        if (!plume_) {
            vers(fin);
            return 0;
        }
        struct VersPlume : Sortie {
            LecteurHpgl& l;
            explicit VersPlume(LecteurHpgl& x) : l(x) {}
            void point(P2 p) override { l.vers(p); }
            size_t place() const override { return l.d_.place(); }
        } sortie(*this);
        const P2 debut = pos_;
        if (int32_t r = bezier(sortie, debut, c1, c2, fin, TOL_UNITES)) return r;
        pos_ = fin;
        return 0;
    }
    // From user units to plotter units.
    Affine carte() const { return echelle_ ? u_ : Affine{}; }
    double etirement() const { return echelle_ ? u_.etirement() : 1.0; }

    // The user map from P1, P2 and the last SC, or none.
    void calculeEchelle() {
        echelle_ = false;
        if (nbSc_ < 4) return;
        const double* s = sc_;
        const double type = nbSc_ >= 5 ? s[4] : 0;
        double sx, sy, ox = p1_.x, oy = p1_.y;
        if (type == 2) {  // point factor: xmin, factor, ymin, factor
            sx = s[1], sy = s[3];
            ox -= s[0] * sx, oy -= s[2] * sy;
        } else {
            sx = (p2_.x - p1_.x) / (s[1] - s[0]);
            sy = (p2_.y - p1_.y) / (s[3] - s[2]);
            if (type == 1) {
                // Isotropic: one scale, the spare room shared by the
                // left and bottom percentages (centred by default).
                double k = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(k, sx), sy = std::copysign(k, sy);
                double gauche = nbSc_ >= 6 ? s[5] : 50, bas = nbSc_ >= 7 ? s[6] : 50;
                ox += ((p2_.x - p1_.x) - (s[1] - s[0]) * sx) * gauche / 100;
                oy += ((p2_.y - p1_.y) - (s[3] - s[2]) * sy) * bas / 100;
            }
            ox -= s[0] * sx, oy -= s[2] * sy;
        }
        Affine u{sx, 0, 0, sy, ox, oy};
        if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(ox) || !std::isfinite(oy) || !u.inversible())
            return;
        u_ = u;
        echelle_ = true;
    }

    void ip(int n) {
        if (n == 0) {
            p1_ = P1_DEFAUT, p2_ = P2_DEFAUT;
        } else if (n == 2 || n >= 4) {
            P2 d{p2_.x - p1_.x, p2_.y - p1_.y};
            p1_ = {v_[0], v_[1]};
            p2_ = n >= 4 ? P2{v_[2], v_[3]} : P2{p1_.x + d.x, p1_.y + d.y};
            // The plotter keeps P1 and P2 apart on each axis.
            if (p2_.x == p1_.x) p2_.x += 1;
            if (p2_.y == p1_.y) p2_.y += 1;
        } else {
            return;
        }
        calculeEchelle();
    }

    void sc(int n) {
        if (n == 0) {
            nbSc_ = 0;
            echelle_ = false;
            return;
        }
        if (n < 4) return;
        // A range of nothing is an error the plotter ignores, as here.
        const double type = n >= 5 ? v_[4] : 0;
        if (type != 0 && type != 1 && type != 2) return;
        if (type == 2 ? (v_[1] == 0 || v_[3] == 0) : (v_[0] == v_[1] || v_[2] == v_[3])) return;
        nbSc_ = std::min(n, 7);
        std::copy(v_, v_ + nbSc_, sc_);
        calculeEchelle();
    }

    // PE: the polyline encoded, numbers in base 64 (or base 32 after the
    // "7" flag), low digit first, the last digit marked by its range, the
    // sign in the lowest bit. Pairs are relative and drawn unless a flag
    // says otherwise for the next pair.
    void polylineEncodee() {
        connues_ = true;
        bool base32 = false, leve = false, absoluPE = false;
        int fraction = 0;
        double x = 0, y = 0;
        for (;;) {
            int r = drapeauOuNombre(base32, x, fraction);
            if (r == FIN) return;
            if (r == SEPT) base32 = true;
            else if (r == LEVE) leve = true;
            else if (r == ABSOLU) absoluPE = true;
            else if (r == FRACTION || r == PLUME) {
                double v;
                if (drapeauOuNombre(base32, v, 0) != NOMBRE) return;
                if (r == FRACTION) fraction = int(std::clamp(v, -60.0, 60.0));
            } else if (r == NOMBRE) {
                if (drapeauOuNombre(base32, y, fraction) != NOMBRE) return;
                P2 q = absoluPE ? absolu(x, y) : relatif(x, y);
                if (leve) {
                    plume_ = false;
                    d_.termine();
                } else {
                    plume_ = true;
                }
                vers(q);
                leve = absoluPE = false;
                if (d_.tropGrand()) return;
            }
        }
    }

    enum { FIN, NOMBRE, SEPT, LEVE, ABSOLU, FRACTION, PLUME };
    // The next flag, or the next number (divided by 2^fraction).
    int drapeauOuNombre(bool base32, double& v, int fraction) {
        uint64_t val = 0, poids = 1;
        bool dansNombre = false;
        while (p_ < fin_) {
            unsigned char c = static_cast<unsigned char>(*p_);
            if (c == ';') {
                ++p_;
                return FIN;
            }
            int chiffre = -1;
            bool dernier = false;
            if (c >= 63 && c <= 126) {
                if (base32 && c >= 95) chiffre = c - 95, dernier = true;
                else chiffre = c - 63;
            } else if (!base32 && c >= 191 && c <= 254) {
                chiffre = c - 191, dernier = true;
            }
            if (chiffre < 0) {
                ++p_;
                if (dansNombre) continue;  // line breaks inside a number
                if (c == '7') return SEPT;
                if (c == '<') return LEVE;
                if (c == '=') return ABSOLU;
                if (c == '>') return FRACTION;
                if (c == ':') return PLUME;
                continue;
            }
            ++p_;
            dansNombre = true;
            // Digits beyond 64 bits: a damaged number, kept finite.
            if (poids != 0) val += uint64_t(chiffre) * poids;
            poids = poids > (uint64_t(1) << 57) ? 0 : poids * (base32 ? 32 : 64);
            if (dernier) {
                double m = double(val >> 1);
                v = std::ldexp((val & 1) ? -m : m, -fraction);
                return NOMBRE;
            }
        }
        if (dansNombre) tronque_ = true;
        return FIN;
    }

    void rectangle(P2 a, P2 b) {
        d_.termine();
        if (a.x == b.x || a.y == b.y) return;
        d_.polygone({a, {b.x, a.y}, b, {a.x, b.y}}, true);
    }

    int32_t commande(char a, char b) {
        const int code = (a << 8) | b;
        auto est = [&](const char* m) { return code == ((m[0] << 8) | m[1]); };
        if (est("LB")) {  // label: text up to the terminator
            while (p_ < fin_ && *p_ != terminateur_) ++p_;
            if (p_ < fin_) ++p_;
            connues_ = true;
            return 0;
        }
        if (est("DT")) {
            if (p_ < fin_ && *p_ != ';') terminateur_ = *p_++;
            while (p_ < fin_ && *p_ != ';' && !lettre(static_cast<unsigned char>(*p_))) ++p_;
            if (p_ < fin_ && *p_ == ';') ++p_;
            return 0;
        }
        if (est("PE")) {
            polylineEncodee();
            return 0;
        }
        if (est("SM")) {
            if (p_ < fin_ && *p_ != ';') ++p_;
            if (p_ < fin_ && *p_ == ';') ++p_;
            return 0;
        }
        const bool mouvement = est("PU") || est("PD") || est("PA") || est("PR");
        if (mouvement) {
            connues_ = true;
            if (est("PU")) {
                plume_ = false;
                d_.termine();
            } else if (est("PD")) {
                plume_ = true;
            } else {
                absolu_ = est("PA");
            }
        }
        // Commands that draw and that this reader does not: the file would
        // come in as another drawing.
        for (const char* m : {"EW", "WG", "CP", "UC", "XT", "YT"})
            if (est(m)) {
                detailErreur = std::string{a, b};
                return ERR_COMMANDE_INCONNUE;
            }
        enPaires_ = mouvement;
        if (est("BZ")) bezier_ = ABSOLU_BZ;
        if (est("BR")) bezier_ = RELATIF;
        parametres();
        enPaires_ = false;
        if (bezier_ != SANS_BEZIER) {
            bezier_ = SANS_BEZIER;
            connues_ = true;
            // Six numbers to a curve: a set cut short is a truncated file
            // when the file ends there.
            if (erreur_) return erreur_;
            return 0;
        }
        int n = std::min(nb_, MAXP);
        if (est("IN") || est("DF")) {
            d_.termine();
            absolu_ = true;
            plume_ = false;
            if (est("IN")) pos_ = {0, 0}, p1_ = P1_DEFAUT, p2_ = P2_DEFAUT;
            nbSc_ = 0;
            echelle_ = false;
            connues_ = true;
        } else if (est("IP")) {
            connues_ = true;
            ip(n);
        } else if (est("SC")) {
            connues_ = true;
            sc(n);
        } else if (est("SP")) {
            d_.termine();
            if (n == 0 || v_[0] == 0) plume_ = false;
            connues_ = true;
        } else if (mouvement) {
        } else if (est("AA") || est("AR")) {
            connues_ = true;
            if (n >= 3) {
                P2 p = posUtilisateur();
                P2 c = est("AA") ? P2{v_[0], v_[1]} : P2{p.x + v_[0], p.y + v_[1]};
                if (int32_t r = arc(c, v_[2])) return r;
            }
        } else if (est("AT") || est("RT")) {
            connues_ = true;
            if (n >= 4) {
                P2 p = posUtilisateur();
                if (est("AT")) return arcTroisPoints({v_[0], v_[1]}, {v_[2], v_[3]});
                return arcTroisPoints({p.x + v_[0], p.y + v_[1]}, {p.x + v_[2], p.y + v_[3]});
            }
        } else if (est("CI")) {
            connues_ = true;
            if (n >= 1 && v_[0] != 0) {
                // The radius is in user units, the circle drawn in them.
                double r = std::abs(v_[0]);
                P2 c = posUtilisateur();
                if (!arcDansLimites(carte(), c, r, 0, 2 * M_PI, TOL_UNITES)) return ERR_HORS_LIMITES;
                d_.termine();
                int m = std::max(3, segmentsArc(r * etirement(), 2 * M_PI, TOL_UNITES));
                d_.commence(absolu(c.x + r, c.y));
                for (int i = 1; i < m; ++i)
                    d_.ajoute(absolu(c.x + r * std::cos(2 * M_PI * i / m), c.y + r * std::sin(2 * M_PI * i / m)));
                d_.termine(true);
            }
        } else if (est("EA") || est("RA")) {
            connues_ = true;
            if (n >= 2) rectangle(pos_, absolu(v_[0], v_[1]));
        } else if (est("ER") || est("RR")) {
            connues_ = true;
            if (n >= 2) rectangle(pos_, relatif(v_[0], v_[1]));
        } else if (est("VS") || est("PW") || est("LT") || est("WU") || est("PG") ||
                   est("BP") || est("PS") || est("RO") || est("NP") || est("PC") || est("FT") || est("CT")) {
            connues_ = true;
        }
        return 0;
    }

    static constexpr int MAXP = 16;
    const char* p_;
    const char* fin_;
    Dessin& d_;
    double v_[MAXP];
    int nb_ = 0;
    int ex_ = 0;
    P2 pos_{0, 0};
    P2 p1_ = P1_DEFAUT, p2_ = P2_DEFAUT;
    double sc_[7] = {};
    int nbSc_ = 0;  // parameters of the SC in force, 0 without scaling
    bool echelle_ = false;
    Affine u_;  // user units to plotter units
    bool plume_ = false, absolu_ = true, enPaires_ = false, connues_ = false, tronque_ = false;
    // While the numbers of BZ or BR are read: the curve's six numbers.
    enum { SANS_BEZIER, ABSOLU_BZ, RELATIF } bezier_ = SANS_BEZIER;
    double bz_[6] = {};
    int32_t erreur_ = 0;  // of a curve drawn while its numbers were read
    char terminateur_ = 0x03;
    size_t binaire_ = 0;
};

}  // namespace

int32_t lireHpgl(std::string_view t, Dessin& d) {
    auto l = std::make_unique<LecteurHpgl>(t, d);
    return l->lit();
}

}  // namespace Mekadra::Interne
