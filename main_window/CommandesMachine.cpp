/*
 * Prepares moves of the machine and keeps the card's two records of its place, mm and whole steps,
 * in agreement. A go-to is built as three relative moves, starting from the position the card
 * object holds. Both position functions convert through Pas and write an axis only once its
 * conversion has succeeded, so mm and steps of one axis change together or not at all.
 */
#include "main_window/CommandesMachine.h"

#include <cmath>
#include <limits>

#include "core/Numbers.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/ModuleDecoupe.h"
#include "machine/VariablesCarte.h"

namespace Module_CommandesMachine {

namespace {

PointTrace Point(double x, double y) {
    PointTrace p;
    p.X = float(x);
    p.Y = float(y);
    return p;
}

// A step count: `depuis` plus a distance in mm, rounded half to even; false when the step size is unknown or
// the count would not fit the card's counters.
bool Pas(double mm, double demult, int32_t& pas, int32_t depuis = 0) {
    // Written as a negation so that a NaN step size is refused along with 0 and negative ones.
    if (!(demult > 0) || !std::isfinite(mm)) return false;
    const double n = Nombres::Round(double(depuis) + mm / demult);
    // Tested before the cast, because converting a double outside the int32_t range is undefined.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
    pas = int32_t(n);
    return true;
}

}  // namespace

bool CarteLibre() {
    if (!CarteTOR8M || DeplacementEnCours || Module_Decoupe::DecoupeEnCours()) return false;
    return CarteTOR8M->IsAvailable() && !CarteTOR8M->Step_Processed;
}

void TableAllerA(float x, float y, float hautDeg) {
    Module_Decoupe::InitDecoupe();
    const double z = CarteTOR8M ? CarteTOR8M->posReelmmZ : 0.0;
    const double x0 = CarteTOR8M ? CarteTOR8M->posReelmmX : 0.0;
    const double y0 = CarteTOR8M ? CarteTOR8M->posReelmmY : 0.0;
    // The Z moves are relative: from Z = -3 with a clearance of 5 this one is +8, and the last
    // one, -5, ends at 0.
    Module_Decoupe::AjoutDeplacementZ(float(hautDeg - z), 0, 0);
    Module_Decoupe::AjoutDeplacement(Point(x0, y0), Point(x, y), 0, 0);
    Module_Decoupe::AjoutDeplacementZ(-hautDeg, 0, 0);
}

void DecalerPosition(ClsCdeTOR8M& carte, float sx, float sy) {
    int32_t reel = 0, depart = 0;
    // Both counts are worked out before either is stored. With 0.01 mm per step and sx = 2.5, a
    // present count of 1000 becomes 750.
    if (Pas(-double(sx), carte.X_Demult, reel, carte.posReelX) &&
        Pas(-double(sx), carte.X_Demult, depart, carte.posx)) {
        carte.posReelmmX -= sx;
        carte.posReelX = reel;
        carte.posx = depart;
    }
    if (Pas(-double(sy), carte.Y_Demult, reel, carte.posReelY) &&
        Pas(-double(sy), carte.Y_Demult, depart, carte.posy)) {
        carte.posReelmmY -= sy;
        carte.posReelY = reel;
        carte.posy = depart;
    }
}

void DeclarerPosition(ClsCdeTOR8M& carte, bool axeX, float x, bool axeY, float y) {
    int32_t p = 0;
    if (axeX && Pas(x, carte.X_Demult, p)) {
        carte.posReelmmX = x;
        carte.posReelX = carte.posx = p;
    }
    if (axeY && Pas(y, carte.Y_Demult, p)) {
        carte.posReelmmY = y;
        carte.posReelY = carte.posy = p;
    }
    // A declared axis is known again, as after setting the origin.
    carte.OrigineFixee(axeX, axeY, false);
}

}  // namespace Module_CommandesMachine
