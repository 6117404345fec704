/*
 * Converts between text and numbers without the process locale, and rounds on the decimal digits a
 * reader would see rather than on the binary value. Round and Format scale the number, print it
 * with 15 digits and read it back, which removes binary noise before the rounding. FormatSansPerte
 * builds on Format: it reads the formatted text back with LireNombre and keeps it only if the
 * number survived.
 */
#include "core/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace Nombres {

namespace {

// The C library's conversions follow the process's C locale, which
// QApplication takes from the desktop (on a French one "0.5" reads as 0 and
// 0.5 prints as "0,5"); these never do.
double LireC(const std::string& t) {
    double v = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // An out-of-range number leaves v at 0, so "1e400" gives 0, as does text that does not start
    // with a number.
    return r.ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

// printf's "%.<chiffres>g", "." as decimal point.
std::string TexteG(double x, int chiffres) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, chiffres);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

// printf's "%.0f": the whole number, every digit.
std::string TexteEntier(double x) {
    char buf[400];  // the largest double has 309 digits
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 0);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

}  // namespace

// Takes an unsigned decimal that one multiplication or division can settle; for other text it
// returns false with valeur untouched. "12.5e3" collects m = 125, one digit after the point and
// exponent 3, so d = 2 and the result is 125 times kDixReel[2].
bool LireDecimalExact(const char* p, const char* fin, double& valeur) {
    uint64_t m = 0;
    int significatifs = 0, apresPoint = 0, chiffres = 0;
    bool point = false;
    for (; p < fin; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            ++chiffres;
            if (point) ++apresPoint;
            // Leading zeros are not significant but still shift the point: "0.00012" ends with m =
            // 12 and apresPoint = 5.
            if (m == 0 && c == '0') continue;
            if (++significatifs > 15) return false;
            m = m * 10 + uint64_t(c - '0');
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (chiffres == 0) return false;
    int exposant = 0;
    if (p < fin && (*p == 'e' || *p == 'E')) {
        ++p;
        bool moins = false;
        if (p < fin && (*p == '+' || *p == '-')) moins = *p++ == '-';
        int n = 0;
        for (; p < fin && *p >= '0' && *p <= '9'; ++p) {
            if (++n > 4) return false;
            exposant = exposant * 10 + (*p - '0');
        }
        if (n == 0) return false;
        if (moins) exposant = -exposant;
    }
    if (p != fin) return false;
    const int d = exposant - apresPoint;
    // Zero takes any exponent. Otherwise m, at most 15 digits, is below 2^53 and 10^22 is the
    // largest power of ten a double holds exactly, so the only rounding is that of the single
    // operation.
    if (m == 0) valeur = 0;
    else if (d >= 0 && d <= 22) valeur = double(m) * kDixReel[d];
    else if (d < 0 && d >= -22) valeur = double(m) / kDixReel[-d];
    else return false;
    return true;
}

// Reads the number at the start of the text and ignores the rest: "12abc" gives 12, and "1,5"
// gives 1 because only "." is a decimal point. Without a leading number the result is 0.
double Val(const QString& s) {
    std::string t;
    int i = 0;
    const int n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < n && (s[i] == '-' || s[i] == '+')) t += char(s[i++].unicode());
    bool digits = false, point = false;
    while (i < n) {
        QChar c = s[i];
        if (c.isDigit() && c.unicode() < 128) { t += char(c.unicode()); digits = true; }
        else if (c == '.' && !point) { t += '.'; point = true; }
        else break;
        ++i;
    }
    if (!digits) return 0.0;
    if (!t.empty() && t[0] == '+') t.erase(0, 1);  // from_chars takes no plus sign
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        std::string e = "e";
        int j = i + 1;
        if (j < n && (s[j] == '-' || s[j] == '+')) e += char(s[j++].unicode());
        bool ed = false;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128) { e += char(s[j++].unicode()); ed = true; }
        // An "e" without digits after it is not an exponent: "3em" reads as 3.
        if (ed) t += e;
    }
    return LireC(t);
}

