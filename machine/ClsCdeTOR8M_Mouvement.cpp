// Moves: the move frame "D" with its speed ramp, the card's move buffer
// ("B"), the end of data, the stop ("S"), and the ramp table.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <cmath>
#include <limits>

#include "core/MessageErreur.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/VariablesCarte.h"

namespace {

void Ecrire32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

bool Utilisable(double v) { return std::isfinite(v) && v > 0; }

// The first ramp level whose tick is no longer than `limite`, minus one when
// above 0 (the last level slower than that speed); 255 when none is.
int NiveauDepart(const std::array<PalierVitesse, 256>& t, double limite) {
    for (int i = 0; i < 256; ++i)
        if (t[size_t(i)].Diviseur <= limite) return i > 0 ? i - 1 : 0;
    return 255;
}

}  // namespace

// ---- Ramp table ----

void ClsCdeTOR8M::CalculTableVitesses(int16_t k) {
    const double R = FacteurRampe;
    for (int i = 0; i < 256; ++i) {
        // The tick rate rises in equal steps from 6,000,000 / 65,535 at
        // level 0 to k x 10,000 at level 255; every level lasts the same
        // time, so a ramp is a constant acceleration.
        const double rythme = (255.0 - i) * 6000000.0 / 16711425.0 + (k * 10000.0 / 255.0) * i;
        PalierVitesse& p = TableVitesses[size_t(i)];
        p.Diviseur = rythme > 0 ? int32_t(Nombres::Round(6000000.0 / rythme)) : 65535;
        if (p.Diviseur < 1) p.Diviseur = 1;
        p.ImpulsionsPalier = R / (2.0 * p.Diviseur);
        p.CumulAcceleration = 0;
        p.CumulDeceleration = 0;
    }
}

uint8_t ClsCdeTOR8M::Calc_FDEC() {
    double r = 0;
    const double maxi[3] = {VitMaxiX, VitMaxiY, VitMaxiZ};
    const double sans[3] = {VitSansAccX, VitSansAccY, VitSansAccZ};
    for (int a = 0; a < 3; ++a)
        if (Utilisable(sans[a]) && maxi[a] / sans[a] > r) r = maxi[a] / sans[a];
    if (FacteurFrequence < 1) return 255;
    LimiteRampe = std::ceil(r * 600.0 / FacteurFrequence);
    return uint8_t(NiveauDepart(TableVitesses, LimiteRampe));
}

// ---- One move ----

bool ClsCdeTOR8M::RefuserMouvement(const QString& cle) {
    // A move the class cannot time is refused: the job stops with a message
    // (once, until a move goes through again).
    if (!ErreurMouvementSignalee) {
        ErreurMouvementSignalee = true;
        ku::MsgBox(Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), cle), ku::MsgButtons::Ok,
                   ku::MsgIcon::Warning);
    }
    DemandeArret = -1;
    return false;
}

