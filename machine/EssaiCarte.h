#pragma once
// One straight test move sent on its own to the card, for the test windows
// (lost steps, single move): no job, no spindle or heater output, no window
// of the job runner.
//
// The move also becomes the whole motion table (one record, the card's move
// 1), so that the card class's status decode carries the machine position
// through it, while it runs and after a stop, exactly as for a job. While it
// runs DeplacementEnCours is set, so that no jog or job starts from the
// event loop meanwhile.
#include <array>
#include <cstdint>
#include <functional>

class ClsCdeTOR8M;

namespace Module_EssaiCarte {

enum class FinEssai {
    Terminee,  // the card has run the move (or took none: nothing to wait for)
    Arretee,   // a stop request ended the wait; the card was halted
    Absente,   // the card did not answer: nothing sent, or it went during the move
    Refusee,   // not sent: a job or another test move is running
};

struct ResultatEssai;

struct Essai {
    float dX = 0.0f, dY = 0.0f, dZ = 0.0f;  // the move, mm
    float vitesse = 0.0f;                   // mm/s along the path
    bool moteurs = false;                   // motors switched on first
    // Called once the move and the end of data are sent, before the wait
    // (what the window shows of the move).
    std::function<void(const ResultatEssai&)> apresEnvoi;
};

struct ResultatEssai {
    FinEssai fin = FinEssai::Refusee;
    bool accepte = false;     // the card took the move (a move of no steps counts as taken)
    std::array<int32_t, 3> pas{};  // steps of the move, X, Y, Z
    float vitesse = 0.0f;     // the speed sent, lowered to the axis limits
    float temps = 0.0f;       // its duration as the card class computed it, s
    // The move frame as the card class built it (byte 1 'D'); all zero when
    // the class built none (no steps, or a table it cannot time).
    std::array<uint8_t, 37> trame{};
};

// Steps of a distance on an axis of `demult` mm per step, as the card class
// makes them for a move that starts a job: rounded half to even; 0 for no
// distance or no usable step size.
int32_t PasDistance(float mm, double demult);

// Prepares the card for the move (motors on when asked, EnvoiUSB), builds it
// as the motion table, sends it (CommandeDATAmm) and the end of data once.
// Then, when `attendre`, waits while the card runs it, polling its status
// and yielding to the event loop: a stop request (DemandeArret, cleared when
// the move starts and again at the end) halts the card and ends the wait;
// the card gone ends it too. Refused without sending while a job or another
// test move runs.
ResultatEssai EnvoyerEssai(ClsCdeTOR8M& carte, const Essai& essai, bool attendre = true);

// True while EnvoyerEssai waits on the card.
bool EssaiEnCours();

}  // namespace Module_EssaiCarte
