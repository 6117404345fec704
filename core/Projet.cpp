#include "core/Projet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <bit>
#include <unordered_map>
#include <vector>

#include "core/Decalages.h"
#include "core/Dossiers.h"
#include "core/Drawing.h"
#include "core/MessageErreur.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "platform/Tranches.h"
#include "platform/ini/Cp1252.h"

double RapportH = 1.0;
double RapportV = 1.0;

namespace Projet {

namespace {

constexpr int kLargeur = 60;        // every record line after the settings lines
constexpr int kChamp = 15;          // one field of a point line
constexpr double kLimite = 1e9;     // mm: no drawing reaches 1000 km

// Windows-1252 byte -> character, and back for the characters a code may hold.
struct TableCp1252 {
    char16_t versUnicode[256];
    TableCp1252() {
        QByteArray tous(256, '\0');
        for (int i = 0; i < 256; ++i) tous[i] = char(i);
        const QString t = Cp1252::Decoder(tous);
        for (int i = 0; i < 256; ++i) versUnicode[i] = t.at(i).unicode();
    }
};
const TableCp1252& Table() {
    static const TableCp1252 t;
    return t;
}

char VersOctetEtendu(char16_t c) {
    // The characters of the code page, found without encoding a text.
    static const std::unordered_map<char16_t, char> octets = [] {
        std::unordered_map<char16_t, char> m;
        for (int i = 0x80; i < 256; ++i)
            if (Table().versUnicode[i] != 0xFFFD) m.emplace(Table().versUnicode[i], char(i));
        return m;
    }();
    if (const auto it = octets.find(c); it != octets.end()) return it->second;
    const QByteArray b = Cp1252::Encoder(QString(QChar(c)));
    return b.isEmpty() ? '?' : b.at(0);
}

inline char VersOctet(char16_t c) { return c < 0x80 ? char(c) : VersOctetEtendu(c); }

Code2 CodeDe(const char* ligne, qsizetype longueur, qsizetype colonne) {
    // Columns from 1; characters beyond the line read as blanks.
    const char16_t* t = Table().versUnicode;
    const qsizetype i = colonne - 1;
    const char16_t a = i < longueur ? t[static_cast<unsigned char>(ligne[i])] : u' ';
    const char16_t b = i + 1 < longueur ? t[static_cast<unsigned char>(ligne[i + 1])] : u' ';
    return Code2(a, b);
}

// Field of columns [de, a] (from 1) of a line, cut to the line.
bool Champ(const char* ligne, qsizetype longueur, qsizetype de, qsizetype a, double& v) {
    const qsizetype debut = std::min(de - 1, longueur);
    const qsizetype fin = std::min(a, longueur);
    return LireChamp(ligne + debut, ligne + fin, v);
}

bool CommencePar(const char* ligne, qsizetype longueur, const char* prefixe) {
    const qsizetype n = qsizetype(std::strlen(prefixe));
    return longueur >= n && std::memcmp(ligne, prefixe, size_t(n)) == 0;
}

bool EstBlanc(char c) { return c == ' ' || c == '\t'; }

// Significant digits (k of them, no trailing zero) laid out as a text of
// `precision` significant digits in the general form: plain decimals, or the
// exponent form for a decimal exponent below -4 or from `precision` on.
int Disposer(char* sortie, bool negatif, const char* chiffres, int k, int exposant, int precision,
             char separateur) {
    char* d = sortie;
    if (negatif) *d++ = '-';
    if (exposant < -4 || exposant >= precision) {
        *d++ = chiffres[0];
        if (k > 1) {
            *d++ = separateur;
            for (int i = 1; i < k; ++i) *d++ = chiffres[i];
        }
        *d++ = 'E';
        *d++ = exposant < 0 ? '-' : '+';
        const int e = std::abs(exposant);
        if (e < 10) *d++ = '0';
        d = std::to_chars(d, d + 4, e).ptr;
    } else if (exposant >= 0) {
        for (int i = 0; i <= exposant; ++i) *d++ = i < k ? chiffres[i] : '0';
        if (k > exposant + 1) {
            *d++ = separateur;
            for (int i = exposant + 1; i < k; ++i) *d++ = chiffres[i];
        }
    } else {
        *d++ = '0';
        *d++ = separateur;
        for (int i = 1; i < -exposant; ++i) *d++ = '0';
        for (int i = 0; i < k; ++i) *d++ = chiffres[i];
    }
    return int(d - sortie);
}

constexpr uint64_t kDix[20] = {1ull,
                               10ull,
                               100ull,
                               1000ull,
                               10000ull,
                               100000ull,
                               1000000ull,
                               10000000ull,
                               100000000ull,
                               1000000000ull,
                               10000000000ull,
                               100000000000ull,
                               1000000000000ull,
                               10000000000000ull,
                               100000000000000ull,
                               1000000000000000ull,
                               10000000000000000ull,
                               100000000000000000ull,
                               1000000000000000000ull,
                               10000000000000000000ull};
using Nombres::kDixReel;

// m * 2^e2 * 10^s cut to a whole number, and where the cut-off part stands
// against one half (-1 below, 0 at, 1 above, -2 nothing cut). Exact for the
// range EcrireChiffres works in: m below 2^24, e2 from -40 to 26, s from -6
// to 14, and e2 >= 0 whenever s < 0.
struct Entier {
    uint64_t q;
    int reste;
};
Entier Echelle(uint64_t m, int e2, int s) {
    if (s < 0) {
        const uint64_t n = m << e2, diviseur = kDix[-s];
        const uint64_t q = n / diviseur, r = n % diviseur;
        return {q, r == 0 ? -2 : 2 * r < diviseur ? -1 : 2 * r == diviseur ? 0 : 1};
    }
    const unsigned __int128 n = static_cast<unsigned __int128>(m) * kDix[s];
    if (e2 >= 0) return {uint64_t(n << e2), -2};
    const int k = -e2;
    const unsigned __int128 r = n & ((static_cast<unsigned __int128>(1) << k) - 1);
    const unsigned __int128 demi = static_cast<unsigned __int128>(1) << (k - 1);
    return {uint64_t(n >> k), r == 0 ? -2 : r < demi ? -1 : r == demi ? 0 : 1};
}

// The whole number one digit shorter (c.q / 10), and where what is cut now
// stands against one half.
Entier Couper(Entier c) {
    const int chiffre = int(c.q % 10);
    const int reste = chiffre == 0 && c.reste == -2 ? -2 : chiffre < 5 ? -1 : chiffre > 5 ? 1 : c.reste == -2 ? 0 : 1;
    return {c.q / 10, reste};
}

// Rounded half to even.
uint64_t Arrondi(Entier c) { return c.q + ((c.reste == 1 || (c.reste == 0 && (c.q & 1))) ? 1 : 0); }

// The text of a float from 1e-5 to 1e15 as the general path below writes it
// (the first of 7, 8 and 9 significant digits whose text reads back as v),
// with no decimal conversion: the digits rounded half to even from the exact
// value in integers, and reading them back is one correctly rounded
// operation on exact values (at most 9 digits times a power of ten of at
// most 22), as a reader of the text does. 0 outside that range.
int EcrireChiffres(char* sortie, float v, char separateur) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const float a = std::fabs(v);
    if (!(a >= 1e-5f && a < 1e15f)) return 0;  // zero, subnormal, infinite and NaN too
    const uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const int e2 = int((bits >> 23) & 0xFFu) - 150;
    // 10^E <= a < 10^(E + 1): a lies in [2^(e2 + 23), 2^(e2 + 24)), whose
    // decimal exponent is the one of its lower end or the next.
    int E = ((e2 + 23) * 78913) >> 18;  // floor((e2 + 23) * log10(2))
    Entier tronque[3];                    // 7, 8 and 9 digits
    tronque[2] = Echelle(m, e2, 8 - E);
    if (tronque[2].q >= kDix[9]) {
        tronque[2] = Couper(tronque[2]);
        ++E;
    }
    tronque[1] = Couper(tronque[2]);
    tronque[0] = Couper(tronque[1]);
    // Half a step of the float (2^e2) in units of the ninth digit.
    const double deuxPuissance = std::bit_cast<double>(uint64_t(1023 + e2 - 1) << 52);
    const double demiPas = deuxPuissance * (E <= 8 ? kDixReel[8 - E] : 1.0 / kDixReel[E - 8]);
    for (int p = 7;; ++p) {
        uint64_t n = Arrondi(tronque[p - 7]);
        int exposant = E;
        if (n == kDix[p]) {  // rounded up to the next power of ten
            n = kDix[p - 1];
            ++exposant;
        }
        if (p < 9) {
            // Most texts are told by how far they lie from v, in units of
            // the ninth digit, against half a step of the float: read back
            // only those within two units of that half step, where the
            // reading's own rounding could tip them.
            const double ecart = std::fabs(double(int64_t(Arrondi(tronque[p - 7]) * kDix[9 - p]) -
                                                  int64_t(tronque[2].q)));
            if (ecart > demiPas + 2) continue;
            if (ecart >= demiPas - 2) {
                const int t = exposant - p + 1;
                const double relu = t >= 0 ? double(n) * kDixReel[t] : double(n) / kDixReel[-t];
                if (float(relu) != a) continue;
            }
        }
        char chiffres[12];
        for (int i = p - 1; i >= 0; --i, n /= 10) chiffres[i] = char('0' + n % 10);
        int k = p;
        while (k > 1 && chiffres[k - 1] == '0') --k;
        return Disposer(sortie, v < 0, chiffres, k, exposant, p, separateur);
    }
}

// The text of a float as the general path below writes it, from its
// shortest exact digits: the same digits whenever no two texts of 7 digits
// fall within half a step of v (leading digit below 8, and a step of the
// same length on both sides, which a power of two lacks, and of a float's
// full precision). 0 otherwise, and
// the general path decides.
int EcrireCourt(char* sortie, float v, char separateur) {
    if (!std::isfinite(v) || v == 0) return 0;
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // A power of two, or a subnormal float whose steps are wider.
    if ((bits & 0x7FFFFFu) == 0 || (bits & 0x7F800000u) == 0) return 0;
    char s[32];
    const char* fin = std::to_chars(s, s + sizeof s, v, std::chars_format::scientific).ptr;
    const char* p = s;
    const bool negatif = *p == '-';
    if (negatif) ++p;
    char chiffres[12];
    int k = 0;
    for (; p < fin && *p != 'e'; ++p)
        if (*p != '.') chiffres[k++] = *p;
    while (k > 1 && chiffres[k - 1] == '0') --k;
    int exposant = 0;
    std::from_chars(p + 1 + (p[1] == '+'), fin, exposant);
    if (k < 7 && chiffres[0] >= '8') return 0;
    return Disposer(sortie, negatif, chiffres, k, exposant, std::max(7, k), separateur);
}

template <typename T>
int Ecrire(char* sortie, T v, char separateur) {
    if constexpr (std::is_same_v<T, float>) {
        if (const int n = EcrireChiffres(sortie, v, separateur)) return n;
        if (const int n = EcrireCourt(sortie, v, separateur)) return n;
    }
    constexpr bool simple = std::is_same_v<T, float>;
    constexpr int court = simple ? 7 : 15;
    constexpr int exact = simple ? 9 : 17;
    if (!std::isfinite(v) || v == 0) {
        sortie[0] = '0';
        return 1;
    }
    char buf[48];
    int n = 0;
    for (int p = court;; ++p) {
        auto r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, p);
        n = int(r.ptr - buf);
        if (p >= exact) break;
        double relu = 0;
        std::from_chars(buf, buf + n, relu);
        if (T(relu) == v) break;
    }
    for (int i = 0; i < n; ++i) {
        char c = buf[i];
        if (c == '.') c = separateur;
        else if (c == 'e') c = 'E';
        sortie[i] = c;
    }
    return n;
}

