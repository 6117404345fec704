/*
 * Checks three lookups with tables of inputs and expected answers: Windows language identifiers
 * and locales to a two-letter code, and Windows version numbers to a name. Inputs outside the
 * known ones must fall back to "en" or to one of the "Unknown" names.
 */
#include <gtest/gtest.h>

#include "platform/desktop/Systeme.h"

namespace {

TEST(LangueSysteme, IdentifiersGiveTheirCode) {
    // The whole identifier counts, not just its language part: 0x040C and 0x080C give "fr", but
    // 0x0C0C, which shares their low byte, gives "en".
    const struct {
        uint16_t id;
        const char* code;
    } cas[] = {{0x0403, "ca"}, {0x0407, "de"}, {0x040A, "es"}, {0x040C, "fr"}, {0x080C, "fr"},
               {0x0410, "it"}, {0x0C0C, "en"}, {0x0409, "en"}, {0x0000, "en"}, {0x0C07, "en"}};
    for (const auto& c : cas) EXPECT_EQ(Module_Langue::CodeLangue(c.id), c.code) << std::hex << c.id;
}

TEST(LangueSysteme, LocalesGiveTheirCode) {
    // The country decides as well: fr_BE is accepted as French while fr_CA and fr_CH fall back to
    // English.
    const struct {
        const char* locale;
        const char* code;
    } cas[] = {{"fr_FR", "fr"}, {"fr_BE", "fr"}, {"fr_CA", "en"}, {"fr_CH", "en"}, {"de_DE", "de"},
               {"de_AT", "en"}, {"es_ES", "es"}, {"es_MX", "en"}, {"it_IT", "it"}, {"ca_ES", "ca"},
               {"en_US", "en"}, {"en_GB", "en"}, {"C", "en"}, {"POSIX", "en"}};
    for (const auto& c : cas) EXPECT_EQ(Module_Langue::LangueDe(QLocale(c.locale)), c.code) << c.locale;
}

TEST(VersionWindows, TableOfNames) {
    // The platform number comes first and can settle the name alone, as 0, 3 and 4 do whatever the
    // version.
    const struct {
        int p, maj, min;
        const char* nom;
    } cas[] = {{0, 9, 9, "Win 3.1"},  {1, 4, 0, "Win95"},       {1, 4, 10, "Win98"},        {1, 4, 90, "WinME"},
               {1, 4, 3, "Unknown Win32"}, {2, 3, 51, "NT 3.51"}, {2, 4, 0, "NT 4.0"},    {2, 5, 0, "Win2000"},
               {2, 5, 1, "WinXP"},    {2, 5, 2, "Win2003"},     {2, 6, 0, "Vista"},         {2, 6, 1, "Seven"},
               {2, 6, 2, "Unknown"},  {2, 5, 7, "Unknown"},     {2, 10, 0, "Unknown Win32NT"}, {3, 0, 0, "Win CE"},
               {4, 0, 0, "Unix"},     {7, 0, 0, "Unknown"}};
    for (const auto& c : cas) EXPECT_EQ(Module1::VersionWindows(c.p, c.maj, c.min), c.nom) << c.p << c.maj << c.min;
    EXPECT_EQ(Module1::VersionWindows(), "Linux");
}

}  // namespace
