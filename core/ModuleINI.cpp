#include "core/ModuleINI.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QMap>
#include <QSet>
#include <memory>

#include "core/Dossiers.h"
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

// A failed write of the settings file is told once per file and run, not at
// each of the dozens of writes that follow it.
void SignalerEchec(const QString& fichier, const QString& erreur) {
    static QSet<QString> dejaSignales;
    if (dejaSignales.contains(fichier)) return;
    dejaSignales.insert(fichier);
    ku::MsgBox(erreur, ku::MsgButtons::Ok, ku::MsgIcon::Critical);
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
    if (!l.ini) l.ini = std::make_unique<ProfilPrive::Edition>(Dossiers::FichierIni());
    return l.ini.get();
}

bool EcrireTexte(const QString& fichier, const QStringList& lignes) {
    QSaveFile f(fichier);
    if (!f.open(QIODevice::WriteOnly)) {
        SignalerEchec(fichier, fichier + QStringLiteral(": ") + f.errorString());
        return false;
    }
    f.write(Cp1252::Encoder(Cp1252::JoindreCrLf(lignes)));
    if (!f.commit()) {
        SignalerEchec(fichier, fichier + QStringLiteral(": ") + f.errorString());
        return false;
    }
    return true;
}

// Writes what the series holds and forgets it, so that later reads go to the
// files again.
void ViderLot() {
    EtatLot& l = Lot();
    if (l.ini && l.iniModifie) {
        QString erreur;
        if (!l.ini->Enregistrer(&erreur)) SignalerEchec(l.ini->Fichier(), erreur);
    }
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
    return ProfilPrive::Lire(Dossiers::FichierIni(), section, cle, defaut);
}

void EcrireIni(const QString& section, const QString& cle, const QString& valeur) {
    if (auto* e = IniEnLot()) {
        e->Ecrire(section, cle, valeur);
        Lot().iniModifie = true;
        return;
    }
    QString erreur;
    if (!ProfilPrive::Ecrire(Dossiers::FichierIni(), section, cle, valeur, &erreur))
        SignalerEchec(Dossiers::FichierIni(), erreur);
}

void SupprimerIni(const QString& section, const QString& cle) {
    if (auto* e = IniEnLot()) {
        e->SupprimerCle(section, cle);
        Lot().iniModifie = true;
        return;
    }
    QString erreur;
    if (!ProfilPrive::SupprimerCle(Dossiers::FichierIni(), section, cle, &erreur))
        SignalerEchec(Dossiers::FichierIni(), erreur);
}

// Lines of a text file that may be replaced: empty and false when the file is
// missing, read-only or unreadable.
bool LignesModifiables(const QString& fichier, QStringList* lignes) {
    QFileInfo fi(fichier);
    if (!fi.isFile() || !fi.isWritable()) return false;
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
    const auto entrees = ProfilPrive::Entrees(fichier, source);
    if (entrees.isEmpty()) return;
    ProfilPrive::Edition e(fichier);
    for (const auto& [cle, valeur] : entrees) e.Ecrire(cible, cle.toUpper(), valeur);
    QString erreur;
    if (!e.Enregistrer(&erreur)) SignalerEchec(fichier, erreur);
}

void INI_RenommerSection(const QString& ancien, const QString& nouveau, const QString& fichier) {
    if (Lot().profondeur > 0) ViderLot();  // the whole file is worked on below
    if (ancien.trimmed().compare(nouveau.trimmed(), Qt::CaseInsensitive) == 0) {
        // Same section: only the spelling of its name changes.
        ProfilPrive::RenommerSection(fichier, ancien, nouveau);
        return;
    }
    INI_CopierSection(ancien, nouveau, fichier);
    INI_SupprimerSection(ancien, fichier);
}

void INI_SupprimerSection(const QString& section, const QString& fichier) {
    if (Lot().profondeur > 0) ViderLot();  // the whole file is worked on below
    QString erreur;
    if (!ProfilPrive::SupprimerSection(fichier, section, &erreur)) SignalerEchec(fichier, erreur);
}

QStringList INI_ListerSections(const QString& nomFichier) {
    if (Lot().profondeur > 0) ViderLot();  // the whole file is worked on below
    return ProfilPrive::Sections(Dossiers::Programme() + QLatin1Char('/') + nomFichier);
}

void RemplacerLigneFichier(const QString& fichier, const QString& recherche, const QString& nouvelleLigne) {
    if (Lot().profondeur > 0) ViderLot();  // the whole file is worked on below
    Remplacer(fichier, recherche, nouvelleLigne, Recherche::Contient);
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
