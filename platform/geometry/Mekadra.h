#pragma once
// The geometry library: reads and writes drawing files, computes offset
// paths, clean-up, smoothing and text outlines. Point arrays are the drawing's
// own array, which a function may resize. Errors are negative numbers; their
// texts live in the translation files' own section SECTION_ERREURS under the
// key CleErreur(code), so they never collide with a window's keys.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/geometry/PointTrace.h"
#include "platform/geometry/Deplacement.h"

namespace Mekadra {

// Error numbers of the library. -101 and -109 are the two that callers know
// by number: the first gets the file type appended to its text.
enum Erreur : int32_t {
    ERR_TYPE_INCONNU = -101,      // no reader for this file type
    ERR_OUVERTURE = -102,         // file missing or unreadable
    ERR_ECRITURE = -103,          // file cannot be written
    ERR_DXF_BINAIRE = -104,       // binary DXF
    ERR_CORROMPU = -105,          // content that is not of the file's type
    ERR_TRONQUE = -106,           // file ends in the middle of its content
    ERR_TROP_COMPLEXE = -107,     // more work than the file's size allows (EPS program, nested DXF blocks)
    ERR_TROP_DE_CONTOURS = -108,  // more contours than sequence codes
    ERR_PEU_DE_POINTS = -109,     // fewer than two points
    ERR_TROP_DE_POINTS = -110,    // drawing too large for memory
    ERR_BLOCS_RECURSIFS = -111,   // a DXF block inserts itself
    ERR_POLICE = -112,            // font not installed
    ERR_TEXTE_VIDE = -113,        // the text has no outline
    ERR_HORS_LIMITES = -114,      // coordinates beyond 1000 km or not numbers
    ERR_ARGUMENTS = -115,         // invalid argument (empty path, machine limits)
    ERR_COMMANDE_INCONNUE = -116, // a drawing command the reader cannot draw, named by DetailErreur
};

// Section of the translation files that holds the library's error texts.
inline constexpr const char* SECTION_ERREURS = "Mekadra";
// Key of an error's text: "lib" followed by the number's absolute value.
// The library has no translations of its own: callers show the text through
// MessageErreur (core/MessageErreur.h).
QString CleErreur(int32_t code);

int32_t Version();

// What the last LireFichier that failed adds to its error number for the
// user: for ERR_COMMANDE_INCONNUE the command (a plotter file's "EW"); else
// empty.
QString DetailErreur();

// Reads a drawing (type chosen by the extension, any case). Fills the points
// in mm, one sequence code per contour (" A", " B", ...), point code "PD",
// and the bounds. Returns the number of points, or a negative error number;
// on error the points and the bounds are left as they were. The path is
// never written to.
int32_t LireFichier(std::vector<PointTrace>& points, const QString& chemin, float& Xmin, float& Xmax,
                    float& Ymin, float& Ymax);
// The number of contours of the last drawing that LireFichier refused with
// ERR_TROP_DE_CONTOURS, and how many a drawing can have: one sequence code
// each, of two characters of Windows-1252.
int64_t ContoursRefuses();
int32_t NbCodesSequence();

// Writes a DAT or DXF file chosen by the path's extension. Returns the number
// of points written, or a negative error number; then *raison (when given)
// holds the system's error number (errno), which the library's number alone
// cannot tell (Module1::RaisonEcriture gives its words).
int32_t EcrireFichier(const std::vector<PointTrace>& points, const QString& chemin, const QString& entete,
                      int* raison = nullptr);

// Offset path of one sequence. 0 on failure; otherwise the array holds the
// offset path, each run of equal sequence codes one piece.
// `poche`: the sequence is a pocket and `mode` its overlap percentage
// (below 100, anything else is refused: 0 steps by a whole diameter); otherwise
// `mode` is not used.
int32_t DecalSequence(std::vector<PointTrace>& points, float tolerance, float distance, int32_t mode,
                      bool poche = false);

// The watch of a long offset computation: DecalSequence calls it at its
// start and then between the steps of its work, and stops, returning 0, as
// soon as it answers false. Empty: no watch. It must not compute offsets
// itself.
void DefinirVeilleDecalage(std::function<bool()> veille);

// Removes points within the tolerance; returns the count kept, in the first elements.
int32_t NettoyageFichier(std::vector<PointTrace>& points, float tolerance);

// Smooths one sequence in place.
int32_t LissageSequence(std::vector<PointTrace>& points);

// Outlines of a text in an installed font; style 1 italic, 2 bold, added.
// Each outline (holes included) is one closed run with its own code.
int32_t Texte(std::vector<PointTrace>& points, const QString& texte, const QString& police, float espacement,
              int32_t style);

// Checks a motion table against the machine's speed limits: tb12..tb14 the
// axis speeds reachable without a ramp, tb15..tb17 the axis maxima (mm/s).
// Returns the number of moves whose axis speed exceeds a maximum, or a
// negative error number.
int32_t EssaiAccel(const std::vector<Deplacement>& table, double tb12, double tb13, double tb14, double tb15,
                   double tb16, double tb17, int32_t microPas, int32_t combo11);

}  // namespace Mekadra