// Unlike Val, the whole text must be a number. Commas become points, so "1,5" gives 1.5 while
// "1,234.5" is refused for its two points. *out is written only on success.
bool LireNombre(const QString& s, double* out) {
    QString t = s.trimmed();
    if (t.isEmpty()) return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

double LireNombre(const QString& s, double defaut) {
    double v = defaut;
    return LireNombre(s, &v) ? v : defaut;
}

bool LireNombreLocale(const QString& s, const QLocale& locale, double* out) {
    QLocale l = locale;
    // Without this, "1,234" in an English locale would read as 1234; here it is refused.
    l.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double v = l.toDouble(s.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

double Round(double x, int decimales) {
    if (!std::isfinite(x)) return x;
    if (decimales <= 0) return std::nearbyint(x);  // default rounding mode: half to even
    // Scale through the shortest decimal text so that 2.675 (stored as
    // 2.67499999...) is treated as the decimal the user sees.
    const double brut = x * std::pow(10.0, decimales);
    if (!std::isfinite(brut)) return x;
    double scaled = LireC(TexteG(brut, 15));
    // Ties go to the even neighbour here too: 2.665 scales to 266.5 and gives 2.66, 2.675 scales
    // to 267.5 and gives 2.68.
    return std::nearbyint(scaled) / std::pow(10.0, decimales);
}

// Only "0", "#" and the first "." of motif count. Under "0.0#", 3.5 scales to 350, is cut into "3"
// and "50", drops one optional zero and gives "3.5".
QString Format(double x, const QString& motif, const QLocale& locale) {
    int point = motif.indexOf(QLatin1Char('.'));
    QString entier = point < 0 ? motif : motif.left(point);
    QString frac = point < 0 ? QString() : motif.mid(point + 1);
    int decimales = frac.count(QLatin1Char('0')) + frac.count(QLatin1Char('#'));
    int minEntier = entier.count(QLatin1Char('0'));
    // Half away from zero, on the decimal the user sees.
    double scaled = std::floor(LireC(TexteG(std::fabs(x) * std::pow(10.0, decimales), 15)) + 0.5);
    // Decided after rounding, so -0.001 under "0.00" gives "0.00" without a sign.
    bool negatif = x < 0 && scaled != 0.0;
    std::string digits = TexteEntier(scaled);
    // Leaves at least one digit before the cut: 0.05 with two decimals is "5", padded to "005",
    // then cut into "0" and "05".
    if (int(digits.size()) <= decimales) digits.insert(0, decimales + 1 - digits.size(), '0');
    std::string ip = digits.substr(0, digits.size() - decimales);
    std::string fp = digits.substr(digits.size() - decimales);
    // Optional decimals ("#") drop their trailing zeros.
    int optionnels = frac.count(QLatin1Char('#'));
    while (optionnels-- > 0 && !fp.empty() && fp.back() == '0') fp.pop_back();
    while (ip.size() > 1 && ip[0] == '0' && int(ip.size()) > minEntier) ip.erase(0, 1);
    if (minEntier == 0 && ip == "0") ip.clear();
    while (int(ip.size()) < minEntier) ip.insert(0, 1, '0');
    QString r = QString::fromStdString(ip);
    if (!fp.empty()) r += locale.decimalPoint() + QString::fromStdString(fp);
    if (negatif) r.prepend(QLatin1Char('-'));
    return r;
}

static QString Texte(double x, int chiffres, const QLocale& locale) {
    if (x == 0.0) return QStringLiteral("0");
    QString t = QString::fromStdString(TexteG(x, chiffres)).toUpper();
    // An exponent appears below 0.0001 and from 10^chiffres upward: 10000000 at 7 digits gives
    // "1E+07".
    if (!t.contains(QLatin1Char('E'))) {
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0'))) t.chop(1);
            if (t.endsWith(QLatin1Char('.'))) t.chop(1);
        }
    } else {
        // Mantissa without trailing zeros, exponent as E+nn.
        int e = t.indexOf(QLatin1Char('E'));
        QString m = t.left(e), ex = t.mid(e + 1);
        if (m.contains(QLatin1Char('.'))) {
            while (m.endsWith(QLatin1Char('0'))) m.chop(1);
            if (m.endsWith(QLatin1Char('.'))) m.chop(1);
        }
        int ev = ex.toInt();
        t = m + QLatin1Char('E') + (ev < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
            QString::number(std::abs(ev)).rightJustified(2, QLatin1Char('0'));
    }
    t.replace(QLatin1Char('.'), locale.decimalPoint());
    return t;
}

// Seven digits hide the tail that widening adds: 0.1f is about 0.10000000149 as a double and still
// prints as 0.1.
QString TexteSimple(float x, const QLocale& locale) { return Texte(x, 7, locale); }
QString TexteDouble(double x, const QLocale& locale) { return Texte(x, 15, locale); }

QString FormatSansPerte(double x, const QString& motif, const QLocale& locale) {
    const QString t = Format(x, motif, locale);
    // 0.125 under "0.00" becomes "0.13", which reads back as another number, so the 15-digit text
    // is returned. NaN equals nothing, so unreadable text takes the same way.
    return LireNombre(t, std::nan("")) == x ? t : TexteDouble(x, locale);
}

QString FormatSansPerte(float x, const QString& motif, const QLocale& locale) {
    const QString t = Format(x, motif, locale);
    // Compared as float: "0.1" read as a double differs from 0.1f widened, and the pattern would
    // be refused.
    return float(LireNombre(t, std::nan(""))) == x ? t : TexteSimple(x, locale);
}

}  // namespace Nombres
