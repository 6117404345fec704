#include "core/ModuleINI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <memory>

#include "core/Dossiers.h"
#include "core/MessageErreur.h"
#include "core/MessageService.h"
#include "core/Numbers.h"
#include "platform/ini/Cp1252.h"
#include "platform/ini/ProfilPrive.h"

QString ContexteProjet;
QString FichierCourant;
bool EcritureAnnulation = false;
QString FichierAnnulation;

namespace Module_INI {
namespace {

const QString kAppli = QString::fromLatin1(SECTION_APPLI);
const QString kTab = QStringLiteral("\t");
const QString kEtEt = QStringLiteral("&&");

QString VersTab(QString v) { return v.replace(kEtEt, kTab); }
QString DepuisTab(QString v) { return v.replace(kTab, kEtEt); }

// A failed write of a file is told once, not at each of the dozens of
// writes that follow it; once the file is written again, a later failure is
// told again.
QSet<QString>& Signales() {
    static QSet<QString> s;
    return s;
}

void SignalerEchec(const Fichiers::Echec& echec, const char* cle) {
    if (Signales().contains(echec.chemin)) return;
    Signales().insert(echec.chemin);
    ku::MsgBox(Module1::MessageEcriture(Traduction(QStringLiteral("erreurs"), QLatin1String(cle)), echec),
               ku::MsgButtons::Ok, ku::MsgIcon::Critical);
}

// The failure of the last write into an undo snapshot's file, which the
// snapshot writer reports itself.
Fichiers::Echec& EchecMiroir() {
    static Fichiers::Echec e;
    return e;
}

bool EstIni(const QString& fichier) { return QDir::cleanPath(fichier) == Dossiers::FichierIni(); }

// The settings file as it should be, when it could not be written: reads
// take it, later writes go on from it and try the file again, so a change
// that could not be saved stays in force and reaches the file as soon as it
// can be written.
std::unique_ptr<ProfilPrive::Edition>& NonEcrit() {
    static std::unique_ptr<ProfilPrive::Edition> e;
    if (e && !EstIni(e->Fichier())) e.reset();  // another program folder
    return e;
}

// A file of settings as the program holds it: the settings file not yet
// written, or a fresh reading.
std::unique_ptr<ProfilPrive::Edition> EditionDe(const QString& fichier) {
    if (EstIni(fichier) && NonEcrit()) return std::make_unique<ProfilPrive::Edition>(*NonEcrit());
    return std::make_unique<ProfilPrive::Edition>(fichier);
}

bool Existe(const QString& fichier) { return (EstIni(fichier) && NonEcrit()) || QFileInfo::exists(fichier); }

// Writes the file; the settings file that cannot be written is kept in
// memory. Either failure is told once.
bool Enregistrer(std::unique_ptr<ProfilPrive::Edition> e) {
    Fichiers::Echec echec;
    const bool ini = EstIni(e->Fichier());
    if (e->Enregistrer(&echec)) {
        if (ini) NonEcrit().reset();
        Signales().remove(e->Fichier());
        return true;
    }
    // A file that could not even be read is not kept: it holds nothing of it.
    const bool garde = ini && e->Lu();
    if (garde) NonEcrit() = std::move(e);
    SignalerEchec(echec, garde ? "reglages_ecriture" : "fichier_ecriture");
    return false;
}

// The pending writes of the open LotIni series.
struct Miroir {
    QStringList lignes;
    bool valide = false;
    bool modifie = false;
};
struct EtatLot {
    int profondeur = 0;
    std::unique_ptr<ProfilPrive::Edition> ini;
    bool iniModifie = false;
    QMap<QString, Miroir> miroirs;
};
EtatLot& Lot() {
    static EtatLot e;
    return e;
}

ProfilPrive::Edition* IniEnLot() {
    EtatLot& l = Lot();
    if (l.profondeur == 0) return nullptr;
    if (!l.ini) l.ini = EditionDe(Dossiers::FichierIni());
    return l.ini.get();
}

// A mirror target: a file that is not the settings file. An undo snapshot's
// file is a scratch file of the session, not flushed to the disk.
bool EcrireTexte(const QString& fichier, const QStringList& lignes) {
    Fichiers::Echec echec;
    if (Fichiers::Ecrire(fichier, Cp1252::Encoder(Cp1252::JoindreCrLf(lignes)), &echec, !EcritureAnnulation)) {
        Signales().remove(fichier);
        return true;
    }
    if (EcritureAnnulation) EchecMiroir() = echec;
    else SignalerEchec(echec, "fichier_ecriture");
    return false;
}

// Writes what the series holds and forgets it, so that later reads go to the
// files again.
void ViderLot() {
    EtatLot& l = Lot();
    if (l.ini && l.iniModifie) Enregistrer(std::move(l.ini));
    l.ini.reset();
    l.iniModifie = false;
    for (auto it = l.miroirs.cbegin(); it != l.miroirs.cend(); ++it)
        if (it->valide && it->modifie) EcrireTexte(it.key(), it->lignes);
    l.miroirs.clear();
}

bool& SansFichierIni() {
    static bool sans = false;
    return sans;
}

QString LireIni(const QString& section, const QString& cle, const QString& defaut) {
    if (auto* e = IniEnLot()) return e->Lire(section, cle, defaut);
    if (NonEcrit()) return NonEcrit()->Lire(section, cle, defaut);
    return ProfilPrive::Lire(Dossiers::FichierIni(), section, cle, defaut);
}

void EcrireIni(const QString& section, const QString& cle, const QString& valeur) {
    if (auto* e = IniEnLot()) {
        e->Ecrire(section, cle, valeur);
        Lot().iniModifie = true;
        return;
    }
    auto e = EditionDe(Dossiers::FichierIni());
    e->Ecrire(section, cle, valeur);
    Enregistrer(std::move(e));
}

void SupprimerIni(const QString& section, const QString& cle) {
    if (auto* e = IniEnLot()) {
        e->SupprimerCle(section, cle);
        Lot().iniModifie = true;
        return;
    }
    if (!Existe(Dossiers::FichierIni())) return;
    auto e = EditionDe(Dossiers::FichierIni());
    e->SupprimerCle(section, cle);
    Enregistrer(std::move(e));
}

// Lines of a text file that may be replaced: empty and false when the file is
// missing, read-only or unreadable.
bool LignesModifiables(const QString& fichier, QStringList* lignes) {
    QFileInfo fi(fichier);
    // Made read-only: left alone, whatever the rights of the program.
    constexpr auto ecriture = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!fi.isFile() || !fi.isWritable() || !(fi.permissions() & ecriture)) return false;
    int numero = 0;
    QString texte = LireFichierTexte(fichier, &numero);
    if (numero != 0) return false;  // never replace a file that could not be read
    *lignes = Cp1252::Lignes(texte);
    return true;
}

// Where the value begins when the line is the key's "$$" line ("$$key=value",
// blanks allowed before the "="); 0 when it is not. The key is compared
// whole, so that "$$RayonFraiseX=" is not a line of RayonFraise.
qsizetype DebutValeur(const QString& ligne, const QString& cle) {
    if (!ligne.startsWith(QLatin1String("$$")) || !QStringView(ligne).mid(2).startsWith(cle)) return 0;
    qsizetype i = 2 + cle.size();
    while (i < ligne.size() && (ligne[i] == QLatin1Char(' ') || ligne[i] == QLatin1Char('\t'))) ++i;
    return i < ligne.size() && ligne[i] == QLatin1Char('=') ? i + 1 : 0;
}

// The override of the key in the project file: the first "$$" line of the
// key. The settings lines come first in a project, so the file is read line
// by line and the search stops early.
bool LireSurcharge(const QString& fichier, const QString& cle, QString* valeur) {
    auto enAttente = Lot().miroirs.constFind(fichier);
    if (enAttente != Lot().miroirs.cend() && enAttente->valide) {
        for (const QString& ligne : enAttente->lignes) {
            if (const qsizetype d = DebutValeur(ligne, cle)) {
                *valeur = VersTab(Cp1252::Restituer(ligne.mid(d).trimmed()));
                return true;
            }
        }
        return false;
    }
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly)) return false;
    while (!f.atEnd()) {
        const bool premiere = f.pos() == 0;
        QByteArray brut = f.readLine();
        if (premiere) brut = Cp1252::SansBom(brut);
        // A file with CR alone as line end arrives as one piece.
        for (const QString& ligne : Cp1252::Lignes(Cp1252::Decoder(brut))) {
            if (const qsizetype d = DebutValeur(ligne, cle)) {
                *valeur = VersTab(Cp1252::Restituer(ligne.mid(d).trimmed()));
                return true;
            }
        }
    }
    return false;
}