// A 64-bit value in a 20-column field (depth, trailer): the shortest exact
// text when it fits, else as many digits as fit, since the reader stops at
// the field's end and would lose the exponent.
int TexteChamp(char* sortie, double v, char separateur) {
    constexpr int kChampLong = 20;
    int n = Ecrire(sortie, v, separateur);
    for (int p = 16; n > kChampLong && p >= 1; --p) {
        n = int(std::to_chars(sortie, sortie + 32, v, std::chars_format::general, p).ptr - sortie);
        for (int i = 0; i < n; ++i) sortie[i] = sortie[i] == '.' ? separateur : sortie[i] == 'e' ? 'E' : sortie[i];
    }
    return n;
}

void Completer(QByteArray& t, qsizetype debutLigne) {
    const qsizetype n = t.size() - debutLigne;
    if (n < kLargeur) t.append(kLargeur - n, ' ');
    t.append("\r\n", 2);
}

void AjouterCode(QByteArray& t, const Code2& c) {
    t.append(VersOctet(c.c[0]));
    t.append(VersOctet(c.c[1]));
}

}  // namespace

const QStringList& ClesReglages() {
    static const QStringList cles = {
        QStringLiteral("Vitesse_Mat_H"),   QStringLiteral("Vitesse_Mat_V"),   QStringLiteral("HautDeg"),
        QStringLiteral("ProfFraisage"),    QStringLiteral("ProfPasse"),       QStringLiteral("MiniEncoche"),
        QStringLiteral("ModeTOR8M"),       QStringLiteral("CouleurNumero"),   QStringLiteral("CouleurSequence"),
        QStringLiteral("CouleurInitial"),  QStringLiteral("Couleurselectionne"), QStringLiteral("CouleurDecalage"),
        QStringLiteral("CouleurEncoche"),  QStringLiteral("PCPoche"),         QStringLiteral("ConfirmSuppr"),
        QStringLiteral("TimerInterval"),   QStringLiteral("DecalageOutil"),   QStringLiteral("RayonFraise"),
        QStringLiteral("LargeurEncoche"),
    };
    return cles;
}

