#include "machine/ModuleInterface.h"

#include <chrono>
#include <cmath>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"

namespace Module_Interface {

namespace {

bool Carte() { return CarteTOR8M && CarteTOR8M->IsAvailable(); }

}  // namespace

void MoteursOn() {
    if (Carte()) CarteTOR8M->MotorOnOff(-1);
}

void MoteursOff() {
    if (Carte()) CarteTOR8M->MotorOnOff(0);
}

void PWM_On() {
    if (Carte()) CarteTOR8M->CommandePWM(1, 255);
}

void PWM_Off() {
    if (Carte()) CarteTOR8M->CommandePWM(0, 255);
}

void SortiesOff() {
    if (Carte()) CarteTOR8M->CouperSorties();
}

bool OrigineConnue() {
    if (!CarteTOR8M || CarteTOR8M->PositionConnue()) return true;
    ku::MsgBox(Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib018")), ku::MsgButtons::Ok,
               ku::MsgIcon::Warning);
    return false;
}

void Attendre_ms(double ms) {
    if (!(ms > 0)) return;
    using Horloge = std::chrono::steady_clock;
    // The cost of one reading of the clock is taken off the elapsed time.
    const auto debut = Horloge::now();
    auto maintenant = Horloge::now();
    const auto surcout = maintenant - debut;
    auto ecoule = [&]() {
        return std::chrono::duration<double, std::milli>((maintenant - debut) - surcout).count();
    };
    while (ecoule() < ms) maintenant = Horloge::now();
}

double DeplacementLineaire(const Point3D& A, const Point3D& B, float& V) {
    const float dx = float(B.X - A.X);
    const float dy = float(B.Y - A.Y);
    const float dz = float(B.Z - A.Z);
    if (dx == 0 && dy == 0 && dz == 0) return 0.0;
    if (!CarteTOR8M) return 0.0;
    const float L = std::sqrt(dx * dx + dy * dy + dz * dz);

    // The largest ratio of an axis speed to its limit. An axis without a
    // usable limit is left to the card class, which refuses the move.
    double r = 0;
    const float d[3] = {dx, dy, dz};
    const float vmax[3] = {VitesseMaxX, VitesseMaxY, VitesseMaxZ};
    for (int a = 0; a < 3; ++a) {
        if (d[a] == 0 || !(vmax[a] > 0)) continue;
        const double ra = std::fabs(double(d[a])) * double(V) / double(L) / double(vmax[a]);
        if (ra > r) r = ra;
    }
    if (r > 1) V = float(double(V) / r);

    ClsCdeTOR8M& carte = *CarteTOR8M;
    while (PauseGcode) {
        if (!carte.Patienter(true)) return 0.0;
    }
    float t = 0;
    while (!carte.CommandeDATAmm(dx, dy, dz, V, t)) {
        // The card's buffer is full: offer the move again.
        if (!carte.Patienter(true)) return 0.0;
    }
    return double(t);
}

}  // namespace Module_Interface
