#pragma once
// The built-in TOR8M card: it answers every frame of the card protocol byte
// for byte and models what the program relies on: the move buffer and its
// numbering, a motion engine that runs each move's ticks along the card's
// acceleration ramp and keeps the true step position of every axis, the
// status reply, the stop, the outputs and display, the four table slots, the
// flash (with replay of a stored job) and the controller board behind the
// programming frames.
//
// Time: the card runs on its own clock. With the virtual clock (the default,
// used by tests) time only moves when Avancer() is called, plus
// Reglages::secondesParEchange per exchange; with the real clock it follows
// the wall clock times a speed factor, caught up at every call.
//
// Everything the protocol leaves to the card is one field of Reglages; faults
// are set through the methods of the "Faults" block. Fixed behaviour: moves
// are numbered from 1 after "B" 0; "S" 0 and "S" 1 both slow down to the
// given level and halt inside the move, dropping the buffer ("S" 3 only
// asks); "B" 0 halts a running move at once; a move frame is refused when the
// buffer is full, after an end of data, after a stop, or while the moves come
// from the flash; unknown commands come back unchanged.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/card/TransportCarte.h"

class SimulateurTOR8M : public TransportCarte {
public:
    // What the card does where the protocol is silent. Each field is one
    // documented choice; the program must work with every value.
    struct Reglages {
        // Moves the buffer holds; a move offered to a full buffer is refused.
        int capaciteFile = 16;

        // What a "B" frame's reply holds.
        enum class ReponseB {
            Etat,   // the status layout of "I" 0 (byte 2 = buffer full)
            Echo,   // the request, unchanged
            Zero,   // bytes 2 to 36 all 0
        };
        ReponseB reponseB = ReponseB::Etat;

        // Values of the motion-state byte (status byte 12). Bit 7 means "every
        // move up to the reported move number is complete"; 0x02 and 0xA2 are
        // the card's own keypad menu, during which the program keeps its
        // position.
        uint8_t etatRepos = 0x00;     // buffer emptied, nothing run since
        uint8_t etatEnCours = 0x01;   // started: executing, or waiting for moves
        uint8_t etatTermine = 0x80;   // every move done (end of data or halted between moves)
        uint8_t etatArrete = 0x04;    // halted by a stop inside a move (move number and ticks left kept)
        uint8_t etatMenu = 0x02;      // keypad menu while nothing has run
        uint8_t etatMenuTermine = 0xA2;  // keypad menu after a job
        // Bits added to byte 12 while the ESC key is held during a job: the
        // card asks the program to stop (bits 6 and 1).
        uint8_t bitsArretClavier = 0x42;

        // What the card reports once it has run every move after an end of data.
        enum class ApresFin {
            GardeNumero,   // the last move's number, 0 ticks left
            RemiseAZero,   // move number 0, 0 ticks left
        };
        ApresFin apresFin = ApresFin::GardeNumero;
        // The "finished" state (bit 7) ends at "B" 0 (true) or only at the
        // next "B" 128 (false): replies to the next job's first moves then
        // still carry the previous job's end.
        bool finEffaceeParB0 = true;
        // An end of data offered to a full buffer is refused (byte 2 not 1).
        bool finRefuseeSiPlein = true;
        // Reply byte 2 of a refused move or end of data.
        uint8_t octetRefus = 0;

        // Ramp used when no table slot is the default one: timing factor k
        // and slope (ramp factor 2^(slope+9)).
        int facteurUsine = 6;
        int penteUsine = 5;
        // With limit switches in use in the default slot, an end switch that
        // trips during a job halts the card at once and raises the stop bit.
        bool finCourseArrete = true;

        // Firmware text answered to "V".
        QByteArray version = "TOR8M v0.32";
        // The two guard bytes of the reset frame "Z".
        uint8_t garde1 = 0x5A;
        uint8_t garde2 = 0xA5;

        // Virtual seconds that one exchange takes (virtual clock only).
        double secondesParEchange = 0.001;
        // Result of an exchange while the card is unplugged or absent.
        int32_t codeDebranche = 0;

