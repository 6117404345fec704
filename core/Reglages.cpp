/*
 * Keeps the machine, tool, colour, option and material settings in global variables and moves them
 * between memory and the settings store. Each group has a reader that overwrites its globals, with
 * a default for a key that has no value; all but the table group also have a writer using the same
 * keys. Numbers pass through small helpers that round, clamp and format them. RemplirComboTable
 * sets TableCourante, from which PasMini builds its section name, so it has to run first if the
 * step size is to belong to the stored default table. LireTable takes its table name from the
 * caller instead.
 */
#include "core/Reglages.h"

#include <QComboBox>
#include <QLocale>
#include <QSignalBlocker>
#include <QWidget>
#include <cmath>
#include <limits>

#include "core/ModuleINI.h"
#include "core/Numbers.h"

// Starting values until the readers run. Apart from ResolutionNettoyage, which PasMini computes,
// each is repeated as the default in its reader, so a changed default has to be changed in both
// places.
QString TableCourante = QStringLiteral("KV3308");
int32_t PasParTourX = 48;
int32_t PasParTourY = 48;
int32_t PasParTourZ = 48;
double MmParTourX = 1.0;
double MmParTourY = 1.0;
double MmParTourZ = 1.0;
float VitesseMaxX = 5.0f;
float VitesseMaxY = 5.0f;
float VitesseMaxZ = 5.0f;
int16_t PWMAuto = 1;
int16_t ClavierActif = -1;
double CourseX = 1000.0;
double CourseY = 500.0;
float ResolutionNettoyage = 0.0f;

int32_t CouleurNumero = Module1::RGB(0, 0, 0);
int32_t CouleurSequence = Module1::RGB(0, 0, 255);
int32_t CouleurInitial = Module1::RGB(0, 0, 0);
int32_t Couleurselectionne = Module1::RGB(100, 0, 0);
int32_t CouleurDecalage = Module1::RGB(255, 0, 0);
int32_t CouleurEncoche = Module1::RGB(0, 0, 100);

double RayonFraise = 3.0;
int16_t DecalageOutil = 1;
double LargeurEncoche = 5.0;

int16_t PCPoche = 15;
// A flag held as -1 for on and 0 for off; it is stored as the words "Vrai" and "Faux", not as a
// number.
int16_t ConfirmSuppr = -1;
int16_t TimerInterval = 275;
int32_t gMaxMRU = 4;

float Vitesse_Mat_H = 2.0f;
float Vitesse_Mat_V = 2.0f;
float HautDeg = 10.0f;
double ProfFraisage = -3.0;
double ProfPasse = -1.0;
double MiniEncoche = 0.0;
int16_t ModeTOR8M = 0;

