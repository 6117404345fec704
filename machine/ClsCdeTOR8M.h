#pragma once
// The driver of the TOR8M motion card: the only code that talks to the card.
// Every operation builds one request in the 37-byte frame buffer `Trame`,
// exchanges it through the card library and reads the reply out of the same
// buffer. The public fields are read directly by the windows.
//
// The class never touches a widget: after every status decode it calls
// SurPosition, to which the manual control window (position labels, see
// TextePosition) and the main window (tool marker) attach.
//
// Waits that yield to the event loop go through Patienter(): they end on a
// stop request, and give up with one message when the card is gone.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/geometry/Deplacement.h"

// One level of the acceleration ramp.
struct PalierVitesse {
    int32_t Diviseur = 0;           // one move tick at this level, in 1/6,000,000 s
    double ImpulsionsPalier = 0.0;  // move ticks during one ramp level spent here
    double CumulAcceleration = 0.0; // ticks accelerating from the start level up to here
    double CumulDeceleration = 0.0; // ticks decelerating from here back to the end level
};

class ClsCdeTOR8M {
public:
    ClsCdeTOR8M();
    ~ClsCdeTOR8M();  // lets the card go (TOR8M_Close)
    ClsCdeTOR8M(const ClsCdeTOR8M&) = delete;
    ClsCdeTOR8M& operator=(const ClsCdeTOR8M&) = delete;

    static constexpr int TAILLE_TRAME = 37;

    // ---- Public variables (flags: -1 true, 0 false) ----
    int16_t Buffer_Full = 0;         // status byte 2 not 0
    uint8_t Buffer_Usage = 0;        // status byte 3
    int32_t Num_Segment = 0;         // move the card is executing
    int32_t Nbr_Pulse = 0;           // ticks of the last move built
    int32_t Nbr_Pulse_Restant = 0;   // ticks left in the current move
    int16_t Step_Processed = 0;      // the card is executing moves
    int16_t Stop_Pending = 0;
    int16_t Source_USB = 0;
    int16_t PWM_ON = 0;
    int16_t Motor_On = 0;
    int16_t SW_Override = 0;
    int16_t PWM_Manual = 0;
    int16_t SW_Origin = 0;
    int16_t SW_End = 0;
    int16_t SW_Prog = 0;
    uint8_t PWMA = 0;                // percentages
    uint8_t PWMM = 0;
    int16_t Touche_ESC = 0;
    int16_t Touche_OK = 0;
    int16_t Touche_LEFT = 0;
    int16_t Touche_DOWN = 0;
    int16_t Touche_UP = 0;
    int16_t Touche_RIGHT = 0;
    double TempsRestant = 0.0;       // seconds queued: sum of the last seven move times
    QString strChaineCde;            // hexadecimal dump of the last move frame (debug mode)
    int32_t posx = 0, posy = 0, posz = 0;               // steps, end of the completed moves
    int32_t posReelX = 0, posReelY = 0, posReelZ = 0;   // steps, now
    double posReelmmX = 0.0, posReelmmY = 0.0, posReelmmZ = 0.0;  // mm, now
    double X_Demult = 0.0, Y_Demult = 0.0, Z_demult = 0.0;        // mm per step

    // Axes whose position is unknown (bit 0 X, 1 Y, 2 Z): the card came back
    // from a loss having forgotten the job it was running (it restarted), so
    // where the machine stands cannot be told. Setting the origin of an axis
    // makes it known again (OrigineFixee).
    uint8_t AxesInconnus = 0;
    bool PositionConnue() const { return AxesInconnus == 0; }
    void OrigineFixee(bool x, bool y, bool z);

    // Called after every status decode (position labels, tool marker).
    std::function<void()> SurPosition;
    // Text of a position label: "0.00" below 10 in absolute value, "0.0"
    // otherwise, with the locale's decimal separator.
    static QString TextePosition(double mm);
    // The card's code of output `i` (1 to 10) of machine table section
    // `section`, as both the loaded table and a card slot's image hold it.
    static uint8_t CodeSortie(const QString& section, int i);

