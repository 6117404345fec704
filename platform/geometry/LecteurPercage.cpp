// Excellon drill files (DRD, DRL, XLN): metric or inch, numbers with a
// decimal point or with leading or trailing zeros left out, absolute or
// incremental. Every hole is a run of two identical points; routed paths
// (G00/G01/G02/G03 between M15 and M16) and slots (G85) are open runs.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra::Interne {

namespace {

// Turns drill text into runs of points, line by line, handing each hole or cut to the drawing as
// soon as it is read. A line is upper-cased and split into letter-and-number words, whose codes
// change modal state (units, zero format, absolute or incremental, tool up or down) before its
// coordinates are read. Coordinates become millimetres at that moment, so units and format must be
// declared ahead of the lines they govern. The current position carries over between lines and
// starts the next cut.
struct Mot {
    char lettre;
    std::string_view valeur;
};

class LecteurPercage {
public:
    LecteurPercage(std::string_view t, Dessin& d) : t_(t), d_(d) {}

    int32_t lit() {
        Lignes lignes(t_);
        std::string_view l;
        while (lignes.suivante(l)) {
            for (char c : l) {
                unsigned char u = static_cast<unsigned char>(c);
                // Bytes from 0x80 up pass, so accented text in a comment does not refuse the file.
                if ((u < 0x20 && c != '\t') || u == 0x7F) return ERR_CORROMPU;
            }
            int32_t r = ligne(sansBlancs(l));
            if (r < 0) return r;
            if (fini_) break;
            // Checked per line: one repeat line can add up to 200,000 points before this stops the
            // reading.
            if (d_.tropGrand()) return ERR_TROP_DE_POINTS;
        }
        // Ends a routed run that no M16 closed.
        d_.termine();
        // A file opened with M48 must reach its end code outside the header; without M48 the end
        // of the text is enough.
        if (entete_ && !fini_) return ERR_TRONQUE;
        if (!vus_) return ERR_CORROMPU;
        return 0;
    }

private:
    double echelle() const { return metrique_ ? 1.0 : 25.4; }

    // Format "i:d" of the comments that CAD programs write.
    void format(std::string_view s) {
        // Only the digits touching the first colon count: "FORMAT={3:3" gives 3 and 3. Other
        // characters there leave the format unchanged.
        size_t k = s.find(':');
        if (k == std::string_view::npos || k == 0 || k + 1 >= s.size()) return;
        int i = s[k - 1] - '0', dd = s[k + 1] - '0';
        if (i >= 1 && i <= 6 && dd >= 1 && dd <= 6) entiers_ = i, decimales_ = dd, formatDonne_ = true;
    }

    void unites(std::string_view u, bool metrique) {
        metrique_ = metrique;
        // Default digit counts apply only until a format has been given, so a later units line
        // cannot undo an explicit one.
        if (!formatDonne_) {
            entiers_ = metrique ? 3 : 2;
            decimales_ = metrique ? 3 : 4;
        }
        // METRIC,LZ,000.000 / INCH,TZ
        if (u.find("LZ") != std::string_view::npos) zerosDeTete_ = true;
        if (u.find("TZ") != std::string_view::npos) zerosDeTete_ = false;
        // The template starts at the first 0: "000.000" has its point at index 3 and three zeros
        // after it, giving 3 and 3.
        size_t p = u.find_first_of("0");
        if (p != std::string_view::npos) {
            std::string_view f = u.substr(p);
            size_t point = f.find('.');
            if (point != std::string_view::npos) {
                size_t dec = 0;
                while (point + 1 + dec < f.size() && f[point + 1 + dec] == '0') ++dec;
                if (point >= 1 && point <= 6 && dec >= 1 && dec <= 6)
                    entiers_ = int(point), decimales_ = int(dec), formatDonne_ = true;
            }
        }
        vus_ = true;
    }

