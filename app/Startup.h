#pragma once
// Start-up of the program (Module1::Main): everything that runs once before
// the main window opens, in a fixed order, and the values it sets for the
// whole run.
#include <QString>
#include <cstdint>

#include "core/Version.h"

extern QString NomOS;               // name of the operating system ("Linux")
extern double Pi;                   // 4 atan(1)
extern int64_t FrequenceCompteur;   // counts per second of the high-resolution clock
extern QString DossierTemp;         // private temporary folder (undo snapshots); empty when refused

namespace Module1 {

// The published version in the text of the version document: it must hold
// "KU-DVK" and no "not found"; cut at every ".", its first three pieces are
// the major, minor and revision numbers ("4.10.2.KU-DVK"). False when the
// text is not such a document.
bool LireVersionPubliee(const QString& texte, VersionLogiciel* version);
// True when `publiee` is greater, number by number, the first difference deciding.
bool EstPlusRecente(const VersionLogiciel& publiee, const VersionLogiciel& programme);

// Settings of the online check (application section): the address of the
// version document and of the web site. Empty (the default): no check.
inline constexpr const char* CLE_ADRESSE_VERSION = "AdresseVersion";
inline constexpr const char* CLE_ADRESSE_SITE = "AdresseSite";

// The start-up steps. Each service the steps use is a virtual member with
// the real behaviour, so that tests replace only what they must (no window,
// no network, a simulated card) and watch the order through Etape().
class Demarrage {
public:
    virtual ~Demarrage() = default;

    // Runs every step; false when the program must end without a window
    // (another copy runs).
    bool Executer();

    // The online version check alone (step of Executer).
    void VerifierVersionEnLigne();
    // The keypad question: the card's keys read ten times; when one is held,
    // the user may switch the keypad of the current machine table off.
    void TesterClavier();

protected:
    // Called at the start of each step with its name.
    virtual void Etape(const char* nom) { (void)nom; }

    virtual QString LangueSysteme();
    // False when another copy of the program holds the lock.
    virtual bool PrendreInstance();
    virtual int64_t FrequenceHorloge();
    virtual void AssocierTypeFichier();
    virtual int32_t VersionGeometrie();
    virtual QString DossierTemporaire(QString* erreur);
    virtual void PurgerInstantanes();
    virtual bool EstConnecte();
    virtual QString TelechargerTexte(const QString& adresse);
    virtual void OuvrirSite(const QString& adresse);
    virtual void CreerCarte();
    virtual void VerifierTableCarte();
    virtual void AfficherFenetrePrincipale();
};

// The program's start: runs the steps with the real services. False when
// the program must end at once.
bool Main();

}  // namespace Module1
