// The machine-table record: saving and loading a whole table, the keys'
// fallbacks, both decimal separators, list bounds and the program values a
// load or a save sets.
#include <gtest/gtest.h>

#include <QLocale>
#include <set>

#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "machine/TableMachine.h"

using namespace TableMachine;

namespace {

// Reads the settings directly, bypassing the record, so a test sees what was really stored. The
// fallback text tells a missing key from an empty one.
QString Lire(const QString& table, const QString& cle) {
    return Module_INI::INI_LireSection(QStringLiteral("table_") + table, cle, QStringLiteral("<absent>"));
}

// Plants raw text under a key, including values that a record would not hold itself, such as a
// list index past the end.
void Ecrire(const QString& table, const QString& cle, const QString& valeur) {
    Module_INI::INI_EcrireSection(QStringLiteral("table_") + table, cle, valeur);
}

// Pins the decimal point for tests that compare number texts. The destructor sets the C locale
// again instead of restoring the earlier one, so the next test starts from C even after a failure.
struct LocaleC {
    LocaleC() { QLocale::setDefault(QLocale::c()); }
    ~LocaleC() { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

TEST(TableMachine, EveryKeyOnceWithTheWindowsOrder) {
    std::set<QString> vus;
    int angle = -1, pas = -1, i = 0;
    for (const DefinitionCle& d : Cles()) {
        // Names are compared in upper case because key lookup ignores case: two names differing
        // only in case would share one stored value.
        EXPECT_TRUE(vus.insert(NomCle(d).toUpper()).second) << NomCle(d).toStdString();
        if (d.genre == Genre::TB && d.index == 6) angle = i;
        if (d.genre == Genre::TB && d.index == 3) pas = i;
        ++i;
    }
    // The groups add up to 62 keys; adding or removing a key means changing this sum.
    EXPECT_EQ(vus.size(), 3u + 3 + 3 + 3 + 3 + 3 + 4 + 3 + 15 + 9 + 10 + 2 + 1);
    EXPECT_LT(angle, pas) << "the steps stored decide the angle/steps pair";
}

TEST(TableMachine, SaveWritesTheWholeRecordAndLoadsItBack) {
    LocaleC locale;
    EnregistrementTable e;
    e.DefinirTexte(0, QStringLiteral("5.08"));
    e.DefinirTexte(31, QStringLiteral("45"));
    e.DefinirValeur(Genre::Combo, 11, 3);
    e.DefinirValeur(Genre::CB, 12, 1);
    e.DefinirValeur(Genre::CB, 16, 1);
    e.DefinirValeur(Genre::Option, 1, 1);
    e.DefinirValeur(Genre::Sld, 0, 7);
    // Cleared first, so the 1 expected below can only come from the save.
    PWMAuto = 0;
    EXPECT_TRUE(Sauvegarde_Table(e, QStringLiteral("MOUSSE")));
    EXPECT_EQ(PWMAuto, 1);
    for (const DefinitionCle& d : Cles())
        EXPECT_EQ(Lire(QStringLiteral("MOUSSE"), NomCle(d)), e.TexteEcrit(d)) << NomCle(d).toStdString();
    EXPECT_EQ(Lire(QStringLiteral("MOUSSE"), QStringLiteral("COMBO_TABLE")), QStringLiteral("MOUSSE"));
    EXPECT_EQ(Lire(QStringLiteral("MOUSSE"), QStringLiteral("OptionLPT")), QStringLiteral("20"));

    // A fresh record starts from first-use values, which differ from several saved ones (text 31
    // is 30 against 45, the slider 5 against 7), so equality proves that the load read the file.
    EnregistrementTable f;
    Chargt_Table(f, QStringLiteral("MOUSSE"));
    for (const DefinitionCle& d : Cles()) EXPECT_EQ(f.TexteEcrit(d), e.TexteEcrit(d)) << NomCle(d).toStdString();

    EXPECT_FALSE(Sauvegarde_Table(e, QStringLiteral("  ")));
}

TEST(TableMachine, OptionLPTFollowsTheInterface) {
    // The stored code is not always the list index: 0 becomes 20 and 4 becomes 10, while 1 and 2
    // stay as they are.
    struct { int interface_; const char* lpt; } cas[] = {{0, "20"}, {4, "10"}, {2, "2"}, {1, "1"}};
    for (auto& c : cas) {
        EnregistrementTable e;
        e.DefinirValeur(Genre::Combo, 0, c.interface_);
        // Every round saves to the same table, so each code must also replace the one before.
        Sauvegarde_Table(e, QStringLiteral("LPT"));
        EXPECT_EQ(Lire(QStringLiteral("LPT"), QStringLiteral("OptionLPT")), QString::fromLatin1(c.lpt));
    }
}

TEST(TableMachine, NumbersLoadWithEitherSeparator) {
    // A stored number is read with a comma or a point, then shown with the current locale's
    // separator: "2,5" shows as "2.5" in C, and "2.5" as "2,5" in French.
    struct { QLocale locale; const char* stocke; const char* montre; } cas[] = {
        {QLocale::c(), "2,5", "2.5"},
        {QLocale(QLocale::French), "2.5", "2,5"},
        {QLocale(QLocale::French), "2,5", "2,5"},
    };
    for (auto& c : cas) {
        QLocale::setDefault(c.locale);
        Ecrire(QStringLiteral("SEP"), QStringLiteral("TB_SAV_0"), QString::fromLatin1(c.stocke));
        EnregistrementTable e;
        Chargt_Table(e, QStringLiteral("SEP"));
        EXPECT_EQ(e.Texte(0), QString::fromLatin1(c.montre)) << c.stocke;
    }
    QLocale::setDefault(QLocale::c());
    // Not a number: the box keeps its text.
    Ecrire(QStringLiteral("SEP"), QStringLiteral("TB_SAV_1"), QStringLiteral("abc"));
    EnregistrementTable e;
    // Set beforehand, so that a box left alone can be told from one reset by the failed
    // conversion.
    e.DefinirTexte(1, QStringLiteral("7.5"));
    Chargt_Table(e, QStringLiteral("SEP"));
    EXPECT_EQ(e.Texte(1), QStringLiteral("7.5"));
}

TEST(TableMachine, MissingKeysAndListBounds) {
    LocaleC locale;
    // A table with limit switches on, then one that never saved that key.
    Ecrire(QStringLiteral("AVEC"), QStringLiteral("CB_SAV_12"), QStringLiteral("1"));
    Ecrire(QStringLiteral("SANS"), QStringLiteral("Combo_SAV_11"), QStringLiteral("9"));
    Ecrire(QStringLiteral("SANS"), QStringLiteral("Combo_SAV_3"), QStringLiteral("-1"));
    EnregistrementTable e;
    // Missing keys do not all fall back alike: options and lists load as 0, clearing this choice,
    // while a missing check box key leaves the box as it was.
    e.DefinirValeur(Genre::Option, 0, 1);
    Chargt_Table(e, QStringLiteral("AVEC"));
    EXPECT_EQ(e.Valeur(Genre::CB, 12), 1);
    EXPECT_EQ(e.Valeur(Genre::Option, 0), 0) << "neither option selected";
    EXPECT_EQ(e.Valeur(Genre::Option, 1), 0);
    EXPECT_EQ(e.Valeur(Genre::Combo, 11), 0) << "a missing list key reads 0";

    // The same record is reused on purpose, since the value carried over from the first table is
    // what is checked.
    Chargt_Table(e, QStringLiteral("SANS"));
    EXPECT_EQ(e.Valeur(Genre::CB, 12), 1) << "kept from the previous table";
    EXPECT_EQ(e.Valeur(Genre::Combo, 11), 5) << "beyond six items: the sixth";
    EXPECT_EQ(e.Valeur(Genre::Combo, 3), -1) << "no choice";
    Sauvegarde_Table(e, QStringLiteral("SANS"));
    // The carried-over box is now stored as this table's own value, although the table never had
    // that key.
    EXPECT_EQ(Lire(QStringLiteral("SANS"), QStringLiteral("CB_SAV_12")), QStringLiteral("1"));

    // Saving writes the table's own name over whatever was there.
    Ecrire(QStringLiteral("SANS"), QStringLiteral("COMBO_TABLE"), QStringLiteral("AUTRE"));
    Sauvegarde_Table(e, QStringLiteral("SANS"));
    // Read with different letter case from the write above, and still the same key.
    EXPECT_EQ(Lire(QStringLiteral("SANS"), QStringLiteral("Combo_Table")), QStringLiteral("SANS"));
}

TEST(TableMachine, LoadSetsTheKeypadFlagAndRaisesEachChange) {
    Ecrire(QStringLiteral("CLAVIER"), QStringLiteral("CB_SAV_17"), QStringLiteral("0"));
    Ecrire(QStringLiteral("CLAVIER"), QStringLiteral("CB_SAV_13"), QStringLiteral("1"));
    EnregistrementTable e;
    // Starts opposite to the stored 0, so the load has to change it.
    ClavierActif = -1;
    std::vector<QString> ordre;
    // 99 is neither flag value, so it would remain if the change for box 17 were never raised.
    int16_t clavierQuandLu = 99;
    e.SurChangement = [&](Genre g, int i) {
        ordre.push_back(NomCle(g, i));
        // Samples the flag inside the callback: it must be updated before the change is raised, or
        // a listener would see the old state.
        if (g == Genre::CB && i == 17) clavierQuandLu = ClavierActif;
    };
    Chargt_Table(e, QStringLiteral("CLAVIER"));
    EXPECT_EQ(ClavierActif, 0);
    EXPECT_EQ(clavierQuandLu, 0) << "at once, before any save";
    // A change is raised for every key, though this table stores only two of them.
    EXPECT_EQ(ordre.size(), Cles().size());
    EXPECT_EQ(e.Valeur(Genre::CB, 13), 1);
    Ecrire(QStringLiteral("CLAVIER"), QStringLiteral("CB_SAV_17"), QStringLiteral("1"));
    Chargt_Table(e, QStringLiteral("CLAVIER"));
    // A stored 1 becomes -1 in the program flag, so the two cannot be compared directly.
    EXPECT_EQ(ClavierActif, -1);
}

TEST(TableMachine, FirstUseValues) {
    LocaleC locale;
    EnregistrementTable e;
    EXPECT_EQ(e.Texte(6), QStringLiteral("3.6"));
    EXPECT_EQ(e.Texte(31), QStringLiteral("30"));
    EXPECT_EQ(e.Valeur(Genre::CB, 17), 1);
    EXPECT_EQ(e.Valeur(Genre::CB, 16), 0);
    EXPECT_EQ(e.Valeur(Genre::Combo, 1), 2);
    EXPECT_EQ(e.Valeur(Genre::Sld, 0), 5);
    e.DefinirValeur(Genre::Sld, 0, 12);
    // The slider stops at 9, so 12 is cut down instead of being refused.
    EXPECT_EQ(e.Valeur(Genre::Sld, 0), 9);
    // With three items the last index is 2, so a request for 5 selects that one.
    e.DefinirNbElements(11, 3);
    e.DefinirValeur(Genre::Combo, 11, 5);
    EXPECT_EQ(e.Valeur(Genre::Combo, 11), 2);
    // A null definition here means that no control shows the key, so callers must test the pointer
    // before using it.
    EXPECT_EQ(e.Definition(Genre::TB, 22), nullptr) << "kept in the file, shown by no control";
}
