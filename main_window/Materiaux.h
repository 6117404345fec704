#pragma once
// A material and tool preset of the materials database as the main window
// applies it: the settings value "DB" followed by its number, nine fields
// separated by TAB (name, tool radius, tool description, milling depth,
// depth per pass, horizontal speed, vertical speed, tab width, tab height
// above the final depth).
#include <QString>

namespace Module_Materiaux {

struct FicheMatiere {
    QString nom;
    double rayon = 0;           // tool radius, mm
    QString outil;              // tool description
    double profondeur = 0;      // milling depth, mm (negative)
    double passe = 0;           // depth per pass, mm (negative)
    double vitesseH = 0;        // cutting speed in the plane, mm/s
    double vitesseV = 0;        // plunging speed, mm/s
    double largeurEncoche = 0;  // attachment-tab width, mm
    double miniEncoche = 0;     // tab height above the final depth, mm
    bool endommagee = false;    // more than nine fields: see Endommage
};

// True when a stored preset value holds more than nine fields: a "&&" stored
// in one of its texts was read back as a break between fields, and every
// later field is shifted. Such a preset is never applied.
bool Endommage(const QString& valeur);

// A numeric field: every "," read as ".", then the leading number (blanks
// skipped); a field that does not begin with a number gives 0.
double ValeurChamp(const QString& champ);

// The nine fields of a value; missing fields are empty, further ones ignored
// (and the preset marked damaged).
FicheMatiere AnalyserFiche(const QString& valeur);

// The preset "DB" n from the settings file itself, never from a project's
// "$$" lines. False when the settings file has no such key.
bool LireFiche(int n, FicheMatiere* fiche);

}  // namespace Module_Materiaux
