/*
 * Turns the system locale into one of six language codes, and a platform and version triple into a
 * system name. The language goes through two tables in a row: locale to 16-bit identifier, then
 * identifier to code, with 0 standing for no match between them. The functions keep no state, so
 * they can be called in any order. The version table is separate from the languages.
 */
#include "platform/desktop/Systeme.h"

#include <QSysInfo>

namespace Module_Langue {

// The country must match as well as the language, or be left open. German for Germany gives
// 0x0407, but German for Austria gives 0, which CodeLangue() turns into "en". French alone has an
// identifier for several countries.
uint16_t IdentifiantLangue(const QLocale& l) {
    const auto pays = l.territory();
    switch (l.language()) {
        case QLocale::Catalan: return pays == QLocale::Spain || pays == QLocale::AnyTerritory ? 0x0403 : 0;
        case QLocale::German: return pays == QLocale::Germany || pays == QLocale::AnyTerritory ? 0x0407 : 0;
        case QLocale::Spanish: return pays == QLocale::Spain || pays == QLocale::AnyTerritory ? 0x040A : 0;
        case QLocale::Italian: return pays == QLocale::Italy || pays == QLocale::AnyTerritory ? 0x0410 : 0;
        case QLocale::French:
            switch (pays) {
                case QLocale::France:
                case QLocale::AnyTerritory: return 0x040C;
                case QLocale::Belgium: return 0x080C;
                case QLocale::Canada: return 0x0C0C;
                case QLocale::Switzerland: return 0x100C;
                case QLocale::Luxembourg: return 0x140C;
                default: return 0;
            }
        default: return 0;
    }
}

// Narrower than the table above: 0x0C0C, 0x100C and 0x140C are valid identifiers there but fall to
// "en" here, as only 0x040C and 0x080C give "fr".
QString CodeLangue(uint16_t id) {
    switch (id) {
        case 0x0403: return QStringLiteral("ca");
        case 0x0407: return QStringLiteral("de");
        case 0x040A: return QStringLiteral("es");
        case 0x040C:
        case 0x080C: return QStringLiteral("fr");
        case 0x0410: return QStringLiteral("it");
        default: return QStringLiteral("en");
    }
}

QString LangueDe(const QLocale& l) {
    // A C or POSIX locale names no language: like any unlisted one, English.
    return CodeLangue(IdentifiantLangue(l));
}

QString LangueSysteme() { return LangueDe(QLocale::system()); }

}  // namespace Module_Langue

namespace Module1 {

// Platform 1 is told apart by the minor number alone, platform 2 by the major and then the minor:
// (2, 5, 1) gives "WinXP", (2, 6, 2) "Unknown" and (2, 10, 0) "Unknown Win32NT". The other
// platforms ignore both numbers.
QString VersionWindows(int plateforme, int majeur, int mineur) {
    switch (plateforme) {
        case 0: return QStringLiteral("Win 3.1");
        case 1:
            switch (mineur) {
                case 0: return QStringLiteral("Win95");
                case 10: return QStringLiteral("Win98");
                case 90: return QStringLiteral("WinME");
                default: return QStringLiteral("Unknown Win32");
            }
        case 2:
            if (majeur == 3) return QStringLiteral("NT 3.51");
            if (majeur == 4) return QStringLiteral("NT 4.0");
            if (majeur == 5) {
                if (mineur == 0) return QStringLiteral("Win2000");
                if (mineur == 1) return QStringLiteral("WinXP");
                if (mineur == 2) return QStringLiteral("Win2003");
                return QStringLiteral("Unknown");
            }
            if (majeur == 6) {
                if (mineur == 0) return QStringLiteral("Vista");
                if (mineur == 1) return QStringLiteral("Seven");
                return QStringLiteral("Unknown");
            }
            return QStringLiteral("Unknown Win32NT");
        case 3: return QStringLiteral("Win CE");
        case 4: return QStringLiteral("Unix");
        default: return QStringLiteral("Unknown");
    }
}

QString VersionWindows() {
    // Outside the table: the settings defaults know this system by name.
    if (QSysInfo::kernelType() == QLatin1String("linux")) return QStringLiteral("Linux");
    // Only the 4 matters here; the two zeros are not looked at.
    return VersionWindows(4, 0, 0);
}

}  // namespace Module1
