#pragma once
// The size panel of the main window without the window: the numbers read from
// its boxes, the ratio and size arithmetic, and the checks made before the
// selection is scaled (no ratio of 0, no size beyond the machine's travel).
#include <QLocale>
#include <QString>

namespace Module_Dimensions {

// The prefix number of a text: every "," first becomes ".", then the text is
// read up to the first character that cannot continue a number ("12,5mm"
// gives 12.5); a text without a number gives 0.
double Prefixe(const QString& texte);

// The travel of the machine in mm, X and Y, from keys "TB_SAV_18" and
// "TB_SAV_19" of the current machine table ("table_" + TableCourante); 600
// and 400 when a key is missing or is not a number.
struct Course {
    float x = 600.0f;
    float y = 400.0f;
};
Course CourseMachine();

// Size typed for an axis: the ratio that gives it, rounded half to even to 5
// decimals. False when the size of the selection on that axis is 0 (or the
// box does not hold a number): nothing is to be changed.
bool RapportPourTaille(const QString& initial, const QString& resultat, double& rapport,
                       const QLocale& locale = QLocale());
// Ratio typed for an axis: the resulting size, rounded half to even to 2
// decimals. False when the ratio's value is 0 or not a number.
bool TaillePourRapport(const QString& initial, const QString& rapport, double& resultat,
                       const QLocale& locale = QLocale());

// What the scaling command finds in the boxes.
enum class Verdict {
    Accepter,     // kx and ky hold the ratios to apply
    RapportNul,   // a ratio is 0 or not a number
    HorsCourse,   // a wanted size is larger than the travel of its axis
    PasUnNombre,  // a wanted size is not a number
};
struct Saisie {
    QString rapport[2];   // TB_Rapport, X and Y
    QString resultat[2];  // TB_Resultat
    bool independants = false;  // CB_Prop pressed: Y keeps its own ratio
};
Verdict Verifier(const Saisie& s, const Course& course, double& kx, double& ky, const QLocale& locale = QLocale());

}  // namespace Module_Dimensions
