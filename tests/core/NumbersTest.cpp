/*
 * Tables of inputs and expected results pin the two directions of number conversion: text read
 * into doubles, and doubles or floats rounded and written as text. The locale is passed as an
 * argument where it matters, so the tests share no state, except the last one, which changes the C
 * library's locale for the whole process and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/Numbers.h"

using namespace Nombres;

TEST(Nombres, ValReadsTheLeadingNumber) {
    // Reading stops at the first character that cannot continue the number, so "12.3.4" gives 12.3
    // and "5.e" gives 5. Text without a leading number gives 0, and so does 1e400, which is too
    // large for a double.
    struct { const char* in; double out; } cases[] = {
        {"1.5mm", 1.5}, {"abc", 0}, {"  -2.25", -2.25}, {"3,5", 3}, {"", 0},
        {"1e3x", 1000}, {"+7", 7}, {".5", 0.5}, {"-.5", -0.5}, {"12.3.4", 12.3}, {"1e400", 0}, {"5.e", 5},
    };
    for (auto& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(Nombres, LireNombreAcceptsBothSeparators) {
    // Unlike Val, this reader reports failure. One comma or one point is the decimal mark, but
    // "1,000.5" holds both and is refused rather than taken as 1 or 1000.5.
    struct { const char* in; bool ok; double out; } cases[] = {
        {"1.5", true, 1.5}, {"1,5", true, 1.5}, {" -0,25 ", true, -0.25}, {"1,000.5", false, 0},
        {"abc", false, 0}, {"", false, 0}, {"12", true, 12},
    };
    for (auto& c : cases) {
        double v = 0;
        EXPECT_EQ(LireNombre(QString::fromUtf8(c.in), &v), c.ok) << c.in;
        if (c.ok) { EXPECT_DOUBLE_EQ(v, c.out) << c.in; }
    }
    EXPECT_DOUBLE_EQ(LireNombre(QStringLiteral("x"), 4.0), 4.0);
}

TEST(Nombres, LocaleRead) {
    double v = 0;
    EXPECT_TRUE(LireNombreLocale(QStringLiteral("2,5"), QLocale(QLocale::French), &v));
    EXPECT_DOUBLE_EQ(v, 2.5);
    EXPECT_FALSE(LireNombreLocale(QStringLiteral("2,5"), QLocale::c(), &v));
}

TEST(Nombres, RoundHalfToEven) {
    // Ties go to the even digit: 0.125 gives 0.12 and 0.135 gives 0.14. The tie is judged on the
    // decimal value: 2.675 is stored slightly below itself, yet must give 2.68.
    struct { double in; int dec; double out; } cases[] = {
        {2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {0.125, 2, 0.12}, {0.135, 2, 0.14},
        {2.675, 2, 2.68}, {1.0005, 3, 1.0}, {7.3, 0, 7},
    };
    for (auto& c : cases) EXPECT_DOUBLE_EQ(Round(c.in, c.dec), c.out) << c.in << " " << c.dec;
}

TEST(Nombres, FormatPatternsRoundHalfAwayFromZero) {
    QLocale c = QLocale::c();
    // Here 2.5 gives "3", where Round gives 2. A value that rounds to zero loses its minus sign:
    // -0.001 gives "0.00".
    struct { double in; const char* motif; const char* out; } cases[] = {
        {2.5, "0", "3"}, {-2.5, "0", "-3"}, {1.005, "0.00", "1.01"}, {0.25, "#0.0", "0.3"},
        {1234.5, "###0.00", "1234.50"}, {0.5, "###0.00", "0.50"}, {-0.001, "0.00", "0.00"},
        {12, "0.000", "12.000"},
    };
    for (auto& k : cases) EXPECT_EQ(Format(k.in, QString::fromLatin1(k.motif), c), QString::fromLatin1(k.out)) << k.in;
    EXPECT_EQ(Format(1.5, QStringLiteral("0.00"), QLocale(QLocale::French)), QStringLiteral("1,50"));
}

TEST(Nombres, DefaultTextOfFloats) {
    QLocale c = QLocale::c();
    EXPECT_EQ(TexteSimple(0.1f, c), QStringLiteral("0.1"));
    EXPECT_EQ(TexteSimple(1234.5678f, c), QStringLiteral("1234.568"));
    EXPECT_EQ(TexteDouble(0.1, c), QStringLiteral("0.1"));
    EXPECT_EQ(TexteDouble(-12.5, QLocale(QLocale::French)), QStringLiteral("-12,5"));
    EXPECT_EQ(TexteSimple(0.0f, c), QStringLiteral("0"));
}

// QApplication sets the C library's locale from the desktop, and on a French
// or German one the C conversions read "0.5" as 0 and write 0.5 as "0,5".
// test.sh runs the whole suite under those locales; this table is also run
// under each of them here, whatever the locale ctest was started under.
TEST(Nombres, NoConversionFollowsTheCLibrarysLocale) {
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    const QLocale c = QLocale::c();
    for (const char* nom : {"fr_FR.UTF-8", "de_DE.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, nom), nullptr) << nom << " is not installed (scripts/deps.sh generates it)";
        EXPECT_EQ(Val(QStringLiteral("0.5")), 0.5) << nom;
        EXPECT_EQ(Val(QStringLiteral("-2.25e1mm")), -22.5) << nom;
        EXPECT_EQ(Val(QStringLiteral("8.33")), 8.33) << nom;
        EXPECT_EQ(Round(2.675, 2), 2.68) << nom;
        EXPECT_EQ(Format(1.005, QStringLiteral("0.00"), c), QStringLiteral("1.01")) << nom;
        EXPECT_EQ(TexteSimple(1234.5678f, c), QStringLiteral("1234.568")) << nom;
        EXPECT_EQ(TexteDouble(-0.125, c), QStringLiteral("-0.125")) << nom;
        EXPECT_EQ(TexteDouble(1.5e20, c), QStringLiteral("1.5E+20")) << nom;
        EXPECT_EQ(TexteDouble(2.5, QLocale(QLocale::German)), QStringLiteral("2,5")) << nom;
    }
    std::setlocale(LC_ALL, avant.c_str());
}
