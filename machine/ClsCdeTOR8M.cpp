// The card link: frame exchange, version and status requests, status decode
// with position tracking, and the waits on the card.
#include "machine/ClsCdeTOR8M.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "machine/TableDeplacements.h"
#include "machine/VariablesCarte.h"
#include "platform/card/TOR8MCom.h"

std::unique_ptr<ClsCdeTOR8M> CarteTOR8M;

namespace {

std::function<void()>& FonctionCeder() {
    static std::function<void()> f;
    return f;
}

int16_t Drapeau(bool b) { return b ? -1 : 0; }

}  // namespace

ClsCdeTOR8M::ClsCdeTOR8M() {
    ModeDonneesKV3308 = 0;
    Step_Processed = 0;
    MemoTouches.fill(0);
}

ClsCdeTOR8M::~ClsCdeTOR8M() { TOR8M_Close(); }

QString ClsCdeTOR8M::TextePosition(double mm) {
    return Nombres::Format(mm, std::fabs(mm) < 10.0 ? QStringLiteral("0.00") : QStringLiteral("0.0"), QLocale());
}

void ClsCdeTOR8M::DefinirCeder(std::function<void()> ceder) { FonctionCeder() = std::move(ceder); }

void ClsCdeTOR8M::Ceder() {
    if (FonctionCeder()) FonctionCeder()();
    else if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

bool ClsCdeTOR8M::Patienter(bool arretPossible) {
    Ceder();
    if (TOR8M_IsConnected() != 1) {
        MarquerPerte();
        if (!AbsenceSignalee) {
            AbsenceSignalee = true;
            ku::MsgBox(Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib001")));
        }
        DemandeArret = -1;
        return false;
    }
    return !(arretPossible && DemandeArret);
}

// ---- Frame exchange ----

bool ClsCdeTOR8M::EnvoiTrame(int32_t mode) {
    if (CartePerdue && TOR8M_IsConnected() == 1) {
        // The card answers again: before anything else it is made safe and
        // its position read; then the caller's request goes out.
        const auto requete = Trame;
        Retrouver();
        Trame = requete;
    }
    int32_t m = mode;
    const int32_t code = TOR8M_Send(Trame.data(), m);
    if (code == 1) {
        EchecSignale = false;
        AbsenceSignalee = false;
        return true;
    }
    // A run of failing exchanges (a retry loop, a job streaming on) is one
    // episode: its first failure is shown, the others are not.
    if ((code == -101 || code == -102) && !EchecSignale) {
        ku::MsgBox(QStringLiteral("TOR8M : ") + QString::number(code) +
                   (code == -102 ? QStringLiteral(" - Table too small") : QStringLiteral(" - Can't lock the table")));
    }
    EchecSignale = true;
    return false;
}

int16_t ClsCdeTOR8M::IsAvailable() {
    if (TOR8M_IsConnected() == 1) return -1;
    MarquerPerte();
    return 0;
}

// ---- A card lost and found again ----

bool ClsCdeTOR8M::TravailEnCours() const {
    // The card was started on moves whose end the program has not seen: it
    // may still be running them, or have run them, while it was away.
    if (!CarteDemarree) return false;
    if (Step_Processed) return true;
    return !SourceFlash && !ArretVu && DernierMouvementTraite <= NbMouvementsCarte;
}

void ClsCdeTOR8M::MarquerPerte() {
    if (CartePerdue) return;
    CartePerdue = true;
    ++NbPertes;
    // A job already kept from an earlier loss stays kept until the card has
    // answered for it.
    if (!TravailEnCours()) return;
    SuiviPerdu = true;
    Suivi.table = TableDeplacements;
    Suivi.dernierTraite = DernierMouvementTraite;
    Suivi.posx = posx;
    Suivi.posy = posy;
    Suivi.posz = posz;
    Suivi.nbMouvementsCarte = NbMouvementsCarte;
    Suivi.arretVu = ArretVu;
    Suivi.sourceFlash = SourceFlash;
    Suivi.finTableAjoutee = FinTableAjoutee;
}

void ClsCdeTOR8M::Retrouver() {
    CartePerdue = false;
    // 1. Nothing goes on cutting or heating: the job that ran (if any) ended
    // when the card went.
    CouperSorties();
    if (CartePerdue) return;  // gone again: all of this waits for its return
    if (!SuiviPerdu) {
        // Nothing was running: the position stands; the status is read.
        DemandeInformation();
        return;
    }

    // 2. The card's report is read against the job it was running, with the
    // program's own table and counters put aside meanwhile.
    std::vector<Deplacement> table = std::move(Suivi.table);
    table.swap(TableDeplacements);
    const int32_t dernierTraite = DernierMouvementTraite;
    DernierMouvementTraite = Suivi.dernierTraite;
    posx = Suivi.posx;
    posy = Suivi.posy;
    posz = Suivi.posz;
    NbMouvementsCarte = Suivi.nbMouvementsCarte;
    ArretVu = Suivi.arretVu;
    SourceFlash = Suivi.sourceFlash;
    FinTableAjoutee = Suivi.finTableAjoutee;
    CarteDemarree = true;

    Trame[0] = 0;
    Trame[1] = 'I';
    Trame[2] = 0;
    if (EnvoiTrame(0)) {
        const uint32_t numero = uint32_t(Trame[4] | Trame[5] << 8 | Trame[6] << 16);
        const bool execute = Trame[7] & 0x01;
        const bool termine = Trame[12] & 0x80;
        if (numero == 0 && !execute && !termine) {
            // A card that reports no job at all has restarted: it cannot
            // tell where it left the machine.
            AxesInconnus = 0x07;
        } else {
            TraiteInformation();
            // A card still running its queue is halted where it is.
            if (Step_Processed) StopResume(0, Calc_FDEC());
        }
    }
    TableDeplacements.swap(table);
    DernierMouvementTraite = dernierTraite;
    // The card's job is over (or kept again, should the card have gone
    // during this): nothing it reports later moves the position, which the
    // next job starts from.
    CarteDemarree = false;
    posx = posReelX;
    posy = posReelY;
    posz = posReelZ;
    if (!CartePerdue) {
        SuiviPerdu = false;
        Suivi = SuiviTravail{};
    }
    if (SurPosition) SurPosition();
}

void ClsCdeTOR8M::OrigineFixee(bool x, bool y, bool z) {
    if (x) AxesInconnus &= uint8_t(~0x01);
    if (y) AxesInconnus &= uint8_t(~0x02);
    if (z) AxesInconnus &= uint8_t(~0x04);
}

void ClsCdeTOR8M::Reset() {
    // The guard bytes are the firmware's own; the built-in card uses these.
    Trame[0] = 0;
    Trame[1] = 'Z';
    Trame[2] = 0x5A;
    Trame[3] = 0xA5;
    Trame[4] = 0;
    int32_t mode = 0;
    TOR8M_Send(Trame.data(), mode);
}

QString ClsCdeTOR8M::DemandeVersion() {
    Trame[0] = 0;
    Trame[1] = 'V';
    if (!EnvoiTrame(0)) return QString();
    QString v;
    for (int i = 2; i < TAILLE_TRAME && Trame[size_t(i)] != 0; ++i) v += QChar(char16_t(Trame[size_t(i)]));
    return v;
}

void ClsCdeTOR8M::DemandeInformation() {
    Trame[0] = 0;
    Trame[1] = 'I';
    Trame[2] = 0;
    // A failed exchange leaves the request and older bytes in the buffer:
    // decoding them would move the position, so the last status stands.
    if (EnvoiTrame(0)) TraiteInformation();
}

int16_t ClsCdeTOR8M::IsStepProcessed() {
    Trame[0] = 0;
    Trame[1] = 'I';
    Trame[2] = 0;
    if (!EnvoiTrame(0)) return Step_Processed;
    return Drapeau(Trame[7] & 1);
}

int16_t ClsCdeTOR8M::Touche() {
    Trame[0] = 0;
    Trame[1] = 'I';
    Trame[2] = 0;
    if (!EnvoiTrame(0)) return 0;
    return Drapeau(Trame[11] != 0);
}

// ---- Status decode ----

void ClsCdeTOR8M::AjouterEnregistrement(int32_t numero) {
    if (const Deplacement* d = EnregistrementDeplacement(numero)) {
        posx += d->PasX;
        posy += d->PasY;
        posz += d->PasZ;
    }
}

void ClsCdeTOR8M::TraiteInformation() {
    const auto& t = Trame;
    Buffer_Full = Drapeau(t[2] != 0);
    Buffer_Usage = t[3];
    Num_Segment = int32_t(t[4] | t[5] << 8 | t[6] << 16);
    Nbr_Pulse_Restant = int32_t(uint32_t(t[13]) | uint32_t(t[14]) << 8 | uint32_t(t[15]) << 16 | uint32_t(t[16]) << 24);

    Step_Processed = Drapeau(t[7] & 0x01);
    Stop_Pending = Drapeau(t[7] & 0x02);
    Source_USB = Drapeau(t[7] & 0x08);
    PWM_ON = Drapeau(t[7] & 0x10);
    SW_Override = Drapeau(t[7] & 0x20);
    Motor_On = Drapeau(t[7] & 0x40);

    if ((t[12] & 0x02) && (t[12] & 0x40) && ClavierActif) DemandeArret = -1;

    PWM_Manual = Drapeau(t[8] & 0x01);
    SW_Origin = Drapeau(t[8] & 0x02);
    SW_End = Drapeau(t[8] & 0x04);
    SW_Prog = Drapeau(t[8] & 0x20);

    PWMA = uint8_t(Nombres::Round(t[9] * 100.0 / 255.0));
    PWMM = uint8_t(Nombres::Round(t[10] * 100.0 / 255.0));

    int16_t* touches[6] = {&Touche_ESC, &Touche_OK, &Touche_LEFT, &Touche_DOWN, &Touche_UP, &Touche_RIGHT};
    static constexpr uint8_t bits[6] = {0x01, 0x02, 0x10, 0x20, 0x40, 0x80};
    if (ClavierActif) {
        for (int i = 0; i < 6; ++i) {
            const int16_t etat = Drapeau(t[11] & bits[i]);
            *touches[i] = etat;
            if (!etat && MemoTouches[size_t(i)]) DemandeArret = -1;  // a card key released stops a job
            MemoTouches[size_t(i)] = etat;
        }
    } else {
        for (int16_t* k : touches) *k = 0;
    }

    // Position. Only moves of a job the card was started on count, so that
    // what a card still shows of an earlier job never moves the position.
    const uint8_t etat = t[12];
    if (etat != 0x02 && etat != 0xA2 && CarteDemarree) {
        const int32_t dernier = NbDeplacements();
        if (etat & 0x80) {
            // Every move up to the card's move number is complete. A card
            // that reports no number after an end of data has run every move
            // it took; after a stop with no number, none is known complete.
            int32_t limite = Num_Segment;
            if (limite == 0 && !ArretVu) limite = SourceFlash ? dernier : NbMouvementsCarte;
            if (limite > dernier) limite = dernier;
            int32_t premier = DernierMouvementTraite < 1 ? 1 : DernierMouvementTraite;
            for (int32_t n = premier; n <= limite; ++n) AjouterEnregistrement(n);
            if (limite >= premier) DernierMouvementTraite = limite + 1;
            if (DernierMouvementTraite > dernier && dernier > 0) FinTableAjoutee = -1;
            posReelX = posx;
            posReelY = posy;
            posReelZ = posz;
        } else if (Num_Segment != 0 && Num_Segment <= dernier) {
            while (DernierMouvementTraite < Num_Segment) {
                if (DernierMouvementTraite >= 1) AjouterEnregistrement(DernierMouvementTraite);
                ++DernierMouvementTraite;
            }
            const Deplacement& d = TableDeplacements[size_t(Num_Segment - 1)];
            if (d.NbImpulsions > 0) {
                // Ticks done in this move; the product is formed before the
                // division so that an exact half stays exact.
                double fait = double(d.NbImpulsions) - double(Nbr_Pulse_Restant) - 1.0;
                if (fait < 0) fait = 0;
                if (fait > d.NbImpulsions - 1) fait = d.NbImpulsions - 1;
                const double n = d.NbImpulsions;
                posReelX = int32_t(Nombres::Round(double(d.PasX) * fait / n) + posx);
                posReelY = int32_t(Nombres::Round(double(d.PasY) * fait / n) + posy);
                posReelZ = int32_t(Nombres::Round(double(d.PasZ) * fait / n) + posz);
            } else {
                posReelX = posx;
                posReelY = posy;
                posReelZ = posz;
            }
        }
    }

    posReelmmX = Pas_mm_X(posReelX);
    posReelmmY = Pas_mm_Y(posReelY);
    posReelmmZ = Pas_mm_Z(posReelZ);

    if (SurPosition) SurPosition();
}
