// HP-GL and HP-GL/2 plotter files (PLT, PRN, HPGL), also wrapped in PCL or
// PJL as printer drivers write them. Every pen-down run is one contour.
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra::Interne {

namespace {

constexpr double MM_PAR_UNITE = 0.025;  // 40 plotter units per mm
constexpr double TOL_UNITES = TOLERANCE_CORDE / MM_PAR_UNITE;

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
                        P2 q = absolu_ ? P2{v_[0], v} : P2{pos_.x + v_[0], pos_.y + v};
                        vers(q);
                    } else {
                        v_[0] = v;
                    }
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

    void vers(P2 q) {
        if (plume_ && !d_.tropGrand()) {
            if (!d_.enCours()) d_.commence(pos_);
            d_.ajoute(q);
        }
        pos_ = q;
    }

    void arc(P2 c, double balayageDeg) {
        double r = std::hypot(pos_.x - c.x, pos_.y - c.y);
        double a0 = std::atan2(pos_.y - c.y, pos_.x - c.x);
        double b = balayageDeg * M_PI / 180.0;
        if (!(r > 0) || b == 0) return;
        int n = segmentsArc(r, b, TOL_UNITES);
        for (int i = 1; i <= n; ++i) {
            double a = a0 + b * i / n;
            vers({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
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
        if (est("PE")) {  // encoded polyline: not read
            while (p_ < fin_ && *p_ != ';') ++p_;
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
        enPaires_ = mouvement;
        parametres();
        enPaires_ = false;
        int n = std::min(nb_, MAXP);
        if (est("IN") || est("DF")) {
            d_.termine();
            absolu_ = true;
            plume_ = false;
            if (est("IN")) pos_ = {0, 0};
            connues_ = true;
        } else if (est("SP")) {
            d_.termine();
            if (n == 0 || v_[0] == 0) plume_ = false;
            connues_ = true;
        } else if (mouvement) {
        } else if (est("AA") || est("AR")) {
            connues_ = true;
            if (n >= 3) {
                P2 c = est("AA") ? P2{v_[0], v_[1]} : P2{pos_.x + v_[0], pos_.y + v_[1]};
                arc(c, v_[2]);
            }
        } else if (est("CI")) {
            connues_ = true;
            if (n >= 1 && v_[0] != 0) {
                double r = std::abs(v_[0]);
                d_.termine();
                int m = std::max(3, segmentsArc(r, 2 * M_PI, TOL_UNITES));
                d_.commence({pos_.x + r, pos_.y});
                for (int i = 1; i < m; ++i)
                    d_.ajoute({pos_.x + r * std::cos(2 * M_PI * i / m), pos_.y + r * std::sin(2 * M_PI * i / m)});
                d_.termine(true);
            }
        } else if (est("EA") || est("RA")) {
            connues_ = true;
            if (n >= 2) rectangle(pos_, {v_[0], v_[1]});
        } else if (est("ER") || est("RR")) {
            connues_ = true;
            if (n >= 2) rectangle(pos_, {pos_.x + v_[0], pos_.y + v_[1]});
        } else if (est("SC") || est("IP") || est("VS") || est("PW") || est("LT") || est("WU") || est("PG") ||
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
    bool plume_ = false, absolu_ = true, enPaires_ = false, connues_ = false, tronque_ = false;
    char terminateur_ = 0x03;
    size_t binaire_ = 0;
};

}  // namespace

int32_t lireHpgl(std::string_view t, Dessin& d) {
    auto l = std::make_unique<LecteurHpgl>(t, d);
    return l->lit();
}

}  // namespace Mekadra::Interne
