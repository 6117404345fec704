#include "main_window/Arbres.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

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

std::vector<Noeud> ArbreInitial(const QLocale& l) {
    std::vector<Noeud> sequences;
    const int32_t n = int32_t(std::min<int64_t>(std::max(NbPoints, 0), int64_t(TraceInitial.size())));
    Noeud* courant = nullptr;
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
            int32_t nb = Module_Sequence::EncombrementSequence(i, x0, x1, y0, y1);
            Noeud s;
            s.cle = p.CodeSequence.str();
            s.code = p.CodeSequence;
            s.texte = TexteSequence(numero, nb, x1 - x0, y1 - y0, l);
            s.couleur = CouleurInitial;
            s.enfants.reserve(size_t(std::max(nb, 0)));
            sequences.push_back(std::move(s));
            courant = &sequences.back();
        }
        Noeud pt;
        pt.cle = p.CodeSequence.str() + QString::number(i);
        pt.texte = TextePoint(p.X, p.Y, l);
        pt.couleur = p.CodePoint == CODE_PD ? CouleurInitial : COULEUR_POINT_SPECIAL;
        pt.tag = i;
        pt.code = p.CodeSequence;
        courant->enfants.push_back(std::move(pt));
    }
    return sequences;
}

std::vector<Noeud> ArbreDecale(const QLocale& l) {
    std::vector<Noeud> chemins;
    bool premier = true;
    Code2 precedent;
    int32_t k = 0, r = 0, c = 0;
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
        if (s.Points.empty() || Module_Sequence::LireFraiserI(s.Code) == 0) continue;
        const QString code = s.Code.str();
        const QString prefixe = code + QLatin1Char('-') + QString::number(r);
        Noeud chemin;
        chemin.cle = QStringLiteral("Seq") + prefixe;
        chemin.code = s.Code;
        chemin.texte = TexteChemin(k, r, int32_t(s.Points.size()), Module_Sequence::LireProfondeur(s.Code), l);
        chemin.couleur = CouleurDecalage;
        chemin.enfants.reserve(s.Points.size());
        for (size_t j = 0; j < s.Points.size(); ++j) {
            ++c;
            const PointTrace& p = s.Points[j];
            Noeud pt;
            pt.cle = prefixe + QString::number(c);
            pt.texte = TextePoint(p.X, p.Y, l);
            pt.couleur = CouleurDecalage;
            if (j >= 2 && (p.CodePoint != CODE_PD || s.Points[j - 1].CodePoint != CODE_PD))
                pt.couleur = COULEUR_POINT_SPECIAL;
            pt.tag = QString::number(i) + QLatin1Char('/') + QString::number(j);
            pt.code = s.Code;
            chemin.enfants.push_back(std::move(pt));
        }
        chemins.push_back(std::move(chemin));
    }
    return chemins;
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