char SeparateurLocale() { return QLocale().decimalPoint() == QLatin1String(",") ? ',' : '.'; }

int TexteNombre(char* sortie, float v, char separateur) { return Ecrire(sortie, v, separateur); }
int TexteNombre(char* sortie, double v, char separateur) { return Ecrire(sortie, v, separateur); }

bool LireChamp(const char* debut, const char* fin, double& valeur) {
    // The field without its blanks, "," read as "."; a field is short.
    char buf[64];
    int n = 0;
    for (const char* p = debut; p < fin && n < int(sizeof buf); ++p) {
        char c = *p;
        if (EstBlanc(c)) continue;
        buf[n++] = c == ',' ? '.' : c;
    }
    valeur = 0;
    int i = 0;
    bool negatif = false;
    if (i < n && (buf[i] == '-' || buf[i] == '+')) negatif = buf[i++] == '-';
    if (i >= n || !((buf[i] >= '0' && buf[i] <= '9') || buf[i] == '.')) return false;
    if (Nombres::LireDecimalExact(buf + i, buf + n, valeur)) {
        if (negatif) valeur = -valeur;
        return true;
    }
    double v = 0;
    auto r = std::from_chars(buf + i, buf + n, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return false;
    if (r.ec == std::errc::result_out_of_range) v = HUGE_VAL;  // refused by the caller's range check
    valeur = negatif ? -v : v;
    return true;
}

namespace {

// A field as the writer leaves it, a plain decimal number then blanks, read
// where it stands in one pass, as Nombres::LireDecimalExact reads it; any other field
// (an exponent, blanks inside, more digits) is read by LireChamp, with the
// same result.
bool LireChampRapide(const char* debut, const char* fin, double& valeur) {
    if (fin - debut > 64) return LireChamp(debut, fin, valeur);  // beyond what LireChamp keeps of a field
    const char* p = debut;
    while (p < fin && EstBlanc(*p)) ++p;
    bool negatif = false;
    if (p < fin && (*p == '-' || *p == '+')) negatif = *p++ == '-';
    uint64_t m = 0;
    int significatifs = 0, apresPoint = 0, chiffres = 0;
    bool point = false;
    for (; p < fin; ++p) {
        const unsigned chiffre = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
        if (chiffre < 10) {
            ++chiffres;
            apresPoint += point;
            if (m == 0 && chiffre == 0) continue;
            ++significatifs;
            m = m * 10 + chiffre;
        } else if ((*p == '.' || *p == ',') && !point) {
            point = true;
        } else {
            break;
        }
    }
    // The blanks after the number, eight at a time while they are spaces.
    const char* q = p;
    for (uint64_t mot; fin - q >= 8; q += 8) {
        std::memcpy(&mot, q, sizeof mot);
        if (mot != 0x2020202020202020ull) break;
    }
    for (; q < fin; ++q)
        if (!EstBlanc(*q)) return LireChamp(debut, fin, valeur);
    if (chiffres == 0 || significatifs > 15 || apresPoint > 15) return LireChamp(debut, fin, valeur);
    valeur = m == 0 ? 0.0 : double(m) / kDixReel[apresPoint];
    if (negatif) valeur = -valeur;
    return true;
}

}  // namespace

QByteArray ConvertirFinsDeLigne(const QByteArray& fichier) {
    const QByteArray octets = Cp1252::SansBom(fichier);
    const qsizetype lf = octets.indexOf('\n');
    if (lf < 0) return octets;  // a single line (or an empty text): nothing to join
    if (lf > 0 && octets.at(lf - 1) == '\r') return octets;
    QByteArray r;
    r.reserve(octets.size() + octets.size() / 32 + 16);
    const char* p = octets.constData();
    const char* fin = p + octets.size();
    const char* debut = p;
    while (p < fin) {
        const char* q = static_cast<const char*>(std::memchr(p, '\n', size_t(fin - p)));
        if (!q) break;
        r.append(debut, q - debut);
        if (q == octets.constData() || q[-1] != '\r') r.append('\r');
        r.append('\n');
        p = debut = q + 1;
    }
    r.append(debut, fin - debut);
    return r;
}

namespace {

// What one stretch of the text holds: its point lines read, and where its
// "$$" lines are, read afterwards in the order of the text.
struct Morceau {
    std::vector<PointTrace> points;
    std::vector<std::pair<const char*, qsizetype>> speciales;
    bool horsLimites = false;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// Where the line after the one holding `depuis` starts (a line ends with CR,
// LF or CR LF); `fin` when that line is the last.
const char* Coupure(const char* depuis, const char* fin) {
    for (const char* q = depuis; q < fin; ++q) {
        if (*q == '\n') return q + 1;
        if (*q == '\r') return q + 1 < fin && q[1] == '\n' ? q + 2 : q + 1;
    }
    return fin;
}

void LireMorceau(const char* p, const char* const fin, Morceau& m) {
    // A point line is 60 characters and two line-end bytes.
    m.points.reserve(size_t((fin - p) / 62 + 1));
    // The next CR and the next LF, each searched again only once passed: a
    // text whose lines end one way keeps finding the other at its end.
    const char* prochainCR = p;
    const char* prochainLF = p;
    auto suivant = [fin](const char* depuis, char c) {
        const void* r = std::memchr(depuis, c, size_t(fin - depuis));
        return r ? static_cast<const char*>(r) : fin;
    };
    if (p < fin) {
        prochainCR = suivant(p, '\r');
        prochainLF = suivant(p, '\n');
    }
    while (p < fin) {
        if (prochainCR < p) prochainCR = suivant(p, '\r');
        if (prochainLF < p) prochainLF = suivant(p, '\n');
        const char* e = std::min(prochainCR, prochainLF);
        const char* ligne = p;
        const qsizetype n = e - p;
        p = e;
        if (p < fin && *p == '\r') {
            ++p;
            if (p < fin && *p == '\n') ++p;
        } else if (p < fin) {
            ++p;  // LF
        }

        if (n >= 2 && ligne[0] == '$' && ligne[1] == '$') {
            m.speciales.emplace_back(ligne, n);
            continue;
        }
        // A point line, unless it is an offset point inside a tab ("PE") or
        // holds nothing at all.
        if (n >= 32 && ligne[30] == 'P' && ligne[31] == 'E') continue;
        bool vide = true;
        for (qsizetype i = 0; i < n && vide; ++i) vide = EstBlanc(ligne[i]);
        if (vide) continue;
        double x = 0, y = 0;
        LireChampRapide(ligne, ligne + std::min<qsizetype>(kChamp, n), x);
        LireChampRapide(ligne + std::min<qsizetype>(kChamp, n), ligne + std::min<qsizetype>(2 * kChamp, n), y);
        if (!(std::fabs(x) <= kLimite) || !(std::fabs(y) <= kLimite)) m.horsLimites = true;
        PointTrace pt;
        pt.X = float(x);
        pt.Y = float(y);
        pt.CodePoint = CodeDe(ligne, n, 31);
        pt.CodeSequence = CodeDe(ligne, n, 46);
        if (m.points.empty()) {
            m.xmin = m.xmax = pt.X;
            m.ymin = m.ymax = pt.Y;
        } else {
            if (pt.X < m.xmin) m.xmin = pt.X;
            if (pt.X > m.xmax) m.xmax = pt.X;
            if (pt.Y < m.ymin) m.ymin = pt.Y;
            if (pt.Y > m.ymax) m.ymax = pt.Y;
        }
        m.points.push_back(pt);
    }
}

}  // namespace

Lecture Analyser(const QByteArray& texte, Contenu& c) {
    c = Contenu{};
    const char* const debut = texte.constData();
    const char* const fin = debut + texte.size();

    // A snapshot of a large drawing is read on every undo: its point lines
    // are shared between a few threads, each reading a stretch of whole lines
    // into its own part; the parts are then joined in the order of the text.
    const size_t taille = size_t(texte.size());
    const size_t fils = Tranches::NbFils(taille / 62, 32768);
    std::vector<Morceau> morceaux(fils);
    Tranches::Partager(fils, [&](size_t k) {
        const char* de = k == 0 ? debut : Coupure(debut + taille * k / fils, fin);
        const char* a = k + 1 == fils ? fin : Coupure(debut + taille * (k + 1) / fils, fin);
        if (de < a) LireMorceau(de, a, morceaux[k]);
    });

    std::unordered_map<uint32_t, size_t> indexCode;
    Code2 codeAttente;
    bool seqAttente = false;
    int16_t pocheAttente = 0, fraiserAttente = -1;
    double profAttente = 0;
    bool horsLimites = false;

    auto ecrireAttributs = [&](int16_t decal) {
        auto it = indexCode.find(codeAttente.key());
        AttributsSequence* a;
        if (it != indexCode.end()) {
            a = &c.sequences[it->second];
        } else {
            indexCode.emplace(codeAttente.key(), c.sequences.size());
            c.sequences.push_back(AttributsSequence{});
            a = &c.sequences.back();
            a->Code = codeAttente;
            a->Selection = 0;
        }
        a->Poche = pocheAttente;
        a->Fraiser = fraiserAttente;
        a->Profondeur = profAttente;
        a->Decal = decal;
    };

    bool premier = true;
    for (Morceau& m : morceaux) {
        for (const auto& [ligne, n] : m.speciales) {
            if (CommencePar(ligne, n, "$$Seq")) {
                codeAttente = CodeDe(ligne, n, 6);
                seqAttente = true;
                pocheAttente = (n >= 9 && ligne[8] == '0') ? 0 : -1;
                fraiserAttente = (n >= 10 && ligne[9] == '0') ? 0 : -1;
                double v = 0;
                Champ(ligne, n, 11, 30, v);  // no number: 0, the default depth
                profAttente = std::isfinite(v) ? v : 0.0;
                ecrireAttributs(2);
            } else if (CommencePar(ligne, n, "$$SeD")) {
                if (!seqAttente) continue;  // no sequence to give it to
                const char d = n >= 6 ? ligne[5] : ' ';
                const int16_t decal = (d >= '0' && d <= '3') ? int16_t(d - '0') : int16_t(1);
                ecrireAttributs(decal);
            } else if (CommencePar(ligne, n, "$$Mat01") || CommencePar(ligne, n, "$$Mat02")) {
                double v = 0;
                if (Champ(ligne, n, 8, 27, v) && std::isfinite(v)) {
                    if (ligne[6] == '1') {
                        c.largeurEncoche = v;
                        c.largeurLue = true;
                    } else {
                        c.miniEncoche = v;
                        c.miniLue = true;
                    }
                }
            }
        }
        if (m.horsLimites) horsLimites = true;
        if (m.points.empty()) continue;
        if (premier) {
            c.xmin = m.xmin;
            c.xmax = m.xmax;
            c.ymin = m.ymin;
            c.ymax = m.ymax;
            premier = false;
        } else {
            c.xmin = std::min(c.xmin, m.xmin);
            c.xmax = std::max(c.xmax, m.xmax);
            c.ymin = std::min(c.ymin, m.ymin);
            c.ymax = std::max(c.ymax, m.ymax);
        }
    }
    if (fils == 1) {
        c.points = std::move(morceaux[0].points);
    } else {
        size_t total = 0;
        for (const Morceau& m : morceaux) total += m.points.size();
        c.points.reserve(total);
        for (const Morceau& m : morceaux) c.points.insert(c.points.end(), m.points.begin(), m.points.end());
    }
    if (c.points.empty()) return Lecture::SansPoint;
    if (horsLimites) return Lecture::HorsLimites;
    if (c.xmax == c.xmin && c.ymax == c.ymin) return Lecture::PointsConfondus;
    // Every run is a sequence of its own: the offsets, the trees and the
    // attributes all look a sequence up by its code.
    if (!Module_Sequence::SeparerCodesRepetes(c.points, &c.sequences)) return Lecture::CodesEpuises;
    return Lecture::Ok;
}

bool Lire(const QString& chemin, Contenu& c, bool fichierPrive) {
    Module_INI::DefinirClesProjet(ClesReglages());
    QString erreur;
    QFile projete(chemin);
    const uchar* vue = nullptr;
    if (fichierPrive && projete.open(QIODevice::ReadOnly) && projete.size() > 0)
        vue = projete.map(0, projete.size());
    // The mapped bytes stay valid while `projete` is open, past the reading.
    const QByteArray texte =
        vue ? ConvertirFinsDeLigne(QByteArray::fromRawData(reinterpret_cast<const char*>(vue), projete.size()))
            : Module1::ConvertirFinsDeLigne(chemin, &erreur);
    auto critique = [](const QString& t) { ku::MsgBox(t, ku::MsgButtons::Ok, ku::MsgIcon::Critical); };
    if (!erreur.isEmpty()) {
        critique(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("projet_illisible")) +
                 QLatin1Char('\n') + erreur);
        return false;
    }
    switch (Analyser(texte, c)) {
    case Lecture::Ok:
        return true;
    case Lecture::SansPoint:
        critique(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("100")));
        break;
    case Lecture::PointsConfondus:
        critique(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("101")));
        break;
    case Lecture::CodesEpuises:
        Module_Sequence::CodesEpuises(Module_Sequence::NbContours(c.points));
        break;
    case Lecture::HorsLimites:
        critique(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("projet_hors_limites")) +
                 QLatin1Char('\n') + chemin);
        break;
    }
    c = Contenu{};
    return false;
}