namespace {

using namespace Module_INI;

// Rounded half to even and kept within the type's range.
template <typename T>
T Entier(double v) {
    // NaN and infinities have no integer counterpart and become 0.
    if (!std::isfinite(v)) return 0;
    double r = Nombres::Round(v);
    // The limits are tested on the double because casting an out-of-range double to an integer is
    // undefined behaviour. For int16_t, 40000 gives 32767.
    if (r < double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r > double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

// Fractional numbers are formatted with the default locale, whole numbers without it. The float
// overload matters: 0.1f widened to double is about 0.10000000149, so a float should not go
// through the double version.
QString Texte(double v) { return Nombres::TexteDouble(v, QLocale()); }
QString Texte(float v) { return Nombres::TexteSimple(v, QLocale()); }
QString Texte(int v) { return QString::number(v); }

int32_t LireCouleur(const char* cle, int32_t defaut) {
    return Entier<int32_t>(Nombres::Val(INI_Lire(QLatin1String(cle), QString::number(defaut))));
}

int16_t LireEntierVal(const char* cle, int defaut) {
    return Entier<int16_t>(Nombres::Val(INI_Lire(QLatin1String(cle), QString::number(defaut))));
}

double Valeur(const char* cle, double defaut) { return INI_LireValeur(QLatin1String(cle), defaut); }

void Ecrire(const char* cle, const QString& v) { INI_Ecrire(QLatin1String(cle), v); }

// Steps per revolution of one axis: TB_SAV_n x 2^COMBO_SAV_(n+9). A value that
// comes out as 0 or less, or beyond 32 bits, would divide by zero or wrap in
// every mm-to-step conversion: the table's fallback stands in for it.
int32_t PasParTour(const QString& section, int n) {
    const double pas = INI_LireSectionValeur(section, QStringLiteral("TB_SAV_%1").arg(n), 48.0);
    // The exponent is rounded to a whole power of two. For n = 3 with TB_SAV_3 = 48 and
    // COMBO_SAV_12 = 3 the result is 48 x 8 = 384; an exponent of 0 leaves 48.
    const double exposant = Nombres::Round(
        Nombres::LireNombre(INI_LireSection(section, QStringLiteral("COMBO_SAV_%1").arg(n + 9), QStringLiteral("0")), 0.0));
    const double p = Nombres::Round(pas * std::pow(2.0, exposant));
    // The test follows the rounding, so a small positive product is caught too: 48 x 2^-7 = 0.375
    // rounds to 0 and gives 48.
    if (!std::isfinite(p) || p < 1.0 || p > double(std::numeric_limits<int32_t>::max())) return 48;
    return static_cast<int32_t>(p);
}

// One step of one axis in mm, 32-bit floats; a denominator of 0 or less takes
// the default 100 x 2.
float PasAxe(const QString& section, int n) {
    // Here n counts from 0 for X, while PasParTour counts from 3: mm per turn is in TB_SAV_n and
    // the steps in TB_SAV_(n+3). With the defaults the result is 1 / (100 x 2) = 0.005 mm.
    const float mm = float(INI_LireSectionValeur(section, QStringLiteral("TB_SAV_%1").arg(n), 1.0));
    const float pas = float(INI_LireSectionValeur(section, QStringLiteral("TB_SAV_%1").arg(n + 3), 100.0));
    const float exposant = float(INI_LireSectionValeur(section, QStringLiteral("Combo_SAV_%1").arg(n + 12), 1.0));
    float denominateur = pas * std::pow(2.0f, exposant);
    if (!std::isfinite(denominateur) || denominateur <= 0.0f) denominateur = 200.0f;
    return mm / denominateur;
}

}  // namespace

namespace Module1 {

void LireCouleurs() {
    LotIni lot;
    CouleurNumero = LireCouleur("CouleurNumero", RGB(0, 0, 0));
    CouleurSequence = LireCouleur("CouleurSequence", RGB(0, 0, 255));
    CouleurInitial = LireCouleur("CouleurInitial", RGB(0, 0, 0));
    Couleurselectionne = LireCouleur("Couleurselectionne", RGB(100, 0, 0));
    CouleurDecalage = LireCouleur("CouleurDecalage", RGB(255, 0, 0));
    CouleurEncoche = LireCouleur("CouleurEncoche", RGB(0, 0, 100));
}

void EcrireCouleurs() {
    LotIni lot;
    Ecrire("CouleurNumero", Texte(CouleurNumero));
    Ecrire("CouleurSequence", Texte(CouleurSequence));
    Ecrire("CouleurInitial", Texte(CouleurInitial));
    Ecrire("Couleurselectionne", Texte(Couleurselectionne));
    Ecrire("CouleurDecalage", Texte(CouleurDecalage));
    Ecrire("CouleurEncoche", Texte(CouleurEncoche));
}

void LireOutil() {
    LotIni lot;
    // The floor of 1 is applied before rounding, so a stored 0 or negative number gives 1; 2.5
    // gives 2 by half-to-even rounding.
    DecalageOutil = Entier<int16_t>(std::max(Valeur("DecalageOutil", 1.0), 1.0));
    RayonFraise = Valeur("RayonFraise", 3.0);
    LargeurEncoche = Valeur("LargeurEncoche", 5.0);
}

void EcrireOutil() {
    LotIni lot;
    Ecrire("DecalageOutil", Texte(int(DecalageOutil)));
    Ecrire("RayonFraise", Texte(RayonFraise));
    Ecrire("LargeurEncoche", Texte(LargeurEncoche));
}

void LireOptions() {
    LotIni lot;
    PCPoche = LireEntierVal("PCPoche", 15);
    // Only the exact text "Faux" turns the confirmation off; a missing key or other text leaves it
    // on.
    ConfirmSuppr = INI_Lire(QStringLiteral("ConfirmSuppr"), QStringLiteral("Vrai")) == QLatin1String("Faux") ? 0 : -1;
    TimerInterval = LireEntierVal("TimerInterval", 275);
    // Lives until the function returns, so it covers gMaxMRU alone. The place of a key before or
    // after this line decides whether it is read with the context suspended; EcrireOptions splits
    // its keys at the same point.
    ContexteSuspendu hors;
    gMaxMRU = Entier<int32_t>(Valeur("gMaxMRU", 4.0));
}

void EcrireOptions() {
    LotIni lot;
    Ecrire("PCPoche", Texte(int(PCPoche)));
    Ecrire("ConfirmSuppr", ConfirmSuppr ? QStringLiteral("Vrai") : QStringLiteral("Faux"));
    Ecrire("TimerInterval", Texte(int(TimerInterval)));
    ContexteSuspendu hors;
    Ecrire("gMaxMRU", Texte(int(gMaxMRU)));
}

void LireMateriau() {
    LotIni lot;
    Vitesse_Mat_H = float(Valeur("Vitesse_Mat_H", 2.0));
    Vitesse_Mat_V = float(Valeur("Vitesse_Mat_V", 2.0));
    HautDeg = float(Valeur("HautDeg", 10.0));
    ProfFraisage = Valeur("ProfFraisage", -3.0);
    ProfPasse = Valeur("ProfPasse", -1.0);
    if (ProfPasse == 0.0) ProfPasse = -0.1;  // a pass of no depth would never reach the bottom
    MiniEncoche = Valeur("MiniEncoche", 0.0);
    ModeTOR8M = Entier<int16_t>(Valeur("ModeTOR8M", 0.0));
}

void EcrireMateriau() {
    // Projet::ClesReglages lists the project's keys in the order the groups write them, so a key
    // added, renamed or moved here concerns that list as well.
    LotIni lot;
    Ecrire("Vitesse_Mat_H", Texte(Vitesse_Mat_H));
    Ecrire("Vitesse_Mat_V", Texte(Vitesse_Mat_V));
    Ecrire("HautDeg", Texte(HautDeg));
    Ecrire("ProfFraisage", Texte(ProfFraisage));
    Ecrire("ProfPasse", Texte(ProfPasse));
    Ecrire("MiniEncoche", Texte(MiniEncoche));
    Ecrire("ModeTOR8M", Texte(int(ModeTOR8M)));
}

void LireTable(const QString& nom) {
    LotIni lot;
    const QString s = QStringLiteral("table_") + nom;
    PWMAuto = Entier<int16_t>(Nombres::LireNombre(INI_LireSection(s, QStringLiteral("CB_SAV_16"), QStringLiteral("1")), 1.0));
    // A nonzero number becomes -1, the same on value as ConfirmSuppr, and 0 stays 0.
    ClavierActif = Nombres::LireNombre(INI_LireSection(s, QStringLiteral("CB_SAV_17"), QStringLiteral("1")), 1.0) != 0.0 ? -1 : 0;
    PasParTourX = PasParTour(s, 3);
    PasParTourY = PasParTour(s, 4);
    PasParTourZ = PasParTour(s, 5);
    MmParTourX = INI_LireSectionValeur(s, QStringLiteral("TB_SAV_0"), 1.0);
    MmParTourY = INI_LireSectionValeur(s, QStringLiteral("TB_SAV_1"), 1.0);
    MmParTourZ = INI_LireSectionValeur(s, QStringLiteral("TB_SAV_2"), 1.0);
    VitesseMaxX = float(INI_LireSectionValeur(s, QStringLiteral("TB_SAV_15"), 5.0));
    VitesseMaxY = float(INI_LireSectionValeur(s, QStringLiteral("TB_SAV_16"), 5.0));
    VitesseMaxZ = float(INI_LireSectionValeur(s, QStringLiteral("TB_SAV_17"), 5.0));
    CourseX = INI_LireSectionValeur(s, QStringLiteral("TB_SAV_18"), 1000.0);
    CourseY = INI_LireSectionValeur(s, QStringLiteral("TB_SAV_19"), 500.0);
}

void PasMini() {
    LotIni lot;
    const QString s = QStringLiteral("table_") + TableCourante;
    const float x = PasAxe(s, 0);
    const float y = PasAxe(s, 1);
    // The finer of the X and Y steps is kept; Z plays no part. With 0.005 mm and 0.01 mm the
    // result is 0.005.
    ResolutionNettoyage = x < y ? x : y;
}

}  // namespace Module1

namespace Module_Interface {

void RemplirComboTable(QWidget* fenetre) {
    // Set before the window is checked, so calling with a null window or one without the list
    // still updates the current table.
    TableCourante = INI_Lire(QStringLiteral("TableDefaut"), QStringLiteral("KV3308"));
    if (!fenetre) return;
    auto* liste = fenetre->findChild<QComboBox*>(QStringLiteral("Combo_Table"));
    if (!liste) return;
    int choisi = -1;
    {
        // Filling an empty combo box selects its first item by itself; blocking the signals keeps
        // listeners from reacting to a table nobody chose.
        const QSignalBlocker bloque(liste);
        liste->clear();
        const QString prefixe = QStringLiteral("table_");
        for (const QString& nom : INI_ListerSections(QStringLiteral("KU-DVK.ini"))) {
            if (!nom.startsWith(prefixe)) continue;
            liste->addItem(nom.mid(prefixe.size()));
            if (nom.mid(prefixe.size()) == TableCourante) choisi = liste->count() - 1;
        }
        // Clearing the selection while still blocked makes the call below a real change even for
        // index 0, so listeners are notified. If no section matches TableCourante, the list stays
        // without a selection and no signal is sent.
        liste->setCurrentIndex(-1);
    }
    if (choisi >= 0) liste->setCurrentIndex(choisi);
}

}  // namespace Module_Interface
