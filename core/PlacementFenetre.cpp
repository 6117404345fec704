/*
 * Carries a window's placement between the settings and the screen: restoring reads the five keys
 * and hands the result to AppliquerPlacement, while saving asks PlacementActuel for the current
 * values and writes them back under the same window name.
 */
#include "core/PlacementFenetre.h"

#include <cmath>

#include "core/ModuleINI.h"

namespace Ecran {
namespace {

// Rounds to the nearest whole twip, halves away from zero, so 100.5 is written as "101".
QString Texte(double twips) { return QString::number(int(std::lround(twips))); }

}  // namespace

Placement LirePlacement(const QString& nom, const Placement& d) {
    Placement p;
    p.gauche = Module_INI::INI_LireValeur(nom + QStringLiteral("_Left"), d.gauche);
    p.haut = Module_INI::INI_LireValeur(nom + QStringLiteral("_Top"), d.haut);
    p.largeur = Module_INI::INI_LireValeur(nom + QStringLiteral("_Width"), d.largeur);
    p.hauteur = Module_INI::INI_LireValeur(nom + QStringLiteral("_Height"), d.hauteur);
    // Only -1 means maximised; a stored 1 reads as not maximised.
    p.maximise = Module_INI::INI_LireValeur(nom + QStringLiteral("_max"), d.maximise ? -1 : 0) == -1;
    return p;
}

QRect RestaurerPlacement(QWidget* f, const QString& nom, const Placement& defaut) {
    return AppliquerPlacement(f, LirePlacement(nom, defaut));
}

void MemoriserPlacement(const QWidget* f, const QString& nom, bool avecMax) {
    Module_INI::LotIni lot;
    Placement p;
    // On false the four stored numbers stay untouched, so the last normal size survives, yet
    // p.maximise is still read below.
    if (PlacementActuel(f, &p)) {
        Module_INI::INI_Ecrire(nom + QStringLiteral("_Left"), Texte(p.gauche));
        Module_INI::INI_Ecrire(nom + QStringLiteral("_Top"), Texte(p.haut));
        Module_INI::INI_Ecrire(nom + QStringLiteral("_Width"), Texte(p.largeur));
        Module_INI::INI_Ecrire(nom + QStringLiteral("_Height"), Texte(p.hauteur));
    }
    if (avecMax)
        Module_INI::INI_Ecrire(nom + QStringLiteral("_Max"), p.maximise ? QStringLiteral("-1") : QStringLiteral("0"));
}

}  // namespace Ecran