    // A coordinate in mm, or false when the text is no number.
    bool coord(std::string_view v, double& mm) const {
        if (v.empty()) return false;
        // A written decimal point overrides the digit format; only the unit scale still applies.
        if (v.find('.') != std::string_view::npos) {
            double x;
            if (!nombre(v, x)) return false;
            mm = x * echelle();
            return true;
        }
        bool neg = false;
        if (v[0] == '-' || v[0] == '+') neg = v[0] == '-', v.remove_prefix(1);
        // Twelve digits at most, sign excluded, keep n far from overflow and exact as a double.
        if (v.empty() || v.size() > 12) return false;
        int64_t n = 0;
        for (char c : v) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        // Leading zeros kept: the digits are read from the left, so the
        // point sits after `entiers_` digits; otherwise `decimales_` from the right.
        int puissance = zerosDeTete_ ? int(v.size()) - entiers_ : decimales_;
        // With 2 integer digits and leading zeros kept, "015" is 15 / 10 = 1.5, and "1" has power
        // -1, so it gives 10. With 4 decimals read from the right, "15000" also gives 1.5.
        double x = double(n) / std::pow(10.0, puissance);
        mm = (neg ? -x : x) * echelle();
        return true;
    }

    // "X015Y-02" gives X with "015" and Y with "-02"; a letter without a number gets an empty
    // value. The values are views into `l`, whose text must outlive the list.
    static std::vector<Mot> mots(std::string_view l) {
        std::vector<Mot> m;
        size_t i = 0;
        while (i < l.size()) {
            char c = l[i];
            if (c >= 'a' && c <= 'z') c = char(c - 32);
            if (c < 'A' || c > 'Z') {
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < l.size() && ((l[j] >= '0' && l[j] <= '9') || l[j] == '.' || l[j] == '-' || l[j] == '+')) ++j;
            m.push_back({c, l.substr(i + 1, j - i - 1)});
            i = j;
        }
        return m;
    }

    void trou(P2 p) {
        d_.trou(p);
        dernierTrou_ = p;
        aTrou_ = true;
    }

    // Moves to the X/Y words of `m` from `debut` on; true when there was one.
    bool position(const std::vector<Mot>& m, size_t debut, size_t fin, P2& p, bool& ok) const {
        bool vu = false;
        // An axis that is not named keeps its current value. pos_ itself is left for the caller to
        // move.
        p = pos_;
        for (size_t i = debut; i < fin; ++i) {
            if (m[i].lettre != 'X' && m[i].lettre != 'Y') continue;
            double v;
            if (!coord(m[i].valeur, v)) {
                ok = false;
                return false;
            }
            double& cible = m[i].lettre == 'X' ? p.x : p.y;
            cible = absolu_ ? v : (m[i].lettre == 'X' ? pos_.x : pos_.y) + v;
            vu = true;
        }
        return vu;
    }

