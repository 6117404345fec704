#include "main_window/Arbres.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "core/Drawing.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"

namespace Module_Arbres {

namespace {

const QString kPointDecimal = QStringLiteral("0.000");
const QString kTaille = QStringLiteral("#0.0");

// "." replaced by the locale's separator when that is not ".".
QString SeparateurLocal(QString t, const QLocale& l) {
    const QString sep = l.decimalPoint();
    if (sep != QLatin1String(".")) t.replace(QLatin1Char('.'), sep);
    return t;
}

bool LireSimple(const QString& t, const QLocale& l, float& v) {
    double d = 0;
    if (!Nombres::LireNombreLocale(t, l, &d)) return false;
    const float f = float(d);
    if (!std::isfinite(f)) return false;
    v = f;
    return true;
}

// A single-precision coordinate with the pattern "0.000" (halves away from
// zero), written into `sortie`; false when it is too large for the short way.
// A float times 1000 is exact in double precision and never lies closer to a
// half than the float's own step, so rounding it directly gives what the
// general pattern formatter gives.
bool Milliemes(float x, char sep, char* sortie, int* n) {
    const double v = std::fabs(double(x)) * 1000.0;
    if (!(v < 9e15)) return false;
    const auto r = static_cast<long long>(std::floor(v + 0.5));
    int k = 0;
    if (x < 0 && r != 0) sortie[k++] = '-';
    char chiffres[24];
    int m = 0;
    long long e = r / 1000;
    do {
        chiffres[m++] = char('0' + e % 10);
        e /= 10;
    } while (e > 0);
    while (m > 0) sortie[k++] = chiffres[--m];
    const int f = int(r % 1000);
    sortie[k++] = sep;
    sortie[k++] = char('0' + f / 100);
    sortie[k++] = char('0' + f / 10 % 10);
    sortie[k++] = char('0' + f % 10);
    *n = k;
    return true;
}

}  // namespace

QString TextePoint(float x, float y, const QLocale& l) {
    const QString sep = l.decimalPoint();
    if (sep.size() == 1 && sep.at(0).unicode() < 128) {
        char buf[64];
        int a = 0, b = 0;
        const char c = char(sep.at(0).unicode());
        if (Milliemes(x, c, buf, &a)) {
            buf[a] = ' ';
            buf[a + 1] = '|';
            buf[a + 2] = ' ';
            if (Milliemes(y, c, buf + a + 3, &b)) return QString::fromLatin1(buf, a + 3 + b);
        }
    }
    return Nombres::Format(x, kPointDecimal, l) + QStringLiteral(" | ") + Nombres::Format(y, kPointDecimal, l);
}

QString TexteEncombrement(float largeur, float hauteur, const QLocale& l) {
    return QStringLiteral("pts ") + Nombres::Format(largeur, kTaille, l) + QLatin1Char('x') +
           Nombres::Format(hauteur, kTaille, l);
}

QString TexteSequence(int32_t n, int32_t nbPoints, float largeur, float hauteur, const QLocale& l) {
    return QString::number(n) + QLatin1Char(':') + QString::number(nbPoints) + TexteEncombrement(largeur, hauteur, l);
}

QString TexteChemin(int32_t k, int32_t r, int32_t nbPoints, double profondeur, const QLocale& l) {
    return QString::number(k) + QLatin1Char('-') + QString::number(r) + QLatin1Char(':') + QString::number(nbPoints) +
           QStringLiteral(" points PF:") + Nombres::TexteDouble(profondeur, l);
}

namespace {

// Characters of a coordinate's text ("0.000"): the sign, the whole part,
// the separator and three decimals.
int LongueurCoordonnee(float x) {
    char buf[40];
    int n = 0;
    if (Milliemes(x, '.', buf, &n)) return n;
    return int(Nombres::Format(x, kPointDecimal, QLocale::c()).size());
}

// Of two coordinates, the one with the longer text.
float PlusLongue(float a, float b) { return LongueurCoordonnee(a) >= LongueurCoordonnee(b) ? a : b; }

// The attribute record of each code, the first one when a code has several,
// as the readers of single attributes find it.
std::unordered_map<uint32_t, const AttributsSequence*> IndexAttributs() {
    std::unordered_map<uint32_t, const AttributsSequence*> index;
    index.reserve(TableSequences.size());
    for (const AttributsSequence& a : TableSequences) index.emplace(a.Code.key(), &a);
    return index;
}

// Within a tree, the point texts whose parts are the longest are those of
// the extreme coordinates: the most negative or the largest. Kept by value
// in the loops: the points written beside it could otherwise alias it.
struct Etendue {
    float xmin = std::numeric_limits<float>::infinity(), xmax = -xmin, ymin = xmin, ymax = -xmin;
    [[nodiscard]] Etendue Avec(float x, float y) const {
        return {std::min(xmin, x), std::max(xmax, x), std::min(ymin, y), std::max(ymax, y)};
    }
    void Donner(Arbre& a) const {
        if (a.points.empty()) return;
        a.xLong = PlusLongue(xmin, xmax);
        a.yLong = PlusLongue(ymin, ymax);
    }
};

}  // namespace

QString Arbre::CleGroupe(const Groupe& g) const {
    if (!decale) return g.code.str();
    return QStringLiteral("Seq") + g.code.str() + QLatin1Char('-') + QString::number(g.r);
}

QString Arbre::ClePoint(const Groupe& g, int32_t j) const {
    if (!decale) return g.code.str() + QString::number(g.premier + j);
    return g.code.str() + QLatin1Char('-') + QString::number(g.r) + QString::number(g.premier + j + 1);
}

QString Arbre::TexteGroupe(const Groupe& g) const {
    if (!g.texte.isEmpty()) return g.texte;
    if (!decale) return TexteSequence(g.numero, g.compte, g.largeur, g.hauteur, locale);
    return TexteChemin(g.numero, g.r, g.compte, g.profondeur, locale);
}

QString Arbre::TexteGroupeLong() const {
    // Each part of the text grows with its value (sizes are never negative):
    // the largest values together write the longest text. Depths differ in
    // sign and in decimals; the few distinct ones are compared by their text.
    Groupe g;
    QString plusLong;
    std::vector<double> profondeurs;
    for (const Groupe& x : groupes) {
        if (!x.texte.isEmpty() && x.texte.size() > plusLong.size()) plusLong = x.texte;
        g.numero = std::max(g.numero, x.numero);
        g.compte = std::max(g.compte, x.compte);
        g.largeur = std::max(g.largeur, x.largeur);
        g.hauteur = std::max(g.hauteur, x.hauteur);
        g.r = std::max(g.r, x.r);
        if (decale) profondeurs.push_back(x.profondeur);
    }
    if (groupes.empty()) return plusLong;
    std::sort(profondeurs.begin(), profondeurs.end());
    profondeurs.erase(std::unique(profondeurs.begin(), profondeurs.end()), profondeurs.end());
    int longueurProfondeur = -1;
    for (double p : profondeurs) {
        const int n = int(Nombres::TexteDouble(p, locale).size());
        if (n > longueurProfondeur) {
            longueurProfondeur = n;
            g.profondeur = p;
        }
    }
    const QString t = TexteGroupe(g);
    return t.size() > plusLong.size() ? t : plusLong;
}

QString Arbre::TexteDuPoint(const Groupe& g, int32_t j) const {
    const Point& p = PointDe(g, j);
    return TextePoint(p.x, p.y, locale);
}

int32_t Arbre::CouleurPoint(const Groupe& g, int32_t j) const {
    return PointDe(g, j).special ? COULEUR_POINT_SPECIAL : couleur;
}

QVariant Arbre::TagPoint(const Groupe& g, int32_t j) const {
    if (!decale) return QVariant(g.premier + j);
    return QVariant(QString::number(g.enregistrement) + QLatin1Char('/') + QString::number(j));
}

QString Arbre::TextePointLong() const { return points.empty() ? QString() : TextePoint(xLong, yLong, locale); }

Arbre ArbreInitial(const QLocale& l) {
    Arbre a;
    a.couleur = CouleurInitial;
    a.locale = l;
    const int32_t n = int32_t(std::min<int64_t>(std::max(NbPoints, 0), int64_t(TraceInitial.size())));
    a.points.resize(size_t(n));
    Arbre::Point* q = a.points.data();
    Etendue e;
    bool premier = true;
    Code2 precedent;
    int32_t numero = 0;
    for (int32_t i = 0; i < n; ++i) {
        const PointTrace& p = TraceInitial[size_t(i)];
        if (premier || p.CodeSequence != precedent) {
            premier = false;
            precedent = p.CodeSequence;
            ++numero;
            float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            const int32_t nb = Module_Sequence::EncombrementSequence(i, x0, x1, y0, y1);
            Arbre::Groupe g;
            g.code = p.CodeSequence;
            g.numero = numero;
            g.compte = nb;
            g.largeur = x1 - x0;
            g.hauteur = y1 - y0;
            g.premier = i;
            a.groupes.push_back(std::move(g));
        }
        ++a.groupes.back().nombre;
        q[i] = {p.X, p.Y, p.CodePoint != CODE_PD};
        e = e.Avec(p.X, p.Y);
    }
    e.Donner(a);
    return a;
}

Arbre ArbreDecale(const QLocale& l) {
    Arbre a;
    a.decale = true;
    a.couleur = CouleurDecalage;
    a.locale = l;
    const auto attributs = IndexAttributs();
    size_t total = 0;
    for (const SequenceDecalee& s : TraceDecale) total += s.Points.size();
    a.points.resize(total);
    Arbre::Point* q = a.points.data();
    size_t m = 0;
    Etendue e;
    bool premier = true;
    Code2 precedent;
    int32_t k = 0, r = 0;
    for (size_t i = 0; i < TraceDecale.size(); ++i) {
        const SequenceDecalee& s = TraceDecale[i];
        if (premier || s.Code != precedent) {
            premier = false;
            precedent = s.Code;
            ++k;
            r = 1;
        } else {
            ++r;
        }
        const auto at = attributs.find(s.Code.key());
        // A code without a record is machined, at the default depth.
        const AttributsSequence* attr = at == attributs.end() ? nullptr : at->second;
        if (s.Points.empty() || (attr && attr->Fraiser == 0)) continue;
        Arbre::Groupe g;
        g.code = s.Code;
        g.r = r;
        g.enregistrement = int32_t(i);
        g.premier = int32_t(m);
        g.nombre = int32_t(s.Points.size());
        g.numero = k;
        g.compte = g.nombre;
        g.profondeur = attr ? attr->Profondeur : 0.0;
        for (size_t j = 0; j < s.Points.size(); ++j) {
            const PointTrace& p = s.Points[j];
            const bool special = j >= 2 && (p.CodePoint != CODE_PD || s.Points[j - 1].CodePoint != CODE_PD);
            q[m++] = {p.X, p.Y, special};
            e = e.Avec(p.X, p.Y);
        }
        a.groupes.push_back(std::move(g));
    }
    a.points.resize(m);
    e.Donner(a);
    return a;
}

Code2 CodeDeCleChemin(const QString& cle) {
    if (cle.startsWith(QLatin1String("Seq")) && cle.size() >= 5) return Code2(cle.mid(3, 2));
    // Not a path key: the two characters before the first "-".
    const int tiret = cle.indexOf(QLatin1Char('-'));
    return Code2(tiret >= 2 ? cle.mid(tiret - 2, 2) : QString());
}

bool LireTextePoint(const QString& texte, const QString& separateur, const QLocale& l, float& x, float& y) {
    const QStringList parts = SeparateurLocal(texte, l).split(separateur);
    if (parts.size() != 2) return false;
    float a = 0, b = 0;
    if (!LireSimple(parts[0], l, a) || !LireSimple(parts[1], l, b)) return false;
    x = a;
    y = b;
    return true;
}

bool LireEtiquette(const QString& texte, const QLocale& l, float& x, float& y) {
    QString t = SeparateurLocal(texte, l);
    t.remove(QLatin1Char(' '));
    return LireTextePoint(t, QStringLiteral("|"), l, x, y);
}

}  // namespace Module_Arbres