QString Appliquer(Contenu&& c, const QString& chemin) {
    // The settings reads below take the project's "$$" lines from FichierCourant.
    const QString fichierAppelant = FichierCourant;
    FichierCourant = chemin;

    RapportH = 1.0;
    RapportV = 1.0;
    ContexteProjet = QStringLiteral("Chargt");
    Module1::LireMateriau();
    Module1::LireOutil();

    NbPoints = int32_t(c.points.size());
    Xmin = c.xmin;
    Xmax = c.xmax;
    Ymin = c.ymin;
    Ymax = c.ymax;
    TraceInitial = std::move(c.points);
    Module_Sequence::TraceModifiee();
    TableSequences = std::move(c.sequences);
    if (c.largeurLue) LargeurEncoche = c.largeurEncoche;
    if (c.miniLue) MiniEncoche = c.miniEncoche;

    const QString materiau = Module1::RechercheMateriau(RayonFraise, ProfFraisage, ProfPasse, Vitesse_Mat_H,
                                                        Vitesse_Mat_V, LargeurEncoche, MiniEncoche);

    // Every code of the drawing gets a record; the first record of a code wins.
    std::unordered_map<uint32_t, bool> connus;
    for (const AttributsSequence& a : TableSequences) connus.emplace(a.Code.key(), true);
    Code2 courant(u'-', u'1');
    for (const PointTrace& pt : TraceInitial) {
        if (pt.CodeSequence == courant) continue;
        courant = pt.CodeSequence;
        if (connus.emplace(courant.key(), true).second) {
            AttributsSequence a;
            a.Code = courant;
            a.Poche = 0;
            a.Fraiser = -1;
            a.Profondeur = ProfFraisage;
            a.Decal = 1;
            TableSequences.push_back(a);
        }
    }
    if (TableSequences.empty()) TableSequences.push_back(AttributsSequence{});  // the blank record of an empty table
    Module_Sequence::SelectionTout();

    ContexteProjet = QStringLiteral("Chargt");
    Module1::LireTable(TableCourante);
    Module1::LireCouleurs();
    Module1::LireOptions();

    FichierCourant = fichierAppelant;
    return materiau;
}

