/*
 * Describes each control of a machine configuration once, in one ordered table, and drives
 * everything else from it. The record keeps one entry per table row at the same position, so
 * lookups find the row by genre and index and then use that position for the value. Saving walks
 * the rows and writes each value as text; loading walks them in the same order, converts and
 * bounds each text, stores it, then notifies the listener. Row order is therefore part of the
 * behaviour: a listener may rewrite a later control before that one is loaded.
 */
#include "machine/TableMachine.h"

#include <QLocale>
#include <algorithm>

#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"

namespace TableMachine {

namespace {

// The meaning of the last two numbers of a row depends on its genre; a Combo's item count here is
// only a starting value that DefinirNbElements replaces.
std::vector<DefinitionCle> Construire() {
    std::vector<DefinitionCle> c;
    auto tb = [&c](int i, const char* def, const char* init, int decimales, int maxi = 0) {
        c.push_back({Genre::TB, i, def, init, decimales, maxi});
    };
    // Travel per revolution, step angles (before the steps they rewrite),
    // steps per revolution, play, speeds, travel, spindle.
    for (int i = 0; i <= 2; ++i) tb(i, "1", "1", 4);
    // These rows must stay ahead of indexes 3 to 5, although their numbers are higher.
    for (int i = 6; i <= 8; ++i) tb(i, "3.6", "3.6", 2);
    for (int i = 3; i <= 5; ++i) tb(i, "100", "100", 0, 32767);
    for (int i = 9; i <= 11; ++i) tb(i, "0", "0", 0);
    for (int i = 12; i <= 14; ++i) tb(i, "6", "6", 1);
    for (int i = 15; i <= 17; ++i) tb(i, "15", "15", 1);
    tb(18, "1000", "1000", 1);
    tb(19, "500", "500", 1);
    tb(20, "2", "2", 1);
    tb(21, "0", "0", 1);
    tb(30, "30", "30", 0, 127);
    tb(31, nullptr, "30", 0, 100);
    tb(32, nullptr, "30", 0, 100);

    // Lists: interface, output assignments, step frequency, resolutions.
    c.push_back({Genre::Combo, 0, "0", "0", 5, 0});
    // The same codes as the KV3308 entry of PreParametrage::Cablages: X on outputs 3-4 and again
    // on 7-8, with 9 and 10 set to none. Codes run from 0 to 6, hence the seven items per list.
    static const char* sorties[10] = {"2", "3", "0", "1", "4", "5", "0", "1", "6", "6"};
    for (int i = 1; i <= 10; ++i) c.push_back({Genre::Combo, i, sorties[i - 1], sorties[i - 1], 7, 0});
    c.push_back({Genre::Combo, 11, "5", "5", 6, 0});
    for (int i = 12; i <= 14; ++i) c.push_back({Genre::Combo, i, "1", "1", 5, 0});

    // Check boxes.
    c.push_back({Genre::CB, 1, "1", "1", 0, 0});
    c.push_back({Genre::CB, 2, "0", "0", 0, 0});
    c.push_back({Genre::CB, 3, "0", "0", 0, 0});
    c.push_back({Genre::CB, 12, nullptr, "0", 0, 0});
    c.push_back({Genre::CB, 13, "0", "0", 0, 0});
    c.push_back({Genre::CB, 14, nullptr, "0", 0, 0});
    c.push_back({Genre::CB, 15, nullptr, "0", 0, 0});
    c.push_back({Genre::CB, 16, nullptr, "0", 0, 0});
    c.push_back({Genre::CB, 17, nullptr, "1", 0, 0});
    for (int i = 101; i <= 110; ++i) c.push_back({Genre::CB, i, "0", "0", 0, 0});

    // Z zero: at the top, or on the table.
    c.push_back({Genre::Option, 0, nullptr, "0", 0, 0});
    c.push_back({Genre::Option, 1, nullptr, "0", 0, 0});

    // Acceleration slope.
    c.push_back({Genre::Sld, 0, "5", "5", 1, 9});
    return c;
}

// These prefixes are part of the stored key names, so changing one would leave the values of
// existing tables unread.
const char* Prefixe(Genre g) {
    switch (g) {
        case Genre::TB: return "TB_SAV_";
        case Genre::Combo: return "Combo_SAV_";
        case Genre::CB: return "CB_SAV_";
        case Genre::Option: return "Option_SAV_";
        case Genre::Sld: return "Sld_SAV_";
    }
    return "";
}

// Text that is no number gives defaut. The range is tested before the cast because converting a
// double too large for int is undefined: "3000000000" gives defaut.
int Entier(const QString& texte, int defaut) {
    double v = 0;
    if (!Nombres::LireNombre(texte, &v)) return defaut;
    v = Nombres::Round(v);
    if (v > 2147483647.0 || v < -2147483648.0) return defaut;
    return int(v);
}

}  // namespace

const std::vector<DefinitionCle>& Cles() {
    // Built on the first call and never altered afterwards, which keeps positions in it valid for
    // every record.
    static const std::vector<DefinitionCle> cles = Construire();
    return cles;
}

QString NomCle(Genre genre, int index) { return QString::fromLatin1(Prefixe(genre)) + QString::number(index); }

QString NomCle(const DefinitionCle& d) { return NomCle(d.genre, d.index); }

int OptionLPT(int interfaceIndex) {
    if (interfaceIndex == 0) return 20;
    if (interfaceIndex == 4) return 10;
    return interfaceIndex;
}

// ---- Record ----

EnregistrementTable::EnregistrementTable() {
    const auto& cles = Cles();
    // One entry per row, at the same position; position() serves both lists.
    entrees_.resize(cles.size());
    for (size_t i = 0; i < cles.size(); ++i) {
        const DefinitionCle& d = cles[i];
        Entree& e = entrees_[i];
        if (d.genre == Genre::TB) {
            e.texte = Nombres::TexteDouble(Nombres::LireNombre(QString::fromLatin1(d.initial)), QLocale());
        } else {
            // Assigned directly, without the clamping of DefinirValeur, so initial must itself be
            // within range: Combo 11 starts at 5, the last of its 6 items.
            e.valeur = Entier(QString::fromLatin1(d.initial), 0);
            if (d.genre == Genre::Combo) e.nbElements = d.detail;
        }
    }
}

// Returns -1 for an unknown control; the accessors then give an empty or zero result, and the
// setters do nothing.
int EnregistrementTable::position(Genre genre, int index) const {
    const auto& cles = Cles();
    for (size_t i = 0; i < cles.size(); ++i)
        if (cles[i].genre == genre && cles[i].index == index) return int(i);
    return -1;
}

const DefinitionCle* EnregistrementTable::Definition(Genre genre, int index) const {
    const int p = position(genre, index);
    return p < 0 ? nullptr : &Cles()[size_t(p)];
}

QString EnregistrementTable::Texte(int index) const {
    const int p = position(Genre::TB, index);
    return p < 0 ? QString() : entrees_[size_t(p)].texte;
}

void EnregistrementTable::DefinirTexte(int index, const QString& texte) {
    const int p = position(Genre::TB, index);
    if (p >= 0) entrees_[size_t(p)].texte = texte;
}

int EnregistrementTable::Valeur(Genre genre, int index) const {
    const int p = position(genre, index);
    if (p < 0) return 0;
    // A text box is read as a rounded whole number, so 3.6 gives 4, and unreadable text gives 0.
    if (genre == Genre::TB) return Entier(entrees_[size_t(p)].texte, 0);
    return entrees_[size_t(p)].valeur;
}

void EnregistrementTable::DefinirValeur(Genre genre, int index, int valeur) {
    const int p = position(genre, index);
    if (p < 0) return;
    const DefinitionCle& d = Cles()[size_t(p)];
    Entree& e = entrees_[size_t(p)];
    switch (genre) {
        case Genre::TB: e.texte = QString::number(valeur); break;
        // -1 stays allowed as "no choice"; with 6 items, 9 becomes 5.
        case Genre::Combo: e.valeur = std::clamp(valeur, -1, std::max(0, e.nbElements - 1)); break;
        case Genre::CB:
        case Genre::Option: e.valeur = valeur ? 1 : 0; break;
        // With bounds 1 and 9, 0 becomes 1 and 12 becomes 9.
        case Genre::Sld: e.valeur = std::clamp(valeur, d.detail, d.maxi); break;
    }
}

int EnregistrementTable::NbElements(int index) const {
    const int p = position(Genre::Combo, index);
    return p < 0 ? 0 : entrees_[size_t(p)].nbElements;
}

void EnregistrementTable::DefinirNbElements(int index, int n) {
    const int p = position(Genre::Combo, index);
    if (p < 0) return;
    Entree& e = entrees_[size_t(p)];
    e.nbElements = std::max(0, n);
    // Shrinking the list moves the choice to the new last item, and an empty list gives -1.
    // Growing it again does not bring the old choice back.
    if (e.valeur > e.nbElements - 1) e.valeur = e.nbElements - 1;
}

QString EnregistrementTable::TexteEcrit(const DefinitionCle& d) const {
    if (d.genre == Genre::TB) return Texte(d.index);
    return QString::number(Valeur(d.genre, d.index));
}

// ---- Save and load ----

bool Sauvegarde_Table(const EnregistrementTable& enregistrement, const QString& nomTable) {
    // Trimming serves only this test; the section name keeps any spaces around the name.
    if (nomTable.trimmed().isEmpty()) return false;
    const QString section = QStringLiteral("table_") + nomTable;
    Module_INI::LotIni lot;
    for (const DefinitionCle& d : Cles())
        Module_INI::INI_EcrireSection(section, NomCle(d), enregistrement.TexteEcrit(d));
    Module_INI::INI_EcrireSection(section, QStringLiteral("COMBO_TABLE"), nomTable);
    PWMAuto = int16_t(enregistrement.Valeur(Genre::CB, 16));
    // Derived from the interface list, so it is written but not read back by Chargt_Table.
    Module_INI::INI_EcrireSection(section, QStringLiteral("OptionLPT"),
                                  QString::number(OptionLPT(enregistrement.Valeur(Genre::Combo, 0))));
    return true;
}

void Chargt_Table(EnregistrementTable& enregistrement, const QString& nomTable) {
    const QString section = QStringLiteral("table_") + nomTable;
    Module_INI::LotIni lot;
    for (const DefinitionCle& d : Cles()) {
        const QString cle = NomCle(d);
        switch (d.genre) {
            case Genre::TB:
                enregistrement.DefinirTexte(
                    d.index, Module_INI::INI_LireSectionNombre(section, cle, enregistrement.Texte(d.index)));
                break;
            case Genre::Combo: {
                const int v = Entier(Module_INI::INI_LireSection(section, cle, QStringLiteral("0")), 0);
                const int n = enregistrement.NbElements(d.index);
                // Capped here first because an empty list has n - 1 = -1, which turns a stored 0
                // into "no choice"; DefinirValeur alone would keep 0.
                enregistrement.DefinirValeur(d.genre, d.index, v > n - 1 ? n - 1 : v);
                break;
            }
            case Genre::CB: {
                const int actuel = enregistrement.Valeur(d.genre, d.index);
                const QString lu = Module_INI::INI_LireSection(section, cle, QString::number(actuel));
                // Any non-zero number counts as checked, so a stored -1 becomes 1.
                enregistrement.DefinirValeur(d.genre, d.index, Entier(lu, actuel));
                // Set before SurChangement is raised, so a listener already sees the new state.
                // The flag uses -1 for true, unlike the box's 1.
                if (d.index == 17) ClavierActif = enregistrement.Valeur(d.genre, 17) == 1 ? -1 : 0;
                break;
            }
            case Genre::Option:
                // Only the exact text "1" selects an option, which is stricter than for check
                // boxes.
                enregistrement.DefinirValeur(
                    d.genre, d.index,
                    Module_INI::INI_LireSection(section, cle, QStringLiteral("0")) == QLatin1String("1") ? 1 : 0);
                break;
            case Genre::Sld: {
                const int actuel = enregistrement.Valeur(d.genre, d.index);
                enregistrement.DefinirValeur(
                    d.genre, d.index,
                    Entier(Module_INI::INI_LireSection(section, cle, QString::number(actuel)), actuel));
                break;
            }
        }
        // Raised inside the loop, not after it: if a listener recomputes TB 3 when TB 6 changes,
        // the stored TB 3 is read later and replaces that result.
        if (enregistrement.SurChangement) enregistrement.SurChangement(d.genre, d.index);
    }
}

}  // namespace TableMachine
