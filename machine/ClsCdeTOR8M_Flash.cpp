// Job storage in the card's flash: model query ("F"), block erase ("E"),
// 32-byte writes and reads ("W", "R"), the storing of a whole job and the
// switch of the move source to the flash ("B" 2).
#include <QLocale>
#include <algorithm>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "machine/ClsCdeTOR8M.h"
#include "platform/card/TOR8MCom.h"

namespace {

// Five header bytes plus these 32 fill the 37-byte Trame exactly, so a larger chunk would run past
// its end.
constexpr int MORCEAU = 32;

QString Texte(const char* cle) { return Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QLatin1String(cle)); }

}  // namespace

// Reply bytes 2 to 5 are written as decimal, at least two digits each: 1, 2, 31, 4 gives
// "01023104". A failed exchange gives a null string.
QString ClsCdeTOR8M::FlashModel() {
    Trame[0] = 0;
    Trame[1] = 'F';
    if (!EnvoiTrame(0)) return QString();
    QString modele;
    for (int i = 2; i <= 5; ++i) modele += QStringLiteral("%1").arg(Trame[size_t(i)], 2, 10, QLatin1Char('0'));
    return modele;
}

int16_t ClsCdeTOR8M::Flash_Model() {
    Trame[0] = 0;
    Trame[1] = 'F';
    if (!EnvoiTrame(0)) return 0;
    // The reply comes back in Trame itself; 0xFF in byte 2 counts as no flash. Results follow the
    // -1 for true, 0 for false convention.
    return Trame[2] != 0xFF ? -1 : 0;
}

int16_t ClsCdeTOR8M::Flash_Erase(uint8_t NumBlock) {
    Trame[0] = 0;
    Trame[1] = 'E';
    Trame[2] = NumBlock;
    const bool ok = EnvoiTrame(0);
    // Byte 2, which carried the block number out, now holds the card's answer: 0xFF means erased.
    return ok && NumBlock < BLOCS_FLASH && Trame[2] == 0xFF ? -1 : 0;
}

int16_t ClsCdeTOR8M::Flash_Write(uint8_t NumBlock, uint16_t AdressFlash, std::span<const uint8_t> TabFlash) {
    Trame[0] = 0;
    Trame[1] = 'W';
    Trame[2] = NumBlock;
    // The address travels high byte first: 0x1234 goes out as 0x12, 0x34.
    Trame[3] = uint8_t(AdressFlash >> 8);
    Trame[4] = uint8_t(AdressFlash);
    const size_t n = std::min<size_t>(TabFlash.size(), MORCEAU);
    for (size_t i = 0; i < n; ++i) Trame[5 + i] = TabFlash[i];
    const bool ok = EnvoiTrame(0);
    return ok && Trame[2] == 0xFF ? -1 : 0;
}

// octets must have room for MORCEAU bytes; it is left untouched when the exchange fails.
bool ClsCdeTOR8M::LireFlash(uint8_t bloc, uint16_t adresse, uint8_t* octets) {
    Trame[0] = 0;
    Trame[1] = 'R';
    Trame[2] = bloc;
    Trame[3] = uint8_t(adresse >> 8);
    Trame[4] = uint8_t(adresse);
    if (!EnvoiTrame(0)) return false;
    std::copy_n(&Trame[5], MORCEAU, octets);
    return true;
}

QString ClsCdeTOR8M::Flash_Read(uint8_t NumBlock, uint16_t AdressFlash, std::span<uint8_t> TabFlash) {
    uint8_t lu[MORCEAU];
    // The detour through lu lets a span shorter than 32 bytes receive just what it can hold.
    if (LireFlash(NumBlock, AdressFlash, lu)) std::copy_n(lu, std::min<size_t>(TabFlash.size(), MORCEAU), TabFlash.begin());
    return QString();
}

// Returns false on each path, so that Flash_Tab can report and fail in one statement. A negative
// bloc leaves out the location, a negative adresse only the address, as for an erase, which
// concerns a whole block.
bool ClsCdeTOR8M::EchecFlash(const QString& cle, int bloc, int adresse) {
    FlashIncomplet = true;
    // A card found gone has already been reported.
    if (TOR8M_IsConnected() != 1 && AbsenceSignalee) return false;
    QString texte = Texte(cle.toLatin1().constData());
    if (bloc >= 0) {
        texte += QStringLiteral("\n") + Texte("lib014") + QStringLiteral(" ") + QString::number(bloc);
        if (adresse >= 0) texte += QStringLiteral(", ") + Texte("lib015") + QStringLiteral(" ") + QString::number(adresse);
    }
    texte += QStringLiteral("\n") + Texte("lib016");
    ku::MsgBox(texte, ku::MsgButtons::Ok, ku::MsgIcon::Warning);
    return false;
}

