#pragma once
// The link between the card library and whatever stands behind it: the card
// simulator that ships, or a real USB link. One exchange hands the 37-byte
// frame over and, on success, leaves the card's reply in the same buffer.
#include <cstdint>

constexpr int TAILLE_TRAME = 37;

class TransportCarte {
public:
    virtual ~TransportCarte() = default;
    // True while a card answers on the link.
    virtual bool Connecte() = 0;
    // One exchange. Returns 1 when the card answered (reply in `trame`);
    // -101, -102 and any other value are failures, the buffer then being
    // left as the transport found it.
    virtual int32_t Echanger(uint8_t* trame, int32_t mode) = 0;
    // The program lets the card go.
    virtual void Fermer() {}
};
