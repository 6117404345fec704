// The machining window's command logic: resume table, speed steps, speed checks.
#include "machining/CommandesFraisage.h"

#include <QLocale>

#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "platform/geometry/PointTrace.h"
#include "core/Reglages.h"
#include "core/Utilitaires.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/ModuleDecoupe.h"
#include "machine/TableDeplacements.h"

namespace Module_Fraisage {

namespace {

QString T(const char* cle) { return Module_INI::Traduction(QStringLiteral("F_Fraisage"), QLatin1String(cle)); }

// Millimetres per motor step of the current machine table.
double MmParPas(double mmParTour, int32_t pasParTour) { return pasParTour > 0 ? mmParTour / pasParTour : 0.0; }

PointTrace Point(double x, double y) {
    PointTrace p;
    p.X = float(x);
    p.Y = float(y);
    return p;
}

}  // namespace

void TableReprise() {
    if (ResteDeplacements.empty()) return;
    using namespace Module_Decoupe;
    // The axis scales are read once here because positions below mix units: the card counts steps,
    // the table stores millimetres.
    const double mmX = MmParPas(MmParTourX, PasParTourX);
    const double mmY = MmParPas(MmParTourY, PasParTourY);
    double zCarte = 0.0;
    int32_t pasX = 0, pasY = 0;
    if (CarteTOR8M) {
        zCarte = CarteTOR8M->posReelmmZ;
        pasX = CarteTOR8M->posReelX;
        pasY = CarteTOR8M->posReelY;
    }

    InitDecoupe();
    // Z amounts are relative to where the tool is. With HautDeg 5 and the card at -2, the tool
    // rises 7, later comes down 5 to the surface at 0, then plunges by R.Z.
    AjoutDeplacementZ(HautDeg - float(zCarte), 0, 0);
    // Where the card stands, from its step counters, and where the
    // interrupted move started.
    const Deplacement R = ResteDeplacements.front();
    const PointTrace P = Point(pasX * mmX, pasY * mmY);
    // A record holds its end point and its steps, so the start is the end minus the travel: X = 10
    // with 400 steps of 0.01 mm gives 6.
    const PointTrace S = Point(double(R.X) - R.PasX * mmX, double(R.Y) - R.PasY * mmY);
    AjoutDeplacement(P, S, 0, 0);
    AjoutDeplacementZ(-HautDeg, 0, 0);
    AjoutDeplacementZ(R.Z, -1, 0);

    TableDeplacements.reserve(TableDeplacements.size() + ResteDeplacements.size());
    for (Deplacement d : ResteDeplacements) {
        // Tested before the Z steps are cleared below, so an interrupted move that had Z steps
        // keeps its own feed.
        if (d.PasZ == 0) d.Vitesse = Vitesse_Mat_H;
        if (d.Z == TableDeplacements.back().Z) d.PasZ = 0;
        TableDeplacements.push_back(d);
    }
}

double VitessePas(double vitesse, int index, double maxiX, double maxiY) {
    static const double pas[5] = {0.0, -1.0, -0.1, 0.1, 1.0};
    // An index outside 1 to 4 adds nothing, and the speed is only clamped.
    const double v = vitesse + (index >= 1 && index <= 4 ? pas[index] : 0.0);
    // The floor is applied last, so 0.1 wins even over smaller axis maxima. A speed of 0.5 with
    // index 1 gives -0.5, then 0.1.
    return Module1::Maxi(Module1::Mini(v, Module1::Mini(maxiX, maxiY)), 0.1);
}

QuestionVitesse ControleVitesse(double s, double limiteSansAccel, double limiteAvecAccel) {
    // The higher limit is tested first, otherwise its case would be hidden by the lower one. With
    // limits 8 and 15, 15.5 is beyond the maximum, 15 and 10 need a ramp, and 8 asks nothing.
    if (s > limiteAvecAccel) return QuestionVitesse::AuDelaDuMaximum;
    if (s > limiteSansAccel) return QuestionVitesse::SansRampe;
    return QuestionVitesse::Aucune;
}

QString TexteLimite(double limite) { return Nombres::Format(limite, QStringLiteral("0.00"), QLocale()); }

QString TexteQuestionVitesse(QuestionVitesse q, double limiteSansAccel, double limiteAvecAccel) {
    const QString crlf = QStringLiteral("\r\n");
    switch (q) {
        case QuestionVitesse::AuDelaDuMaximum:
            return T("lib005") + TexteLimite(limiteAvecAccel) + QStringLiteral(")") + QStringLiteral(". ") + crlf +
                   T("lib006");
        case QuestionVitesse::SansRampe:
            return T("lib007") + TexteLimite(limiteSansAccel) + T("lib008") + TexteLimite(limiteAvecAccel) +
                   T("lib009") + crlf + T("lib010");
        case QuestionVitesse::Aucune: break;
    }
    // No question gives a null string.
    return QString();
}

}  // namespace Module_Fraisage
