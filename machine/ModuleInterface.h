#pragma once
// One-line access to frequent card operations for the windows: motors and
// the PWM output on and off, a precise busy wait, and one straight 3-D move
// in millimetres with the speed held to the axis limits (the G-code run).
// They act on the single card object CarteTOR8M; without a card the output
// routines do nothing.
//
// (Module_Interface::RemplirComboTable lives with the settings groups, in
// core/Reglages.h.)

// An end point of one straight move, mm.
struct Point3D {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

namespace Module_Interface {

void MoteursOn();
void MoteursOff();
// PWM output (spindle or hot wire) fully on / off.
void PWM_On();
void PWM_Off();
// Output 1 and the PWM output off: what a stopped job leaves.
void SortiesOff();
// False, after telling the user to set the origin first, while the card
// object's position is unknown (the card restarted while it was away): a
// job or a move to a point must not start from a position nobody knows.
bool OrigineConnue();

// Returns when ms milliseconds have passed on the high-resolution clock;
// spins without yielding. 0 or less returns at once.
void Attendre_ms(double ms);

// One straight move from A to B at V mm/s. V is lowered in place so that no
// axis exceeds its maximum speed (VitesseMaxX..Z). Waits while the G-code
// run is paused (PauseGcode) and while the card's buffer is full, yielding to
// the event loop; either wait ends on a stop request, or when the card is
// gone (with one message). Returns the move's duration in seconds, 0 when
// nothing was sent.
double DeplacementLineaire(const Point3D& A, const Point3D& B, float& V);

}  // namespace Module_Interface
