#pragma once
// One point of a drawing or of an offset path. Arrays of it cross into the
// geometry library unchanged, so the layout is fixed: two floats, then the
// point code and the sequence code as two UTF-16 code units each.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

struct Code2 {
    char16_t c[2] = {0, 0};

    Code2() = default;
    Code2(char16_t a, char16_t b) : c{a, b} {}
    // Assigning a text keeps its first two characters and pads with spaces.
    Code2(const QString& s) { assign(s); }
    Code2(const char* s) { assign(QString::fromLatin1(s)); }

    void assign(const QString& s) {
        c[0] = s.size() > 0 ? s.at(0).unicode() : u' ';
        c[1] = s.size() > 1 ? s.at(1).unicode() : u' ';
    }
    QString str() const {
        if (c[0] == 0 && c[1] == 0) return QString();
        return QString(reinterpret_cast<const QChar*>(c), 2);
    }
    bool isNull() const { return c[0] == 0 && c[1] == 0; }
    // Ordinal order of the two 16-bit characters, case significant.
    friend bool operator==(const Code2& a, const Code2& b) { return a.c[0] == b.c[0] && a.c[1] == b.c[1]; }
    friend bool operator!=(const Code2& a, const Code2& b) { return !(a == b); }
    friend bool operator<(const Code2& a, const Code2& b) {
        return a.c[0] != b.c[0] ? a.c[0] < b.c[0] : a.c[1] < b.c[1];
    }
    friend bool operator>(const Code2& a, const Code2& b) { return b < a; }
    uint32_t key() const { return (uint32_t(c[0]) << 16) | c[1]; }
};

struct PointTrace {
    float X = 0.0f;
    float Y = 0.0f;
    Code2 CodePoint;
    Code2 CodeSequence;
};

static_assert(sizeof(Code2) == 4);
static_assert(sizeof(PointTrace) == 16, "PointTrace must stay 16 bytes");
static_assert(offsetof(PointTrace, X) == 0 && offsetof(PointTrace, Y) == 4 &&
              offsetof(PointTrace, CodePoint) == 8 && offsetof(PointTrace, CodeSequence) == 12,
              "PointTrace layout is a data interface");

// The point codes.
inline const Code2 CODE_PD{u'P', u'D'};  // ordinary point
inline const Code2 CODE_PC{u'P', u'C'};  // attachment tab placed by the user
inline const Code2 CODE_PE{u'P', u'E'};  // offset point inside a tab circle: tool raised
inline const Code2 CODE_PU{u'P', u'U'};  // end of the lead-in stroke
inline const Code2 CODE_NONE{u'-', u'1'};  // "no sequence"