namespace {

// Settings lines and sequence headers: what comes before the point lines.
QByteArray EnTete(const QStringList& lignesReglages, const std::vector<PointTrace>& points, size_t n,
                  const std::vector<AttributsSequence>& table, char separateur, size_t reserve) {
    QByteArray t;
    for (const QString& l : lignesReglages) {
        t.append(Cp1252::Encoder(l));
        t.append("\r\n", 2);
    }

    // Sequence headers, one pair per run; the first record of a code counts.
    std::unordered_map<uint32_t, const AttributsSequence*> attributs;
    attributs.reserve(table.size());
    for (const AttributsSequence& a : table) attributs.emplace(a.Code.key(), &a);
    char nombre[48];
    Code2 courant(u'-', u'1');
    size_t nbRuns = 0;
    for (size_t i = 0; i < n; ++i)
        if (i == 0 || points[i].CodeSequence != points[i - 1].CodeSequence) ++nbRuns;
    t.reserve(t.size() + qsizetype((2 * nbRuns + 2) * (kLargeur + 2) + reserve));
    for (size_t i = 0; i < n; ++i) {
        const Code2& code = points[i].CodeSequence;
        if (code == courant) continue;
        courant = code;
        int16_t poche = 0, fraiser = -1, decal = 1;
        double profondeur = 0;
        auto it = attributs.find(code.key());
        if (it != attributs.end()) {
            poche = it->second->Poche;
            fraiser = it->second->Fraiser;
            profondeur = it->second->Profondeur;
            decal = it->second->Decal;
        }
        qsizetype debut = t.size();
        t.append("$$Seq", 5);
        AjouterCode(t, code);
        t.append('0');
        t.append(poche ? '1' : '0');
        t.append(fraiser ? '1' : '0');
        t.append(nombre, TexteChamp(nombre, profondeur, separateur));
        Completer(t, debut);
        debut = t.size();
        t.append("$$SeD", 5);
        t.append(QByteArray::number(decal));
        Completer(t, debut);
    }
    return t;
}

// Point lines: four fields of 15 columns.
constexpr qsizetype kLignePoint = kLargeur + 2;

void LignePoint(char* d, const PointTrace& pt, char separateur) {
    std::memset(d, ' ', kLargeur);
    TexteNombre(d, pt.X, separateur);
    TexteNombre(d + kChamp, pt.Y, separateur);
    d[2 * kChamp] = VersOctet(pt.CodePoint.c[0]);
    d[2 * kChamp + 1] = VersOctet(pt.CodePoint.c[1]);
    d[3 * kChamp] = VersOctet(pt.CodeSequence.c[0]);
    d[3 * kChamp + 1] = VersOctet(pt.CodeSequence.c[1]);
    d[kLargeur] = '\r';
    d[kLargeur + 1] = '\n';
}

void Pied(QByteArray& t, double largeurEncoche, double miniEncoche, char separateur) {
    char nombre[48];
    qsizetype debut = t.size();
    t.append("$$Mat01", 7);
    t.append(nombre, TexteChamp(nombre, largeurEncoche, separateur));
    Completer(t, debut);
    debut = t.size();
    t.append("$$Mat02", 7);
    t.append(nombre, TexteChamp(nombre, miniEncoche, separateur));
    Completer(t, debut);
}

bool MemePoint(const PointTrace& a, const PointTrace& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The lines of n points from d on.
void EcrireLignes(char* d, const PointTrace* points, size_t n, char separateur) {
    Tranches::ParTranches(n, [=](size_t de, size_t a) {
        for (size_t i = de; i < a; ++i) LignePoint(d + qsizetype(i) * kLignePoint, points[i], separateur);
        return false;
    });
}

}  // namespace

QByteArray Texte(const QStringList& lignesReglages, const std::vector<PointTrace>& points, int32_t nbPoints,
                 const std::vector<AttributsSequence>& table, double largeurEncoche, double miniEncoche,
                 char separateur) {
    const size_t n = std::min(points.size(), size_t(std::max(nbPoints, 0)));
    QByteArray t = EnTete(lignesReglages, points, n, table, separateur, n * size_t(kLignePoint));
    const qsizetype debutPoints = t.size();
    t.resize(debutPoints + qsizetype(n) * kLignePoint);
    EcrireLignes(t.data() + debutPoints, points.data(), n, separateur);
    Pied(t, largeurEncoche, miniEncoche, separateur);
    return t;
}

const QByteArray& TexteSuivi::Construire(const QStringList& lignesReglages, const std::vector<PointTrace>& points,
                                         int32_t nbPoints, const std::vector<AttributsSequence>& table,
                                         double largeurEncoche, double miniEncoche, char separateur,
                                         bool* identique) {
    const size_t n = std::min(points.size(), size_t(std::max(nbPoints, 0)));
    QByteArray t = EnTete(lignesReglages, points, n, table, separateur, n * size_t(kLignePoint));
    const qsizetype debutPoints = t.size();
    // A line is copied only for a point whose 16 bytes are those of the
    // point that line was written for, in the same decimal separator.
    const bool reprise = !texte_.isEmpty() && separateur == separateur_;
    const size_t m = points_.size();
    size_t prefixe = 0, suffixe = 0;
    if (reprise) {
        const size_t k = std::min(n, m);
        while (prefixe < k && MemePoint(points[prefixe], points_[prefixe])) ++prefixe;
        while (suffixe < k - prefixe && MemePoint(points[n - 1 - suffixe], points_[m - 1 - suffixe])) ++suffixe;
    }
    if (reprise) {
        // The text is changed in place: the unchanged lines before and after
        // the changed stretch are moved where they now stand, and only the
        // header, the changed lines and the trailer are written.
        QByteArray pied;
        Pied(pied, largeurEncoche, miniEncoche, separateur);
        const qsizetype L = kLignePoint;
        const qsizetype ancienneTaille = texte_.size();
        const qsizetype finAncienne = debutPoints_ + qsizetype(m) * L;
        const qsizetype taille = debutPoints + qsizetype(n) * L + pied.size();
        bool change = n != m || debutPoints != debutPoints_ || taille != ancienneTaille ||
                      std::memcmp(t.constData(), texte_.constData(), size_t(debutPoints)) != 0 ||
                      std::memcmp(pied.constData(), texte_.constData() + finAncienne, size_t(pied.size())) != 0;
        if (taille > ancienneTaille) {
            // Room ahead, so that tabs added one by one do not copy the text each time.
            if (taille > texte_.capacity()) texte_.reserve(taille + taille / 32);
            texte_.resize(taille);
        }
        char* x = texte_.data();
        auto deplacer = [&](qsizetype de, qsizetype vers, qsizetype longueur) {
            if (de != vers && longueur > 0) std::memmove(x + vers, x + de, size_t(longueur));
        };
        const qsizetype dePrefixe = debutPoints_, versPrefixe = debutPoints, lPrefixe = qsizetype(prefixe) * L;
        const qsizetype deSuffixe = debutPoints_ + qsizetype(m - suffixe) * L;
        const qsizetype versSuffixe = debutPoints + qsizetype(n - suffixe) * L, lSuffixe = qsizetype(suffixe) * L;
        if (versPrefixe <= dePrefixe) {
            deplacer(dePrefixe, versPrefixe, lPrefixe);
            deplacer(deSuffixe, versSuffixe, lSuffixe);
        } else {
            deplacer(deSuffixe, versSuffixe, lSuffixe);
            deplacer(dePrefixe, versPrefixe, lPrefixe);
        }
        if (taille < ancienneTaille) texte_.resize(taille);
        x = texte_.data();
        if (change) {
            std::memcpy(x, t.constData(), size_t(debutPoints));
            std::memcpy(x + taille - pied.size(), pied.constData(), size_t(pied.size()));
        }
        if (n > m) points_.resize(n);
        std::memmove(points_.data() + (n - suffixe), points_.data() + (m - suffixe), suffixe * sizeof(PointTrace));
        if (n < m) points_.resize(n);
        PointTrace* anciens = points_.data() + prefixe;
        const PointTrace* nouveaux = points.data() + prefixe;
        char* lignes = x + debutPoints + qsizetype(prefixe) * L;
        const bool memeNombre = n == m;
        const bool lignesChangees = Tranches::ParTranches(n - suffixe - prefixe, [=](size_t de, size_t a) {
            bool c = false;
            char ligne[kLignePoint];
            for (size_t i = de; i < a; ++i) {
                // Points changed where they stand (a sequence moved, mirrored):
                // the lines between the changed ones are still those of that index.
                if (memeNombre && MemePoint(nouveaux[i], anciens[i])) continue;
                LignePoint(ligne, nouveaux[i], separateur);
                char* cible = lignes + qsizetype(i) * L;
                if (!memeNombre || std::memcmp(cible, ligne, size_t(L)) != 0) {
                    std::memcpy(cible, ligne, size_t(L));
                    c = true;
                }
                anciens[i] = nouveaux[i];
            }
            return c;
        });
        change = change || lignesChangees;
        debutPoints_ = debutPoints;
        if (identique) *identique = !change;
        return texte_;
    }
    // Nothing to start from (or another separator): the whole text.
    t.resize(debutPoints + qsizetype(n) * kLignePoint);
    EcrireLignes(t.data() + debutPoints, points.data(), n, separateur);
    Pied(t, largeurEncoche, miniEncoche, separateur);
    if (identique) *identique = false;
    points_.assign(points.begin(), points.begin() + std::ptrdiff_t(n));
    texte_ = std::move(t);
    debutPoints_ = debutPoints;
    separateur_ = separateur;
    return texte_;
}

void TexteSuivi::Oublier() {
    points_ = {};
    texte_ = {};
    debutPoints_ = 0;
    separateur_ = 0;
}

}  // namespace Projet

