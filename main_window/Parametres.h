#pragma once
// The machining parameters of the main window's side panel as plain logic:
// what the validation of each parameter box does with the text typed, and
// the changes of the attributes of the selected sequences (offset side,
// depth, machine-it and pocket flags). The window shows the messages,
// writes the settings groups and redraws.
#include <QLocale>
#include <QString>
#include <cstdint>

namespace Module_Parametres {

// The six parameter boxes of the tool page.
enum class Champ { RayonFraise, LargeurEncoche, PCPoche, HautDeg, ProfPasse, MiniEncoche };

// What a box's validation does.
enum class Verdict {
    Rien,         // nothing changes; the focus may leave
    Annuler,      // nothing changes; the focus stays, without message
    Negatif,      // message "< 0 !"; nothing changes; the focus stays
    NegatifPris,  // message "< 0 !"; the value is taken all the same, unsaved; the focus may leave
    PasNegatif,   // message "lib361" (a depth must be negative); nothing changes; the focus stays
    HorsPlage,    // message "lib362" (pocket overlap from 0 to 99 %); nothing changes; the focus stays
    Accepter,     // the value is taken
};

// Every "." turned into the locale's decimal separator (the box shows the
// result); the clearance height takes its text as it stands.
QString Normaliser(Champ c, const QString& texte, const QLocale& l);

// The verdict on the normalised text of a box; *valeur receives the value to
// take on Accepter (the pocket overlap rounded half to even).
//  - tool radius: not a number changes nothing; below 0 is refused;
//  - tab width: empty, not a number or 0 keeps the focus;
//  - pocket overlap: empty changes nothing; not a number, or 100 or more
//    once rounded (a pocket step of 0), or below what 16 bits hold, is
//    refused; 0 and below are taken (steps of a diameter or more);
//  - clearance height: not a number changes nothing; below 0 is refused;
//  - depth per pass: not a number changes nothing; 0 or more is refused;
//  - minimum tab height: not a number changes nothing; below 0 is taken
//    after its message, but not written (tabs below the final depth raise
//    nothing).
Verdict Examiner(Champ c, const QString& texte, const QLocale& l, double* valeur);

// True when the selected records of TableSequences do not all have the
// stored depth of the first selected one.
bool ProfondeursSelectionDifferentes();
// True when some record of TableSequences has another stored depth than the
// first record.
bool ProfondeursDifferentes();

// Every selected record gets that depth.
void ProfondeurSelection(double profondeur);

// Every selected record gets the offset side `cote`; a record that goes to
// side 3 or leaves it has the points of its sequence reversed, so that a
// return to the earlier side restores the earlier order. Returns the number
// of sequences reversed.
int CoteSelection(int16_t cote);

// The machine-it flag / the pocket flag of every selected record (-1 or 0).
void FraiserSelection(bool fraiser);
void PocheSelection(bool poche);

}  // namespace Module_Parametres
