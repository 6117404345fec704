#pragma once
// The logic behind the machining window's commands, without the window: the
// table that resumes a stopped job, the speed step buttons, and the speed
// checks made before a job starts.
#include <QString>

namespace Module_Fraisage {

// Rebuilds TableDeplacements to resume the job kept in ResteDeplacements
// after a stop: from the card's position up to the clearance height HautDeg,
// a rapid move to where the interrupted move started, down to the surface,
// a plunge at the vertical cutting speed to that move's depth, then the
// moves left in their order. Each planar move left is given the current
// Vitesse_Mat_H as its feed, and the interrupted move, now started at its
// own depth, keeps no Z steps. Nothing is done when ResteDeplacements is
// empty.
void TableReprise();

// A speed step button: the speed plus -1, -0.1, +0.1 or +1 mm/s (index 1 to
// 4), held between 0.1 and the smaller of the two axis maxima.
double VitessePas(double vitesse, int index, double maxiX, double maxiY);

// What a start asks about the horizontal cutting speed s, given the highest
// speed the job allows with the axes' maximum speeds and without a ramp.
enum class QuestionVitesse {
    Aucune,           // at or below both limits
    AuDelaDuMaximum,  // above the maximum: lower it to the limit, or give up
    SansRampe,        // above the no-ramp speed only: go on, or give up
};
QuestionVitesse ControleVitesse(double s, double limiteSansAccel, double limiteAvecAccel);
// The text of that question (limits with two decimals in the locale's form).
QString TexteQuestionVitesse(QuestionVitesse q, double limiteSansAccel, double limiteAvecAccel);
// A limit as the questions and the speed box show it ("10.50", "10,50").
QString TexteLimite(double limite);

}  // namespace Module_Fraisage
