// Programming of the KV3308 controller board's microcontroller (PIC16F87x /
// 87xA) through the card: frames "Y" carry the chip's low-voltage serial
// programming commands. Addresses are those of a programming (HEX) file:
// program memory below 0x2000, configuration memory from 0x2000 (0x2006 the
// device identity, 0x2007 the configuration word), data EEPROM from 0x2100.
#include <chrono>
#include <thread>

#include "machine/ClsCdeTOR8M.h"

namespace {

// Chip commands.
constexpr uint8_t CHARGER_CONFIGURATION = 0;
constexpr uint8_t EFFACEMENT_1 = 1;
constexpr uint8_t CHARGER_PROGRAMME = 2;
constexpr uint8_t CHARGER_DONNEES = 3;
constexpr uint8_t LIRE_PROGRAMME = 4;
constexpr uint8_t LIRE_DONNEES = 5;
constexpr uint8_t INCREMENTER = 6;
constexpr uint8_t EFFACEMENT_2 = 7;
constexpr uint8_t CYCLE_EFFACEMENT_PROGRAMMATION = 8;
constexpr uint8_t CYCLE_PROGRAMMATION = 24;

constexpr int32_t DEBUT_CONFIGURATION = 0x2000;
constexpr int32_t MOT_CONFIGURATION = 0x2007;
constexpr int32_t DEBUT_DONNEES = 0x2100;
// Bit of the configuration word that keeps low-voltage programming on: the
// card can only reach a chip that has it.
constexpr uint16_t BIT_LVP = 0x0080;

struct Modele {
    int valeur;
    const char* texte;
};
constexpr Modele MODELES[] = {
    {104, "PIC 16F870"},  {105, "PIC 16F871"},  {71, "PIC 16F872"},   {75, "PIC 16F873"},
    {73, "PIC 16F874"},   {79, "PIC 16F876"},   {77, "PIC 16F877"},   {114, "PIC 16F873A"},
    {115, "PIC 16F874A"}, {112, "PIC 16F876A"}, {113, "PIC 16F877A"},
};

}  // namespace

void ClsCdeTOR8M::EchangeKV3308() {
    Trame[0] = 0;
    Trame[1] = 'Y';
    EnvoiTrame(0);
}

void ClsCdeTOR8M::AttenteKV3308() { std::this_thread::sleep_for(std::chrono::milliseconds(8)); }

// "Y" 3: a command alone.
static void Commande(std::array<uint8_t, 37>& t, uint8_t commande) {
    t[2] = 3;
    t[3] = commande;
}

// "Y" 4: a command followed by a 14-bit word, high byte first.
static void CommandeMot(std::array<uint8_t, 37>& t, uint8_t commande, uint16_t mot) {
    t[2] = 4;
    t[3] = commande;
    t[4] = uint8_t(mot >> 8);
    t[5] = uint8_t(mot);
}

void ClsCdeTOR8M::KV3308_LVP(int16_t OnOff) {
    Trame.fill(0);
    Trame[1] = 'Y';
    Trame[2] = OnOff ? 0 : 1;
    EnvoiTrame(0);
    AdresseKV3308 = 0;
    // The chip comes out of reset on program memory: whatever was loaded
    // before, the next access chooses its memory again.
    if (OnOff) ModeDonneesKV3308 = 0;
}

void ClsCdeTOR8M::RentrerKV3308(bool donnees) {
    KV3308_LVP(0);
    KV3308_LVP(-1);
    ModeDonneesKV3308 = donnees ? -1 : 0;
}

void ClsCdeTOR8M::KV3308_Increment() {
    Commande(Trame, INCREMENTER);
    EchangeKV3308();
    ++AdresseKV3308;
}

void ClsCdeTOR8M::AtteindreKV3308(int32_t a) {
    // The counter only counts up: an address behind it is reached from a
    // fresh entry into programming mode.
    if (a < AdresseKV3308) RentrerKV3308(ModeDonneesKV3308 != 0);
    while (AdresseKV3308 < a) KV3308_Increment();
}

QString ClsCdeTOR8M::KV3308_Version() {
    KV3308_LVP(0);
    KV3308_LVP(-1);
    if (Trame[1] != 'Y') return QStringLiteral("____");
    CommandeMot(Trame, CHARGER_CONFIGURATION, 0);
    EchangeKV3308();
    AdresseKV3308 = DEBUT_CONFIGURATION;
    for (int i = 0; i < 6; ++i) KV3308_Increment();
    Trame[2] = 2;
    Trame[3] = LIRE_PROGRAMME;
    EchangeKV3308();
    const int w = Trame[2] * 256 + Trame[3];
    QString texte;
    for (const Modele& m : MODELES)
        if (m.valeur == w / 32) texte = QString::fromLatin1(m.texte);
    texte += QStringLiteral(" Rev ") + QString::number(w & 31);
    KV3308_LVP(0);
    return texte;
}

