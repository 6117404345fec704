#include "platform/ini/Cp1252.h"

#include <QStringList>

namespace Cp1252 {
namespace {

// Bytes 0x80 to 0x9F; 0 marks the five bytes Windows-1252 leaves undefined.
constexpr char16_t kHaut[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int Octet(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHaut[i] == c && c != 0) return 0x80 + i;
    if (c >= 0x80 && c < 0xA0 && kHaut[c - 0x80] == 0) return c;  // undefined bytes map to themselves
    return -1;
}

}  // namespace

QString Decoder(const QByteArray& octets) {
    QString r;
    r.resize(octets.size());
    QChar* d = r.data();
    for (qsizetype i = 0; i < octets.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(octets[i]);
        char16_t c = b;
        if (b >= 0x80 && b < 0xA0 && kHaut[b - 0x80] != 0) c = kHaut[b - 0x80];
        d[i] = QChar(c);
    }
    return r;
}

QByteArray Encoder(const QString& texte) {
    QByteArray r;
    r.reserve(texte.size());
    for (QChar c : texte) {
        int b = Octet(c.unicode());
        r.append(b < 0 ? '?' : char(b));
    }
    return r;
}

bool Representable(const QString& texte) {
    for (QChar c : texte)
        if (Octet(c.unicode()) < 0) return false;
    return true;
}

QStringList Lignes(const QString& texte) {
    QStringList r;
    qsizetype debut = 0;
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = texte[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            r.append(texte.mid(debut, i - debut));
            if (c == QLatin1Char('\r') && i + 1 < n && texte[i + 1] == QLatin1Char('\n')) ++i;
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
