#include "app/Startup.h"

#include <QDesktopServices>
#include <QLocale>
#include <QUrl>
#include <chrono>
#include <cmath>

#include "core/Annulation.h"
#include "core/Dossiers.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "core/EtatDocument.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/FabriqueCarte.h"
#include "machine/VariablesCarte.h"
#include "main_window/F_Representation.h"
#include "main_window/Vue.h"
#include "platform/desktop/Internet.h"
#include "platform/desktop/InstanceUnique.h"
#include "platform/desktop/Systeme.h"
#include "platform/desktop/TypeFichier.h"
#include "platform/geometry/Mekadra.h"

QString NomOS;
double Pi = 0.0;
int64_t FrequenceCompteur = 0;
QString DossierTemp;

namespace Module1 {
namespace {

const QString kErreurs = QStringLiteral("erreurs");
const QString kProduit = QStringLiteral("KU-DVK");

// Oldest geometry library whose results the program relies on.
constexpr int32_t kVersionGeometrieMini = 62;

bool EstNombre(const QString& s, int* n) {
    if (s.isEmpty() || s.size() > 9) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    *n = s.toInt();
    return true;
}

// The lock of the running copy: held for the whole run, dropped by the
// system when the process ends.
InstanceUnique& Verrou() {
    static InstanceUnique v;
    return v;
}

}  // namespace

bool LireVersionPubliee(const QString& texte, VersionLogiciel* version) {
    // Both searches are case-sensitive: a server's "Not Found" page that
    // names the product is still not a version document.
    if (texte.isEmpty() || texte.contains(QLatin1String("not found")) || !texte.contains(kProduit)) return false;
    const QStringList morceaux = texte.split(QLatin1Char('.'));
    if (morceaux.size() < 3) return false;
    int n[3];
    for (int i = 0; i < 3; ++i)
        if (!EstNombre(morceaux[i].trimmed(), &n[i])) return false;
    *version = {n[0], n[1], n[2]};
    return true;
}

bool EstPlusRecente(const VersionLogiciel& p, const VersionLogiciel& v) {
    if (p.majeur != v.majeur) return p.majeur > v.majeur;
    if (p.mineur != v.mineur) return p.mineur > v.mineur;
    return p.revision > v.revision;
}

bool Demarrage::Executer() {
    using ku::MsgBox;
    using ku::MsgButtons;
    using ku::MsgIcon;

    // Only reads until the lock is taken: a refused second copy writes nothing.
    Etape("Langue");
    // A language the program has no texts for runs in English.
    Langue = Module1::LangueDisponible(Module_INI::INI_Lire(QStringLiteral("Language"), LangueSysteme()));
    Module1::ChargerTraductionsQt();
    Etape("NomOS");
    NomOS = Module1::VersionWindows();

    Etape("Instance");
    if (!PrendreInstance()) {
        MsgBox(Module_INI::Traduction(kErreurs, QStringLiteral("31")), MsgButtons::Ok, MsgIcon::Warning,
               Module_INI::Traduction(kErreurs, QStringLiteral("titre_erreur")));
        return false;
    }

    Etape("Valeurs");
    SeparateurDecimal = QLocale().decimalPoint();
    OuvrirSansDialogue = 0;
    PointSelectionne = false;
    AfficherPositionOutil = false;
    OutilAfficheX = -999.0f;
    OutilAfficheY = -999.0f;
    CaracteresNumeriques = QStringLiteral("0123456789-.,") + QChar(8);
    Pi = 4.0 * std::atan(1.0);

    Etape("Compteur");
    FrequenceCompteur = FrequenceHorloge();
    if (FrequenceCompteur == 0)
        MsgBox(Module_INI::Traduction(kErreurs, QStringLiteral("lib306")), MsgButtons::Ok, MsgIcon::Information);

    Etape("DebugTOR8M");
    ModeDebugTOR8M =
        Module_INI::INI_Lire(QStringLiteral("DebugTOR8M"), QStringLiteral("Faux")) != QLatin1String("Faux") ? -1 : 0;

    Etape("TypeFichier");
    AssocierTypeFichier();

    Etape("Geometrie");
    if (VersionGeometrie() < kVersionGeometrieMini)
        MsgBox(Module_INI::Traduction(kErreurs, QStringLiteral("lib001")), MsgButtons::Ok, MsgIcon::Information,
               kProduit);

    Etape("Temporaire");
    QString erreur;
    DossierTemp = DossierTemporaire(&erreur);
    if (DossierTemp.isEmpty())
        MsgBox(QStringLiteral("Temp Path Error") + (erreur.isEmpty() ? QString() : QLatin1Char('\n') + erreur));
    else
        PurgerInstantanes();

    // The default file comes before the first read of the machine table, so
    // that the very first start works with the table the file names.
    Etape("IniDefaut");
    if (!Module1::FichierExiste(Dossiers::FichierIni())) Module_INI::CreerIniDefaut(NomOS);
    Dossiers::CopierFichiersLivres();
    Etape("TableDefaut");
    TableCourante = Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QStringLiteral("KV3308"));

