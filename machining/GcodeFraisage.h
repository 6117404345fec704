#pragma once
// The G-code writer of the machining window, as plain logic: the motion table
// of a job as an "NC" program (a header of comment lines with the cutting
// parameters, "G71", "M03", one line per move, "M05", "M02"), and the file
// written whole in Windows-1252 with CR LF line ends.
//
// The text is built in memory and written in one go, so the table cannot
// change under the writer and a failed write never leaves half a program in
// place of the previous file.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/geometry/Deplacement.h"

namespace Module_Fraisage {

// Writes the lines of the moves of one export, keeping the last feed and
// coordinates written: a word is written only when its value changes (all
// four start at 0), and the path length and duration are added up.
class EcrivainGcode {
public:
    explicit EcrivainGcode(QStringList& lignes) : lignes_(lignes) {}

    // One move: its feed in mm/s and its target in mm. A feed that changed
    // gets a line of its own first ("F" and the feed in mm/min, five
    // decimals); then "G00 " above the surface (Z > 0) or "G01 " at or below
    // it, followed by " X", " Y", " Z" and the coordinates (three decimals)
    // that changed. Numbers always take a decimal point.
    void Ecrire_Ligne_GCode(float Vitesse, float X, float Y, float Z);

    double LongueurParcoursNC = 0.0;  // 3-D path length, mm
    double TempsFraisageNC = 0.0;     // time at the written feeds, s

private:
    QStringList& lignes_;
    double F_ = 0.0, X_ = 0.0, Y_ = 0.0, Z_ = 0.0;
};

// The header (comment lines with the program's version and the cutting
// parameters, then "G71", "M03"): the two speeds as the boxes show them,
// every other number from the program-wide values in the locale's decimal
// separator. The tool radius line is left out when the paths are not offset
// (DecalageOutil = 2).
QStringList EnteteGcode(const QString& texteVitesseH, const QString& texteVitesseV);
// The trailer: spindle off ("M05") and end of program ("M02").
QStringList PiedGcode();

struct ProgrammeGcode {
    QStringList lignes;
    double LongueurParcoursNC = 0.0;
    double TempsFraisageNC = 0.0;
};

// The whole program of a motion table: the header, the moves of every record
// but the first (the start position), the trailer.
ProgrammeGcode Programme(const std::vector<Deplacement>& table, const QString& texteVitesseH,
                         const QString& texteVitesseV);

// Writes the lines into the file, Windows-1252, each ended by CR LF; an
// existing file is replaced only once the new one is complete. False with the
// reason when the file cannot be written.
bool EcrireFichierGcode(const QString& chemin, const QStringList& lignes, QString* raison = nullptr);

}  // namespace Module_Fraisage