// The settings of each open project that are not saved yet, as the "$$" lines
// the project file will hold, in the order they were first written. The
// project file itself is written only by a save, so a project the user
// declined to save stays as it was on disk.
QMap<QString, QStringList>& ProjetsEnMemoire() {
    static QMap<QString, QStringList> p;
    return p;
}

bool LireEnMemoire(const QString& projet, const QString& cle, QString* valeur) {
    auto it = ProjetsEnMemoire().constFind(projet);
    if (it == ProjetsEnMemoire().cend()) return false;
    for (const QString& ligne : *it) {
        if (const qsizetype d = DebutValeur(ligne, cle)) {
            *valeur = VersTab(Cp1252::Restituer(ligne.mid(d).trimmed()));
            return true;
        }
    }
    return false;
}

void EcrireEnMemoire(const QString& projet, const QString& cle, const QString& ligne) {
    QStringList& lignes = ProjetsEnMemoire()[projet];
    for (QString& l : lignes) {
        if (DebutValeur(l, cle) > 0) {
            l = ligne;
            return;
        }
    }
    lignes.append(ligne);
}

bool CleDePlacement(const QString& cle) {
    static const char* const suffixes[] = {"_Left", "_Top", "_Width", "_Height", "_Max"};
    for (const char* s : suffixes)
        if (cle.endsWith(QLatin1String(s), Qt::CaseInsensitive)) return true;
    return false;
}

