/*
 * Does the arithmetic that links a selection's size to its scaling ratio, and decides whether the
 * typed values may be applied. The two conversions run in opposite directions, one per edited box,
 * and Verifier then reads the boxes again by itself before any scaling. Numbers used as divisors
 * or checked for 0 go through the strict ValeurBoite, while the value just typed is read with the
 * lenient Prefixe.
 */
#include "main_window/Dimensions.h"

#include <cmath>

#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "main_window/Edition.h"

namespace Module_Dimensions {

double Prefixe(const QString& texte) {
    QString t = texte;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Nombres::Val(t);
}

Course CourseMachine() {
    const QString table = QStringLiteral("table_") + TableCourante;
    Course c;
    c.x = float(Module_INI::INI_LireSectionValeur(table, QStringLiteral("TB_SAV_18"), 600.0));
    c.y = float(Module_INI::INI_LireSectionValeur(table, QStringLiteral("TB_SAV_19"), 400.0));
    return c;
}

bool RapportPourTaille(const QString& initial, const QString& resultat, double& rapport, const QLocale& locale) {
    double i = 0;
    if (!Module_Edition::ValeurBoite(initial, i, locale) || i == 0) return false;
    // An initial size of 80 and a typed 100 give 1.25. A typed text without a number gives a ratio
    // of 0, which Verifier later refuses.
    rapport = Nombres::Round(Prefixe(resultat) / i, 5);
    return true;
}

bool TaillePourRapport(const QString& initial, const QString& rapport, double& resultat, const QLocale& locale) {
    double r = 0;
    if (!Module_Edition::ValeurBoite(rapport, r, locale) || r == 0) return false;
    double i = 0;
    // An unreadable initial size counts as 0, so the call still succeeds, with a size of 0.
    if (!Module_Edition::ValeurBoite(initial, i, locale)) i = 0;
    resultat = Nombres::Round(i * Prefixe(rapport), 2);
    return true;
}

// Ratios are checked on both axes before sizes, so a bad ratio is the verdict even when a size is
// wrong too. kx and ky are written only on Accepter. A size equal to the travel passes.
Verdict Verifier(const Saisie& s, const Course& course, double& kx, double& ky, const QLocale& locale) {
    double r[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        if (!Module_Edition::ValeurBoite(s.rapport[i], r[i], locale) || r[i] == 0) return Verdict::RapportNul;
    double t[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        if (!Module_Edition::ValeurBoite(s.resultat[i], t[i], locale)) return Verdict::PasUnNombre;
    // A negative ratio mirrors the selection: its size is still the size.
    if (std::abs(t[0]) > course.x || std::abs(t[1]) > course.y) return Verdict::HorsCourse;
    kx = r[0];
    // With linked axes Y takes the ratio of X, though the Y ratio box must still have held a
    // nonzero number.
    ky = s.independants ? r[1] : r[0];
    return Verdict::Accepter;
}

}  // namespace Module_Dimensions
