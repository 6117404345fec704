/*
 * Converts text between UTF-16 and single bytes, adds a layer of numeric references for what has
 * no byte, and splits or joins lines. Octet alone decides whether a character has a byte; the
 * encoder, the escaper and the reference parser all ask it, so they agree on what needs a
 * reference. On the way out Echapper runs before Encoder, on the way in Decoder runs before
 * Restituer.
 */
#include "platform/ini/Cp1252.h"

#include <QStringList>

#include "platform/Tranches.h"

namespace Cp1252 {
namespace {

// Bytes 0x80 to 0x9F; 0 marks the five bytes Windows-1252 leaves undefined.
constexpr char16_t kHaut[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Gives -1 when the character has no byte. U+0080 has none, because byte 0x80 belongs to the euro
// sign, while U+0081 gives 0x81.
int Octet(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHaut[i] == c && c != 0) return 0x80 + i;
    if (c >= 0x80 && c < 0xA0 && kHaut[c - 0x80] == 0) return c;  // undefined bytes map to themselves
    return -1;
}

// Length of the reference "&#x<hex>;" that begins at i and the code point it
// stands for; 0 when none begins there. Only a code point that the encoder
// writes so (one Windows-1252 lacks, or the "&" itself) counts.
qsizetype Reference(const QString& t, qsizetype i, char32_t* code) {
    const qsizetype n = t.size();
    // The shortest reference, "&#x", one digit and ";", takes five characters, so i + 4 must still
    // be a valid index.
    if (i + 4 >= n || t[i] != QLatin1Char('&') || t[i + 1] != QLatin1Char('#') ||
        (t[i + 2] != QLatin1Char('x') && t[i + 2] != QLatin1Char('X')))
        return 0;
    char32_t v = 0;
    qsizetype j = i + 3;
    // At most six digits are read, enough for 10FFFF, so v cannot overflow; a seventh digit makes
    // the ";" test below fail.
    for (; j < n && j - (i + 3) < 6; ++j) {
        const char16_t u = t[j].unicode();
        int h = -1;
        if (u >= u'0' && u <= u'9') h = u - u'0';
        else if (u >= u'a' && u <= u'f') h = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F') h = u - u'A' + 10;
        if (h < 0) break;
        v = v * 16 + char32_t(h);
    }
    if (j == i + 3 || j >= n || t[j] != QLatin1Char(';')) return 0;
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    // The comparison with 0xFFFF must precede the cast, which would cut 0x10041 down to "A".
    // "&#x41;" stays plain text, since "A" has a byte.
    const bool echappe = v == u'&' || (v > 0xFFFF) || Octet(char16_t(v)) < 0;
    if (!echappe) return 0;
    *code = v;
    return j + 1 - i;
}

QString ReferenceDe(char32_t code) {
    return QStringLiteral("&#x") + QString::number(uint(code), 16).toUpper() + QLatin1Char(';');
}

}  // namespace

QString Echapper(const QString& texte) {
    QString r;
    r.reserve(texte.size());
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texte[i];
        char32_t code = 0;
        // The text "&#x416;" comes out as "&#x26;#x416;": only its "&" is replaced, and the rest
        // follows as ordinary characters.
        if (c == QLatin1Char('&')) {
            r.append(Reference(texte, i, &code) ? ReferenceDe(u'&') : QStringLiteral("&"));
        } else if (c.isHighSurrogate() && i + 1 < n && texte[i + 1].isLowSurrogate()) {
            // Both halves of the pair go into one reference, so the low one is skipped.
            r.append(ReferenceDe(QChar::surrogateToUcs4(c, texte[i + 1])));
            ++i;
        } else if (Octet(c.unicode()) < 0) {
            r.append(ReferenceDe(c.unicode()));
        } else {
            r.append(c);
        }
    }
    return r;
}