        // The card has flash storage; its model bytes answered to "F".
        bool avecFlash = true;
        std::array<uint8_t, 4> modeleFlash{0x01, 0x20, 0x15, 0x00};

        // The controller board behind the programming frames: device identity
        // word (0x2006) and whether it answers at all.
        bool carteKV3308 = true;
        uint16_t identiteKV3308 = 0x0E27;  // PIC 16F877A rev 7

        // Four characters answered to "P" 2 (heater reading); empty: the
        // level as three digits and "%".
        QByteArray lectureChauffe;

        // Play of each axis's drive (X, Y, Z), in steps: after a reversal the
        // motor turns this many steps before the carriage follows. The
        // carriage's place is PositionMecanique(); the step position
        // (PositionVraie) is what the card counts. 0: no play.
        std::array<int64_t, 3> jeu{0, 0, 0};
    };

    SimulateurTOR8M();
    explicit SimulateurTOR8M(Reglages reglages);
    ~SimulateurTOR8M() override;

    Reglages& reglages() { return reglages_; }

    // --- Clock --------------------------------------------------------------
    void HorlogeVirtuelle();
    void HorlogeReelle(double facteur = 1.0);
    bool EstVirtuelle() const { return !reelle_; }
    // Moves the virtual clock on (ignored on the real clock).
    void Avancer(double secondes);
    // Runs the virtual clock until the card stops executing (at most `max` s).
    void AvancerJusquAuRepos(double max = 3600.0);
    double Temps() const { return temps_; }

    // --- Transport ----------------------------------------------------------
    bool Connecte() override;
    int32_t Echanger(uint8_t* trame, int32_t mode) override;
    void Fermer() override { ferme_ = true; }
    bool Ferme() const { return ferme_; }

    // --- True state (for tests and for a machine view) ----------------------
    // Step position of X, Y, Z, including the steps of the move being run.
    std::array<int64_t, 3> PositionVraie() const;
    // Where the carriage of each axis is, in steps: the step position less
    // the play not yet taken up (Reglages::jeu). Equal to PositionVraie
    // without play.
    std::array<int64_t, 3> PositionMecanique() const { return mecanique_; }
    bool EnExecution() const;       // started and not finished or halted
    bool Arrete() const;            // halted by a stop or a limit switch
    bool Termine() const;           // every move done after an end of data
    int MouvementsEnFile() const { return int(file_.size()); }
    uint32_t NumeroCourant() const;   // as reported in the status
    uint32_t TicksRestants() const;   // as reported in the status
    uint32_t MouvementsRecus() const { return numeroRecu_; }
    uint32_t MouvementsTermines() const { return numeroTermine_; }
    int NiveauRampe() const { return niveau_; }
    bool MoteursSousTension() const { return moteurs_; }
    bool PWMActif() const { return pwm_; }
    uint8_t NiveauPWM() const { return niveauPWM_; }
    bool Sortie1() const { return sortie1_; }
    bool AfficheurActif() const { return afficheur_; }
    QByteArray LigneAfficheur(int ligne) const;
    int CompteReset() const { return compteReset_; }

    // Slots: a slot's header ("T" 3 layout, bytes 0..36 of the reply) and
    // parameters ("T" 5 layout); the default slot.
    struct Emplacement {
        bool ecrit = false;
        std::array<uint8_t, TAILLE_TRAME> entete{};
        std::array<uint8_t, TAILLE_TRAME> parametres{};
    };
    const Emplacement& Slot(int i) const { return slots_.at(size_t(i)); }
    Emplacement& Slot(int i) { return slots_.at(size_t(i)); }
    int SlotDefaut() const { return slotDefaut_; }
    void DefinirSlotDefaut(int i) { slotDefaut_ = i; recalculerRampe(); }
    int DernierSlotConfirme() const { return slotConfirme_; }  // last "T" 7

