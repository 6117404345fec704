// Writers of point files (DAT) and of DXF R12 drawings, in Windows-1252 with
// CR LF, written through the checked file writer: a file that cannot be
// written whole stays as it was.
#include <charconv>

#include "platform/geometry/Lecture.h"
#include "platform/fichiers/Ecriture.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra::Interne {

namespace {

// One line of text in Windows-1252; what the code page lacks becomes '?'.
std::string ligneCp1252(const QString& s) {
    // Characters the code page puts at bytes 0x80 to 0x9F, in byte order: the euro sign is entry 0
    // and becomes 0x80, U+0178 is entry 31 and becomes 0x9F. A 0 marks a byte with no character.
    static const char16_t HAUTS[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string r;
    r.reserve(size_t(s.size()));
    for (QChar qc : s) {
        char16_t c = qc.unicode();
        // Stopping here also keeps a zero unit from matching an empty entry of the table below.
        if (c == 0) break;
        // The title must stay on one line: a break inside it would shift the code and value pairs
        // of a DXF, or add a line to a DAT.
        if (c == '\r' || c == '\n' || c == '\t') {
            r.push_back(' ');
        } else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            r.push_back(char(c));
        } else {
            char b = '?';
            for (int i = 0; i < 32; ++i)
                if (HAUTS[i] == c) b = char(0x80 + i);
            r.push_back(b);
        }
    }
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

// Appends the shortest text that reads back as the same float, with a point as decimal mark
// whatever the locale: 0.1f gives "0.1".
void nombre(std::string& o, float v) {
    char b[32];
    auto r = std::to_chars(b, b + sizeof b, v);
    o.append(b, r.ptr);
}

// Calls f(i, j) for each half-open run of neighbours with equal CodeSequence. Codes 5, 5, 7, 5
// give [0,2), [2,3) and [3,4): a code that comes back later starts a new run. An empty list gives
// no call.
template <class F>
void parRuns(const std::vector<PointTrace>& p, F f) {
    size_t i = 0;
    while (i < p.size()) {
        size_t j = i + 1;
        while (j < p.size() && p[j].CodeSequence == p[i].CodeSequence) ++j;
        f(i, j);
        i = j;
    }
}

// Returns n once the file is written, else ERR_ECRITURE with the cause in raison, which may be
// null. The byte array only borrows the text, so texte must live until Ecrire returns.
int32_t enregistre(const QString& chemin, const std::string& texte, int32_t n, int* raison) {
    Fichiers::Echec echec;
    if (Fichiers::Ecrire(chemin, QByteArray::fromRawData(texte.data(), qsizetype(texte.size())), &echec)) return n;
    if (raison) *raison = echec.code;
    return ERR_ECRITURE;
}

}  // namespace

int32_t ecrireDat(const std::vector<PointTrace>& p, const QString& chemin, const QString& entete, int* raison) {
    std::string o;
    o.reserve(p.size() * 24 + 300);
    o += ligneCp1252(entete);
    o += "\r\n";
    bool premier = true;
    parRuns(p, [&](size_t i, size_t j) {
        // The blank line goes between runs only; lireDat starts a new block at each one.
        if (!premier) o += "\r\n";
        premier = false;
        for (size_t k = i; k < j; ++k) {
            nombre(o, p[k].X);
            o += ' ';
            nombre(o, p[k].Y);
            o += "\r\n";
        }
    });
    return enregistre(chemin, o, int32_t(p.size()), raison);
}

int32_t ecrireDxf(const std::vector<PointTrace>& p, const QString& chemin, const QString& entete, int* raison) {
    std::string o;
    o.reserve(p.size() * 48 + 2000);
    auto g = [&](int code, std::string_view v) {
        char b[16];
        auto r = std::to_chars(b, b + sizeof b, code);
        o.append(b, r.ptr);
        o += "\r\n";
        o += v;
        o += "\r\n";
    };
    auto gn = [&](int code, float v) {
        char b[16];
        auto r = std::to_chars(b, b + sizeof b, code);
        o.append(b, r.ptr);
        o += "\r\n";
        nombre(o, v);
        o += "\r\n";
    };
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    // Starting from the first point keeps the origin out of the extents: X from 100 to 250 gives
    // 100 and 250, not 0 and 250. With no points they stay zero.
    if (!p.empty()) {
        xmin = xmax = p[0].X;
        ymin = ymax = p[0].Y;
        for (const PointTrace& t : p) {
            xmin = std::min(xmin, t.X), xmax = std::max(xmax, t.X);
            ymin = std::min(ymin, t.Y), ymax = std::max(ymax, t.Y);
        }
    }
    std::string titre = ligneCp1252(entete);
    // Group 999 is a DXF comment, left out when the title is empty.
    if (!titre.empty()) g(999, titre);
    g(0, "SECTION");
    g(2, "HEADER");
    g(9, "$ACADVER");
    g(1, "AC1009");
    g(9, "$INSBASE");
    gn(10, 0), gn(20, 0), gn(30, 0);
    g(9, "$EXTMIN");
    gn(10, xmin), gn(20, ymin), gn(30, 0);
    g(9, "$EXTMAX");
    gn(10, xmax), gn(20, ymax), gn(30, 0);
    g(9, "$INSUNITS");
    g(70, "4");  // millimetres
    g(9, "$MEASUREMENT");
    g(70, "1");
    g(0, "ENDSEC");
    g(0, "SECTION");
    g(2, "TABLES");
    g(0, "TABLE");
    g(2, "LTYPE");
    g(70, "1");
    g(0, "LTYPE");
    g(2, "CONTINUOUS");
    g(70, "0");
    g(3, "Solid line");
    g(72, "65");
    g(73, "0");
    g(40, "0.0");
    g(0, "ENDTAB");
    g(0, "TABLE");
    g(2, "LAYER");
    g(70, "1");
    g(0, "LAYER");
    g(2, "0");
    g(70, "0");
    // A negative colour would switch the layer off, and all the entities below are on it.
    g(62, "7");
    g(6, "CONTINUOUS");
    g(0, "ENDTAB");
    g(0, "ENDSEC");
    g(0, "SECTION");
    g(2, "BLOCKS");
    g(0, "ENDSEC");
    g(0, "SECTION");
    g(2, "ENTITIES");
    parRuns(p, [&](size_t i, size_t j) {
        bool memePoint = true;
        for (size_t k = i + 1; k < j; ++k) memePoint = memePoint && p[k].X == p[i].X && p[k].Y == p[i].Y;
        // True for a run of one point too, as the loop above then compares nothing.
        if (memePoint) {
            g(0, "POINT");
            g(8, "0");
            gn(10, p[i].X), gn(20, p[i].Y), gn(30, 0);
            return;
        }
        // A closed run drops its repeated last point and sets flag 1 instead: a square given as
        // five points becomes four vertices.
        bool ferme = j - i >= 3 && p[j - 1].X == p[i].X && p[j - 1].Y == p[i].Y;
        g(0, "POLYLINE");
        g(8, "0");
        g(66, "1");
        gn(10, 0), gn(20, 0), gn(30, 0);
        g(70, ferme ? "1" : "0");
        for (size_t k = i; k < (ferme ? j - 1 : j); ++k) {
            g(0, "VERTEX");
            g(8, "0");
            gn(10, p[k].X), gn(20, p[k].Y), gn(30, 0);
        }
        g(0, "SEQEND");
        g(8, "0");
    });
    g(0, "ENDSEC");
    g(0, "EOF");
    // The count is of the points given, so that square still counts as five.
    return enregistre(chemin, o, int32_t(p.size()), raison);
}

}  // namespace Mekadra::Interne