int16_t ClsCdeTOR8M::CommandeDATA(int32_t X_Pas, int32_t Y_Pas, int32_t Z_Pas, float& V_lin, float& TpsReel,
                                  int16_t bCalculSimple) {
    bool accepte = false;

    if (X_Pas == 0 && Y_Pas == 0 && Z_Pas == 0) {
        if (bCalculSimple) {
            TpsReel = 0;
            return 0;
        }
        DemandeInformation();
        accepte = true;
    } else {
        const double demult[3] = {X_Demult, Y_Demult, Z_demult};
        const int32_t pas[3] = {X_Pas, Y_Pas, Z_Pas};
        const float vmax[3] = {VitesseMaxX, VitesseMaxY, VitesseMaxZ};
        const double k = FacteurFrequence;
        bool tableOk = k >= 1 && FacteurRampe > 0;
        for (int a = 0; a < 3; ++a)
            if (pas[a] != 0 && (!Utilisable(demult[a]) || !Utilisable(vmax[a]))) tableOk = false;
        if (!tableOk || !(V_lin > 0) || !std::isfinite(V_lin)) {
            TpsReel = 0;
            if (bCalculSimple) return 0;
            return RefuserMouvement(tableOk ? QStringLiteral("lib003") : QStringLiteral("lib004")) ? -1 : 0;
        }

        // Axis lengths and the path length, mm.
        const double dx = std::fabs(double(X_Pas)) * X_Demult;
        const double dy = std::fabs(double(Y_Pas)) * Y_Demult;
        const double dz = std::fabs(double(Z_Pas)) * Z_demult;
        const double L = std::sqrt(dx * dx + dy * dy + dz * dz);

        // No axis faster than its limit.
        double r = 0;
        const double d[3] = {dx, dy, dz};
        for (int a = 0; a < 3; ++a) {
            const double ra = double(V_lin) * d[a] / L / double(vmax[a]);
            if (ra > r) r = ra;
        }
        if (r > 1) V_lin = float(V_lin / r);

        const double T = L / double(V_lin);

        // Ramp need: the path speed against each moving axis's no-ramp speed.
        double a = 0;
        const double sans[3] = {VitSansAccX, VitSansAccY, VitSansAccZ};
        for (int i = 0; i < 3; ++i) {
            if (d[i] == 0) continue;
            const double ai = sans[i] > 0 ? double(V_lin) / sans[i] : std::numeric_limits<double>::infinity();
            if (ai > a) a = ai;
        }
        const bool rampe = a > 1;

        const double ticks = std::ceil(T * k * 10000.0);
        Nbr_Pulse = ticks >= 2147483647.0 ? 2147483647 : int32_t(ticks);

        // Frame.
        Trame[0] = 0;
        Trame[1] = 'D';
        Trame[2] = uint8_t((X_Pas >= 0 ? 1 : 0) + (Y_Pas >= 0 ? 2 : 0) + (Z_Pas >= 0 ? 4 : 0) + (rampe ? 32 : 0));
        Ecrire32(&Trame[3], uint32_t(Nbr_Pulse));
        Ecrire32(&Trame[7], uint32_t(2u * uint32_t(std::abs(int64_t(X_Pas)))));
        Ecrire32(&Trame[11], uint32_t(2u * uint32_t(std::abs(int64_t(Y_Pas)))));
        Ecrire32(&Trame[15], uint32_t(2u * uint32_t(std::abs(int64_t(Z_Pas)))));
        for (int i = 19; i <= 32; ++i) Trame[size_t(i)] = 0;

        if (!rampe) {
            TpsReel = float(T);
        } else {
            const double R = FacteurRampe;
            LimiteRampe = std::ceil(a * 600.0 / k);
            const int s = NiveauDepart(TableVitesses, LimiteRampe);
            const int e = s;  // the card decelerates back to the level it started at
            Trame[27] = uint8_t(s);
            Trame[28] = uint8_t(e);
            TableVitesses[0].CumulAcceleration = TableVitesses[0].CumulDeceleration = 0;
            for (int i = 1; i < 256; ++i) {
                PalierVitesse& p = TableVitesses[size_t(i)];
                const PalierVitesse& q = TableVitesses[size_t(i - 1)];
                p.CumulAcceleration = i <= s ? 0 : q.CumulAcceleration + q.ImpulsionsPalier;
                p.CumulDeceleration = i <= s ? 0 : q.CumulDeceleration + q.ImpulsionsPalier;
            }
            const double N = Nbr_Pulse;
            auto reste = [&](int m) {
                return N - TableVitesses[size_t(m)].CumulAcceleration - TableVitesses[size_t(m)].CumulDeceleration;
            };
            // Top level: the highest at which the ramp up and the ramp down
            // still fit in the move. A move too short for one level above
            // the start runs at the start level.
            int m = 255;
            if (s < 255 && reste(s + 1) < 0) {
                m = s;
            } else {
                for (int i = 1; i <= 254; ++i) {
                    const PalierVitesse& p = TableVitesses[size_t(i)];
                    if (p.CumulAcceleration != 0 && p.CumulDeceleration != 0 && reste(i) >= 0 && reste(i + 1) < 0) {
                        m = i;
                        break;
                    }
                }
            }
            const PalierVitesse& pm = TableVitesses[size_t(m)];
            Ecrire32(&Trame[29], uint32_t(int32_t(Nombres::Round(N - pm.CumulDeceleration))));
            TpsReel = float((m - s) * R / 12000000.0 + reste(m) * pm.Diviseur / 6000000.0 +
                            (m - e) * R / 12000000.0);
        }

        if (bCalculSimple) return 0;
        ErreurMouvementSignalee = false;

        if (ModeEnregistrement == 1 || ModeEnregistrement == 2) {
            const int fin = rampe ? 32 : 26;
            if (TrameEnregistree.empty()) TrameEnregistree.resize(1);
            for (int i = 2; i <= fin; ++i) {
                TrameEnregistree.back() = Trame[size_t(i)];
                TrameEnregistree.push_back(0);
            }
            return -1;
        }

        if (ModeDebugTOR8M) {
            QString texte;
            texte.reserve(TAILLE_TRAME * 3);
            for (uint8_t b : Trame) texte += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
            strChaineCde = texte;
            ku::MsgBox(strChaineCde);
            // The dump grows by one line, written whole with what it held:
            // a failed write leaves the earlier lines as they were.
            const QString chemin = QDir::current().filePath(QStringLiteral("debug.txt"));
            QFile f(chemin);
            QByteArray octets;
            Fichiers::Echec echec{chemin, EACCES};
            bool ecrit = false;
            if (!f.exists() || f.open(QIODevice::ReadOnly)) {
                if (f.isOpen()) octets = f.readAll();
                ecrit = f.error() == QFileDevice::NoError &&
                        Fichiers::Ecrire(chemin, octets + strChaineCde.toLatin1() + "\r\n", &echec);
            }
            if (!ecrit)
                ku::MsgBox(Module1::MessageEcriture(
                               Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib005")), echec),
                           ku::MsgButtons::Ok, ku::MsgIcon::Warning);
            return -1;
        }

        // Acceptance is read from the reply to this very frame.
        const bool echange = EnvoiTrame(1);
        accepte = echange && Trame[2] == 1;
        if (accepte) ++NbMouvementsCarte;
        if (echange && !SansLectureEtat) TraiteInformation();
    }

    if (accepte) {
        ++NbMouvementsEnFile;
        if (NbMouvementsEnFile == 7) GoBuffer();
        IndexTemps = int16_t(IndexTemps % 7 + 1);
        TempsMouvements[size_t(IndexTemps)] = TpsReel;
        TempsRestant = 0;
        for (int i = 1; i <= 7; ++i) TempsRestant += TempsMouvements[size_t(i)];
        ++NbMouvementsEnvoyes;
    }
    return (accepte || Stop_Pending) ? -1 : 0;
}

int16_t ClsCdeTOR8M::CommandeDATAmm(float X, float Y, float Z, float& V_lin, float& TpsReel) {
    const double demult[3] = {X_Demult, Y_Demult, Z_demult};
    const float mm[3] = {X, Y, Z};
    double voulu[3];
    int32_t pas[3];
    for (int a = 0; a < 3; ++a) {
        if (mm[a] == 0) {
            voulu[a] = ResteMm[size_t(a)];
            pas[a] = 0;
            continue;
        }
        if (!Utilisable(demult[a])) {
            TpsReel = 0;
            return RefuserMouvement(QStringLiteral("lib004")) ? -1 : 0;
        }
        voulu[a] = double(mm[a]) / demult[a] + ResteMm[size_t(a)];
        const double p = Nombres::Round(voulu[a]);
        if (!(std::fabs(p) <= 2147483647.0)) {
            TpsReel = 0;
            return RefuserMouvement(QStringLiteral("lib006")) ? -1 : 0;
        }
        pas[a] = int32_t(p);
    }
    const int16_t r = CommandeDATA(pas[0], pas[1], pas[2], V_lin, TpsReel, 0);
    if (r) {
        // What the card did not get of this move joins the next one.
        for (int a = 0; a < 3; ++a) ResteMm[size_t(a)] = voulu[a] - pas[a];
    }
    return r;
}

int16_t ClsCdeTOR8M::CommandeDATAend() {
    Trame[0] = 0;
    Trame[1] = 'D';
    Trame[2] = 128;
    for (int i = 3; i <= 32; ++i) Trame[size_t(i)] = 0;
    if (!EnvoiTrame(0)) return 0;
    const bool accepte = Trame[2] == 1;
    const int16_t execute = int16_t(Trame[7] & 1 ? -1 : 0);
    if (accepte && NbMouvementsEnFile < 7) GoBuffer();
    Step_Processed = execute;
    return accepte ? -1 : 0;
}

// ---- Buffer ----

void ClsCdeTOR8M::ResetBuffer() {
    Trame[0] = 0;
    Trame[1] = 'B';
    Trame[2] = 0;
    EnvoiTrame(0);
}

void ClsCdeTOR8M::GoBuffer() {
    Trame[0] = 0;
    Trame[1] = 'B';
    Trame[2] = 128;
    EnvoiTrame(0);
    CarteDemarree = true;
}

void ClsCdeTOR8M::PreparerTravail(bool flash) {
    NbMouvementsEnvoyes = 0;
    TempsRestant = 0;
    NbMouvementsEnFile = 0;
    NbMouvementsCarte = 0;
    FinTableAjoutee = 0;
    IndexTemps = 0;
    CarteDemarree = false;
    ArretVu = false;
    SourceFlash = flash;
    ResteMm.fill(0);
    // Without a machine table the step sizes are unknown: they stay 0 and
    // every move is refused rather than divided by zero.
    X_Demult = PasTourX > 0 ? MmTourX / PasTourX : 0.0;
    Y_Demult = PasTourY > 0 ? MmTourY / PasTourY : 0.0;
    Z_demult = PasTourZ > 0 ? MmTourZ / PasTourZ : 0.0;
    posx = posReelX;
    posy = posReelY;
    posz = posReelZ;
}

void ClsCdeTOR8M::EnvoiUSB() {
    ResetBuffer();
    Trame[0] = 0;
    Trame[1] = 'B';
    Trame[2] = 1;
    EnvoiTrame(0);
    PreparerTravail(false);
}

// ---- Stop ----

void ClsCdeTOR8M::StopResume(uint8_t CMD, uint8_t FDEC) {
    // The stop is sent again while the exchange fails. Whatever the command,
    // the card then slows down along its ramp for a while: it is asked
    // ("S" 3) until it reports that it has halted, and only then is its
    // position read, so that the position shown is where the machine stands
    // and the card is free for the next command. Either wait gives up, with
    // a message, when the card is gone or does not confirm within DelaiArret
    // seconds.
    QElapsedTimer chrono;
    chrono.start();
    auto horsDelai = [&]() {
        if (chrono.elapsed() <= DelaiArret * 1000.0) return false;
        ku::MsgBox(Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib002")),
                   ku::MsgButtons::Ok, ku::MsgIcon::Warning);
        return true;
    };
    auto echanger = [&]() {
        while (!EnvoiTrame(0)) {
            if (!Patienter(false) || horsDelai()) return false;
        }
        return true;
    };
    auto lireReponse = [&]() {
        Num_Segment = int32_t(Trame[3] | Trame[4] << 8 | Trame[5] << 16);
        Nbr_Pulse_Restant = int32_t(uint32_t(Trame[6]) | uint32_t(Trame[7]) << 8 | uint32_t(Trame[8]) << 16 |
                                    uint32_t(Trame[9]) << 24);
        if ((Trame[2] & 0x02) && !(Trame[2] & 0x80)) ArretVu = true;
    };

    Trame[0] = 0;
    Trame[1] = 'S';
    Trame[2] = CMD;
    Trame[3] = FDEC;
    if (!echanger()) return;
    lireReponse();
    Step_Processed = int16_t((Trame[2] & 0x02) ? 0 : -1);
    if ((Trame[2] & 0x02) && !(Trame[2] & 0x80)) DemandeArret = -1;

    while (!(Trame[2] & 0x02)) {
        Trame[0] = 0;
        Trame[1] = 'S';
        Trame[2] = 3;
        if (!Patienter(false) || horsDelai() || !echanger()) return;
        lireReponse();
    }
    Step_Processed = 0;
    DemandeInformation();
}

// ---- Machine table ----

uint8_t ClsCdeTOR8M::CodeSortie(const QString& section, int i) {
    // 128 for a step output, 64 when inverted, then the axis (1 X, 2 Y, 3 Z).
    // A list left without a valid choice gives no axis and no step.
    const QString n = QString::number(i);
    const int v = int(Nombres::Round(Module_INI::INI_LireSectionValeur(section, QStringLiteral("Combo_SAV_") + n, 0.0)));
    const int inv =
        Module_INI::INI_LireSectionValeur(section, QStringLiteral("CB_SAV_") + QString::number(100 + i), 0.0) != 0 ? 1 : 0;
    int axe = 0, pas = 0;
    if (v >= 0 && v <= 5) {
        axe = v / 2 + 1;
        pas = v % 2;
    }
    return uint8_t(128 * pas + 64 * inv + axe);
}

void ClsCdeTOR8M::ChargerTable(const QString& nom) {
    Module_INI::LotIni lot;
    const QString s = QStringLiteral("table_") + nom;
    auto val = [&s](const QString& cle, double defaut) { return Module_INI::INI_LireSectionValeur(s, cle, defaut); };
    auto cle = [](const char* base, int i) { return QString::fromLatin1(base) + QString::number(i); };

    double mm[3], sans[3], maxi[3];
    int32_t pasTour[3];
    for (int a = 0; a < 3; ++a) {
        mm[a] = val(cle("TB_SAV_", a), 1.0);
        const double e = val(cle("Combo_SAV_", 12 + a), 1.0);
        const double p = Nombres::Round(val(cle("TB_SAV_", 3 + a), 200.0) * std::ldexp(1.0, int(Nombres::Round(e))));
        pasTour[a] = std::fabs(p) < 2147483647.0 ? int32_t(p) : 0;
        sans[a] = val(cle("TB_SAV_", 12 + a), 5.0);
        maxi[a] = val(cle("TB_SAV_", 15 + a), 5.0);
    }
    MmTourX = mm[0]; MmTourY = mm[1]; MmTourZ = mm[2];
    PasTourX = pasTour[0]; PasTourY = pasTour[1]; PasTourZ = pasTour[2];
    X_Demult = PasTourX > 0 ? MmTourX / PasTourX : 0.0;
    Y_Demult = PasTourY > 0 ? MmTourY / PasTourY : 0.0;
    Z_demult = PasTourZ > 0 ? MmTourZ / PasTourZ : 0.0;
    VitSansAccX = sans[0]; VitSansAccY = sans[1]; VitSansAccZ = sans[2];
    VitMaxiX = maxi[0]; VitMaxiY = maxi[1]; VitMaxiZ = maxi[2];
    for (int a = 0; a < 3; ++a) {
        const double ppm = mm[a] > 0 ? Nombres::Round(pasTour[a] / mm[a]) : 0.0;
        PasParMm[size_t(a)] = int32_t(ppm);
        VitSansAccPas[size_t(a)] = int32_t(Nombres::Round(ppm * sans[a]));
        VitMaxiPas[size_t(a)] = int32_t(Nombres::Round(ppm * maxi[a]));
    }
    FacteurFrequence = int16_t(Nombres::Round(val(QStringLiteral("Combo_SAV_11"), 1.0)) + 1);
    Pente = uint8_t(Nombres::Round(val(QStringLiteral("Sld_SAV_0"), 5.0)));
    FacteurRampe = int32_t(std::ldexp(1.0, Pente + 9 > 30 ? 30 : Pente + 9));
    OptFinsCourse = uint8_t(val(QStringLiteral("CB_SAV_12"), 0.0) != 0);
    OptOrientation = uint8_t(val(QStringLiteral("CB_SAV_13"), 0.0) != 0);
    OptSignalMoteurs = uint8_t(val(QStringLiteral("CB_SAV_15"), 0.0) != 0);
    OptBrocheAuto = uint8_t(val(QStringLiteral("CB_SAV_16"), 0.0) != 0);
    TempoMoteurs = uint8_t(Nombres::Round(val(QStringLiteral("TB_SAV_30"), 0.0)));
    const double broche = val(QStringLiteral("TB_SAV_31"), 0.0);
    PourcentBroche = uint8_t(Nombres::Round(broche < 100 ? (broche > 0 ? broche : 0) : 100));
    for (int i = 1; i <= 10; ++i) Sorties[size_t(i)] = CodeSortie(s, i);
    if (FacteurFrequence < 1) FacteurFrequence = 1;
    CalculTableVitesses(FacteurFrequence);
}
