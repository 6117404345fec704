#pragma once
// The project file ".DVK": the whole job as one Windows-1252 text with CR LF
// line ends.
//   1. settings lines "$$key=value", written by the settings groups through
//      the settings store's project mirror;
//   2. per sequence, in drawing order, a "$$Seq" line (code, pocket flag,
//      machine-it flag, depth) and a "$$SeD" line (offset side), 60 columns;
//   3. one 60-column line per point: X, Y, point code, sequence code, 15
//      columns each;
//   4. the trailer "$$Mat01" (tab width) and "$$Mat02" (tab height).
// Numbers are written with the locale's decimal separator and read back with
// either "." or ",", so a project reads the same whatever the locale of the
// writer and of the reader. Undo snapshots are project files too.
//
// The whole text is built in memory and written in one go through the checked
// file writer (Fichiers::Ecrire), so an interrupted or failed save never
// leaves a half-written project behind: the old file stays as it was.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/geometry/PointTrace.h"
#include "core/SequenceAttributes.h"

// Scale ratios of the resize dialog; the project reader resets both to 1.
extern double RapportH;
extern double RapportV;

namespace Projet {

// The keys of the settings lines of a project, in the order the settings
// groups write them. Only these are ever taken from a project's "$$" lines.
const QStringList& ClesReglages();

// What a project file holds, read without touching the program's state.
struct Contenu {
    // A run whose code an earlier run already carries has been given a code
    // of its own (Module_Sequence::SeparerCodesRepetes).
    std::vector<PointTrace> points;
    // Records of the "$$Seq"/"$$SeD" lines, first record of a code wins, and
    // a copy for each run given a new code; Selection is 0.
    std::vector<AttributsSequence> sequences;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool largeurLue = false;  // "$$Mat01" held a number
    bool miniLue = false;     // "$$Mat02" held a number
    double largeurEncoche = 0;
    double miniEncoche = 0;
};

enum class Lecture {
    Ok,
    SansPoint,        // no point line: message "erreurs" 100
    PointsConfondus,  // every point at one place: message "erreurs" 101
    HorsLimites,      // a coordinate that no drawing can have (beyond 1000 km)
    CodesEpuises,     // no code left for a run that repeats an earlier run's code
};

// The text of a file as the readers take it: without the UTF-8 byte-order
// mark a text editor may put at its start, and with every LF preceded by CR
// when its first line ends with a bare LF (otherwise unchanged).
QByteArray ConvertirFinsDeLigne(const QByteArray& fichier);

// Reads a project text (lines may end with CR LF, LF or CR; blank lines hold
// no point).
Lecture Analyser(const QByteArray& texte, Contenu& c);

// Reads the project file into c. On failure shows the message (unreadable
// file with its path and reason, "erreurs" 100 or 101, out-of-range
// coordinates) and returns false; nothing of the program changes either way.
// With `fichierPrive` (an undo snapshot of our own folder: the program
// replaces a file by renaming a new one over it, never truncates it, so
// mapped bytes stay whole) the file is read where the system maps it,
// without a copy of its bytes.
bool Lire(const QString& chemin, Contenu& c, bool fichierPrive = false);

// Makes c the program's drawing, as the project reader does once the file has
// been read: ratios reset, the project's settings groups read through the
// override of `chemin` (the settings context is left at "Chargt"), points,
// records (every sequence selected, a record made for each code that has
// none), tab sizes, machine table, colours and options. Returns the name of
// the material preset that matches the project's values, or "-1".
QString Appliquer(Contenu&& c, const QString& chemin);

// Text of a number as a project writes it: the plain decimal text with up to
// 7 (float) or 15 (double) significant digits, exponent form for very large
// or small values, "," or "." as separator; more digits (at most 9 or 17)
// only when the short text would not read back as the same value. Returns the
// length written (at most 24 characters).
int TexteNombre(char* sortie, float v, char separateur);
int TexteNombre(char* sortie, double v, char separateur);

// The whole project text: the settings lines as given, then the sequence
// headers, the first `nbPoints` points and the trailer.
QByteArray Texte(const QStringList& lignesReglages, const std::vector<PointTrace>& points, int32_t nbPoints,
                 const std::vector<AttributsSequence>& table, double largeurEncoche, double miniEncoche,
                 char separateur);

// The text of one project built again and again (the undo snapshots): each
// build copies from the previous one the line of every point whose record is
// byte for byte the one that line was written for, and writes only the lines
// of the points that changed. The text is always the one Texte gives.
class TexteSuivi {
public:
    // As Texte; *identique is set when the text is the one of the previous
    // build (which then costs no new text).
    const QByteArray& Construire(const QStringList& lignesReglages, const std::vector<PointTrace>& points,
                                 int32_t nbPoints, const std::vector<AttributsSequence>& table,
                                 double largeurEncoche, double miniEncoche, char separateur, bool* identique);
    void Oublier();

private:
    std::vector<PointTrace> points_;  // the points the text was written for
    QByteArray texte_;
    qsizetype debutPoints_ = 0;       // where the point lines start in texte_
    char separateur_ = 0;
};

// "," when the locale writes numbers with a comma, else ".".
char SeparateurLocale();

// Number of a project field: "," read as ".", blanks ignored, reading up to
// the first character that cannot continue the number; false when the field
// holds no number (the value is then 0).
bool LireChamp(const char* debut, const char* fin, double& valeur);

}  // namespace Projet

namespace Module1 {

// Writes the project to the path. The settings lines come from the settings
// groups through the project mirror, whichever target the caller set (the
// project's path as ContexteProjet, or FichierAnnulation while a snapshot is
// written): they are collected in memory, the target file is written once.
// With `avecAvancement` the progress display runs meanwhile. A failed write
// is reported with the path and the reason, or returned in *erreur when given
// (nothing shown then), and the result is false.
bool EnregistrerProjet(const QString& chemin, bool avecAvancement, QString* erreur = nullptr);
// The text EnregistrerProjet would write to `chemin`, built by `suivi` from
// its previous build (see Projet::TexteSuivi), and its write to the path
// (failures as EnregistrerProjet's, no progress display). nullptr when the
// settings lines could not be gathered.
const QByteArray* TexteProjet(const QString& chemin, Projet::TexteSuivi& suivi, bool* identique, QString* erreur);
bool EcrireTexteProjet(const QString& chemin, const QByteArray& texte, QString* erreur);
// The failure of a snapshot written elsewhere (see Module_Annulation), as
// EcrireTexteProjet reports it; always false.
bool SignalerEchecEcriture(const QString& chemin, int code, QString* erreur);

// First pass of the reader: on success NbPoints and the extents Xmin .. Ymax
// take the file's values. Messages "erreurs" 100 / 101 on failure, which
// changes nothing.
bool PreAnalyseProjet(const QString& chemin);

// Reads the project into the drawing model. True when read; on failure
// (message shown) nothing changes. The settings context is left at "Chargt"
// for the caller to set. *materiau receives the matching preset's name or "-1".
bool ChargerProjet(const QString& chemin, QString* materiau = nullptr);

// Name of the first materials preset "DB1", "DB2", ... whose tool radius,
// depths, speeds and tab sizes are exactly these; "-1" when none is.
QString RechercheMateriau(double rayon, double profondeur, double passe, float vitesseH, float vitesseV,
                          double largeurEncoche, double hauteurEncoche);

// The file's bytes as the readers get them (Projet::ConvertirFinsDeLigne);
// the file itself is never changed. Empty with *erreur set when unreadable.
QByteArray ConvertirFinsDeLigne(const QString& chemin, QString* erreur = nullptr);

}  // namespace Module1