// Contient: the first line holding the text; Cle: the first "$$" line of the
// key given as the text.
enum class Recherche { Contient, Cle };

void Remplacer(const QString& fichier, const QString& recherche, const QString& nouvelle, Recherche mode) {
    const bool enLot = Lot().profondeur > 0;
    QStringList tampon;
    QStringList* lignes = &tampon;
    if (enLot) {
        auto it = Lot().miroirs.find(fichier);
        if (it == Lot().miroirs.end()) {
            Miroir m;
            m.valide = LignesModifiables(fichier, &m.lignes);
            it = Lot().miroirs.insert(fichier, m);
        }
        if (!it->valide) return;
        lignes = &it->lignes;
    } else if (!LignesModifiables(fichier, &tampon)) {
        return;
    }
    bool trouve = false;
    for (QString& l : *lignes) {
        if (mode == Recherche::Contient ? l.contains(recherche) : DebutValeur(l, recherche) > 0) {
            if (l == nouvelle) return;  // already so: the file stays as it is
            l = nouvelle;
            trouve = true;
            break;
        }
    }
    if (!trouve) lignes->append(nouvelle);
    if (enLot) Lot().miroirs[fichier].modifie = true;
    else EcrireTexte(fichier, tampon);
}

// The number in the locale's decimal separator, or the default.
QString Numerique(const QString& texte, const QString& defaut) {
    double v = 0;
    if (!Nombres::LireNombre(texte, &v)) return defaut;
    QString t = texte.trimmed();
    const QString sep = QLocale().decimalPoint();
    t.replace(QLatin1Char('.'), sep).replace(QLatin1Char(','), sep);
    return t;
}

}  // namespace

LotIni::LotIni() { ++Lot().profondeur; }
LotIni::~LotIni() {
    if (--Lot().profondeur == 0) ViderLot();
}

MiroirSeul::MiroirSeul() : sauve_(SansFichierIni()) { SansFichierIni() = true; }
MiroirSeul::~MiroirSeul() { SansFichierIni() = sauve_; }

ContexteSuspendu::ContexteSuspendu() : sauve_(ContexteProjet) { ContexteProjet.clear(); }
ContexteSuspendu::~ContexteSuspendu() { ContexteProjet = sauve_; }

static QSet<QString>& ClesProjet() {
    static QSet<QString> cles;
    return cles;
}

void DefinirClesProjet(const QStringList& cles) { ClesProjet() = QSet<QString>(cles.cbegin(), cles.cend()); }

QString INI_Lire(const QString& cle, const QString& defaut) {
    QString v = VersTab(LireIni(kAppli, cle, defaut));
    if (ContexteProjet.trimmed().isEmpty() || !QFileInfo(FichierCourant).isFile()) return v;
    if (!ClesProjet().isEmpty() && !ClesProjet().contains(cle)) return v;
    QString surcharge;
    if (LireEnMemoire(FichierCourant, cle, &surcharge)) return surcharge;
    return LireSurcharge(FichierCourant, cle, &surcharge) ? surcharge : v;
}

QString INI_LireNombre(const QString& cle, const QString& defaut) {
    return Numerique(INI_Lire(cle, defaut), defaut);
}

double INI_LireValeur(const QString& cle, double defaut) {
    return Nombres::LireNombre(INI_Lire(cle, QString()), defaut);
}

void INI_Ecrire(const QString& cle, const QString& valeur) {
    const QString stockee = DepuisTab(valeur);
    if (!SansFichierIni()) EcrireIni(kAppli, cle, stockee);
    if (CleDePlacement(cle)) return;
    const QString ligne = QStringLiteral("$$") + cle + QLatin1Char('=') + Cp1252::Echapper(stockee);
    if (EcritureAnnulation) {
        if (!FichierAnnulation.isEmpty()) Remplacer(FichierAnnulation, cle, ligne, Recherche::Cle);
    } else if (!ContexteProjet.trimmed().isEmpty() && ContexteProjet != QLatin1String("Chargt") &&
               (ClesProjet().isEmpty() || ClesProjet().contains(cle))) {
        EcrireEnMemoire(ContexteProjet, cle, ligne);
    }
}

