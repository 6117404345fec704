#include "platform/card/TOR8MCom.h"

namespace {
std::shared_ptr<TransportCarte>& Courant() {
    // Never destroyed: a card object that outlives the program's other
    // statics still lets the card go through TOR8M_Close.
    static auto* t = new std::shared_ptr<TransportCarte>();
    return *t;
}
}  // namespace

int32_t TOR8M_IsConnected() {
    auto& t = Courant();
    return t && t->Connecte() ? 1 : 0;
}

int32_t TOR8M_Send(uint8_t* trame, int32_t& mode) {
    auto& t = Courant();
    if (!t || !trame) return 0;
    return t->Echanger(trame, mode);
}

int32_t TOR8M_Close() {
    if (auto& t = Courant()) t->Fermer();
    return 0;
}

namespace TOR8MCom {

void DefinirTransport(std::shared_ptr<TransportCarte> transport) { Courant() = std::move(transport); }

std::shared_ptr<TransportCarte> Transport() { return Courant(); }

}  // namespace TOR8MCom
