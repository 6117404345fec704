#pragma once
// What the program asks of the system at start-up: the user's language and
// the name of the operating system.
#include <QLocale>
#include <QString>
#include <cstdint>

namespace Module_Langue {

// Two-letter code of the user's language: "ca", "de", "es", "fr", "it", else
// "en". A locale that names no language at all (C/POSIX) gives "fr", the
// program's own language.
QString LangueSysteme();

// Same, for a given locale.
QString LangueDe(const QLocale& locale);

// The 16-bit language identifier of a locale (language and country), 0 when
// the pair has none of ours.
uint16_t IdentifiantLangue(const QLocale& locale);

// Code of a language identifier: 0403 ca, 0407 de, 040A es, 040C and 080C fr,
// 0410 it; any other gives "en".
QString CodeLangue(uint16_t identifiant);

}  // namespace Module_Langue

namespace Module1 {

// Name of the operating system from a version record (platform identifier,
// major, minor): "Win95", "WinXP", "Seven", ..., "Unix" for platform 4,
// "Unknown" when nothing fits.
QString VersionWindows(int plateforme, int majeur, int mineur);
// The running system: "Linux" on Linux, else "Unix" (platform 4).
QString VersionWindows();

}  // namespace Module1