namespace Module1 {

namespace {

// The settings lines of a project: the settings groups write themselves, and
// the project mirror, pointed at a scratch file for the time being, collects
// their "$$" lines. A snapshot mirrors what it always mirrors (the recent-files
// length too); a project only what the project context lets through. False
// when the scratch file could not be made or written: a project is never
// written without its settings.
bool LignesReglages(QStringList* resultat, Fichiers::Echec* echec) {
    QString dossier = Dossiers::Temporaire();
    if (dossier.isEmpty()) dossier = QDir::tempPath();
    QTemporaryFile brouillon(dossier + QStringLiteral("/projet-XXXXXX.tmp"));
    brouillon.setAutoRemove(false);
    if (!brouillon.open()) {
        *echec = {brouillon.fileTemplate(), errno};
        return false;
    }
    Module_INI::EchecInstantane(nullptr);  // nothing of an earlier write
    const QString chemin = brouillon.fileName();
    brouillon.close();

    const QString contexte = ContexteProjet;
    const QString annulation = FichierAnnulation;
    if (EcritureAnnulation) FichierAnnulation = chemin;
    else ContexteProjet = chemin;
    {
        // The working values go into the project, not into the user's settings.
        Module_INI::MiroirSeul seul;
        Module_INI::LotIni lot;
        EcrireMateriau();
        EcrireCouleurs();
        EcrireOptions();
        EcrireOutil();
    }
    ContexteProjet = contexte;
    FichierAnnulation = annulation;

    // A snapshot's lines went to the scratch file, a project's to its state in memory.
    const bool ecrit = !Module_INI::EchecInstantane(echec);
    if (ecrit) {
        *resultat = EcritureAnnulation ? Cp1252::Lignes(Module_INI::LireFichierTexte(chemin))
                                       : Module_INI::LignesProjet(chemin);
    }
    Module_INI::OublierProjet(chemin);
    QFile::remove(chemin);
    return ecrit;
}

}  // namespace

namespace {

// The user's message for a project or snapshot that could not be written.
bool SignalerEchec(const QString& chemin, Fichiers::Echec echec, QString* erreur) {
    echec.chemin = chemin;  // the scratch file of the settings lines is no concern of the user's
    const QString message = Module1::MessageEcriture(
        Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("projet_ecriture")), echec);
    if (erreur) *erreur = message;
    else ku::MsgBox(message, ku::MsgButtons::Ok, ku::MsgIcon::Critical);
    return false;
}

}  // namespace

