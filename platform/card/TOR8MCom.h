#pragma once
// The card library: three calls, as the card class uses them. Behind them sits
// one transport, chosen once at start-up (the built-in simulator, or none when
// no card is plugged in).
#include <cstdint>
#include <memory>

#include "platform/card/TransportCarte.h"

// 1 when a card is connected, 0 otherwise.
int32_t TOR8M_IsConnected();
// Exchanges the 37-byte frame. `mode` is 1 for move frames and 0 for every
// other frame. Returns 1 on success with the reply in `trame`; -101 and -102
// are the two failures the library reports by name; any other value is a
// failure too (0 when no card is there).
int32_t TOR8M_Send(uint8_t* trame, int32_t& mode);
// Releases the link; the result means nothing.
int32_t TOR8M_Close();

namespace TOR8MCom {

// Puts a transport behind the three calls (nullptr: no card).
void DefinirTransport(std::shared_ptr<TransportCarte> transport);
std::shared_ptr<TransportCarte> Transport();

}  // namespace TOR8MCom