bool ClsCdeTOR8M::Flash_Tab(std::span<const uint8_t> TabFlash) {
    // Until this store has been read back whole, the flash holds no job.
    FlashIncomplet = true;
    const size_t capacite = size_t(BLOCS_FLASH) * TAILLE_BLOC_FLASH;
    // The image is followed by 0xFF up to the end of its last chunk, and an
    // image that fills its last chunk exactly gets one more chunk of 0xFF.
    const size_t nbMorceaux = TabFlash.size() / MORCEAU + 1;
    // Because of the extra chunk, the largest image is one byte short of the capacity, hence the
    // capacite - 1 shown. This test comes before the first erase.
    if (nbMorceaux * MORCEAU > capacite) {
        const QLocale loc;
        ku::MsgBox(Texte("lib009") + QStringLiteral("\n") + loc.toString(qulonglong(TabFlash.size())) +
                       QStringLiteral(" / ") + loc.toString(qulonglong(capacite - 1)),
                   ku::MsgButtons::Ok, ku::MsgIcon::Warning);
        return false;
    }
    // Builds chunk c on demand, for both the writing and the comparison. With a 70-byte image,
    // chunk 2 starts at byte 64 and holds 6 image bytes, then 26 of 0xFF.
    auto morceau = [&TabFlash](size_t c, uint8_t* m) {
        const size_t debut = c * MORCEAU;
        for (size_t i = 0; i < MORCEAU; ++i) m[i] = debut + i < TabFlash.size() ? TabFlash[debut + i] : 0xFF;
    };
    auto place = [](size_t c, uint8_t& bloc, uint16_t& adresse) {
        bloc = uint8_t(c * MORCEAU / TAILLE_BLOC_FLASH);
        adresse = uint16_t(c * MORCEAU % TAILLE_BLOC_FLASH);
    };

    uint8_t attendu[MORCEAU];
    for (size_t c = 0; c < nbMorceaux; ++c) {
        uint8_t bloc;
        uint16_t adresse;
        place(c, bloc, adresse);
        // Chunks go in ascending order, so address 0 marks the entry into a new block: it is
        // erased once, just before its first write. Blocks beyond the image are not erased.
        if (adresse == 0 && !Flash_Erase(bloc)) return EchecFlash(QStringLiteral("lib010"), bloc, -1);
        morceau(c, attendu);
        if (!Flash_Write(bloc, adresse, std::span<const uint8_t>(attendu, MORCEAU)))
            return EchecFlash(QStringLiteral("lib011"), bloc, adresse);
        if (!Patienter(true)) return EchecFlash(QStringLiteral("lib013"), -1, -1);
    }

    // Read back: a cell that did not take its byte shows here.
    uint8_t lu[MORCEAU];
    for (size_t c = 0; c < nbMorceaux; ++c) {
        uint8_t bloc;
        uint16_t adresse;
        place(c, bloc, adresse);
        morceau(c, attendu);
        // A failed read and a differing byte end the store alike, with the same message and
        // location.
        if (!LireFlash(bloc, adresse, lu) || !std::equal(lu, lu + MORCEAU, attendu))
            return EchecFlash(QStringLiteral("lib012"), bloc, adresse);
        // Reading pauses after chunks 63, 127 and so on, every 2048 bytes, whereas writing pauses
        // after each chunk.
        if (c % 64 == 63 && !Patienter(true)) return EchecFlash(QStringLiteral("lib013"), -1, -1);
    }
    // Reached only once every chunk has compared equal; EnvoiFLASH refuses to start while this
    // flag is set.
    FlashIncomplet = false;
    return true;
}

// Flash counterpart of EnvoiUSB: empties the move buffer, points the card at the job's block and
// address, then resets the job counters.
bool ClsCdeTOR8M::EnvoiFLASH(uint8_t NumBloc, uint16_t AdressFlash) {
    if (FlashIncomplet) return false;
    Trame[0] = 0;
    Trame[1] = 'B';
    Trame[2] = 0;
    bool ok = EnvoiTrame(0);
    // The header is written again because the previous reply has replaced the contents of Trame.
    Trame[0] = 0;
    Trame[1] = 'B';
    Trame[2] = 2;
    Trame[3] = NumBloc;
    Trame[4] = uint8_t(AdressFlash >> 8);
    Trame[5] = uint8_t(AdressFlash);
    // EnvoiTrame stands first so that the source switch is sent even if the buffer reset failed;
    // the result still needs both.
    ok = EnvoiTrame(0) && ok;
    // Runs even when an exchange failed: the counters restart and the source is marked as flash in
    // either case.
    PreparerTravail(true);
    return ok;
}
