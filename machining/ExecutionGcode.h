#pragma once
// Bookkeeping of a G-code run on the card, kept outside the window.
//
// The card numbers only the moves it takes (from 1 after its buffer is
// emptied), while the program numbers every move it makes, a move of zero
// length or of less than one motor step included. The run therefore keeps,
// for each move the card took, the program's move number and its row, and
// the move's steps as a motion-table record, so that the card object's
// position follows the run as it follows a machining job.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/geometry/Deplacement.h"

namespace Module_Gcode {

// The steps the card class will issue for a move in millimetres: the same
// running rounding as ClsCdeTOR8M::CommandeDATAmm (the fraction of a step
// left on an axis joins the next move), so that the run knows the steps of
// every move it hands over.
class PasGcode {
public:
    // After the card's buffer was emptied: no fraction left.
    void Initialiser() { reste_ = {0.0, 0.0, 0.0}; }
    // The steps of the move (dx, dy, dz mm, as the card class gets them) with
    // mm per step `demult`; not kept until Valider().
    std::array<int32_t, 3> Calculer(const std::array<float, 3>& mm, const std::array<double, 3>& demult);
    // The card class took the move last computed.
    void Valider() { reste_ = voulu_; }

private:
    std::array<double, 3> reste_{0.0, 0.0, 0.0};
    std::array<double, 3> voulu_{0.0, 0.0, 0.0};
};

// The moves the card took since its buffer was last emptied.
class MouvementsCarte {
public:
    void Vider();
    // The card took its next move: program move `numero` of row `ligne`.
    void Ajouter(int32_t numero, int ligne) {
        numeros_.push_back(numero);
        lignes_.push_back(ligne);
    }
    int32_t Nombre() const { return int32_t(numeros_.size()); }
    // The program's move number and row of the card's move n (from 1); 0
    // and -1 when the card reports no such move.
    int32_t Numero(int32_t n) const { return n >= 1 && n <= Nombre() ? numeros_[size_t(n - 1)] : 0; }
    int Ligne(int32_t n) const { return n >= 1 && n <= Nombre() ? lignes_[size_t(n - 1)] : -1; }

private:
    std::vector<int32_t> numeros_;
    std::vector<int> lignes_;
};

// The motion-table record of a move the card took: its target (mm), steps,
// feed and duration in card ticks.
Deplacement Enregistrement(const std::array<double, 3>& arrivee, const std::array<int32_t, 3>& pas, float vitesse,
                           int32_t impulsions);

// The path vertices to show as done while the card runs program move
// `numero` (from 1): the vertices of the moves before it, that is up to
// index numero - 2; -1 when none. `fini`: every move is done, the whole path.
int DernierSommetFait(int32_t numero, int nombreSommets, bool fini);

}  // namespace Module_Gcode