bool EnregistrerProjet(const QString& chemin, bool avecAvancement, QString* erreur) {
    Module_INI::DefinirClesProjet(Projet::ClesReglages());
    AffichageCalcul& aff = Affichage();
    if (avecAvancement) {
        aff.PointeurAttente();
        aff.DebutAvancement(3);
        aff.Rafraichir();
    }
    Fichiers::Echec echec;
    QStringList reglages;
    bool ok = LignesReglages(&reglages, &echec);
    if (avecAvancement) aff.EtapeAvancement(1);
    if (ok) {
        const QByteArray texte = Projet::Texte(reglages, TraceInitial, NbPoints, TableSequences, LargeurEncoche,
                                               MiniEncoche, Projet::SeparateurLocale());
        if (avecAvancement) {
            aff.EtapeAvancement(2);
            aff.Rafraichir();
        }
        // An undo snapshot is a scratch file of the session: its writes are
        // checked, but it is not flushed to the disk.
        ok = Fichiers::Ecrire(chemin, texte, &echec, !EcritureAnnulation);
    }
    if (avecAvancement) {
        aff.EtapeAvancement(3);
        aff.FinAvancement();
        aff.PointeurNormal();
    }
    return ok || SignalerEchec(chemin, echec, erreur);
}

const QByteArray* TexteProjet(const QString& chemin, Projet::TexteSuivi& suivi, bool* identique, QString* erreur) {
    Module_INI::DefinirClesProjet(Projet::ClesReglages());
    Fichiers::Echec echec;
    QStringList reglages;
    if (!LignesReglages(&reglages, &echec)) {
        SignalerEchec(chemin, echec, erreur);
        return nullptr;
    }
    return &suivi.Construire(reglages, TraceInitial, NbPoints, TableSequences, LargeurEncoche, MiniEncoche,
                             Projet::SeparateurLocale(), identique);
}

