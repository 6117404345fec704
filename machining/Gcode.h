#pragma once
// The program's G-code dialect and its interpreter, shared by the G-code
// window's preview and its run on the card.
//
// Dialect: a line starts with an upper-case letter "A" to "Z"; it is cut into
// words, each an upper-case letter followed by everything up to the next
// upper-case letter (blanks, digits, signs, lower-case letters stay inside
// the word). Accepted words: F, N, P, S, T, X, Y, Z with anything after them;
// M 2, 3, 5, 6, 7, 9, 30; G 0, 1, 4, 20, 21, 70, 71, 90, 91, 92 (numbers
// rounded half to even). Everything else refuses the whole line: arcs (G2,
// G3 and their I, J, R words) are not part of the dialect.
//
// The interpreter follows one program line by line and says, for each line,
// what the machine has to do, in order: dwells (P), M words at the moment
// they are read, and the line's straight move at its end. Points are in
// millimetres relative to where the machine stood when the program started;
// a G92 moves the program's origin there, never the machine.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <limits>
#include <vector>

#include "machine/ModuleInterface.h"

namespace Module_Gcode {

// A 64-bit number as a 32-bit float, held within the float's range (a
// program may hold numbers no float can take).
inline float EnFloat(double v) {
    constexpr double m = std::numeric_limits<float>::max();
    return v > m ? float(m) : v < -m ? float(-m) : float(v);
}

// ---- Words and dialect ----

// Cuts the line into words (written into `mots` once the line starts with an
// upper-case letter) and checks them; true when the line belongs to the
// dialect. A line that does not start with "A" to "Z" (an empty one too) is
// refused and leaves `mots` as it was. A character of code 7 inside a line
// also cuts it, which always refuses the line.
bool DecoupeLigne(const QString& ligne, QStringList& mots);
// The same over views into the line (no copies); the views live as long as
// the line's text.
bool DecoupeLigne(QStringView ligne, std::vector<QStringView>& mots);

// The number after a word's letter: blanks and tabs skipped, an optional
// sign, digits with "." as the only decimal point (whatever the locale), an
// optional exponent; reading stops at the first character that cannot go on;
// no number (or one too large for a 64-bit float) reads as 0.
double NombreMot(QStringView mot);
// That number rounded half to even as a 16-bit integer; false when it does
// not fit one.
bool NumeroMot(QStringView mot, int& numero);

// A word with its number read once: what the interpreter needs of it.
struct MotLu {
    char16_t lettre = 0;  // the word's first character; 0 for an empty word
    bool numeroValide = false;
    int numero = 0;       // NumeroMot, when numeroValide
    double valeur = 0.0;  // NombreMot
};
MotLu LireMot(QStringView mot);

// How a line shows in the list.
enum class EtatLigne : uint8_t {
    Acceptee,     // part of the dialect
    Commentaire,  // refused, first character ";" or "("
    Refusee,      // refused, any other first character
};
EtatLigne Classer(QStringView ligne);

// ---- Reading a file ----

struct ProgrammeGcode {
    QStringList lignes;             // every text line of the file, in order
    std::vector<EtatLigne> etats;   // one per line
    bool lignesRefusees = false;    // at least one line refused that is not a comment
};

// Reads the file (Windows-1252; CR LF, LF or CR end a line; a last line
// without its end counts when it is not empty) and classes every line. On
// failure returns false with the path and the reason in `erreur` and leaves
// `programme` as it was.
bool LireProgramme(const QString& chemin, ProgrammeGcode& programme, QString* erreur = nullptr);
// The same from text already in memory.
ProgrammeGcode ClasserProgramme(const QString& texte);

// ---- Interpreter ----

// Speed of a rapid move, mm/s: as fast as the machine allows (the straight
// move lowers it to each axis's limit).
inline constexpr float VITESSE_RAPIDE = 9999.0f;

struct ActionGcode {
    enum class Type : uint8_t {
        Attente,      // P word > 0: wait `secondes` on the PC
        MotM,         // an M word: `numero` (2, 3, 5, 6, 7, 9 or 30)
        Deplacement,  // the line's straight move
    };
    Type type = Type::Deplacement;
    int numero = 0;
    double secondes = 0.0;
    // Deplacement: from where the last move ended to the line's target, mm,
    // relative to the program's start; a move of zero length still counts.
    Point3D depart;
    Point3D arrivee;
    float vitesse = 0.0f;  // mm/s: the feed, or VITESSE_RAPIDE
    bool rapide = false;
    int32_t numeroDeplacement = 0;  // 1 for the program's first move, and so on
};

class Interpreteur {
public:
    Interpreteur() { Initialiser(); }

    // Start of a program: position (0, 0, 0), millimetres, absolute, feed
    // mode with a feed of 0, no move counted.
    void Initialiser();

    // Interprets the words of one accepted line (DecoupeLigne) and appends
    // what it asks, in order, to `actions` (which is not cleared). Returns
    // true when the line makes a move: it holds an X, Y or Z word, or its
    // last word is G0 or G1 (a line of G0 alone still moves, by nothing).
    bool Ligne(const std::vector<QStringView>& mots, std::vector<ActionGcode>& actions);
    // The same with the line's words already read (LireMot), which may be
    // done ahead, away from the interpreter.
    bool Ligne(const MotLu* mots, size_t n, std::vector<ActionGcode>& actions);

    // The place where the last move ended, mm, relative to the program's start.
    Point3D Position() const;
    // The same in the program's own coordinates (after G92, from its new origin).
    const Point3D& PositionProgramme() const { return position_; }
    double FacteurUnite() const { return facteurUnite_; }  // 1 mm, 25.4 inches
    bool Incremental() const { return incremental_; }
    bool Rapide() const { return rapide_; }
    double Avance() const { return avance_; }  // mm/s
    int32_t NombreDeplacements() const { return compteur_; }

private:
    Point3D position_;   // program coordinates
    Point3D origine_;    // the program's origin, relative to the start
    double facteurUnite_ = 1.0;
    bool incremental_ = false;
    bool rapide_ = false;
    double avance_ = 0.0;
    int32_t compteur_ = 0;
};

}  // namespace Module_Gcode
