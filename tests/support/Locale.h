#pragma once
// What the user sees of a number on the desktop the test runs on: the suite
// runs under the C, French and German locales, and the boxes, labels and
// G-code header show the desktop's decimal separator.
#include <QLocale>
#include <QString>

namespace kutest {

// "1.5" as the desktop shows it ("1,5" on a French or German one).
inline QString Decimal(const QString& texte) {
    QString t = texte;
    return t.replace(QLatin1Char('.'), QLocale().decimalPoint());
}
inline QString Decimal(const char* texte) { return Decimal(QString::fromLatin1(texte)); }

}  // namespace kutest
