/*
 * Reads and edits settings files made of "[section]" headers and "key=value" lines. The file
 * becomes a list of lines, the helpers search or change that list, and the whole list is written
 * back, so lines that no edit touches keep their text and order. The free functions load the file
 * on each call, whereas Lecture and Edition load it once and work in memory; an Edition reaches
 * the disk through Enregistrer. Names are compared without regard to case, and the first match
 * wins. Lines in the list stay escaped; references are read only when a name or value is taken
 * out.
 */
#include "platform/ini/ProfilPrive.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include "platform/ini/Cp1252.h"

namespace ProfilPrive {
namespace {

// *ok is false when the file exists but cannot be read, so that a write
// never replaces a file it could not read.
QStringList LireLignes(const QString& fichier, bool* ok = nullptr) {
    QFile f(fichier);
    // A missing file is no failure: ok stays true with an empty list, which lets a write create
    // the file.
    if (ok) *ok = true;
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok && f.exists()) *ok = false;
        return {};
    }
    // The mark must go before decoding; otherwise it would become three characters ahead of a "["
    // on the first line, and that section would not be found.
    return Cp1252::Lignes(Cp1252::Decoder(Cp1252::SansBom(f.readAll())));
}

bool EcrireLignes(const QString& fichier, const QStringList& lignes, Fichiers::Echec* echec) {
    // Plain Encoder, because the edited lines are already escaped: a second pass would turn
    // "&#x416;" into "&#x26;#x416;". Lines read from the file came out of Decoder, so they have a
    // byte for every character.
    return Fichiers::Ecrire(fichier, Cp1252::Encoder(Cp1252::JoindreCrLf(lignes)), echec);
}

// Section name when the line opens a section, else a null string.
QString NomSection(const QString& ligne) {
    QString t = ligne.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return QString();
    int fin = t.indexOf(QLatin1Char(']'));
    // Without a "]" the rest of the line is the name; text after the first "]" is ignored.
    // Trimming comes before Restituer, so that a blank written as a reference survives.
    QString n = Cp1252::Restituer((fin < 0 ? t.mid(1) : t.mid(1, fin - 1)).trimmed());
    // "[]" must still count as a header, so its name is made empty but not null.
    return n.isNull() ? QStringLiteral("") : n;
}

bool EstSection(const QString& ligne) { return !NomSection(ligne).isNull(); }