    Etape("Version");
    VerifierVersionEnLigne();

    Etape("Reglages");
    Module1::LireCouleurs();
    Module1::LireOutil();
    Module1::LireOptions();
    Module1::LireTable(TableCourante);
    Module1::LireMateriau();

    Etape("Carte");
    CreerCarte();
    if (CarteTOR8M && CarteTOR8M->IsAvailable()) {
        CarteTOR8M->ResetBuffer();
        if (ClavierActif) TesterClavier();
    }

    Etape("TableVerif");
    DeplacementEnCours = 0;
    VerifierTableCarte();

    Etape("Fenetre");
    AfficherFenetrePrincipale();
    return true;
}

void Demarrage::VerifierVersionEnLigne() {
    const QString adresse = Module_INI::INI_Lire(QLatin1String(CLE_ADRESSE_VERSION), QString()).trimmed();
    if (adresse.isEmpty() || !EstConnecte()) return;
    // The document is only ever read for its three numbers.
    VersionLogiciel publiee;
    if (!LireVersionPubliee(TelechargerTexte(adresse), &publiee)) return;
    if (!EstPlusRecente(publiee, VERSION_PROGRAMME)) return;
    if (ku::MsgBox(Module_INI::Traduction(kErreurs, QStringLiteral("Lib091")), ku::MsgButtons::YesNo,
                   ku::MsgIcon::Warning) != ku::MsgResult::Yes)
        return;
    const QString site = Module_INI::INI_Lire(QLatin1String(CLE_ADRESSE_SITE), QString()).trimmed();
    if (!site.isEmpty()) OuvrirSite(site);
}

void Demarrage::TesterClavier() {
    if (!CarteTOR8M) return;
    bool touche = false;
    for (int i = 0; i < 10; ++i) touche = (CarteTOR8M->Touche() != 0) || touche;  // all ten are read
    if (!touche) return;
    if (ku::MsgBox(Module_INI::Traduction(kErreurs, QStringLiteral("410")), ku::MsgButtons::YesNo,
                   ku::MsgIcon::Question) != ku::MsgResult::Yes)
        return;
    ClavierActif = 0;
    Module_INI::INI_EcrireSection(QStringLiteral("table_") + TableCourante, QStringLiteral("CB_SAV_17"),
                                  QStringLiteral("0"));
}

QString Demarrage::LangueSysteme() { return Module_Langue::LangueSysteme(); }

bool Demarrage::PrendreInstance() {
    // The lock lives in the private temporary folder; when that folder is
    // refused (reported a little later), in the program's own folder.
    QString dossier = Dossiers::Temporaire();
    if (dossier.isEmpty()) dossier = Dossiers::Programme();
    // A lock that cannot be made at all does not stop the program.
    return Verrou().Acquerir(dossier) != InstanceUnique::Resultat::DejaActive;
}

int64_t Demarrage::FrequenceHorloge() {
    using P = std::chrono::steady_clock::period;
    return P::num > 0 ? int64_t(P::den / P::num) : 0;
}

void Demarrage::AssocierTypeFichier() {
    Module1::AssocierExtension(kProduit, QStringLiteral(".dvk"), Module_INI::Traduction(kErreurs, QStringLiteral("310")),
                               QStringLiteral("KU-DVK-2.ico"));
}

int32_t Demarrage::VersionGeometrie() { return Mekadra::Version(); }

QString Demarrage::DossierTemporaire(QString* erreur) { return Dossiers::Temporaire(erreur); }

void Demarrage::PurgerInstantanes() { Module_Annulation::Purger(); }

bool Demarrage::EstConnecte() { return Module_Internet::EstConnecte(); }

QString Demarrage::TelechargerTexte(const QString& adresse) { return Module_Internet::TelechargerTexte(adresse); }

void Demarrage::OuvrirSite(const QString& adresse) {
    const QUrl url(adresse, QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        QDesktopServices::openUrl(url);
}

void Demarrage::CreerCarte() { Module_Carte::CreerCarte(); }

void Demarrage::VerifierTableCarte() {
    // The machine table against the card; gives up at once when no card
    // answers. The answer matters only before a job.
    if (CarteTOR8M) CarteTOR8M->TableVerif();
}

void Demarrage::AfficherFenetrePrincipale() { F_Representation::Ouvrir(); }

bool Main() {
    static Demarrage demarrage;
    return demarrage.Executer();
}

}  // namespace Module1
