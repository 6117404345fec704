// Point files: a title line, then "X Y" lines, runs separated by blank
// lines (what EcrireFichier writes, and airfoils in the single-list layout);
// also airfoils in the two-surface layout, where a line of the two point
// counts comes first and each surface runs from the leading edge.
#include <cmath>

#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra::Interne {

namespace {

// The two numbers of a line: "x y", "x;y", "x<TAB>y", "x,y" or "x,5 y,5".
int paire(std::string_view l, P2& p) {
    std::string_view tok[3];
    int n = 0;
    size_t i = 0;
    while (i < l.size() && n < 3) {
        while (i < l.size() && (l[i] == ' ' || l[i] == '\t' || l[i] == ';')) ++i;
        if (i >= l.size()) break;
        size_t j = i;
        while (j < l.size() && l[j] != ' ' && l[j] != '\t' && l[j] != ';') ++j;
        tok[n++] = l.substr(i, j - i);
        i = j;
    }
    if (n == 1) {
        size_t k = tok[0].find(',');
        if (k == std::string_view::npos || tok[0].find(',', k + 1) != std::string_view::npos) {
            // A lone number is a pair cut short; a lone word is text.
            double x;
            return nombre(tok[0], x, true) ? 1 : -1;
        }
        tok[1] = tok[0].substr(k + 1);
        tok[0] = tok[0].substr(0, k);
        n = 2;
    }
    if (n < 2) return n;
    if (!nombre(tok[0], p.x, true) || !nombre(tok[1], p.y, true)) return -1;
    return 2;
}

bool entierPositif(double v) { return v >= 2 && v < 1e7 && v == std::floor(v); }

}  // namespace

int32_t lireDat(std::string_view t, Dessin& d) {
    for (char c : t)
        if (c == '\0') return ERR_CORROMPU;
    Lignes lignes(t);
    std::string_view l;
    std::vector<P2> pts;
    std::vector<size_t> blocs;  // start of each block in pts
    bool premiere = true, nouveauBloc = true, derniereIncomplete = false;
    // Files from the web often end with a note (where they come from): the
    // point list ends at the first line of text after the points. A pair of
    // numbers after that text means a damaged line inside the list, which
    // would lose the points after it: that stays an error.
    bool note = false;
    while (lignes.suivante(l)) {
        l = sansBlancs(l);
        if (premiere) {
            if (l.empty()) continue;
            premiere = false;
            P2 p;
            if (paire(l, p) != 2) continue;  // the title
        }
        if (l.empty()) {
            nouveauBloc = true;
            continue;
        }
        if (l[0] == '#') continue;
        P2 p;
        int r = paire(l, p);
        if (note) {
            if (r == 2) return ERR_CORROMPU;
            continue;
        }
        if (derniereIncomplete) return ERR_CORROMPU;
        if (r < 0 && !pts.empty()) {
            note = true;
            continue;
        }
        if (r < 0) return ERR_CORROMPU;
        if (r < 2) {
            derniereIncomplete = true;
            continue;
        }
        if (nouveauBloc) {
            blocs.push_back(pts.size());
            nouveauBloc = false;
        }
        pts.push_back(p);
        if (pts.size() > MAX_POINTS) return ERR_TROP_DE_POINTS;
    }
    if (derniereIncomplete) return ERR_TRONQUE;
    auto taille = [&](size_t b) { return (b + 1 < blocs.size() ? blocs[b + 1] : pts.size()) - blocs[b]; };

    // Two-surface airfoil: the counts on the first line after the title,
    // then the upper and the lower surface. Some files put a blank line
    // after the counts and between the surfaces, others not.
    if (!blocs.empty() && entierPositif(pts[0].x) && entierPositif(pts[0].y)) {
        const size_t haut = 1, bas = haut + size_t(pts[0].x), fin = bas + size_t(pts[0].y);
        bool lednicer = fin <= pts.size();
        // Blank lines only where a surface starts or after the lower one.
        bool blancApresComptes = false, coupeALaFin = fin == pts.size();
        for (size_t b = 1; lednicer && b < blocs.size() && blocs[b] <= fin; ++b) {
            if (blocs[b] == haut) blancApresComptes = true;
            else if (blocs[b] == fin) coupeALaFin = true;
            else if (blocs[b] != bas) lednicer = false;
        }
        // Without the blank line, a drawing that starts at a whole point
        // could pass for counts: the two surfaces of an airfoil start at its
        // leading edge.
        lednicer = lednicer && coupeALaFin && (blancApresComptes || proches(pts[haut], pts[bas], 1e-9));
        // Counts alone on their line, or both surfaces starting at one
        // leading edge: an airfoil whatever its points, which must then be
        // the ones its counts say, or the counts would come in as a point
        // of another drawing.
        const bool comptes = (blocs.size() > 1 && blocs[1] == haut) ||
                             (bas < pts.size() && proches(pts[haut], pts[bas], 1e-9));
        if (comptes && !lednicer) return fin > pts.size() ? ERR_TRONQUE : ERR_CORROMPU;
        if (lednicer) {
            std::vector<P2> c;
            for (size_t i = bas; i-- > haut;) c.push_back(pts[i]);
            size_t k = bas;
            if (proches(pts[k], c.back(), 1e-12)) ++k;
            c.insert(c.end(), pts.begin() + k, pts.begin() + fin);
            d.brut(c.data(), c.size());
            for (size_t b = 0; b < blocs.size(); ++b)
                if (blocs[b] >= fin) d.brut(&pts[blocs[b]], taille(b));
            return 0;
        }
    }
    // Each run exactly as written, so that a file we wrote reads back unchanged.
    for (size_t b = 0; b < blocs.size(); ++b) d.brut(&pts[blocs[b]], taille(b));
    return 0;
}

}  // namespace Mekadra::Interne
