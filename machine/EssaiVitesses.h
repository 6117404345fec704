#pragma once
// The speed test and the acceleration display of the machine settings
// window, without the window.
//
// The speed test drives one axis out and back at rising speeds through the
// motion table and the job runner, so it obeys the same axis limits as any
// job. The acceleration display turns the slope of the machine table (1 to
// 9) into the time the card takes to double a speed, and draws the ramps of
// every slope with the chosen one in red.
#include <QLineF>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class QPainter;

namespace Module_ParamMachine {

// ---- Acceleration display ----

// Doubling time in seconds of each slope position 1 to 9 (index 0 unused):
// 0.021875 s for slope 1, each next slope twice the previous one.
std::array<float, 10> TempsPentes();

// The label under the slider: the translated "lib004", the doubling time
// written "###0.00" with the locale's separator, the translated "lib005".
QString TexteAcceleration(float tempsDoublement);

// The slider position typed into the slope box: its leading number (a point
// as the decimal separator) rounded half to even when it lies within 1 to 9;
// 0 when it does not (the slider then stays where it is).
int PenteSaisie(const QString& texte);

// One stroke of the ramp diagram, in twips with y downwards.
enum class GenreTrait {
    Axe,        // solid black, width 1
    Pointille,  // dotted black, width 1: the ramps of every slope
    Choisi,     // solid red, width 2: the chosen slope
};
struct TraitAcceleration {
    QLineF ligne;
    GenreTrait genre;
};

// The diagram of a 13-second move at 450 twips per second that starts at
// speed V (y 3000), rises to 2V (y 1000) in the doubling time, stays at 2V
// and falls back to V in the same time: the two axes with their arrow heads,
// the dotted ramps of slopes 9 down to 1, then the chosen ramp in red.
std::vector<TraitAcceleration> TraitsAcceleration(const std::array<float, 10>& tempsPente, float tempsDoublement);

// The part of the twips plane the diagram and its captions take.
QRectF CadreAcceleration();

// Clears `zone` and draws the diagram with its translated captions ("115"
// speed axis, "116" level 2V, "117" level V, "118" time axis), scaled
// evenly to fit `zone` (device units).
void DessinerAcceleration(QPainter& p, const QRectF& zone, const std::array<float, 10>& tempsPente,
                          float tempsDoublement);

// ---- Speed test ----

// What the test reads from the window, afresh at every cycle.
struct ParametresEssai {
    double depart = 5.0;     // start speed, mm/s
    double arrivee = 15.0;   // end speed, mm/s
    double increment = 1.0;  // added after each cycle, mm/s
    double distance = 50.0;  // outward move, mm (negative: towards negative coordinates)
    int axe = -1;            // 0 X, 1 Y, 2 Z, -1 none
    bool pauses = false;     // a question between the outward and the return move
};

enum class FinEssai {
    Terminee,    // the end speed was passed, or a stop was requested (the window beeps)
    Abandonnee,  // No at a pause: the axis stays at the far end
    Refusee,     // no card object, or the runner refused to start
};

// The speed of the next cycle: the sum rounded half to even to 2 decimals.
float VitesseSuivante(float vitesse, double increment);

// Runs the test on CarteTOR8M from the start speed read once at the start.
// Each cycle while the end speed is not passed, the speed is above 0 and no
// stop is requested: `cycle` is told the speed, the outward and the return
// move are played as one job by Module_Decoupe::Decoupe (with pauses: the
// outward move, the question "lib008", then the return move), and the card
// is waited for. The manual control window's status polling is stopped for
// each run. The program's cutting speed (Vitesse_Mat_H), which the runner
// needs to play the test's speeds, is given back its value at the end.
FinEssai ExecuterEssai(const std::function<ParametresEssai()>& lire, const std::function<void(float)>& cycle);

}  // namespace Module_ParamMachine