bool Egal(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Splits a key line; false when the line has no "=".
bool Cle(const QString& ligne, QString* cle, QString* valeur) {
    // The first "=" separates, so "a=b=c" gives the key "a" and the value "b=c".
    int eq = ligne.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    if (cle) *cle = Cp1252::Restituer(ligne.left(eq).trimmed());
    if (valeur) *valeur = Cp1252::Restituer(ligne.mid(eq + 1).trimmed());
    return true;
}

// [debut, fin) of the body of the first section of that name; debut is the
// header line. -1 when absent.
int TrouverSection(const QStringList& l, const QString& section, int* fin) {
    for (int i = 0; i < l.size(); ++i) {
        QString n = NomSection(l[i]);
        // The null test is needed because a null string compares equal to an empty one: a search
        // for the section "" would otherwise stop at an ordinary line.
        if (!n.isNull() && Egal(n, section)) {
            int j = i + 1;
            while (j < l.size() && !EstSection(l[j])) ++j;
            if (fin) *fin = j;
            return i;
        }
    }
    return -1;
}

int TrouverCle(const QStringList& l, int debut, int fin, const QString& cle) {
    QString k;
    for (int i = debut + 1; i < fin; ++i)
        if (Cle(l[i], &k, nullptr) && Egal(k, cle)) return i;
    return -1;
}

bool LireDans(const QStringList& l, const QString& section, const QString& cle, QString* valeur) {
    int fin = 0;
    int s = TrouverSection(l, section, &fin);
    if (s < 0) return false;
    int k = TrouverCle(l, s, fin, cle);
    if (k < 0) return false;
    // A key that is present with nothing after "=" is still found, so callers return its empty
    // value and not their default.
    Cle(l[k], nullptr, valeur);
    return true;
}

void EcrireDans(QStringList& l, const QString& section, const QString& cle, const QString& valeur) {
    // A line break in a value would cut the file's structure.
    QString v = valeur;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The value is escaped after its line breaks have become spaces.
    const QString ligne = Cp1252::Echapper(cle.trimmed()) + QLatin1Char('=') + Cp1252::Echapper(v);
    int fin = 0;
    int s = TrouverSection(l, section, &fin);
    if (s < 0) {
        // A new section goes to the end of the file, after a blank line.
        while (!l.isEmpty() && l.last().trimmed().isEmpty()) l.removeLast();
        // Trailing blank lines were removed just above, so exactly one separates the new section;
        // an empty file gets none.
        if (!l.isEmpty()) l.append(QString());
        l.append(QLatin1Char('[') + Cp1252::Echapper(section.trimmed()) + QLatin1Char(']'));
        l.append(ligne);
        return;
    }
    int k = TrouverCle(l, s, fin, cle);
    if (k >= 0) {
        // The whole line is replaced, so the key takes the spelling of the caller.
        l[k] = ligne;
        return;
    }
    // After the last non-blank line of the section.
    int j = fin;
    while (j > s + 1 && l[j - 1].trimmed().isEmpty()) --j;
    // With the header at 4, a key at 5, a blank line at 6 and the next header at 7, fin is 7 and j
    // becomes 6: the blank line still separates the sections. In an empty section j stops right
    // after the header.
    l.insert(j, ligne);
}

void SupprimerCleDans(QStringList& l, const QString& section, const QString& cle) {
    int fin = 0;
    int s = TrouverSection(l, section, &fin);
    if (s < 0) return;
    int k = TrouverCle(l, s, fin, cle);
    if (k >= 0) l.removeAt(k);
}

void SupprimerSectionDans(QStringList& l, const QString& section) {
    int fin = 0;
    int s;
    // Repeats because TrouverSection returns only the first match; a namesake left further down
    // would become the one that is read. Each pass erases at least the header, so the loop ends.
    while ((s = TrouverSection(l, section, &fin)) >= 0) {
        l.erase(l.begin() + s, l.begin() + fin);
    }
}

bool Refuser(const QString& fichier, int code, Fichiers::Echec* echec) {
    // The result is false in every case, so that callers can return it directly; echec may be
    // null.
    if (echec) *echec = {fichier, code};
    return false;
}

QStringList SectionsDans(const QStringList& lignes) {
    QStringList r;
    for (const QString& ligne : lignes) {
        QString n = NomSection(ligne);
        if (n.isNull()) continue;
        // Duplicates are dropped without regard to case; the first spelling is kept, in file
        // order.
        bool deja = false;
        for (const QString& x : r)
            if (Egal(x, n)) { deja = true; break; }
        if (!deja) r.append(n);
    }
    return r;
}

QList<QPair<QString, QString>> EntreesDans(const QStringList& l, const QString& section) {
    QList<QPair<QString, QString>> r;
    int fin = 0;
    int s = TrouverSection(l, section, &fin);
    if (s < 0) return r;
    for (int i = s + 1; i < fin; ++i) {
        QString k, v;
        // Lines without "=" or with an empty key are skipped. For a repeated key the first value
        // is kept, the same one that LireDans finds.
        if (!Cle(l[i], &k, &v) || k.isEmpty()) continue;
        bool deja = false;
        for (const auto& p : r)
            if (Egal(p.first, k)) { deja = true; break; }
        if (!deja) r.append({k, v});
    }
    return r;
}

// False when another section already has the new name, or the old one is missing.
bool RenommerDans(QStringList& l, const QString& ancien, const QString& nouveau) {
    int s = TrouverSection(l, ancien, nullptr);
    if (s < 0) return false;
    int autre = TrouverSection(l, nouveau, nullptr);
    // Finding the same header again is allowed, so "abc" can be renamed to "ABC".
    if (autre >= 0 && autre != s) return false;
    l[s] = QLatin1Char('[') + Cp1252::Echapper(nouveau.trimmed()) + QLatin1Char(']');
    return true;
}

}  // namespace