    // ---- Link, version and status ----
    void Reset();
    int16_t IsAvailable();
    // Times the card was lost since this object was made (counted from the
    // moment it is lost): what was sent before a loss says nothing of what
    // the card holds after it.
    int32_t Pertes() const { return NbPertes; }
    QString DemandeVersion();
    void DemandeInformation();
    int16_t IsStepProcessed();
    int16_t Touche();
    double Pas_mm_X(int32_t NbPas) const { return NbPas * X_Demult; }
    double Pas_mm_Y(int32_t NbPas) const { return NbPas * Y_Demult; }
    double Pas_mm_Z(int32_t NbPas) const { return NbPas * Z_demult; }

    // ---- Moves, buffer, stop ----
    // One move in steps relative to the previous one. V_lin is lowered in
    // place to the axis limits; TpsReel receives the move's duration (s).
    // True when the card took the move (or it was recorded or dumped, or it
    // has no steps, or the card reports a pending stop); false when the
    // card's buffer is full, always false in compute-only mode. A speed of 0
    // or less, or a machine table without step sizes, refuses the move with
    // a message and a stop request.
    int16_t CommandeDATA(int32_t X_Pas, int32_t Y_Pas, int32_t Z_Pas, float& V_lin, float& TpsReel,
                         int16_t bCalculSimple);
    // The same in mm; the fraction of a step left over on each axis is kept
    // for the next call, so a long series of small moves does not drift.
    int16_t CommandeDATAmm(float X, float Y, float Z, float& V_lin, float& TpsReel);
    int16_t CommandeDATAend();
    void ResetBuffer();
    void EnvoiUSB();
    void GoBuffer();
    void StopResume(uint8_t CMD, uint8_t FDEC);
    uint8_t Calc_FDEC();

    // ---- Machine table into the class ----
    // Loads the class's machine fields from the section "table_" + nom (mm
    // and steps per revolution, speeds, timing factor, slope, options,
    // output map) and rebuilds the ramp table.
    void ChargerTable(const QString& nom);

    // ---- Machine tables in the card's slots ----
    // The gate before every job, jog and test: false when there is no
    // suitable card (none, firmware too old or not answering, a table the
    // card cannot take, a slot not written); otherwise the class holds the
    // current table (TableCourante) and the card holds it in its default
    // slot. May show the slot choice window F_ChangtTable.
    bool TableVerif();
    // The first slot (0 to 3) whose name is the table's name as a slot
    // stores it (trimmed, cut to 8 characters); -1 when none is.
    int16_t TableRecherche(const QString& nomTable);
    // The name held by a slot ("T" 3); empty for a slot never written.
    QString TableLectureNom(uint8_t Index);
    // Writes the table of the settings into the slot: header, parameters,
    // commit. False when an exchange failed or the table does not fit the
    // card's fields (nothing is then sent).
    bool TableEcrire(const QString& nomTable, uint8_t Index);
    void TableDefautEcrire(uint8_t Index);
    uint8_t TableDefautLire();
    // The oldest firmware that TableVerif accepts.
    static constexpr const char* VERSION_MINI = "TOR8M v0.32";

    // ---- Outputs, heater, display ----
    // PWM output (spindle or hot wire) on (Cde 1) or off (0) at level PC.
    // Repeated until the card takes it; gives up (false) when the card is
    // gone, on a stop request made meanwhile, or after DelaiArret seconds.
    int16_t CommandePWM(uint8_t Cde, uint8_t PC);
    // Output 1 and the PWM output off, each repeated as CommandePWM; true
    // when both got through.
    bool CouperSorties();
    void ChauffeEcrire(uint8_t PWMA);
    // PWMA in percent, brought into 0..100 in the caller's variable.
    void ChauffeEcrirePC(int16_t& PWMA);
    QString ChauffeLire();  // exactly 4 characters
    void MotorOnOff(int16_t OnOff);
    void IO1OnOff(int16_t OnOff);
    // Up to 20 characters (the caller's text is cut) at a line and position
    // of the display; repeated and given up as CommandePWM.
    int16_t DisplaySend(QString& monTxt, uint8_t Line, uint8_t Pos);
    void DisplayEnable(int16_t bEnable);
    void DisplayClear();

