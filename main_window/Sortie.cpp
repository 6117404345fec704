/*
 * Backs up or sets aside the settings file, stores and lists the machining presets, and judges the
 * file named on the command line. The three groups are independent of each other and show no
 * message themselves: the caller acts on the returned bool, list or verdict. The presets live in
 * the settings under numbered keys, and both preset functions suspend the project context while
 * they use them.
 */
#include "main_window/Sortie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Projet.h"
#include "core/Utilitaires.h"
#include "main_window/Materiaux.h"
#include "platform/fichiers/Ecriture.h"

namespace Module_Sortie {

bool CopierSauvegarde(const QString& dossier) {
    if (dossier.trimmed().isEmpty() || !QFileInfo(dossier).isDir()) return false;
    QFile source(Dossiers::FichierIni());
    if (!source.open(QIODevice::ReadOnly)) return false;
    const QByteArray octets = source.readAll();
    // readAll can return part of the data after a failure, so the error state is checked before
    // the earlier copy is overwritten.
    if (source.error() != QFileDevice::NoError) return false;
    return Fichiers::Ecrire(QDir(dossier).filePath(QStringLiteral("KU-DVK.inisav")), octets);
}

bool PreparerDefauts() {
    const QString ini = Dossiers::FichierIni();
    const QString sauvegarde = Dossiers::Programme() + QStringLiteral("/KU-DVK.inisav");
    // QFile::rename does not overwrite an existing file, so the old backup has to go first; if it
    // cannot be deleted, the rename fails and the result is false.
    if (QFileInfo::exists(sauvegarde)) QFile::remove(sauvegarde);
    return QFile::rename(ini, sauvegarde);
}

}  // namespace Module_Sortie

namespace Module_Materiaux {

// The position in the list sets the key: index 0 is written as "DB1". The name must stay the first
// field, since Noms cuts at the first TAB.
const QStringList& PresetsIntegres() {
    auto p = [](std::initializer_list<const char*> champs) {
        QStringList l;
        for (const char* c : champs) l << QString::fromUtf8(c);
        return l.join(QLatin1Char('\t'));
    };
    static const QStringList presets = {
        p({"Dépron 3 mm", "0.5", "2 lèvres", "-4", "-4", "8.33", "2", "5", "4"}),
        p({"Dépron 6 mm", "0.5", "2 lèvres", "-7", "-7", "8.33", "2", "5", "7"}),
        p({"Formica 0,7 mm", "0.8", "2 lèvres", "-2", "-1", "5.0", "2", "3", "1"}),
        p({"CTP 3 mm", "0.8", "Diamant", "-4.5", "-4.5", "2.5", "2", "2", "4.5"}),
        p({"Alu 2 mm", "0.8", "2 lèvres", "-2.5", "-2", "1.0", "2", "2", "2"}),
    };
    return presets;
}

namespace {
// Passed as the default when reading a key, so getting it back means the key is missing.
const QString kAbsent = QStringLiteral("$$");
QString Cle(int n) { return QStringLiteral("DB") + QString::number(n); }
}  // namespace

bool EcrireSiAbsents() {
    Module_INI::ContexteSuspendu horsProjet;
    // Only "DB1" is tested: a list that has it is left alone, even if later numbers are missing.
    if (Module_INI::INI_Lire(Cle(1), kAbsent) != kAbsent) return false;
    Module_INI::LotIni lot;
    for (int i = 0; i < PresetsIntegres().size(); ++i) Module_INI::INI_Ecrire(Cle(i + 1), PresetsIntegres()[i]);
    return true;
}

QStringList Noms() {
    Module_INI::ContexteSuspendu horsProjet;
    QStringList noms;
    // The numbering must have no gap: with DB1, DB2 and DB4 present, two names come back. Entry i
    // of the result belongs to key i + 1.
    for (int n = 1;; ++n) {
        const QString v = Module_INI::INI_Lire(Cle(n), kAbsent);
        if (v == kAbsent) break;
        // A damaged preset shows as such: its name may be cut short too.
        const QString nom = v.section(QLatin1Char('\t'), 0, 0);
        noms << (Endommage(v) ? Module_INI::Traduction(QStringLiteral("F_Representation"), QStringLiteral("lib363")).arg(nom)
                              : nom);
    }
    return noms;
}

}  // namespace Module_Materiaux

namespace Module_LigneCommande {

// chemin must not be null. It is set for every verdict except Rien, so the caller can name the
// file when it is turned down.
Verdict Examiner(const QString& ligne, QString* chemin) {
    QString c = ligne;
    c.remove(QLatin1Char('"'));
    c = c.trimmed();
    if (c.isEmpty()) return Verdict::Rien;
    *chemin = c;
    const QString ext = Module1::Extension(c).toUpper();
    static const QStringList acceptees = {QStringLiteral("DXF"), QStringLiteral("DAT"), QStringLiteral("PLT"),
                                          QStringLiteral("DRL"), QStringLiteral("DVK")};
    if (!acceptees.contains(ext)) return Verdict::ExtensionInconnue;
    // A missing file is left to the open, which stops without a word.
    if (ext == QLatin1String("DVK") && Module1::FichierExiste(c)) {
        const QByteArray octets = Module1::ConvertirFinsDeLigne(c);
        const QByteArray premiere = octets.left(octets.indexOf('\r') < 0 ? octets.size() : octets.indexOf('\r'));
        // Blanks before the mark are allowed, but an empty file or a blank first line counts as a
        // corrupt project.
        if (!premiere.trimmed().left(2).toUpper().startsWith("$$")) return Verdict::ProjetCorrompu;
    }
    return Verdict::Ouvrir;
}

}  // namespace Module_LigneCommande