bool EcrireTexteProjet(const QString& chemin, const QByteArray& texte, QString* erreur) {
    // An undo snapshot is a scratch file of the session: its writes are
    // checked, but it is not flushed to the disk.
    Fichiers::Echec echec;
    return Fichiers::Ecrire(chemin, texte, &echec, !EcritureAnnulation) || SignalerEchec(chemin, echec, erreur);
}

bool SignalerEchecEcriture(const QString& chemin, int code, QString* erreur) {
    return SignalerEchec(chemin, Fichiers::Echec{chemin, code}, erreur);
}

bool PreAnalyseProjet(const QString& chemin) {
    Projet::Contenu c;
    if (!Projet::Lire(chemin, c)) return false;
    NbPoints = int32_t(c.points.size());
    Xmin = c.xmin;
    Xmax = c.xmax;
    Ymin = c.ymin;
    Ymax = c.ymax;
    return true;
}

bool ChargerProjet(const QString& chemin, QString* materiau) {
    if (chemin.isEmpty()) return false;
    Projet::Contenu c;
    if (!Projet::Lire(chemin, c)) return false;
    const QString m = Projet::Appliquer(std::move(c), chemin);
    if (materiau) *materiau = m;
    return true;
}

QString RechercheMateriau(double rayon, double profondeur, double passe, float vitesseH, float vitesseV,
                          double largeurEncoche, double hauteurEncoche) {
    // Presets never come from a project.
    Module_INI::ContexteSuspendu hors;
    auto nombre = [](const QString& champ) {
        const QByteArray b = champ.toLatin1();
        double v = 0;
        Projet::LireChamp(b.constData(), b.constData() + b.size(), v);
        return v;
    };
    for (int i = 1;; ++i) {
        const QString fiche = Module_INI::INI_Lire(QStringLiteral("DB") + QString::number(i), QStringLiteral("$$"));
        if (fiche == QLatin1String("$$")) break;
        const QStringList f = fiche.split(QLatin1Char('\t'));
        if (f.size() < 9) continue;  // not a whole preset: it matches nothing
        if (nombre(f[1]) == rayon && nombre(f[3]) == profondeur && nombre(f[4]) == passe &&
            float(nombre(f[5])) == vitesseH && float(nombre(f[6])) == vitesseV && nombre(f[7]) == largeurEncoche &&
            nombre(f[8]) == hauteurEncoche)
            return f[0];
    }
    return QStringLiteral("-1");
}

QByteArray ConvertirFinsDeLigne(const QString& chemin, QString* erreur) {
    if (erreur) erreur->clear();
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erreur) *erreur = chemin + QStringLiteral(" : ") + f.errorString();
        return {};
    }
    const QByteArray octets = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (erreur) *erreur = chemin + QStringLiteral(" : ") + f.errorString();
        return {};
    }
    return Projet::ConvertirFinsDeLigne(octets);
}

}  // namespace Module1