    // ---- Job storage in the card's flash ----
    static constexpr int BLOCS_FLASH = 32;
    static constexpr int TAILLE_BLOC_FLASH = 65536;
    QString FlashModel();      // the four model bytes, two digits each
    int16_t Flash_Model();     // the card has flash storage
    int16_t Flash_Erase(uint8_t NumBlock);
    // Up to 32 bytes at a block and address (a multiple of 32).
    int16_t Flash_Write(uint8_t NumBlock, uint16_t AdressFlash, std::span<const uint8_t> TabFlash);
    // 32 bytes into TabFlash (at least 32 elements); returns an empty text.
    QString Flash_Read(uint8_t NumBlock, uint16_t AdressFlash, std::span<uint8_t> TabFlash);
    // Stores a job image (move records and the end byte) from block 0,
    // address 0, in 32-byte chunks padded with 0xFF, checks every erase and
    // write and reads the job back. False, with a message, when the image
    // is larger than the flash, the card fails, or a stop is requested;
    // EnvoiFLASH then refuses to start from the flash until a store succeeds.
    bool Flash_Tab(std::span<const uint8_t> TabFlash);
    // Prepares a job taken from the flash at that block and address
    // ("B" 0, "B" 2), with the bookkeeping of EnvoiUSB. False (nothing sent)
    // after a failed store.
    bool EnvoiFLASH(uint8_t NumBloc, uint16_t AdressFlash);

    // ---- Controller board (KV3308, PIC16F87x/87xA) programming ----
    void KV3308_LVP(int16_t OnOff);
    QString KV3308_Version();
    void KV3308_Erase_Program();
    void KV3308_Erase_Data();
    void KV3308_Increment();
    // Programs one word at an address of a HEX file (program memory,
    // configuration memory from 0x2000, data EEPROM from 0x2100) and reads
    // it back; true when it reads back equal.
    int16_t KV3308_Send_Data(int32_t Adr, uint16_t iData);
    uint16_t KV3308_Read_Data(int32_t Adr);
    void KV3308_Send_CW(uint16_t iData);
    uint16_t KV3308_Read_CW();

    // ---- Waiting on the card ----
    // Yields to the event loop once, then tells whether the wait may go on:
    // false on a stop request (when `arretPossible`), and false with one
    // message (and a stop request) when the card is gone.
    bool Patienter(bool arretPossible = true);
    // The event-loop yield used by every wait (tests replace it).
    static void DefinirCeder(std::function<void()> ceder);
    static void Ceder();
    // Longest wait for the card to confirm a stop, or to take a command that
    // must get through (PWM output, display), in seconds of real time.
    double DelaiArret = 30.0;

    // The frame buffer (read by tests and by the frames of other operations).
    std::array<uint8_t, TAILLE_TRAME> Trame{};

    // Read-only views of private state, for the windows that show it.
    int16_t FacteurFrequenceCharge() const { return FacteurFrequence; }
    const std::array<PalierVitesse, 256>& Rampe() const { return TableVitesses; }

private:
    friend struct ClsCdeTOR8MTest;

