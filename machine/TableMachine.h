#pragma once
// The machine-table record: a named machine configuration, stored as the
// settings section "table_" + name, one key per control of the machine
// settings window. The key of a control is its array name, "_" and its index
// ("TB_SAV_3", "Combo_SAV_11", "CB_SAV_17", "Option_SAV_0", "Sld_SAV_0").
//
// EnregistrementTable holds the values the window's controls show, so that
// the saving and the loading of a whole table are plain logic; the window
// binds each control to its entry and follows SurChangement, which a load
// raises for every value it assigns, as a user's edit would.
#include <QString>
#include <functional>
#include <vector>

namespace TableMachine {

// The five control arrays of the machine settings window.
enum class Genre { TB, Combo, CB, Option, Sld };

struct DefinitionCle {
    Genre genre;
    int index;
    // Value in the table of a new settings file; nullptr when that file
    // does not write the key.
    const char* defaut;
    // The control's value on first use (for TB a number, shown in the
    // locale's decimal separator).
    const char* initial;
    // TB: decimals of the value (0: whole number). Combo: items of the list.
    // Sld: lowest position.
    int detail;
    // Sld: highest position; TB: the highest value the card field takes
    // (0: no limit).
    int maxi;
};

// Every key, in the window's order of controls: loading follows it, and the
// step-angle boxes come before the steps-per-revolution boxes, so that the
// steps stored in the table decide the pair.
const std::vector<DefinitionCle>& Cles();

// "TB_SAV_3" and so on.
QString NomCle(Genre genre, int index);
QString NomCle(const DefinitionCle& d);

// "OptionLPT": 20 for interface 0 (the TOR8M card), 10 for interface 4,
// otherwise the interface index itself.
int OptionLPT(int interfaceIndex);

// The values of the machine settings window's controls.
class EnregistrementTable {
public:
    EnregistrementTable();  // every control at its first-use value

    // The entry of a control; nullptr when the window has no such control.
    const DefinitionCle* Definition(Genre genre, int index) const;

    // TB: the box's text as shown.
    QString Texte(int index) const;
    void DefinirTexte(int index, const QString& texte);
    // Combo: list index (-1 = no choice); CB: 0 or 1; Option: 1 selected,
    // 0 not; Sld: position.
    int Valeur(Genre genre, int index) const;
    void DefinirValeur(Genre genre, int index, int valeur);
    // Combo: number of items of the list (the window sets the real count
    // from its translated items).
    int NbElements(int index) const;
    void DefinirNbElements(int index, int n);

    // Called after a load assigned a value: genre and index of the control.
    std::function<void(Genre, int)> SurChangement;

    // The text written for a control ("0"/"1" for CB and Option, decimal
    // integers for Combo and Sld, the box's text for TB).
    QString TexteEcrit(const DefinitionCle& d) const;

private:
    struct Entree {
        QString texte;
        int valeur = 0;
        int nbElements = 0;
    };
    int position(Genre genre, int index) const;
    std::vector<Entree> entrees_;
};

// Writes the whole record into the section "table_" + nomTable, then
// "COMBO_TABLE" (the name) and "OptionLPT"; PWMAuto takes the value of
// CB_SAV_16. Returns true; false only for a blank name (nothing written).
bool Sauvegarde_Table(const EnregistrementTable& enregistrement, const QString& nomTable);

// Reads the table into the record, in the window's order. A missing key
// keeps the control's value (Combo: 0; Option: not selected); a text box
// whose stored text is no number keeps its text; a list index beyond the
// list selects its last item. ClavierActif follows CB_SAV_17 as soon as it
// is read.
void Chargt_Table(EnregistrementTable& enregistrement, const QString& nomTable);

}  // namespace TableMachine
