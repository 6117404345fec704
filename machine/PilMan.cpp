// The manual control window's logic: key areas, modes, directions, speeds,
// texts, the motion tables of a jog and of the return to origin, the origin,
// and the position carried over between runs.
#include "machine/PilMan.h"

#include <QKeyEvent>
#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "platform/geometry/PointTrace.h"
#include "core/Reglages.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/ModuleDecoupe.h"

// Key presses, clicks on the drawn keys and the card's own keys are all reduced to one set of key
// codes. A code then gives an area of the window (ZoneDeTouche) or a direction (SensTouche), and
// the direction, a distance and a limited speed become moves in Module_Decoupe's table. The two
// Preparer functions only fill that table, calling InitDecoupe before they add a move; playing it
// is left to the job runner. The position lives in the card object: RestaurerPosition loads it
// from the settings, and EnregistrerPositionEnFin writes it back only for the object that was
// loaded.
int16_t ToucheCarte = 0;

namespace Module_PilMan {

namespace {

// Built at each call from TableCourante, so a change of table takes effect at the next read.
QString SectionTable() { return QStringLiteral("table_") + TableCourante; }

double LireTable(const char* cle, double defaut) {
    return Module_INI::INI_LireSectionValeur(SectionTable(), QLatin1String(cle), defaut);
}

// A whole number of the settings, held to 32 bits.
int32_t Entier(double v) {
    // The tests are made on the double, before the cast, because converting a value outside the
    // 32-bit range is undefined. 3e9 gives INT32_MAX, and NaN or an infinity gives 0.
    if (!std::isfinite(v)) return 0;
    v = Nombres::Round(v);
    if (v > 2147483647.0) return INT32_MAX;
    if (v < -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

// Prefix of the window's settings: with the suffix "_posX" the key is "F_PilMan_posX".
const QString kFenetre = QStringLiteral("F_PilMan");

double LireValeurFenetre(const char* suffixe, double defaut) {
    return Module_INI::INI_LireValeur(kFenetre + QLatin1String(suffixe), defaut);
}

void Ecrire(const char* suffixe, const QString& valeur) {
    Module_INI::INI_Ecrire(kFenetre + QLatin1String(suffixe), valeur);
}

}  // namespace

// ---- Key codes ----

int CodeTouche(int cleQt, bool pave) {
    // The results follow the Windows virtual-key numbers, where keypad digits differ from the main
    // row: 7 gives 96 + 7 = 103 here but '7' = 55 below. The keypad test must therefore come
    // first.
    if (pave) {
        if (cleQt >= Qt::Key_0 && cleQt <= Qt::Key_9) return 96 + (cleQt - Qt::Key_0);
        switch (cleQt) {
            case Qt::Key_Asterisk: return Touche::PaveFois;
            case Qt::Key_Plus: return Touche::PavePlus;
            case Qt::Key_Minus: return Touche::PaveMoins;
            // The keypad's decimal key types a point or a comma depending on the layout; both give
            // the same code.
            case Qt::Key_Period:
            case Qt::Key_Comma: return 110;
            case Qt::Key_Slash: return 111;
            case Qt::Key_Clear: return 12;
            case Qt::Key_Enter: return Touche::Retour;
            default: break;  // the keypad with Num Lock off: as the keys it stands for
        }
    }
    // Letters, digits and function keys are contiguous in both numberings, so an offset is enough:
    // F5 gives F1 + 4.
    if (cleQt >= Qt::Key_A && cleQt <= Qt::Key_Z) return 'A' + (cleQt - Qt::Key_A);
    if (cleQt >= Qt::Key_0 && cleQt <= Qt::Key_9) return '0' + (cleQt - Qt::Key_0);
    if (cleQt >= Qt::Key_F1 && cleQt <= Qt::Key_F24) return Touche::F1 + (cleQt - Qt::Key_F1);
    switch (cleQt) {
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return 9;
        case Qt::Key_Clear: return 12;
        case Qt::Key_Return:
        case Qt::Key_Enter: return Touche::Retour;
        case Qt::Key_Shift: return Touche::Maj;
        case Qt::Key_Control: return Touche::Ctrl;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Pause: return 19;
        case Qt::Key_CapsLock: return 20;
        case Qt::Key_Escape: return Touche::Echap;
        case Qt::Key_Space: return 32;
        case Qt::Key_PageUp: return Touche::PagePrec;
        case Qt::Key_PageDown: return Touche::PageSuiv;
        case Qt::Key_End: return Touche::Fin;
        case Qt::Key_Home: return Touche::Debut;
        case Qt::Key_Left: return Touche::Gauche;
        case Qt::Key_Up: return Touche::Haut;
        case Qt::Key_Right: return Touche::Droite;
        case Qt::Key_Down: return Touche::Bas;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        // The main keyboard's own "+", "-", "*" are not the keypad's.
        case Qt::Key_Plus:
        case Qt::Key_Equal: return 187;
        case Qt::Key_Comma: return 188;
        case Qt::Key_Minus: return 189;
        case Qt::Key_Period: return 190;
        default: return 0;
    }
}

// Systems that also flag the arrow keys as keypad keys do no harm: the keypad switch does not know
// them, and they fall through to the general one.
int CodeTouche(const QKeyEvent& e) { return CodeTouche(e.key(), e.modifiers() & Qt::KeypadModifier); }

// Bit mask: 1 Shift, 2 Ctrl, 4 Alt, so Ctrl+Shift gives 3. VitesseJog tests bits 1 and 2.
int Modificateurs(int modificateursQt) {
    int m = 0;
    if (modificateursQt & Qt::ShiftModifier) m |= 1;
    if (modificateursQt & Qt::ControlModifier) m |= 2;
    if (modificateursQt & Qt::AltModifier) m |= 4;
    return m;
}

// ---- Key areas ----

const std::array<ZoneTouche, NB_ZONES>& ZonesTouches() {
    // Each entry is the reference point of an area and the key it stands for. The area numbers
    // returned by ZoneCliquee and ZoneDeTouche are indexes into this table, so changing the order
    // renumbers the areas.
    static const std::array<ZoneTouche, NB_ZONES> zones{{
        {480, 510, Touche::PaveMoins},
        {3450, 510, Touche::PavePlus},
        {1620, 2970, Touche::Pave8},
        {2445, 3345, Touche::Pave9},
        {2730, 4065, Touche::Pave6},
        {2445, 4815, Touche::Pave3},
        {1620, 5160, Touche::Pave2},
        {810, 4815, Touche::Pave1},
        {510, 4080, Touche::Pave4},
        {810, 3345, Touche::Pave7},
        {450, 1335, Touche::F5},
        {1320, 1335, Touche::F6},
        {2130, 1335, Touche::F7},
        {2970, 1335, Touche::F8},
        {3450, 3135, Touche::PagePrec},
        {3450, 5085, Touche::PageSuiv},
    }};
    return zones;
}

// Takes the area whose point is nearest, then accepts it only within 400 units. A click at (1700,
// 3000) is about 85 units from (1620, 2970) and gives index 2, Pave8.
int ZoneCliquee(float x, float y) {
    int meilleure = -1;
    double dMin = 0;
    const auto& zones = ZonesTouches();
    for (int i = 0; i < NB_ZONES; ++i) {
        // The distance of two points as the plane geometry gives it: the
        // differences in single precision.
        const float dx = x - zones[size_t(i)].X, dy = y - zones[size_t(i)].Y;
        const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
        // The first area is taken whatever its distance, so dMin needs no large starting value. At
        // equal distances the earlier area stays.
        if (meilleure < 0 || d < dMin) {
            meilleure = i;
            dMin = d;
        }
    }
    // The radius is strict: exactly 400 is a miss. A NaN coordinate also ends here as -1, since
    // its comparisons are false.
    return meilleure >= 0 && dMin < 400.0 ? meilleure : -1;
}

// Only the codes in the table are found: Pave8 has an area, while the arrow key Haut gives -1
// although SensTouche treats both alike.
int ZoneDeTouche(int code) {
    const auto& zones = ZonesTouches();
    for (int i = 0; i < NB_ZONES; ++i)
        if (zones[size_t(i)].CodeTouche == code) return i;
    return -1;
}

// ---- Modes and directions ----

std::optional<double> DistanceMode(int16_t mode) {
    switch (mode) {
        case MODE_CONTINU: return COURSE_CONTINUE;
        case MODE_10: return 10.0;
        case MODE_1: return 1.0;
        case MODE_01: return 0.1;
        // MODE_VALEURS ends here too: its distances are typed values, not a fixed step.
        default: return std::nullopt;
    }
}

// Gives the sign of the motion on X, Y and Z; the caller supplies the length. Paired codes are the
// same keypad key with Num Lock on and off, so Pave7 and Debut both mean X-, Y+.
std::optional<Sens> SensTouche(int code) {
    switch (code) {
        case Touche::Pave7:
        case Touche::Debut: return Sens{-1, 1, 0};
        case Touche::Pave8:
        case Touche::Haut: return Sens{0, 1, 0};
        case Touche::Pave9: return Sens{1, 1, 0};
        case Touche::Pave4:
        case Touche::Gauche: return Sens{-1, 0, 0};
        case Touche::Pave6:
        case Touche::Droite: return Sens{1, 0, 0};
        case Touche::Pave1:
        case Touche::Fin: return Sens{-1, -1, 0};
        case Touche::Pave2:
        case Touche::Bas: return Sens{0, -1, 0};
        case Touche::Pave3: return Sens{1, -1, 0};
        // Keypad 9 and 3 are not paired like the others: with Num Lock off they arrive as page
        // keys and move Z, with it on they move diagonally.
        case Touche::PagePrec: return Sens{0, 0, 1};
        case Touche::PageSuiv: return Sens{0, 0, -1};
        default: return std::nullopt;
    }
}

// Translates the card's keys into keyboard codes so that SensTouche serves both. One code is
// returned even when several keys are down, in the order of the tests: ESC with LEFT gives
// PagePrec, which is Z+. 0 means no key, and SensTouche has no direction for it.
int CodeToucheCarte(const ClsCdeTOR8M& c) {
    if (c.Touche_ESC) return Touche::PagePrec;
    if (c.Touche_OK) return Touche::PageSuiv;
    if (c.Touche_LEFT) return Touche::Pave4;
    if (c.Touche_DOWN) return Touche::Pave2;
    if (c.Touche_UP) return Touche::Pave8;
    if (c.Touche_RIGHT) return Touche::Pave6;
    return 0;
}

// ---- Current machine table ----

LimitesTable LireLimites() {
    LimitesTable l;
    // The default of 1 keeps an axis without a setting very slow rather than unlimited.
    l.X = float(LireTable("TB_SAV_15", 1.0));
    l.Y = float(LireTable("TB_SAV_16", 1.0));
    l.Z = float(LireTable("TB_SAV_17", 1.0));
    return l;
}

bool OrientationInversee() {
    return Nombres::Val(Module_INI::INI_LireSection(SectionTable(), QStringLiteral("CB_SAV_13"), QStringLiteral("0"))) ==
           1.0;
}

bool AvecFinsDeCourse() { return LireTable("CB_SAV_12", 0.0) == 1.0; }

int DelaiMoteursMs() {
    // The setting is in seconds: 0.25 gives 250 ms, and the default 30 gives 30000.
    const double ms = Nombres::Round(LireTable("TB_SAV_30", 30.0) * 1000.0);
    // Written as a negation so that NaN gives 0 as well as zero and negative delays. The next test
    // keeps the cast within int.
    if (!(ms > 0)) return 0;
    return ms >= double(INT_MAX) ? INT_MAX : int(ms);
}

// ---- Speed ----

float VitesseMoins(float v) { return std::max(v - 0.5f, 0.5f); }

// The last step lands exactly on the cap: 9.8 with a cap of 10 gives 10. A speed already above the
// cap is brought down to it.
float VitessePlus(float v, float cap) { return std::min(v + 0.5f, cap); }

// The key factor is applied first, then the limit of each axis that moves. With vm = 10, Ctrl asks
// for 20, and an X limit of 15 brings a move along X to 15. On a diagonal the lower limit holds
// for the whole path, so neither axis can exceed its own.
float VitesseJog(float vm, int modificateurs, bool shiftAppuye, bool ctrlAppuye, float dx, float dy, float dz,
                 const LimitesTable& l) {
    float V = vm;
    if ((modificateurs & 1) || shiftAppuye) V = vm / 20.0f;
    // Computed from vm, not from V, so Ctrl replaces the Shift factor when both are held.
    if ((modificateurs & 2) || ctrlAppuye) V = 2.0f * vm;
    if (dx != 0) V = std::min(V, l.X);
    if (dy != 0) V = std::min(V, l.Y);
    if (dz != 0) V = std::min(V, l.Z);
    return V;
}

AffichageVitesse TexteVitesse(float vm, bool shiftAppuye, bool ctrlAppuye, const LimitesTable& l) {
    AffichageVitesse a;
    a.texte = Nombres::TexteSimple(vm, QLocale());
    a.fond = Module1::RGB(192, 255, 192);
    if (shiftAppuye) {
        a.texte = Nombres::TexteSimple(vm / 10.0f, QLocale());
        a.fond = Module1::RGB(0, 255, 0);
    }
    // Tested last, so Ctrl decides the text and colour when both keys are held. The doubled speed
    // is shown already capped by the table's limit.
    if (ctrlAppuye) {
        a.texte = Nombres::TexteSimple(std::min(2.0f * vm, l.Plan()), QLocale());
        a.fond = Module1::RGB(255, 0, 0);
    }
    a.texte += QStringLiteral(" mm/s");
    return a;
}

QString TexteStatut(int16_t mode, float vx, float vy, float vz) {
    const QLocale loc;
    switch (mode) {
        case MODE_VALEURS:
            return QStringLiteral("X=") + Nombres::TexteSimple(vx, loc) + QStringLiteral(" mm Y=") +
                   Nombres::TexteSimple(vy, loc) + QStringLiteral(" mm Z=") + Nombres::TexteSimple(vz, loc) +
                   QStringLiteral(" mm");
        case MODE_CONTINU: return QStringLiteral("...");
        case MODE_10: return QStringLiteral(" = 10 mm");
        case MODE_1: return QStringLiteral(" = 1 mm");
        case MODE_01: return QStringLiteral(" = 0.1 mm");
        default: return QString();
    }
}

// Passing through single precision drops tiny residues of double arithmetic: 10.000000001 is shown
// as 10.
QString TextePosition(double mm) { return ClsCdeTOR8M::TextePosition(double(float(mm))); }

QString TexteAxe(const ClsCdeTOR8M& c, int axe, double mm) {
    // AxesInconnus holds one bit per axis, so axis 2 tests the mask 4. Dashes replace a figure
    // that would look like a known position.
    return c.AxesInconnus & (1 << axe) ? QStringLiteral("---") : TextePosition(mm);
}

std::optional<float> LireValeur(const QString& texte) {
    const QString t = texte.trimmed();
    double v = 0;
    if (t.isEmpty()) return std::nullopt;
    // The user's number format is tried first, so a text that both readers accept takes its local
    // meaning.
    if (!Nombres::LireNombreLocale(t, QLocale(), &v) && !Nombres::LireNombre(t, &v)) return std::nullopt;
    // The largest float is about 3.4e38; this bound keeps the conversion below from overflowing to
    // infinity.
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38) return std::nullopt;
    return float(v);
}

// ---- Motion tables ----

void PreparerJog(float dx, float dy, float dz, float V, bool depuisCarte) {
    Module_Decoupe::InitDecoupe();
    // A jog is either along Z or in the plane: when dz is not 0, dx and dy are ignored.
    if (dz != 0) {
        // A jog from the card's keys starts with two slow moves, added in front of the requested
        // distance. With V = 10 they are 1 mm at 0.5 mm/s and 4 mm at 2 mm/s. V cancels out, so
        // each lasts nominally 2 s at any speed.
        if (depuisCarte) {
            const float s = dz < 0 ? -1.0f : 1.0f;
            Module_Decoupe::AjoutDeplacementZ(s * V / 10.0f, 0, V / 20.0f);
            Module_Decoupe::AjoutDeplacementZ(s * 2.0f * V / 5.0f, 0, V / 5.0f);
        }
        Module_Decoupe::AjoutDeplacementZ(dz, 0, V);
    } else {
        if (depuisCarte) {
            // Three-valued signs, unlike for Z: an axis that is not asked for must stay at 0 in
            // the slow moves too. On a diagonal each axis gets the full length, so 1 mm per axis
            // is a path of about 1.41 mm.
            const float sx = dx < 0 ? -1.0f : (dx > 0 ? 1.0f : 0.0f);
            const float sy = dy < 0 ? -1.0f : (dy > 0 ? 1.0f : 0.0f);
            Module_Decoupe::DeplacementRelatif(sx * V / 10.0f, sy * V / 10.0f, 0, V / 20.0f);
            Module_Decoupe::DeplacementRelatif(sx * 2.0f * V / 5.0f, sy * 2.0f * V / 5.0f, 0, V / 5.0f);
        }
        Module_Decoupe::DeplacementRelatif(dx, dy, 0, V);
    }
}

// The order is Z to the clearance height, then the plane, then Z down, so that the travel happens
// at hautDeg. From Z = -3 with hautDeg = 5 the first move is +8; the last is -5 to reach 0 when z
// is asked for, otherwise -8 to return to -3.
void PreparerRetourOrigine(bool x, bool y, bool z, float hautDeg, float vitesse) {
    Module_Decoupe::InitDecoupe();
    double mmX = 0, mmY = 0, mmZ = 0;
    if (CarteTOR8M) {
        mmX = CarteTOR8M->posReelmmX;
        mmY = CarteTOR8M->posReelmmY;
        mmZ = CarteTOR8M->posReelmmZ;
    }
    const float z0 = float(mmZ);
    Module_Decoupe::AjoutDeplacementZ(hautDeg - z0, 0, 0);
    PointTrace A, B;
    // The plane move is the difference from A to B, and B is left at the origin. An axis that is
    // not asked for starts from 0 as well and so does not move: at (40, 25) with x alone, the move
    // is -40 in X and 0 in Y.
    A.X = x ? float(mmX) : 0.0f;
    A.Y = y ? float(mmY) : 0.0f;
    Module_Decoupe::AjoutDeplacement(A, B, 0, vitesse);
    if (z) Module_Decoupe::AjoutDeplacementZ(-hautDeg, 0, 0);
    else Module_Decoupe::AjoutDeplacementZ(z0 - hautDeg, 0, 0);
}

void FixerOrigine(ClsCdeTOR8M& c, bool x, bool y, bool z) {
    c.EnvoiUSB();
    c.OrigineFixee(x, y, z);
    // The three forms of an axis position are cleared together so that they keep agreeing. Axes
    // left out keep their values.
    if (x) {
        c.posx = 0;
        c.posReelX = 0;
        c.posReelmmX = 0.0;
    }
    if (y) {
        c.posy = 0;
        c.posReelY = 0;
        c.posReelmmY = 0.0;
    }
    if (z) {
        c.posz = 0;
        c.posReelZ = 0;
        c.posReelmmZ = 0.0;
    }
}

// ---- Position carried over ----

namespace {
// The card object whose position came from the settings in this run.
const ClsCdeTOR8M* carteRestauree = nullptr;
}  // namespace

void RestaurerPosition(ClsCdeTOR8M& c) {
    // Marks this object as the one EnregistrerPositionEnFin may save.
    carteRestauree = &c;
    // Lives until the function returns, so it covers all the reads below. EnregistrerPosition
    // holds the same guard, so both work on the same settings.
    const Module_INI::ContexteSuspendu horsProjet;
    c.posReelmmX = LireValeurFenetre("_ValeurX", 0);
    c.posReelmmY = LireValeurFenetre("_ValeurY", 0);
    c.posReelmmZ = LireValeurFenetre("_ValeurZ", 0);
    c.posReelX = Entier(LireValeurFenetre("_posReelX", 0));
    c.posReelY = Entier(LireValeurFenetre("_posReelY", 0));
    c.posReelZ = Entier(LireValeurFenetre("_posReelZ", 0));
    c.posx = Entier(LireValeurFenetre("_posX", 0));
    c.posy = Entier(LireValeurFenetre("_posY", 0));
    c.posz = Entier(LireValeurFenetre("_posZ", 0));
    // The millimetre values do not pass through Entier, which filters the counters, so NaN and
    // infinities are removed here before they can spread into later positions.
    if (!std::isfinite(c.posReelmmX)) c.posReelmmX = 0;
    if (!std::isfinite(c.posReelmmY)) c.posReelmmY = 0;
    if (!std::isfinite(c.posReelmmZ)) c.posReelmmZ = 0;
}

void EnregistrerPosition(const ClsCdeTOR8M& c) {
    const Module_INI::ContexteSuspendu horsProjet;
    const Module_INI::LotIni lot;
    const QLocale loc;
    // The suffixes must stay the same as those read in RestaurerPosition; a key changed on one
    // side only would restart that value at 0.
    Ecrire("_ValeurX", Nombres::TexteDouble(c.posReelmmX, loc));
    Ecrire("_ValeurY", Nombres::TexteDouble(c.posReelmmY, loc));
    Ecrire("_ValeurZ", Nombres::TexteDouble(c.posReelmmZ, loc));
    Ecrire("_posX", QString::number(c.posx));
    Ecrire("_posY", QString::number(c.posy));
    Ecrire("_posZ", QString::number(c.posz));
    Ecrire("_posReelX", QString::number(c.posReelX));
    Ecrire("_posReelY", QString::number(c.posReelY));
    Ecrire("_posReelZ", QString::number(c.posReelZ));
}

void EnregistrerPositionEnFin() {
    // Compares addresses: a card object that never received the stored position must not overwrite
    // it with its own.
    if (CarteTOR8M && CarteTOR8M.get() == carteRestauree) EnregistrerPosition(*CarteTOR8M);
    // Leaves no pointer to an object that may be destroyed, and makes a second call save nothing.
    carteRestauree = nullptr;
}

// ============================== Placement beside the main window ==============================

PlacementCote PlacerCote(const QRect& principale, const QSize& pilman, const QRect& ecran, int largeurMini,
                         const std::optional<QPoint>& sauvee) {
    PlacementCote r{principale, sauvee.value_or(QPoint())};
    const int w = pilman.width(), h = pilman.height();
    const int finEcran = ecran.left() + ecran.width();  // one past the right edge
    if (sauvee) {
        // A saved place that does not cover the main window is kept as it is, and the main window
        // does not move.
        if (!QRect(*sauvee, pilman).intersects(principale)) return r;
        const int droite = principale.left() + principale.width() + ECART_FENETRES;
        const int gauche = principale.left() - ECART_FENETRES - w;
        const bool placeDroite = droite + w <= finEcran;
        const bool placeGauche = gauche >= ecran.left();
        // When both sides have room, the one nearer the saved x wins, and the right one on a tie.
        // With the main window from 500 to 1300, a width of 300 and a saved x of 1100, the right
        // side is nearer. Only x changes; the saved height is kept.
        if (placeDroite && (!placeGauche || std::abs(droite - sauvee->x()) <= std::abs(gauche - sauvee->x()))) {
            r.pilman.setX(droite);
            return r;
        }
        if (placeGauche) {
            r.pilman.setX(gauche);
            return r;
        }
        // No room on either side (a place saved on a larger screen): the
        // two are placed as at a first start on this screen.
    }
    QRect& p = r.principale;
    if (p.left() + p.width() + ECART_FENETRES + w > finEcran) {
        const int besoin = p.width() + ECART_FENETRES + w;
        // If both fit side by side, the main window only slides left. Widths of 1500 and 300 on a
        // 1920 screen starting at 0 need 1800 plus the gap, so its left edge goes to 120 less the
        // gap.
        if (besoin <= ecran.width()) {
            p.moveLeft(finEcran - besoin);
        } else {
            p.moveLeft(ecran.left());
            // Too wide together: the main window gives up width, but never goes below largeurMini,
            // even if the two must then overlap.
            p.setWidth(std::max(largeurMini, ecran.width() - ECART_FENETRES - w));
        }
    }
    r.pilman = QPoint(p.left() + p.width() + ECART_FENETRES, p.top());
    // On the screen, even where the main window could not make room.
    r.pilman.setX(std::max(ecran.left(), std::min(r.pilman.x(), finEcran - w)));
    // The max is outermost, so a window taller than the screen keeps its top edge visible: height
    // 1200 on a 1000 screen gives -200, raised to the screen's top.
    r.pilman.setY(std::max(ecran.top(), std::min(r.pilman.y(), ecran.top() + ecran.height() - h)));
    return r;
}

}  // namespace Module_PilMan