    bool EnvoiTrame(int32_t mode);
    void TraiteInformation();
    void CalculTableVitesses(int16_t k);
    void PreparerTravail(bool flash);
    void AjouterEnregistrement(int32_t numero);
    bool RefuserMouvement(const QString& cle);
    bool TableComparaison(uint8_t Index);
    bool EchangeTable(int32_t mode = 0);
    bool RepeterEchange();
    bool EchecFlash(const QString& cle, int bloc, int adresse);
    bool LireFlash(uint8_t bloc, uint16_t adresse, uint8_t* octets);
    void EchangeKV3308();
    void AttenteKV3308();
    void EffacerKV3308(uint8_t charger);
    void AtteindreKV3308(int32_t a);
    void RentrerKV3308(bool donnees);
    uint16_t LireMotKV3308(int32_t a, bool donnees);

    // ---- Private fields ----
    int16_t FinTableAjoutee = 0;
    std::array<int16_t, 6> MemoTouches{};  // ESC, OK, LEFT, DOWN, UP, RIGHT
    int32_t NbMouvementsEnFile = 0;
    std::array<double, 8> TempsMouvements{};  // 1 to 7
    int16_t IndexTemps = 0;
    int16_t ModeDonneesKV3308 = 0;
    int16_t FacteurFrequence = 0;
    std::array<PalierVitesse, 256> TableVitesses{};
    double LimiteRampe = 0.0;
    double MmTourX = 0.0, MmTourY = 0.0, MmTourZ = 0.0;
    int32_t PasTourX = 0, PasTourY = 0, PasTourZ = 0;
    double VitSansAccX = 0.0, VitSansAccY = 0.0, VitSansAccZ = 0.0;
    double VitMaxiX = 0.0, VitMaxiY = 0.0, VitMaxiZ = 0.0;
    std::array<uint8_t, 11> Sorties{};  // 1 to 10
    std::array<int32_t, 3> PasParMm{};
    std::array<int32_t, 3> VitSansAccPas{};
    std::array<int32_t, 3> VitMaxiPas{};
    uint8_t PourcentBroche = 0;
    uint8_t TempoMoteurs = 0;
    uint8_t Pente = 0;
    int32_t FacteurRampe = 0;
    uint8_t OptFinsCourse = 0, OptOrientation = 0, OptSignalMoteurs = 0, OptBrocheAuto = 0;
    int32_t AdresseKV3308 = 0;

    // Job bookkeeping that keeps the position right whatever the card
    // reports: the card was started in this job, it was halted by a stop,
    // the job's moves come from the flash, and how many moves the card
    // actually took.
    bool CarteDemarree = false;
    bool ArretVu = false;
    bool SourceFlash = false;
    int32_t NbMouvementsCarte = 0;
    // Step fractions left over by CommandeDATAmm.
    std::array<double, 3> ResteMm{};
    // The card was found gone: the first exchange once it answers again
    // switches its outputs off and reads its position first (Retrouver).
    // What the program knew of a job the card was still running when it
    // went is kept here, so that the card's report can be read against it
    // whatever the program did with its tables meanwhile.
    struct SuiviTravail {
        std::vector<Deplacement> table;
        int32_t dernierTraite = 0;
        int32_t posx = 0, posy = 0, posz = 0;
        int32_t nbMouvementsCarte = 0;
        bool arretVu = false, sourceFlash = false;
        int16_t finTableAjoutee = 0;
    };
    bool CartePerdue = false;
    int32_t NbPertes = 0;
    bool SuiviPerdu = false;
    SuiviTravail Suivi;
    void MarquerPerte();
    void Retrouver();
    bool TravailEnCours() const;

    // Failure messages: a run of failing exchanges shows one message, and a
    // card found gone is reported once until it answers again.
    bool EchecSignale = false;
    bool AbsenceSignalee = false;
    bool ErreurMouvementSignalee = false;
    // A slot exchange of the running TableVerif failed.
    bool EchecTable = false;
    // The last job store into the flash failed: the flash holds no whole job.
    bool FlashIncomplet = false;
};

// The single card object of the program (null before start-up and after the
// main window is closed).
extern std::unique_ptr<ClsCdeTOR8M> CarteTOR8M;
