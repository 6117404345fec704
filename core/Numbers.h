#pragma once
// The number conversions the whole program relies on. The C locale is never
// changed: every conversion that depends on a locale takes it explicitly.
#include <QLocale>
#include <QString>

namespace Nombres {

// Leading-number read: blanks skipped, optional sign, digits with "." as the
// only decimal separator, optional exponent; stops at the first other
// character. "1.5mm" gives 1.5, "abc" gives 0.
double Val(const QString& s);

// Read of a number the program wrote itself: either "." or "," is the decimal
// separator, "," is never a thousands separator. Blanks around are ignored.
// Returns false (and leaves *out alone) when the text is not a whole number.
bool LireNombre(const QString& s, double* out);
// Same, giving `defaut` when the text is not a number.
double LireNombre(const QString& s, double defaut = 0.0);

// Read in the given locale (its decimal separator; group separators refused).
bool LireNombreLocale(const QString& s, const QLocale& locale, double* out);

// The powers of ten a double holds exactly.
inline constexpr double kDixReel[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A plain decimal number ("12.5", "0.001", "1.5E+07": digits with "." at
// most once, an optional exponent, no sign, no blank), read exactly as
// from_chars reads it when it has at most 15 significant digits and a power
// of ten of at most 22: one correctly rounded operation on exact values.
// False, leaving `valeur` alone, for any other text, which the caller reads
// the long way.
bool LireDecimalExact(const char* p, const char* fin, double& valeur);

// Rounding half to even, to a whole number or to `decimales` decimals.
double Round(double x, int decimales = 0);

// Format patterns such as "0", "0.00", "#0.0", "###0.00": as many decimals as
// zeros after the point, at least as many integer digits as zeros before it;
// halves go away from zero. The locale gives the decimal separator.
QString Format(double x, const QString& motif, const QLocale& locale = QLocale());

// A number the program keeps, shown with a pattern that never cuts it: the
// pattern's text when it reads back as the same number, else the default
// text below with every digit (so 0.225 under "#0.00" stays "0.225"). The
// float form compares at 32 bits.
QString FormatSansPerte(double x, const QString& motif, const QLocale& locale = QLocale());
QString FormatSansPerte(float x, const QString& motif, const QLocale& locale = QLocale());

// Default text of a 32-bit float (7 significant digits) and of a 64-bit float
// (15), without trailing zeros, in the locale's decimal separator.
QString TexteSimple(float x, const QLocale& locale = QLocale());
QString TexteDouble(double x, const QLocale& locale = QLocale());

}  // namespace Nombres