QString Lire(const QString& fichier, const QString& section, const QString& cle, const QString& defaut) {
    QString v;
    return LireDans(LireLignes(fichier), section, cle, &v) ? v : defaut;
}

bool Existe(const QString& fichier, const QString& section, const QString& cle) {
    QString v;
    return LireDans(LireLignes(fichier), section, cle, &v);
}

bool Ecrire(const QString& fichier, const QString& section, const QString& cle, const QString& valeur,
            Fichiers::Echec* echec) {
    Edition e(fichier);
    e.Ecrire(section, cle, valeur);
    return e.Enregistrer(echec);
}

bool SupprimerCle(const QString& fichier, const QString& section, const QString& cle, Fichiers::Echec* echec) {
    // Returning early keeps Enregistrer from creating an empty file just to delete from it.
    if (!QFileInfo::exists(fichier)) return true;
    Edition e(fichier);
    e.SupprimerCle(section, cle);
    return e.Enregistrer(echec);
}

bool SupprimerSection(const QString& fichier, const QString& section, Fichiers::Echec* echec) {
    if (!QFileInfo::exists(fichier)) return true;
    Edition e(fichier);
    e.SupprimerSection(section);
    return e.Enregistrer(echec);
}

bool RenommerSection(const QString& fichier, const QString& ancien, const QString& nouveau,
                     Fichiers::Echec* echec) {
    bool lu = true;
    QStringList l = LireLignes(fichier, &lu);
    // An unreadable file is refused before any renaming is tried. EEXIST stands for both refusals
    // of RenommerDans.
    if (!lu || !RenommerDans(l, ancien, nouveau)) return Refuser(fichier, lu ? EEXIST : EACCES, echec);
    return EcrireLignes(fichier, l, echec);
}

QStringList Sections(const QString& fichier) { return SectionsDans(LireLignes(fichier)); }

QList<QPair<QString, QString>> Entrees(const QString& fichier, const QString& section) {
    return EntreesDans(LireLignes(fichier), section);
}

// The lines are a snapshot: later changes to the file are not seen.
Lecture::Lecture(const QString& fichier) : lignes_(LireLignes(fichier)) {}

QString Lecture::Lire(const QString& section, const QString& cle, const QString& defaut) const {
    QString v;
    return LireDans(lignes_, section, cle, &v) ? v : defaut;
}

bool Lecture::Existe(const QString& section, const QString& cle) const {
    QString v;
    return LireDans(lignes_, section, cle, &v);
}

// LireLignes sets lu_ while lignes_ is being initialised. Were lu_ declared after lignes_ with a
// default initialiser, that would overwrite the result.
Edition::Edition(const QString& fichier) : fichier_(fichier), lignes_(LireLignes(fichier, &lu_)) {}

// Reads the lines in memory, so edits not yet saved are already visible.
QString Edition::Lire(const QString& section, const QString& cle, const QString& defaut) const {
    QString v;
    return LireDans(lignes_, section, cle, &v) ? v : defaut;
}

bool Edition::Existe(const QString& section, const QString& cle) const {
    QString v;
    return LireDans(lignes_, section, cle, &v);
}

void Edition::Ecrire(const QString& section, const QString& cle, const QString& valeur) {
    EcrireDans(lignes_, section, cle, valeur);
}

void Edition::SupprimerCle(const QString& section, const QString& cle) {
    SupprimerCleDans(lignes_, section, cle);
}

void Edition::SupprimerSection(const QString& section) { SupprimerSectionDans(lignes_, section); }

QStringList Edition::Sections() const { return SectionsDans(lignes_); }

QList<QPair<QString, QString>> Edition::Entrees(const QString& section) const {
    return EntreesDans(lignes_, section);
}

bool Edition::RenommerSection(const QString& ancien, const QString& nouveau) {
    return RenommerDans(lignes_, ancien, nouveau);
}

bool Edition::Enregistrer(Fichiers::Echec* echec) {
    // A file that could not be read is never replaced by what little is known of it.
    if (!lu_) return Refuser(fichier_, EACCES, echec);
    // Writes the full list, even when no edit changed it.
    return EcrireLignes(fichier_, lignes_, echec);
}

}  // namespace ProfilPrive