void INI_Supprimer(const QString& cle) { SupprimerIni(kAppli, cle); }

QStringList LignesProjet(const QString& projet) { return ProjetsEnMemoire().value(projet); }

void OublierProjets() { ProjetsEnMemoire().clear(); }

void OublierProjet(const QString& projet) { ProjetsEnMemoire().remove(projet); }

QString INI_LireChemin(const QString& cle, const QString& defaut) { return LireIni(kAppli, cle, defaut); }

void INI_EcrireChemin(const QString& cle, const QString& chemin) {
    if (!SansFichierIni()) EcrireIni(kAppli, cle, chemin);
}

QString INI_LireSection(const QString& section, const QString& cle, const QString& defaut) {
    return VersTab(LireIni(section, cle, defaut));
}

QString INI_LireSectionNombre(const QString& section, const QString& cle, const QString& defaut) {
    return Numerique(INI_LireSection(section, cle, defaut), defaut);
}

double INI_LireSectionValeur(const QString& section, const QString& cle, double defaut) {
    return Nombres::LireNombre(INI_LireSection(section, cle, QString()), defaut);
}

void INI_EcrireSection(const QString& section, const QString& cle, const QString& valeur) {
    EcrireIni(section, cle, DepuisTab(valeur));
}

void INI_CopierSection(const QString& source, const QString& cible, const QString& fichier) {
    if (Lot().profondeur > 0) ViderLot();  // the whole file is worked on below
    if (source.trimmed().compare(cible.trimmed(), Qt::CaseInsensitive) == 0) return;
    auto e = EditionDe(fichier);
    const auto entrees = e->Entrees(source);
    if (entrees.isEmpty()) return;
    for (const auto& [cle, valeur] : entrees) e->Ecrire(cible, cle.toUpper(), valeur);
    Enregistrer(std::move(e));
}

void INI_RenommerSection(const QString& ancien, const QString& nouveau, const QString& fichier) {
    if (Lot().profondeur > 0) ViderLot();  // the whole file is worked on below
    if (ancien.trimmed().compare(nouveau.trimmed(), Qt::CaseInsensitive) == 0) {
        // Same section: only the spelling of its name changes.
        auto e = EditionDe(fichier);
        if (e->RenommerSection(ancien, nouveau)) Enregistrer(std::move(e));
        return;
    }
    INI_CopierSection(ancien, nouveau, fichier);
    INI_SupprimerSection(ancien, fichier);
}

void INI_SupprimerSection(const QString& section, const QString& fichier) {
    if (Lot().profondeur > 0) ViderLot();  // the whole file is worked on below
    if (!Existe(fichier)) return;
    auto e = EditionDe(fichier);
    e->SupprimerSection(section);
    Enregistrer(std::move(e));
}

QStringList INI_ListerSections(const QString& nomFichier) {
    if (Lot().profondeur > 0) ViderLot();  // the whole file is worked on below
    const QString fichier = Dossiers::Programme() + QLatin1Char('/') + nomFichier;
    if (EstIni(fichier) && NonEcrit()) return NonEcrit()->Sections();
    return ProfilPrive::Sections(fichier);
}

void RemplacerLigneFichier(const QString& fichier, const QString& recherche, const QString& nouvelleLigne) {
    if (Lot().profondeur > 0) ViderLot();  // the whole file is worked on below
    Remplacer(fichier, recherche, nouvelleLigne, Recherche::Contient);
}

bool EchecInstantane(Fichiers::Echec* echec) {
    if (EchecMiroir().code == 0) return false;
    if (echec) *echec = EchecMiroir();
    EchecMiroir() = {};
    return true;
}

QString LireFichierTexte(const QString& fichier, int* numeroErreur, QString* descriptionErreur) {
    if (Lot().miroirs.contains(fichier)) ViderLot();
    if (numeroErreur) *numeroErreur = 0;
    if (descriptionErreur) descriptionErreur->clear();
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly)) {
        if (numeroErreur) *numeroErreur = f.error() == QFileDevice::NoError ? -1 : int(f.error());
        if (descriptionErreur) *descriptionErreur = f.errorString();
        return QString();
    }
    QByteArray octets = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (numeroErreur) *numeroErreur = int(f.error());
        if (descriptionErreur) *descriptionErreur = f.errorString();
        return QString();
    }
    return Cp1252::Decoder(Cp1252::SansBom(octets));
}

}  // namespace Module_INI
