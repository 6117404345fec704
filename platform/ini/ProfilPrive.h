#pragma once
// Private-profile (INI) files of our own, with the rules the program relies
// on: a "[name]" line opens a section; "key=value" lines give values; section
// and key names are compared without regard to case; blanks around names and
// values are ignored; when a section or a key occurs twice the first one wins;
// a write replaces a value in place (the other lines keep their order) or adds
// the key at the end of its section, the section at the end of the file.
// Files are Windows-1252 with CR LF (what the code page lacks as "&#x<hex>;",
// Cp1252::EncoderEchappe); readers accept CR LF, LF and CR; every
// write goes through the checked file writer (Fichiers::Ecrire), so a file
// that cannot be written whole stays as it was.
//
// This layer stores the text as given: the TAB/"&&" convention of the
// settings belongs to the settings store above it.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "platform/fichiers/Ecriture.h"

namespace ProfilPrive {

// The value of the key in the section, or `defaut` when the file, the section
// or the key is missing.
QString Lire(const QString& fichier, const QString& section, const QString& cle,
             const QString& defaut = QString());

// True when the key is present in the section (even with an empty value).
bool Existe(const QString& fichier, const QString& section, const QString& cle);

// Writes key=value, creating the file and the section as needed. Returns
// false (and leaves the file as it was) when the file cannot be written;
// *echec then gets the path and the system's reason.
bool Ecrire(const QString& fichier, const QString& section, const QString& cle,
            const QString& valeur, Fichiers::Echec* echec = nullptr);

// Removes the first key of that name from the section (nothing when absent).
bool SupprimerCle(const QString& fichier, const QString& section, const QString& cle,
                  Fichiers::Echec* echec = nullptr);

// Removes the section, its header and all its lines (every section of that
// name, so that a later duplicate does not take its place).
bool SupprimerSection(const QString& fichier, const QString& section, Fichiers::Echec* echec = nullptr);

// Changes the name on the section's header line, keeping its lines in place.
// Refused (false) when another section already has the new name.
bool RenommerSection(const QString& fichier, const QString& ancien, const QString& nouveau,
                     Fichiers::Echec* echec = nullptr);

// Names of all sections in file order (a repeated name once); empty when the
// file is missing or holds none.
QStringList Sections(const QString& fichier);

// The key=value entries of the first section of that name, in file order
// (first occurrence of a key only); lines without "=" are left out. Names and
// values are trimmed.
QList<QPair<QString, QString>> Entrees(const QString& fichier, const QString& section);

// One reading of a file, for many look-ups in a row (a window's translation).
class Lecture {
public:
    explicit Lecture(const QString& fichier);
    QString Lire(const QString& section, const QString& cle, const QString& defaut = QString()) const;
    bool Existe(const QString& section, const QString& cle) const;

private:
    QStringList lignes_;
};

// Several writes to one file in one read and one write.
class Edition {
public:
    explicit Edition(const QString& fichier);
    QString Lire(const QString& section, const QString& cle, const QString& defaut = QString()) const;
    bool Existe(const QString& section, const QString& cle) const;
    void Ecrire(const QString& section, const QString& cle, const QString& valeur);
    void SupprimerCle(const QString& section, const QString& cle);
    void SupprimerSection(const QString& section);
    bool Enregistrer(Fichiers::Echec* echec = nullptr);
    const QString& Fichier() const { return fichier_; }
    // False when the file exists but could not be read: then it holds
    // nothing of the file and is never written.
    bool Lu() const { return lu_; }
    // As the functions of the same names, on the text held.
    QStringList Sections() const;
    QList<QPair<QString, QString>> Entrees(const QString& section) const;
    bool RenommerSection(const QString& ancien, const QString& nouveau);

private:
    QString fichier_;
    bool lu_ = true;
    QStringList lignes_;
};

}  // namespace ProfilPrive
