#pragma once
// The desktop the suite runs on: test.sh runs it under the C, French and
// German locales, and QApplication has set the C library's locale from it.
// The boxes, labels and G-code header show its decimal separator.
#include <QLocale>
#include <QString>

#include "core/Utilitaires.h"

namespace kutest {

// The program's number formats follow the desktop's locale, as the start-up
// sets them (fixtures that pin a locale of their own are overridden).
inline void SurCeBureau() {
    QLocale::setDefault(QLocale::system());
    SeparateurDecimal = QLocale::system().decimalPoint();
}

// "1.5" as the desktop shows it ("1,5" on a French or German one).
inline QString Decimal(const QString& texte) {
    QString t = texte;
    return t.replace(QLatin1Char('.'), QLocale().decimalPoint());
}
inline QString Decimal(const char* texte) { return Decimal(QString::fromLatin1(texte)); }

}  // namespace kutest
