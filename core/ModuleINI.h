#pragma once
// The settings store: the settings file "KU-DVK.ini" of the program's folder,
// and the project context. While a project is open every setting of the
// application section has a project value, a "$$key=value" line inside the
// project file: reads of the application section take it first, and every
// write of the application section is copied into the project's state in
// memory, which a save writes into its file (or into the undo snapshot being
// written).
//
// A settings file that cannot be written (a full disk, a read-only folder)
// stays as it was on disk; the program keeps it in memory as it should be,
// reads it from there and writes it whole with the next write that succeeds.
// The user is told once, with the file and the system's reason, until the
// file is written again.
//
// Values: a TAB in a value is stored as "&&" and turned back into TAB when
// read. Booleans of the application section are "Vrai"/"Faux", check boxes of
// a machine table "1"/"0". Numbers are written with the locale's decimal
// separator and read back with either "." or ",".
#include <QString>
#include <QStringList>

#include "platform/fichiers/Ecriture.h"

// Project context. Blank: settings live in the settings file alone. "Chargt":
// the project reader's marker: reads are overridden from FichierCourant,
// writes are not mirrored. Any other text: the path of the open project, whose
// state in memory receives the writes.
extern QString ContexteProjet;
// Path of the open drawing or project: the file the overrides are read from.
extern QString FichierCourant;
// While an undo snapshot is being written, writes of the application section
// are mirrored into FichierAnnulation whatever ContexteProjet holds.
extern bool EcritureAnnulation;
extern QString FichierAnnulation;

namespace Module_INI {

// Name of the application section.
inline constexpr const char* SECTION_APPLI = "KU-DVK";

// Blanks ContexteProjet for its lifetime and restores it after, for values
// that never come from nor go into a project (recent files, gMaxMRU, presets).
class ContexteSuspendu {
public:
    ContexteSuspendu();
    ~ContexteSuspendu();
    ContexteSuspendu(const ContexteSuspendu&) = delete;
    ContexteSuspendu& operator=(const ContexteSuspendu&) = delete;

private:
    QString sauve_;
};

// Groups a series of writes: while one lives (they nest), writes of the
// settings file and of the mirror target are kept in memory, reads see them,
// and each file is written once when the outermost one ends. The settings
// groups and the project writer use it, so that saving some twenty settings
// does not rewrite two files twenty times.
class LotIni {
public:
    LotIni();
    ~LotIni();
    LotIni(const LotIni&) = delete;
    LotIni& operator=(const LotIni&) = delete;
};

// While one lives, writes of the application section reach the mirror target
// only (the project or snapshot being written), never the settings file: a
// project or an undo snapshot stores the working values without saving them
// as the user's settings, so that a Cancel can still bring the stored ones
// back.
class MiroirSeul {
public:
    MiroirSeul();
    ~MiroirSeul();
    MiroirSeul(const MiroirSeul&) = delete;
    MiroirSeul& operator=(const MiroirSeul&) = delete;

private:
    bool sauve_;
};

// ---- Application section, with the project override and mirror ----

// The value, the project's "$$key=" line first.
QString INI_Lire(const QString& cle, const QString& defaut);
// As INI_Lire, made numeric: the decimal separator turned into the locale's;
// the default unchanged when the text is not a number.
QString INI_LireNombre(const QString& cle, const QString& defaut);
// The number itself (either separator accepted), or the default.
double INI_LireValeur(const QString& cle, double defaut);
// Writes the value into the settings file and mirrors it into the snapshot
// being written, or into the open project's state in memory: the project file
// itself is written only by a save (LignesProjet), so that quitting without
// saving never changes it. Window-placement keys (ending in "_Left", "_Top",
// "_Width", "_Height", "_Max") are never mirrored; an open project receives
// only the keys a project holds (DefinirClesProjet).
void INI_Ecrire(const QString& cle, const QString& valeur);
// The "$$" lines written for that project since it was read or saved, in the
// order of their first write.
QStringList LignesProjet(const QString& projet);
// Forgets what was written for the projects: their files, read again or just
// saved, hold what counts.
void OublierProjets();
void OublierProjet(const QString& projet);
// A path of the application section (the last file, the recent files): no
// TAB rule, no project, no mirror, so that a path holding "&&" reads back as
// it was written (the file escapes what must be).
QString INI_LireChemin(const QString& cle, const QString& defaut);
void INI_EcrireChemin(const QString& cle, const QString& chemin);
// Removes the key from the settings file (a project file is not touched).
void INI_Supprimer(const QString& cle);
// The keys a project's "$$" lines may override, set by the project module:
// once set, a line for any other key is not taken, so a project cannot change
// the machine table, the language or any other setting. Empty: every key.
void DefinirClesProjet(const QStringList& cles);

// ---- Any section of the settings file (no override, no mirror) ----

QString INI_LireSection(const QString& section, const QString& cle, const QString& defaut);
// Made numeric: "." and "," both become the locale's decimal separator; the
// default unchanged when the text is not a number.
QString INI_LireSectionNombre(const QString& section, const QString& cle, const QString& defaut);
// The number itself (either separator accepted), or the default.
double INI_LireSectionValeur(const QString& section, const QString& cle, double defaut);
void INI_EcrireSection(const QString& section, const QString& cle, const QString& valeur);

// ---- Whole sections; the file is a full path ----

// Every key=value of the source written into the target, keys upper-cased
// (keys already in the target are overwritten, others kept).
void INI_CopierSection(const QString& source, const QString& cible, const QString& fichier);
// Copy then delete; a new name that differs only in letter case renames the
// section in place.
void INI_RenommerSection(const QString& ancien, const QString& nouveau, const QString& fichier);
void INI_SupprimerSection(const QString& section, const QString& fichier);
// Names of all sections of that file of the program's folder, in file order.
QStringList INI_ListerSections(const QString& nomFichier);

// ---- Text files ----

// Replaces the first line that contains `recherche` (exact, anywhere in the
// line) by `nouvelleLigne`, or appends it. Lines are split at LF (a CR before
// it is dropped) and written back with CR LF. A missing, unreadable or
// read-only file is left alone.
void RemplacerLigneFichier(const QString& fichier, const QString& recherche,
                           const QString& nouvelleLigne);
// True once after a write into an undo snapshot's file failed (the snapshot
// writer reports it; nothing is shown here), with the file and the reason.
bool EchecInstantane(Fichiers::Echec* echec);
// The whole file as Windows-1252 text; empty with the error number and
// description when it cannot be read.
QString LireFichierTexte(const QString& fichier, int* numeroErreur = nullptr,
                         QString* descriptionErreur = nullptr);

// ---- Default settings file ----

// Writes the default settings file when it is missing (asks the first-start
// question unless `nomOS` is "Vista", "Seven" or "Linux"). Returns true when written;
// a failed write is reported with the path and the reason.
bool CreerIniDefaut(const QString& nomOS);

// Translation lookup: the text of the key in that section of the current
// language's file, the key itself when it has none, "___" for an empty key.
QString Traduction(const QString& section, const QString& cle);

}  // namespace Module_INI