    // Flash: 32 blocks of 65,536 bytes.
    static constexpr int BLOCS_FLASH = 32;
    static constexpr int TAILLE_BLOC = 65536;
    const std::vector<uint8_t>& Flash() const { return flash_; }
    std::vector<uint8_t>& Flash() { return flash_; }

    // Controller board. A chip whose configuration word has lost its
    // low-voltage programming bit (bit 7 of 0x2007) no longer enters
    // programming mode on "Y" 0: the card answers, the chip does not.
    struct KV3308 {
        bool programmation = false;
        uint32_t compteur = 0;          // the chip's address counter
        uint16_t verrou = 0;            // last loaded word
        bool verrouDonnees = false;     // last load was a data-memory load
        std::vector<uint16_t> programme = std::vector<uint16_t>(8192, 0x3FFF);
        std::array<uint16_t, 8> configuration{0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF, 0, 0x3FFF};
        std::vector<uint8_t> donnees = std::vector<uint8_t>(256, 0xFF);
        int commandes = 0;              // chip commands received
        int dernier = -1, avantDernier = -1;  // the two previous commands
    };
    const KV3308& Carte3308() const { return kv_; }
    KV3308& Carte3308() { return kv_; }

    // --- Faults -------------------------------------------------------------
    void Debrancher() { branche_ = false; }
    void Rebrancher() { branche_ = true; }
    // The card loses its power and starts again (while unplugged, say): the
    // machine stays where it was, but the card forgets its buffer, its move
    // numbers and the move it was running, and its outputs and motors are
    // off; slots, default slot and flash are kept.
    void Redemarrer();
    // The next `n` exchanges return `code` without reaching the card.
    void ForcerResultat(int32_t code, int n) { codeForce_ = code; echangesForces_ = n; }
    // The card is unplugged after `n` more exchanges (during a job, say).
    void DebrancherApres(int n) { debrancherApres_ = n; }
    // Keys held on the card's keypad (status byte 11 bits: 0 ESC, 1 OK,
    // 4 LEFT, 5 DOWN, 6 UP, 7 RIGHT).
    void TenirTouches(uint8_t bits) { touches_ = bits; }
    void DeclencherOrigine(bool oui) { origine_ = oui; }
    void DeclencherFinCourse(bool oui);
    // A flash block that fails: Refus, its erases and writes are not
    // acknowledged (reply byte 2 = 0); Colle, they are acknowledged but its
    // cells keep what they held.
    enum class DefautFlash { Aucun, Refus, Colle };
    void DefinirDefautFlash(int bloc, DefautFlash d) {
        if (bloc >= 0 && bloc < BLOCS_FLASH) defautsFlash_[size_t(bloc)] = d;
    }
    // The card's own keypad menu is open (motion-state 0x02 / 0xA2).
    void OuvrirMenu(bool oui) { menu_ = oui; }
    // Other status inputs.
    void DefinirEntrees(bool override_, bool pwmManuel, bool prog, uint8_t niveauManuel) {
        swOverride_ = override_; pwmManuel_ = pwmManuel; swProg_ = prog; niveauManuel_ = niveauManuel;
    }

    // --- Log ----------------------------------------------------------------
    struct Echange {
        std::array<uint8_t, TAILLE_TRAME> requete{};
        std::array<uint8_t, TAILLE_TRAME> reponse{};
        int32_t mode = 0;
        int32_t resultat = 0;
    };
    void Journaliser(bool oui) { journaliser_ = oui; }
    const std::vector<Echange>& Journal() const { return journal_; }
    void ViderJournal() { journal_.clear(); }
    // Requests of the log with this command letter (and sub-command, unless -1).
    int Compter(char lettre, int sousCommande = -1) const;

private:
    struct Mouvement {
        uint32_t numero = 0;
        int sens[3] = {1, 1, 1};
        uint32_t double_pas[3] = {0, 0, 0};  // twice the step counts, as sent
        uint32_t ticks = 0;
        bool rampe = false;
        int debut = 0;   // ramp start level
        int fin = 0;     // ramp end level
        int64_t tickDecel = 0;
    };
    enum class Marche { Repos, EnCours, Termine, Arrete };
    enum class Source { USB, Flash };

