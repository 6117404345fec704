#pragma once
// Creation of the card link and of the single card object at start-up.
//
// The environment variable KU_DVK_CARD chooses what stands behind the card
// library:
//   unset, "" or "sim"   the built-in card simulator, on real time;
//   "sim:<factor>"       the same, its clock running <factor> times faster;
//   "none"               no card: the program runs as if none were plugged in.
#include <QString>
#include <memory>

class SimulateurTOR8M;

namespace Module_Carte {

// Puts the chosen transport behind the card library and creates CarteTOR8M.
// Returns the simulator when one was chosen (null for "none").
std::shared_ptr<SimulateurTOR8M> CreerCarte();
// The same from an explicit choice (the text KU_DVK_CARD would hold).
std::shared_ptr<SimulateurTOR8M> CreerCarte(const QString& choix);
// The simulator behind the card library, if any.
std::shared_ptr<SimulateurTOR8M> Simulateur();
// Switches output 1 and the PWM output off, then releases CarteTOR8M (the
// card is let go) and the transport.
void LibererCarte();

}  // namespace Module_Carte
