// The motion table: moves in millimetres turned into motor steps without
// drift, the feed of each move, and the run-time estimate.
#include "machine/ModuleDecoupe.h"

#include <cmath>

#include "core/Geometry.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/Utilitaires.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/VariablesCarte.h"

double CumulX = 0.0;
double CumulY = 0.0;
double CumulZ = 0.0;
int32_t PasEmisX = 0;
int32_t PasEmisY = 0;
int32_t PasEmisZ = 0;

namespace Module_Decoupe {

namespace {

// Steps of one move on one axis: the running total of millimetres in steps,
// rounded half to even, less the steps already issued. Without a usable step
// size (no machine table loaded) the move gets no step on that axis rather
// than a division by zero; a total beyond the 32-bit step counters is held
// at their limit.
int32_t PasSansDerive(double cumul, double mmParPas, int32_t& emis) {
    if (!(mmParPas > 0) || !std::isfinite(mmParPas)) return 0;
    double total = Nombres::Round(cumul / mmParPas);
    if (!(total <= 2147483647.0)) total = std::isnan(total) ? double(emis) : 2147483647.0;
    if (total < -2147483647.0) total = -2147483647.0;
    const int32_t pas = int32_t(int64_t(total) - int64_t(emis));
    emis = int32_t(total);
    return pas;
}

double DemultX() { return CarteTOR8M ? CarteTOR8M->X_Demult : 0.0; }
double DemultY() { return CarteTOR8M ? CarteTOR8M->Y_Demult : 0.0; }
double DemultZ() { return CarteTOR8M ? CarteTOR8M->Z_demult : 0.0; }

}  // namespace

void InitDecoupe() {
    Deplacement depart;
    if (CarteTOR8M) {
        depart.X = float(CarteTOR8M->posReelmmX);
        depart.Y = float(CarteTOR8M->posReelmmY);
        depart.Z = float(CarteTOR8M->posReelmmZ);
    }
    TableDeplacements.assign(1, depart);
    TravailDeplacements.assign(1, false);
    CumulX = CumulY = CumulZ = 0.0;
    PasEmisX = PasEmisY = PasEmisZ = 0;
}

void AjoutDeplacement(const PointTrace& A, const PointTrace& B, int16_t Travail, float Vitesse) {
    const double dx = double(B.X) - double(A.X);
    const double dy = double(B.Y) - double(A.Y);
    CumulX += dx;
    CumulY += dy;
    if (dx == 0 && dy == 0) return;

    Deplacement d;
    d.X = B.X;
    d.Y = B.Y;
    d.Z = TableDeplacements.empty() ? 0.0f : TableDeplacements.back().Z;
    d.PasX = PasSansDerive(CumulX, DemultX(), PasEmisX);
    d.PasY = PasSansDerive(CumulY, DemultY(), PasEmisY);
    d.PasZ = 0;

    const double L = Module1::Distance(A, B);
    float avance = Vitesse != 0 ? Vitesse : (Travail ? Vitesse_Mat_H : 1000.0f);
    // No axis faster than its maximum. An axis that does not move, or has no
    // usable maximum, sets no limit here (the card class refuses a move on an
    // axis without a maximum).
    auto rapport = [&](double delta, float maxi) -> float {
        if (delta == 0 || !(maxi > 0) || !(L > 0)) return 0.0f;
        return float(double(avance) * std::fabs(delta) / L / double(maxi));
    };
    const float rx = rapport(dx, VitesseMaxX);
    const float ry = rapport(dy, VitesseMaxY);
    const float r = Module1::Maxi(rx, ry);
    if (r > 1) avance = avance / r;
    d.Vitesse = avance;
    TableDeplacements.push_back(d);
    TravailDeplacements.push_back(Travail != 0);
}

void DeplacementRelatif(float dX, float dY, int16_t Travail, float Vitesse) {
    PointTrace A;
    if (!TableDeplacements.empty()) {
        A.X = TableDeplacements.back().X;
        A.Y = TableDeplacements.back().Y;
    }
    PointTrace B = A;
    B.X = A.X + dX;
    B.Y = A.Y + dY;
    AjoutDeplacement(A, B, Travail, Vitesse);
}

namespace {

// Appends the Z-only move whose record Z is z, CumulZ already counting it.
void AjoutZ(float z, int16_t Travail, float Vitesse) {
    Deplacement d;
    if (!TableDeplacements.empty()) {
        d.X = TableDeplacements.back().X;
        d.Y = TableDeplacements.back().Y;
    }
    d.Z = z;
    d.PasZ = PasSansDerive(CumulZ, DemultZ(), PasEmisZ);
    d.Vitesse = Vitesse != 0 ? Vitesse : (Travail ? Vitesse_Mat_V : VitesseMaxZ);
    TableDeplacements.push_back(d);
    TravailDeplacements.push_back(Travail != 0);
}

}  // namespace

void AjoutDeplacementZ(float dZ, int16_t Travail, float Vitesse) {
    const float z = TableDeplacements.empty() ? dZ : TableDeplacements.back().Z + dZ;
    CumulZ += double(dZ);
    AjoutZ(z, Travail, Vitesse);
}

void AjoutDeplacementZAbsolu(double Z, int16_t Travail, float Vitesse) {
    const double depart = TableDeplacements.empty() ? 0.0 : double(TableDeplacements.front().Z);
    CumulZ = Z - depart;
    AjoutZ(float(Z), Travail, Vitesse);
}

double DureeDecoupe() {
    if (!CarteTOR8M || !CarteTOR8M->IsAvailable()) return 0.0;
    ClsCdeTOR8M& carte = *CarteTOR8M;
    if (ModeEnregistrement == 0) carte.EnvoiUSB();
    else carte.EnvoiFLASH(0, 0);
    double total = 0.0;
    for (size_t i = 1; i < TableDeplacements.size(); ++i) {
        Deplacement& d = TableDeplacements[i];
        float t = 0.0f;
        carte.CommandeDATA(d.PasX, d.PasY, d.PasZ, d.Vitesse, t, -1);
        total += double(t);
    }
    return total;
}

QString TexteDuree(double secondes) {
    double R = Nombres::Round(secondes);
    if (!(R > 0)) R = 0;
    const double h = std::floor(R / 3600.0);
    const double m = std::floor((R - 3600.0 * h) / 60.0);
    const double s = R - 3600.0 * h - 60.0 * m;
    QString texte;
    if (h > 0) texte += QString::number(qlonglong(h)) + QLatin1Char(':');
    if (h > 0 || m > 0) texte += Nombres::Format(m, QStringLiteral("00")) + QLatin1Char(':');
    texte += Nombres::Format(s, QStringLiteral("00"));
    return texte;
}

}  // namespace Module_Decoupe