    int32_t ligne(std::string_view l) {
        if (l.empty()) return 0;
        std::string L = majuscules(l);
        std::string_view s(L);
        if (s[0] == ';' || s[0] == '(') {
            size_t k = s.find("FORMAT");
            if (k != std::string_view::npos) format(s.substr(k));
            // METRIC in a comment counts only beside FORMAT, so a remark that merely mentions the
            // word changes nothing.
            if (s.find("METRIC") != std::string_view::npos && s.find("FORMAT") != std::string_view::npos)
                unites(std::string_view(), true), unitesCommentaire_ = true;
            return 0;
        }
        if (size_t k = s.find(';'); k != std::string_view::npos) s = sansBlancs(s.substr(0, k));
        if (s == "M48") {
            entete_ = enEntete_ = true;
            vus_ = true;
            return 0;
        }
        if (s == "%" || s == "M95") {
            enEntete_ = false;
            return 0;
        }
        if (s.rfind("METRIC", 0) == 0) return unites(s, true), 0;
        if (s.rfind("INCH", 0) == 0) return unites(s, false), 0;
        if (s.rfind("ICI", 0) == 0) {
            absolu_ = s.find("OFF") != std::string_view::npos;
            return 0;
        }
        // These must be dropped before the split into words: outside the header, the M of FMAT
        // would have no number, read as 0, and end the file.
        if (s.rfind("FMAT", 0) == 0 || s.rfind("VER", 0) == 0 || s.rfind("ATC", 0) == 0 ||
            s.rfind("OSTOP", 0) == 0 || s.rfind("DETECT", 0) == 0 || s.rfind("BLKD", 0) == 0 ||
            s.rfind("SBK", 0) == 0 || s.rfind("TCST", 0) == 0 || s.rfind("AFS", 0) == 0)
            return 0;
        std::vector<Mot> m = mots(s);
        if (m.empty()) return 0;
        vus_ = true;
        if (enEntete_) {
            // Within the header only the unit codes are acted on; tool definitions are passed
            // over.
            for (const Mot& w : m)
                if (w.lettre == 'M' && (w.valeur == "71" || w.valeur == "72")) unites(std::string_view(), w.valeur == "71");
            return 0;
        }
        bool ok = true;
        size_t slot = m.size();
        int g = -1;
        int repete = 0;
        // Codes are applied before any coordinate is read, so G91 makes the whole line incremental
        // even when it stands after X.
        for (size_t i = 0; i < m.size(); ++i) {
            const Mot& w = m[i];
            int v = 0;
            if (w.lettre == 'G' || w.lettre == 'M' || w.lettre == 'T' || w.lettre == 'R') {
                double x = 0;
                if (!w.valeur.empty() && !nombre(w.valeur, x)) return ERR_CORROMPU;
                v = int(std::clamp(x, -1e9, 1e9));  // no code is that large; int(x) would overflow
            }
            if (w.lettre == 'G') {
                // Words before G85 give the slot's start, those after it its end.
                if (v == 85) slot = i;
                else if (v == 90) absolu_ = true;
                else if (v == 91) absolu_ = false;
                else if (v == 5 || v == 81) mode_ = -1, d_.termine();
                else if (v >= 0 && v <= 3) mode_ = v, g = v;
            } else if (w.lettre == 'M') {
                // The rest of this line is still carried out; reading stops after it.
                if (v == 30 || v == 0 || v == 2) fini_ = true;
                else if (v == 71) unites(std::string_view(), true);
                else if (v == 72) unites(std::string_view(), false);
                else if (v == 15) {
                    // No run starts yet: the first cutting move opens it, so lowering the tool
                    // without cutting leaves nothing behind.
                    outilBas_ = true;
                } else if (v == 16 || v == 17) {
                    outilBas_ = false;
                    d_.termine();
                }
            } else if (w.lettre == 'T') {
                d_.termine();
            } else if (w.lettre == 'R') {
                repete = v;
            }
        }
        (void)g;
        P2 p;
        bool aPos = position(m, 0, slot, p, ok);
        if (!ok) return ERR_CORROMPU;
        if (repete > 0) {
            // R n X dx Y dy: the last hole again n times, each moved by dx, dy.
            if (!aTrou_ || repete > 100000) return 0;
            // The step is relative even in absolute mode, and an axis left out stays 0.
            P2 pas{0, 0};
            for (const Mot& w : m) {
                double v;
                if ((w.lettre == 'X' || w.lettre == 'Y') && coord(w.valeur, v)) (w.lettre == 'X' ? pas.x : pas.y) = v;
            }
            // trou() updates dernierTrou_, so the steps add up: from a last hole at X10, R3X2
            // drills at 12, 14 and 16.
            for (int i = 0; i < repete; ++i) trou({dernierTrou_.x + pas.x, dernierTrou_.y + pas.y});
            pos_ = dernierTrou_;
            return 0;
        }
        if (slot < m.size()) {
            // pos_ moves to the start first, because the end takes missing axes and increments
            // from it: X1Y1G85X2 runs from (1, 1) to (2, 1).
            P2 a = aPos ? p : pos_;
            pos_ = a;
            P2 b;
            if (!position(m, slot + 1, m.size(), b, ok)) return ok ? 0 : ERR_CORROMPU;
            d_.termine();
            d_.commence(a);
            d_.ajoute(b);
            d_.termine();
            pos_ = b;
            return 0;
        }
        if (!aPos) return 0;
        if (mode_ < 0) {
            trou(p);
        } else if (mode_ == 0 || !outilBas_) {
            // A rapid or tool-up move only changes the position and ends the run.
            d_.termine();
        } else if (mode_ == 1) {
            if (!d_.enCours()) d_.commence(pos_);
            d_.ajoute(p);
        } else {
            // Arc of radius A from the current point, G02 clockwise.
            double r = 0;
            // Without a readable A word r stays 0, and arc() draws a straight line.
            for (const Mot& w : m)
                if (w.lettre == 'A' && coord(w.valeur, r)) break;
            if (!d_.enCours()) d_.commence(pos_);
            if (int32_t e = arc(pos_, p, std::abs(r), mode_ == 2)) return e;
        }
        // Moved last: the cuts above need the old position as their start.
        pos_ = p;
        return 0;
    }

