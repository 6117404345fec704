#pragma once
// The G-code writer of the machining window, as plain logic: the motion table
// of a job as an "NC" program (a header of comment lines with the cutting
// parameters, "G71", "M03", one line per move, "M05", "M02"), in Windows-1252
// with CR LF line ends, and the file written whole.
//
// The text is built in memory and written in one go, so the table cannot
// change under the writer and a failed or stopped export never leaves half a
// program in place of the previous file. The move lines are made straight as
// bytes: a program of millions of moves is written in about a second.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/fichiers/Ecriture.h"
#include "platform/geometry/Deplacement.h"

namespace Module_Fraisage {

// Writes the lines of the moves of one export, keeping the last feed and
// coordinates written: a word is written only when its text changes (all
// four start at 0), and the path length and duration are added up.
class EcrivainGcode {
public:
    // Appends each line to `sortie`, followed by CR LF.
    explicit EcrivainGcode(QByteArray& sortie);

    // One move: its feed in mm/s, its target in mm, and whether the plan made
    // it a cutting move. A feed that changed gets a line of its own first
    // ("F" and the feed in mm/min, five decimals); then the command, followed
    // by " X", " Y", " Z" and the coordinates (three decimals) that changed.
    // Numbers always take a decimal point. The command is "G00 " for a move
    // through the air: a rapid move, or a cut at or above the clearance
    // height HautDeg, that ends above the surface (Z > 0 as written); every
    // other move is "G01 ", so a cut near or in the material is always fed.
    // Returns which coordinates were written: ECRIT_X, ECRIT_Y, ECRIT_Z.
    int Ecrire_Ligne_GCode(float Vitesse, float X, float Y, float Z, bool coupe = false);
    static constexpr int ECRIT_X = 1, ECRIT_Y = 2, ECRIT_Z = 4;

    // Takes up the writing after a move that another writer wrote: what a
    // line leaves out depends only on the move before it.
    void Reprendre(float Vitesse, float X, float Y, float Z);

    double LongueurParcoursNC = 0.0;  // 3-D path length, mm
    double TempsFraisageNC = 0.0;     // time at the written feeds, s

private:
    // A word as last written (its text, without the letter), and the last
    // value formatted for it with that value's text, so that a coordinate
    // that did not move is not formatted again.
    struct Mot {
        char ecrit[64];
        int nEcrit = 0;
        float valeur = 0.0f;
        char texte[64];
        int nTexte = 0;
        int64_t milliemes = 0;  // the text in units of its last decimal
        bool exact = false;     // milliemes is the text's very number
        int64_t ecritMilliemes = 0;
        bool ecritExact = false;
        bool pret = false;
        void Formater(float v, int decimales);
        bool Change() const;
        void Retenir();
    };
    QByteArray& sortie_;
    Mot F_, X_, Y_, Z_;
    double x_ = 0.0, y_ = 0.0, z_ = 0.0;  // the coordinates as last written
    int64_t degagement_;                  // HautDeg as written, thousandths of a mm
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
    QByteArray octets;  // the file's bytes
    double LongueurParcoursNC = 0.0;
    double TempsFraisageNC = 0.0;
    bool interrompu = false;  // stopped on the way: no program at all
    // The program's lines, as text.
    QStringList Lignes() const;
};

// Told how many moves are written, at the start and every few tens of
// thousands of moves; false stops the export.
using AvancementGcode = std::function<bool(size_t faits)>;

// The whole program of a motion table: the header, the moves of every record
// but the first (the start position), the trailer. `travail` tells the
// cutting moves of the table (TravailDeplacements); when it does not describe
// this table every move is taken as a rapid one, written G00 above the
// surface.
ProgrammeGcode Programme(const std::vector<Deplacement>& table, const QString& texteVitesseH,
                         const QString& texteVitesseV, const std::vector<bool>& travail = {},
                         const AvancementGcode& avancement = {});

// Writes the program's bytes into the file; an existing file is replaced only
// once the new one is complete. False with the file and the system's reason
// when it cannot be written.
bool EcrireFichierGcode(const QString& chemin, const QByteArray& octets, Fichiers::Echec* echec = nullptr);

}  // namespace Module_Fraisage