QString Restituer(const QString& texte) {
    if (!texte.contains(QLatin1String("&#"))) return texte;
    QString r;
    r.reserve(texte.size());
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t code = 0;
        // What has been read back is not scanned again: "&#x26;#x416;" gives "&", then "#x416;" is
        // copied as it stands.
        if (const qsizetype l = Reference(texte, i, &code)) {
            r.append(QString::fromUcs4(&code, 1));
            i += l - 1;
        } else {
            r.append(texte[i]);
        }
    }
    return r;
}

// After Echapper every character has a byte, so Encoder finds nothing to turn into "?".
QByteArray EncoderEchappe(const QString& texte) { return Encoder(Echapper(texte)); }

QString DecoderEchappe(const QByteArray& octets) { return Restituer(Decoder(octets)); }

QString Decoder(const QByteArray& octets) {
    QString r;
    r.resize(octets.size());
    // The pointer is taken once, before the work is split, because data() may detach the string.
    // Byte i gives character i, so separate stretches write separate elements.
    QChar* d = r.data();
    const char* o = octets.constData();
    // A long file (a program of a million lines) is shared between a few
    // threads, each over its own stretch of bytes.
    Tranches::ParTranches(
        size_t(octets.size()),
        [d, o](size_t de, size_t a) {
            for (size_t i = de; i < a; ++i) {
                const unsigned char b = static_cast<unsigned char>(o[i]);
                char16_t c = b;
                if (b >= 0x80 && b < 0xA0 && kHaut[b - 0x80] != 0) c = kHaut[b - 0x80];
                d[i] = QChar(c);
            }
            return false;
        },
        size_t(1) << 20);
    return r;
}

QByteArray Encoder(const QString& texte) {
    QByteArray r;
    r.reserve(texte.size());
    for (QChar c : texte) {
        int b = Octet(c.unicode());
        // The loop sees UTF-16 units, so a surrogate pair gives two "?".
        r.append(b < 0 ? '?' : char(b));
    }
    return r;
}

bool Representable(const QString& texte) {
    for (QChar c : texte)
        if (Octet(c.unicode()) < 0) return false;
    return true;
}

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}

QByteArray SansBom(const QByteArray& octets) {
    return octets.startsWith(QByteArrayView(kBom.data(), qsizetype(kBom.size()))) ? octets.sliced(3) : octets;
}

// The result is a view into the caller's bytes and must not outlive them.
std::string_view SansBom(std::string_view octets) {
    return octets.substr(0, kBom.size()) == kBom ? octets.substr(kBom.size()) : octets;
}

QStringList Lignes(const QString& texte) {
    QStringList r;
    qsizetype debut = 0;
    const qsizetype n = texte.size();
    const QChar* t = texte.constData();
    const auto fin = [t](qsizetype i) {
        return t[i] == QLatin1Char('\n') || t[i] == QLatin1Char('\r');
    };
    // The lines counted first: a program of a million lines fills its list
    // without moving it.
    qsizetype nb = 0;
    // A LF right after a CR is not counted again: "a", CR, LF, "b" has one line end, and two
    // places are reserved.
    for (qsizetype i = 0; i < n; ++i) nb += fin(i) && !(t[i] == QLatin1Char('\n') && i > 0 && t[i - 1] == QLatin1Char('\r'));
    r.reserve(nb + 1);
    for (qsizetype i = 0; i < n; ++i) {
        if (fin(i)) {
            r.append(texte.mid(debut, i - debut));
            if (t[i] == QLatin1Char('\r') && i + 1 < n && t[i + 1] == QLatin1Char('\n')) ++i;
            debut = i + 1;
        }
    }
    if (debut < n) r.append(texte.mid(debut));
    return r;
}

QString JoindreCrLf(const QStringList& lignes) {
    QString r;
    qsizetype total = 0;
    for (const QString& l : lignes) total += l.size() + 2;
    r.reserve(total);
    for (const QString& l : lignes) {
        r += l;
        r += QLatin1String("\r\n");
    }
    return r;
}

}  // namespace Cp1252