    int32_t arc(P2 a, P2 b, double r, bool horaire) {
        double dx = b.x - a.x, dy = b.y - a.y, L = std::hypot(dx, dy);
        // No circle of this radius passes through both ends, or they coincide: a straight line is
        // drawn instead.
        if (!(L > 0) || r < L / 2) {
            d_.ajoute(b);
            return 0;
        }
        // h is the distance from the chord's middle to the centre. From (0, 0) to (6, 0) with r =
        // 5, h = 4: the centre is (3, 4) anticlockwise and (3, -4) clockwise, which gives the
        // shorter arc both ways.
        double h = std::sqrt(r * r - L * L / 4);
        double s = horaire ? -1 : 1;
        P2 c{(a.x + b.x) / 2 - s * dy / L * h, (a.y + b.y) / 2 + s * dx / L * h};
        double a0 = std::atan2(a.y - c.y, a.x - c.x), a1 = std::atan2(b.y - c.y, b.x - c.x);
        // The difference can have the wrong sign across the ±180° cut: anticlockwise from 170° to
        // -170° is -340°, and one added turn makes it 20°.
        double sw = a1 - a0;
        if (horaire) {
            while (sw >= 0) sw -= 2 * M_PI;
        } else {
            while (sw <= 0) sw += 2 * M_PI;
        }
        if (!arcDansLimites(Affine{}, c, r, a0, sw, TOLERANCE_CORDE)) return ERR_HORS_LIMITES;
        int n = segmentsArc(r, sw, TOLERANCE_CORDE);
        // Interior points only; b is added as given, so rounding in the angles cannot shift the
        // arc's end.
        for (int i = 1; i < n; ++i) d_.ajoute({c.x + r * std::cos(a0 + sw * i / n), c.y + r * std::sin(a0 + sw * i / n)});
        d_.ajoute(b);
        return 0;
    }

    std::string_view t_;
    Dessin& d_;
    // Until the file says otherwise: inches, digits read from the right with 4 decimals, absolute
    // coordinates.
    bool metrique_ = false, zerosDeTete_ = false, formatDonne_ = false, absolu_ = true;
    // entete_ stays set once M48 is seen, for the final check; enEntete_ drops when the header
    // ends.
    bool entete_ = false, enEntete_ = false, fini_ = false, vus_ = false, outilBas_ = false, aTrou_ = false;
    bool unitesCommentaire_ = false;
    int entiers_ = 2, decimales_ = 4;
    int mode_ = -1;  // -1 drilling, else the routing G code
    P2 pos_{0, 0}, dernierTrou_{0, 0};
};

}  // namespace

// A new reader per call, so no modal state passes between files. On error `d` keeps what was read
// so far.
int32_t lirePercage(std::string_view t, Dessin& d) {
    LecteurPercage l(t, d);
    return l.lit();
}

}  // namespace Mekadra::Interne