    void rattraper();
    void avancerMoteur(double dt);
    bool prendreMouvement();
    void terminerMouvement();
    void arreter();
    void figerMouvement();
    void suivreJeu();
    void recalculerRampe();
    double dureeTick() const;
    int64_t pasFaits(int axe, uint64_t ticks) const;
    bool lireMouvementFlash(Mouvement& m);
    static Mouvement decoderMouvement(const uint8_t* t);

    void traiter(uint8_t* t, int32_t mode);
    void remplirEtat(uint8_t* t) const;
    uint8_t octetEtatMouvement() const;
    void trameB(uint8_t* t);
    void trameD(uint8_t* t);
    void trameI(uint8_t* t);
    void trameS(uint8_t* t);
    void trameT(uint8_t* t);
    void trameP(uint8_t* t);
    void trameL(uint8_t* t);
    void trameF(uint8_t* t);
    void trameE(uint8_t* t);
    void trameW(uint8_t* t);
    void trameR(uint8_t* t);
    void trameY(uint8_t* t);
    void trameZ(uint8_t* t);
    void commandeKV3308(uint8_t commande, bool avecMot, uint16_t mot, uint16_t* lu);

    Reglages reglages_;

    // clock
    bool reelle_ = false;
    double facteur_ = 1.0;
    QElapsedTimer chrono_;
    double origineReelle_ = 0.0;
    double temps_ = 0.0;

    // link
    bool branche_ = true;
    bool ferme_ = false;
    int32_t codeForce_ = 1;
    int echangesForces_ = 0;
    int debrancherApres_ = -1;

    // move buffer and engine
    std::deque<Mouvement> file_;
    std::optional<Mouvement> courant_;
    Marche marche_ = Marche::Repos;
    Source source_ = Source::USB;
    bool finDonnees_ = false;
    bool finAffichee_ = false;      // the "finished" bit still shows (stale until B 128)
    bool finFlash_ = false;         // the flash job has reached its end byte
    uint32_t numeroRecu_ = 0;       // moves taken since "B" 0
    uint32_t numeroTermine_ = 0;    // last move completed
    uint32_t numeroAffiche_ = 0;    // move number reported once finished
    double ticksFaits_ = 0.0;
    int niveau_ = 255;
    double ticksDansNiveau_ = 0.0;
    bool decel_ = false;
    bool arretDemande_ = false;
    int niveauArret_ = 0;
    bool stopPending_ = false;
    std::array<int64_t, 3> base_{0, 0, 0};
    // Carriage positions behind the play of the drives (steps).
    std::array<int64_t, 3> mecanique_{0, 0, 0};
    // flash replay position
    int blocFlash_ = 0;
    uint32_t adresseFlash_ = 0;

    // ramp of the default slot
    int k_ = 6;
    double R_ = 16384.0;
    std::array<double, 256> diviseur_{};
    std::array<double, 256> impulsionsPalier_{};

    // inputs and outputs
    uint8_t touches_ = 0;
    bool origine_ = false, finCourse_ = false, menu_ = false;
    bool swOverride_ = false, pwmManuel_ = false, swProg_ = false;
    uint8_t niveauManuel_ = 0;
    bool moteurs_ = false, pwm_ = false, sortie1_ = false;
    uint8_t niveauPWM_ = 0;
    bool afficheur_ = false;
    std::array<QByteArray, 8> lignes_;
    int compteReset_ = 0;

    // slots
    std::array<Emplacement, 4> slots_{};
    std::array<Emplacement, 4> brouillons_{};
    std::array<bool, 4> aEntete_{}, aParametres_{};
    int slotDefaut_ = 0;
    int slotConfirme_ = -1;

    // flash and board
    std::vector<uint8_t> flash_;
    std::array<DefautFlash, BLOCS_FLASH> defautsFlash_{};
    KV3308 kv_;

    bool journaliser_ = true;
    std::vector<Echange> journal_;
};