// Program and data memory are erased by the same command sequence, after a
// load of 0x3FFF into the memory to erase.
void ClsCdeTOR8M::EffacerKV3308(uint8_t charger) {
    CommandeMot(Trame, charger, 0x3FFF);
    EchangeKV3308();
    for (uint8_t c : {EFFACEMENT_1, EFFACEMENT_2, CYCLE_EFFACEMENT_PROGRAMMATION}) {
        Commande(Trame, c);
        EchangeKV3308();
    }
    AttenteKV3308();
    for (uint8_t c : {EFFACEMENT_1, EFFACEMENT_2}) {
        Commande(Trame, c);
        EchangeKV3308();
    }
}

void ClsCdeTOR8M::KV3308_Erase_Program() { EffacerKV3308(CHARGER_PROGRAMME); }

void ClsCdeTOR8M::KV3308_Erase_Data() { EffacerKV3308(CHARGER_DONNEES); }

uint16_t ClsCdeTOR8M::LireMotKV3308(int32_t a, bool donnees) {
    if ((ModeDonneesKV3308 != 0) != donnees) RentrerKV3308(donnees);
    if (!donnees && a >= DEBUT_CONFIGURATION) {
        // Configuration memory is entered only by its load command.
        if (AdresseKV3308 < DEBUT_CONFIGURATION || a < AdresseKV3308) {
            RentrerKV3308(false);
            CommandeMot(Trame, CHARGER_CONFIGURATION, 0);
            EchangeKV3308();
            AdresseKV3308 = DEBUT_CONFIGURATION;
        }
    }
    AtteindreKV3308(a);
    Trame[2] = 2;
    Trame[3] = donnees ? LIRE_DONNEES : LIRE_PROGRAMME;
    EchangeKV3308();
    return uint16_t((donnees ? 0 : Trame[2]) * 256 + Trame[3]);
}

uint16_t ClsCdeTOR8M::KV3308_Read_Data(int32_t Adr) {
    const bool donnees = Adr >= DEBUT_DONNEES;
    return LireMotKV3308(donnees ? Adr - DEBUT_DONNEES : Adr, donnees);
}

int16_t ClsCdeTOR8M::KV3308_Send_Data(int32_t Adr, uint16_t iData) {
    int32_t a = Adr;
    const bool donnees = Adr >= DEBUT_DONNEES;
    uint16_t mot = iData;
    if (donnees) {
        if (iData == 255) return -1;  // an erased EEPROM byte: nothing to write
        a = Adr - DEBUT_DONNEES;
        if (!ModeDonneesKV3308) RentrerKV3308(true);
    } else if (a >= DEBUT_CONFIGURATION) {
        RentrerKV3308(false);
        CommandeMot(Trame, CHARGER_CONFIGURATION, 0);
        EchangeKV3308();
        AdresseKV3308 = DEBUT_CONFIGURATION;
        // A configuration word without low-voltage programming would lock
        // the card out of the chip for good.
        if (a == MOT_CONFIGURATION) mot = uint16_t(mot | BIT_LVP);
    } else if (ModeDonneesKV3308) {
        // Back to program memory after data memory.
        RentrerKV3308(false);
    }
    AtteindreKV3308(a);
    CommandeMot(Trame, ModeDonneesKV3308 ? CHARGER_DONNEES : CHARGER_PROGRAMME, mot);
    EchangeKV3308();
    Commande(Trame, CYCLE_PROGRAMMATION);
    EchangeKV3308();
    AttenteKV3308();
    const bool egal = LireMotKV3308(a, donnees) == mot;
    KV3308_Increment();
    return egal ? -1 : 0;
}

void ClsCdeTOR8M::KV3308_Send_CW(uint16_t iData) {
    RentrerKV3308(false);
    CommandeMot(Trame, CHARGER_CONFIGURATION, 0);
    EchangeKV3308();
    AdresseKV3308 = DEBUT_CONFIGURATION;
    for (int i = 0; i < 7; ++i) KV3308_Increment();
    CommandeMot(Trame, CHARGER_PROGRAMME, uint16_t(iData | BIT_LVP));
    EchangeKV3308();
    Commande(Trame, CYCLE_EFFACEMENT_PROGRAMMATION);
    EchangeKV3308();
    AttenteKV3308();
    RentrerKV3308(false);
}

uint16_t ClsCdeTOR8M::KV3308_Read_CW() {
    RentrerKV3308(false);
    CommandeMot(Trame, CHARGER_CONFIGURATION, 0);
    EchangeKV3308();
    AdresseKV3308 = DEBUT_CONFIGURATION;
    for (int i = 0; i < 7; ++i) KV3308_Increment();
    Trame[2] = 2;
    Trame[3] = LIRE_PROGRAMME;
    EchangeKV3308();
    const uint16_t w = uint16_t(Trame[2] * 256 + Trame[3]);
    RentrerKV3308(false);
    return w;
}
