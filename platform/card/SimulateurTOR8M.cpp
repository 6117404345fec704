/*
 * Simulates a motion card that is driven by fixed-size frames, each answered in the buffer it came
 * in. Echanger() brings the clock up to date, then traiter() hands the frame to the handler of its
 * letter, which changes the shared state and writes the answer. Moves wait in a queue or lie in
 * flash; prendreMouvement() loads one into courant_ and avancerMoteur() runs it from event to
 * event. base_ holds the steps of the moves already closed, to which the current one adds its own.
 * Under the real clock, rattraper() has to run before the state is read or changed.
 */
#include "platform/card/SimulateurTOR8M.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Low byte first, whatever the byte order of the host: the bytes 44, 1, 0, 0 give 300.
uint32_t Lire32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Ecrire32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Nearest integer, halves to the even neighbour.
double ArrondiPair(double x) { return std::nearbyint(x); }

}  // namespace

SimulateurTOR8M::SimulateurTOR8M() : SimulateurTOR8M(Reglages{}) {}

SimulateurTOR8M::SimulateurTOR8M(Reglages reglages)
    : reglages_(std::move(reglages)),
      flash_(size_t(BLOCS_FLASH) * TAILLE_BLOC, 0xFF) {
    // Word 6 identifies the chip and no programming cycle below can write it, so it has to be set
    // here.
    kv_.configuration[6] = reglages_.identiteKV3308;
    recalculerRampe();
}

SimulateurTOR8M::~SimulateurTOR8M() = default;

// --- Clock ------------------------------------------------------------------

void SimulateurTOR8M::HorlogeVirtuelle() {
    // Settles the real time elapsed so far, which would be lost once reelle_ is false.
    rattraper();
    reelle_ = false;
}

// Real time is counted from the present simulated time and multiplied by the factor: with 10, one
// real second runs ten simulated ones. Catching up first settles the time already elapsed at the
// old factor. A factor of zero or less becomes 1.
void SimulateurTOR8M::HorlogeReelle(double facteur) {
    rattraper();
    reelle_ = true;
    facteur_ = facteur > 0 ? facteur : 1.0;
    origineReelle_ = temps_;
    chrono_.start();
}

void SimulateurTOR8M::rattraper() {
    if (!reelle_) return;
    // Computed from the origin at each call instead of summing short intervals, so that rounding
    // errors do not pile up.
    double maintenant = origineReelle_ + double(chrono_.nsecsElapsed()) * 1e-9 * facteur_;
    if (maintenant > temps_) {
        avancerMoteur(maintenant - temps_);
        temps_ = maintenant;
    }
}

void SimulateurTOR8M::Avancer(double secondes) {
    // Under the real clock only rattraper() moves time, or the same seconds would count twice.
    // Written as a negation, the test also turns away NaN.
    if (reelle_ || !(secondes > 0)) return;
    avancerMoteur(secondes);
    temps_ += secondes;
}

void SimulateurTOR8M::AvancerJusquAuRepos(double max) {
    double fait = 0;
    while (fait < max && marche_ == Marche::EnCours) {
        // A USB job that has run out of moves without its end mark stays EnCours, so going on
        // would only let time pass until max.
        bool affame = !courant_ && file_.empty() && !finDonnees_ && source_ == Source::USB && !arretDemande_;
        if (affame) break;
        double pas = std::min(1.0, max - fait);
        Avancer(pas);
        fait += pas;
    }
}

// --- Motion engine ----------------------------------------------------------

void SimulateurTOR8M::recalculerRampe() {
    // Builds the tables of the 256 speed levels. The rate rises in a straight line from about 91.6
    // ticks per second at level 0 (divider 65535) to k x 10000 at level 255 (divider 600 for k =
    // 1). Once the default slot has been written, its header takes the place of the factory
    // values.
    int k = reglages_.facteurUsine, pente = reglages_.penteUsine;
    const Emplacement& e = slots_[size_t(std::clamp(slotDefaut_, 0, 3))];
    if (e.ecrit) {
        k = e.entete[27];
        pente = e.entete[28];
    }
    k_ = std::max(1, k);
    R_ = std::ldexp(1.0, std::clamp(pente, 0, 40) + 9);
    for (int i = 0; i < 256; ++i) {
        double rythme = (255.0 - i) * 6000000.0 / 16711425.0 + (k_ * 10000.0 / 255.0) * i;
        diviseur_[size_t(i)] = std::max(1.0, ArrondiPair(6000000.0 / rythme));
        // The ticks of a level vary inversely with its divider, so that each level lasts about the
        // same time, R_ / 12000000 seconds. With a slope of 10, R_ is 524288 and a level lasts
        // some 0.044 s.
        impulsionsPalier_[size_t(i)] = R_ / (2.0 * diviseur_[size_t(i)]);
    }
}

// A move without ramp runs at the top rate throughout. With a ramp the tick length depends on the
// level, so it holds only until the next level change.
double SimulateurTOR8M::dureeTick() const {
    if (courant_ && courant_->rampe) return diviseur_[size_t(niveau_)] / 6000000.0;
    return 1.0 / (k_ * 10000.0);
}

int64_t SimulateurTOR8M::pasFaits(int axe, uint64_t ticks) const {
    // The card's step generator works on twice the step count, so that a
    // step falls in the middle of its share of ticks: after t of N ticks an
    // axis has made round(steps x t / N) steps, halves to even.
    const Mouvement& m = *courant_;
    // v is already twice the step count, hence the denominator 2n. For 3 steps in 4 ticks, v is 6:
    // one tick gives 6/8, rounded to 1; two give 12/8, a half that goes to the even 2; three give
    // 18/8, still 2; the fourth gives 3.
    uint64_t v = m.double_pas[axe];
    uint64_t n = m.ticks;
    // A move of zero ticks makes all its steps at once; the test also keeps a zero out of the
    // denominator below.
    if (n == 0 || ticks >= n) return int64_t(ArrondiPair(double(v) / 2.0));
    // Both factors come from 32-bit fields, so the product fits in 64 bits.
    uint64_t num = v * ticks, den = 2 * n;
    uint64_t q = num / den, r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    return int64_t(q);
}

// Expects the layout of a USB frame, with the move starting at byte 2. Bits 0 to 2 give the
// direction of each axis, set for counting up, and bit 5 announces a ramp. The number is left to
// the caller, which counts the moves.
SimulateurTOR8M::Mouvement SimulateurTOR8M::decoderMouvement(const uint8_t* t) {
    Mouvement m;
    uint8_t dir = t[2];
    for (int a = 0; a < 3; ++a) m.sens[a] = (dir >> a) & 1 ? 1 : -1;
    m.rampe = (dir & 0x20) != 0;
    m.ticks = Lire32(t + 3);
    m.double_pas[0] = Lire32(t + 7);
    m.double_pas[1] = Lire32(t + 11);
    m.double_pas[2] = Lire32(t + 15);
    m.debut = t[27];
    m.fin = t[28];
    m.tickDecel = int32_t(Lire32(t + 29));
    return m;
}

bool SimulateurTOR8M::lireMouvementFlash(Mouvement& m) {
    // Records follow each other from the start address: 31 bytes for a move
    // with ramp, 25 without, told apart by bit 5 of their first byte. The
    // end byte 128, an erased byte, or any first byte with bit 6 or 7 set
    // ends the job.
    auto octet = [this](uint64_t pos) -> int {
        return pos < flash_.size() ? flash_[size_t(pos)] : -1;
    };
    uint64_t pos = uint64_t(blocFlash_) * TAILLE_BLOC + adresseFlash_;
    int b = octet(pos);
    if (b < 0 || (b & 0xC0)) return false;
    int longueur = (b & 0x20) ? 31 : 25;
    // The record is placed from byte 2 on, as in a USB frame, so that one decoder serves both
    // sources. For a short record the ramp fields, bytes 27 to 32, stay zero.
    uint8_t f[TAILLE_TRAME] = {};
    for (int i = 0; i < longueur; ++i) {
        int v = octet(pos + uint64_t(i));
        if (v < 0) return false;
        f[2 + i] = uint8_t(v);
    }
    // The position moves on only after a whole record has been read, and carries into the next
    // block when it passes the end of one.
    pos += uint64_t(longueur);
    blocFlash_ = int(pos / TAILLE_BLOC);
    adresseFlash_ = uint32_t(pos % TAILLE_BLOC);
    m = decoderMouvement(f);
    return true;
}

// Loads the next move and resets its progress. False means one of two things: the job is over and
// marche_ has become Termine, or the USB queue is empty without an end mark, in which case marche_
// stays EnCours and a later call tries again.
bool SimulateurTOR8M::prendreMouvement() {
    Mouvement m;
    if (source_ == Source::Flash) {
        if (finFlash_ || !lireMouvementFlash(m)) {
            finFlash_ = true;
            marche_ = Marche::Termine;
            numeroAffiche_ = reglages_.apresFin == Reglages::ApresFin::GardeNumero ? numeroTermine_ : 0;
            return false;
        }
        // Flash moves get their number when they are taken, USB moves when trameD() accepts them.
        m.numero = ++numeroRecu_;
    } else if (!file_.empty()) {
        m = file_.front();
        file_.pop_front();
    } else {
        if (finDonnees_) {
            marche_ = Marche::Termine;
            numeroAffiche_ = reglages_.apresFin == Reglages::ApresFin::GardeNumero ? numeroTermine_ : 0;
        }
        return false;  // waiting for moves
    }
    courant_ = m;
    ticksFaits_ = 0;
    ticksDansNiveau_ = 0;
    decel_ = false;
    niveau_ = m.rampe ? std::clamp(m.debut, 0, 255) : 255;
    return true;
}

// The steps are added before courant_ is reset because pasFaits() reads the move from it.
void SimulateurTOR8M::terminerMouvement() {
    for (int a = 0; a < 3; ++a) base_[size_t(a)] += courant_->sens[a] * pasFaits(a, courant_->ticks);
    numeroTermine_ = courant_->numero;
    courant_.reset();
    ticksFaits_ = 0;
    ticksDansNiveau_ = 0;
    decel_ = false;
}

void SimulateurTOR8M::arreter() {
    // The move being run (if any) stays as it stopped; the buffer is lost.
    marche_ = Marche::Arrete;
    // courant_ is kept, so that its number, its remaining ticks and its part of the position can
    // still be read. stopPending_ makes trameD() refuse everything until the buffer is emptied.
    file_.clear();
    finDonnees_ = false;
    arretDemande_ = false;
    stopPending_ = true;
}

// Closes a move part way. It counts whole ticks, just as PositionVraie() does, so the position
// does not jump when the move is dropped.
void SimulateurTOR8M::figerMouvement() {
    if (!courant_) return;
    uint64_t t = uint64_t(std::floor(ticksFaits_));
    for (int a = 0; a < 3; ++a) base_[size_t(a)] += courant_->sens[a] * pasFaits(a, t);
    courant_.reset();
    ticksFaits_ = 0;
    ticksDansNiveau_ = 0;
    decel_ = false;
}

void SimulateurTOR8M::suivreJeu() {
    // The carriage stays put until the motor has taken up the play on the
    // side it now turns to. Called between stretches in which each axis
    // turns one way only, so the end of a stretch is enough.
    const std::array<int64_t, 3> p = PositionVraie();
    // mecanique_ stays between p - j and p. With a play of 3, a motor going from 0 to 10 brings
    // the carriage to 7; coming back to 8 leaves it at 7, and going on to 5 takes it to 5.
    for (size_t a = 0; a < 3; ++a) {
        const int64_t j = std::max<int64_t>(0, reglages_.jeu[a]);
        if (p[a] > mecanique_[a] + j) mecanique_[a] = p[a] - j;
        else if (p[a] < mecanique_[a]) mecanique_[a] = p[a];
    }
}

// Spends dt by jumping from one event to the next, since the tick length is constant between two
// of them. Each event changes the state, even when it takes no time, which lets the loop go on.
// Time left over at the end of a move goes to the next one.
void SimulateurTOR8M::avancerMoteur(double dt) {
    while (dt > 0 && marche_ == Marche::EnCours) {
        suivreJeu();
        if (!courant_) {
            if (arretDemande_) { arreter(); break; }
            if (!prendreMouvement()) break;
        }
        Mouvement& m = *courant_;
        // A requested stop takes effect once braking has brought the level down to niveauArret_;
        // without a ramp there is nothing to wait for.
        if (arretDemande_ && (!m.rampe || niveau_ <= niveauArret_)) { arreter(); break; }

        // Ticks to the next event: end of the move, next ramp level, start
        // of the deceleration.
        double evt = double(m.ticks) - ticksFaits_;
        enum { Fin, Monte, Descend, Decel } quoi = Fin;
        if (m.rampe) {
            if (!decel_) {
                double avantDecel = double(m.tickDecel) - ticksFaits_;
                // On a tie the deceleration comes before the end of the move. A rise below must be
                // strictly earlier to be chosen, so at the same tick braking also wins over
                // speeding up.
                if (avantDecel <= evt) { evt = avantDecel; quoi = Decel; }
                if (niveau_ < 255) {
                    double r = impulsionsPalier_[size_t(niveau_)] - ticksDansNiveau_;
                    if (r < evt) { evt = r; quoi = Monte; }
                }
            } else {
                int plancher = arretDemande_ ? niveauArret_ : m.fin;
                if (niveau_ > plancher) {
                    double r = impulsionsPalier_[size_t(niveau_)] - ticksDansNiveau_;
                    if (r < evt) { evt = r; quoi = Descend; }
                }
            }
        }
        // A deceleration tick that is negative or already passed gives a negative distance; it
        // then acts at once and takes no time.
        if (evt < 0) evt = 0;
        double d = dureeTick();
        double possibles = dt / d;
        // The time runs out before the event. The fraction of a tick is kept, so that many short
        // advances add up to the same motion as a long one.
        if (possibles < evt) {
            ticksFaits_ += possibles;
            ticksDansNiveau_ += possibles;
            break;
        }
        ticksFaits_ += evt;
        ticksDansNiveau_ += evt;
        dt = std::max(0.0, dt - evt * d);
        switch (quoi) {
            case Fin: terminerMouvement(); break;
            case Monte: ++niveau_; ticksDansNiveau_ = 0; break;
            case Descend: --niveau_; ticksDansNiveau_ = 0; break;
            case Decel: {
                // Braking starts with one level down at once. The lower levels then last their
                // usual ticks until the floor, and what remains of the move runs at that level.
                decel_ = true;
                int plancher = arretDemande_ ? niveauArret_ : m.fin;
                if (niveau_ > plancher) --niveau_;
                ticksDansNiveau_ = 0;
                break;
            }
        }
    }
    suivreJeu();
}

// The position of the motor, in whole ticks; the carriage, which lags by the play, is in
// mecanique_.
std::array<int64_t, 3> SimulateurTOR8M::PositionVraie() const {
    std::array<int64_t, 3> p = base_;
    if (courant_) {
        uint64_t t = uint64_t(std::floor(ticksFaits_));
        for (int a = 0; a < 3; ++a) p[size_t(a)] += courant_->sens[a] * pasFaits(a, t);
    }
    return p;
}

// These readers, like the other const ones, give the state as of the last catch-up. Under the real
// clock, a call to Connecte() or an exchange brings it up to date.
bool SimulateurTOR8M::EnExecution() const { return marche_ == Marche::EnCours; }
bool SimulateurTOR8M::Arrete() const { return marche_ == Marche::Arrete; }
bool SimulateurTOR8M::Termine() const { return marche_ == Marche::Termine; }

uint32_t SimulateurTOR8M::NumeroCourant() const {
    switch (marche_) {
        // Once the buffer has been emptied, the last number can still be read if the end of the
        // job was kept on show.
        case Marche::Repos: return finAffichee_ ? numeroAffiche_ : 0;
        case Marche::EnCours:
        case Marche::Arrete: return courant_ ? courant_->numero : numeroTermine_;
        case Marche::Termine: return numeroAffiche_;
    }
    return 0;
}

uint32_t SimulateurTOR8M::TicksRestants() const {
    if (!courant_ || (marche_ != Marche::EnCours && marche_ != Marche::Arrete)) return 0;
    // The tick under way is not counted: with 40.5 of 100 ticks done, 59 remain. During the last
    // tick the answer is therefore already 0.
    double reste = double(courant_->ticks) - 1.0 - std::floor(ticksFaits_);
    return reste > 0 ? uint32_t(reste) : 0;
}

QByteArray SimulateurTOR8M::LigneAfficheur(int ligne) const {
    return ligne >= 0 && ligne < int(lignes_.size()) ? lignes_[size_t(ligne)] : QByteArray();
}

void SimulateurTOR8M::DeclencherFinCourse(bool oui) {
    rattraper();
    finCourse_ = oui;
    const Emplacement& e = slots_[size_t(std::clamp(slotDefaut_, 0, 3))];
    // Bit 0 of header byte 31 in the default slot enables the switches. Otherwise the contact is
    // recorded and shown in the state, but stops nothing. When it does stop the job, there is no
    // braking.
    bool finsCourseUtilisees = e.ecrit && (e.entete[31] & 1);
    if (oui && reglages_.finCourseArrete && finsCourseUtilisees && marche_ == Marche::EnCours) arreter();
}

// --- Exchange ---------------------------------------------------------------

bool SimulateurTOR8M::Connecte() {
    rattraper();
    return branche_;
}

// Handles one frame in place and returns 1, or a failure code that leaves the frame as it was. The
// request is copied first because the answer overwrites it.
int32_t SimulateurTOR8M::Echanger(uint8_t* trame, int32_t mode) {
    rattraper();
    Echange e;
    std::memcpy(e.requete.data(), trame, TAILLE_TRAME);
    e.mode = mode;
    int32_t resultat = 1;
    // Counts down to a disconnection: set to 2, it lets two exchanges through and the third finds
    // the card gone. A value of -1 means none is planned.
    if (debrancherApres_ == 0) {
        branche_ = false;
        debrancherApres_ = -1;
    } else if (debrancherApres_ > 0) {
        --debrancherApres_;
    }
    if (!branche_) {
        resultat = reglages_.codeDebranche;
    } else if (echangesForces_ > 0 && codeForce_ != 1) {
        --echangesForces_;
        resultat = codeForce_;
    } else {
        // A forced code of 1 is the ordinary result, so the frame is still handled and only the
        // count goes down.
        if (echangesForces_ > 0) --echangesForces_;
        ferme_ = false;
        traiter(trame, mode);
    }
    if (journaliser_) {
        std::memcpy(e.reponse.data(), trame, TAILLE_TRAME);
        e.resultat = resultat;
        // Dropping the older half at once keeps the journal bounded without moving its entries at
        // each exchange. Compter() then sees only what is left.
        if (journal_.size() >= 200000) journal_.erase(journal_.begin(), journal_.begin() + 100000);
        journal_.push_back(e);
    }
    // Virtual time passes after the answer has been written, so the answer shows the state before
    // this delay. A failed exchange costs the same time.
    if (!reelle_) Avancer(reglages_.secondesParEchange);
    return resultat;
}

// Counts failed exchanges too, since they are journalled with the rest. A negative sousCommande
// matches whatever byte 2 holds.
int SimulateurTOR8M::Compter(char lettre, int sousCommande) const {
    int n = 0;
    for (const Echange& e : journal_)
        if (e.requete[1] == uint8_t(lettre) && (sousCommande < 0 || e.requete[2] == uint8_t(sousCommande))) ++n;
    return n;
}

// The handlers share one buffer for request and answer, so each must read its arguments before
// overwriting them. One that writes nothing sends the request back as an echo.
void SimulateurTOR8M::traiter(uint8_t* t, int32_t) {
    t[0] = 0;
    switch (t[1]) {
        case 'B': trameB(t); break;
        case 'D': trameD(t); break;
        case 'I': trameI(t); break;
        case 'S': trameS(t); break;
        case 'T': trameT(t); break;
        case 'P': trameP(t); break;
        case 'M': if (t[2] <= 1) moteurs_ = t[2] == 1; break;
        case 'G': if (t[2] <= 1) sortie1_ = t[2] == 1; break;
        case 'L': trameL(t); break;
        case 'F': trameF(t); break;
        case 'E': trameE(t); break;
        case 'W': trameW(t); break;
        case 'R': trameR(t); break;
        case 'Y': trameY(t); break;
        case 'Z': trameZ(t); break;
        case 'V': {
            std::memset(t + 2, 0, TAILLE_TRAME - 2);
            // The text is cut to the room in the frame; a shorter one is followed by the zeros set
            // above.
            int n = std::min<int>(int(reglages_.version.size()), TAILLE_TRAME - 2);
            std::memcpy(t + 2, reglages_.version.constData(), size_t(n));
            break;
        }
        default: break;  // unknown command: the request comes back unchanged
    }
}

uint8_t SimulateurTOR8M::octetEtatMouvement() const {
    // A stop counts as finished only between two moves. Halted within a move, courant_ is still
    // set and the state is etatArrete.
    bool fini = marche_ == Marche::Termine || (marche_ == Marche::Arrete && !courant_) ||
                (marche_ == Marche::Repos && finAffichee_);
    uint8_t e;
    if (menu_) {
        e = fini ? reglages_.etatMenuTermine : reglages_.etatMenu;
    } else if (fini) {
        e = reglages_.etatTermine;
    } else {
        switch (marche_) {
            case Marche::EnCours: e = reglages_.etatEnCours; break;
            case Marche::Arrete: e = reglages_.etatArrete; break;
            default: e = reglages_.etatRepos; break;
        }
    }
    if ((touches_ & 1) && marche_ != Marche::Repos) e |= reglages_.bitsArretClavier;
    return e;
}

void SimulateurTOR8M::remplirEtat(uint8_t* t) const {
    std::memset(t + 2, 0, TAILLE_TRAME - 2);
    t[2] = int(file_.size()) >= reglages_.capaciteFile ? 1 : 0;
    // The count has one byte, so longer queues show as 255.
    t[3] = uint8_t(std::min<size_t>(file_.size(), 255));
    uint32_t num = NumeroCourant();
    // The number goes out in three bytes, low one first: 300 gives 44, 1, 0.
    t[4] = uint8_t(num);
    t[5] = uint8_t(num >> 8);
    t[6] = uint8_t(num >> 16);
    t[7] = uint8_t((marche_ == Marche::EnCours ? 0x01 : 0) | (stopPending_ ? 0x02 : 0) |
                   (source_ == Source::USB ? 0x08 : 0) | (pwm_ ? 0x10 : 0) | (swOverride_ ? 0x20 : 0) |
                   (moteurs_ ? 0x40 : 0));
    t[8] = uint8_t((pwmManuel_ ? 0x01 : 0) | (origine_ ? 0x02 : 0) | (finCourse_ ? 0x04 : 0) |
                   (swProg_ ? 0x20 : 0));
    t[9] = pwm_ ? niveauPWM_ : 0;
    t[10] = niveauManuel_;
    t[11] = touches_;
    t[12] = octetEtatMouvement();
    Ecrire32(t + 13, TicksRestants());
}

void SimulateurTOR8M::trameI(uint8_t* t) { remplirEtat(t); }

void SimulateurTOR8M::trameB(uint8_t* t) {
    switch (t[2]) {
        case 0: {
            // Worked out before figerMouvement() drops the current move, or a job halted within a
            // move would pass for a finished one.
            bool finiAvant = marche_ == Marche::Termine || (marche_ == Marche::Arrete && !courant_) ||
                             (marche_ == Marche::Repos && finAffichee_);
            // Saved before numeroTermine_ is cleared below; a job that ran to its end had its
            // number set in prendreMouvement().
            if (marche_ == Marche::Arrete && !courant_) numeroAffiche_ = numeroTermine_;
            // Emptying the buffer also halts a move at once, where it is.
            figerMouvement();
            file_.clear();
            finDonnees_ = false;
            finFlash_ = false;
            stopPending_ = false;
            arretDemande_ = false;
            decel_ = false;
            numeroRecu_ = 0;
            numeroTermine_ = 0;
            finAffichee_ = finiAvant && !reglages_.finEffaceeParB0;
            marche_ = Marche::Repos;
            break;
        }
        case 1: source_ = Source::USB; break;
        case 2:
            source_ = Source::Flash;
            // Flash start address: the block, then a 16-bit offset with its high byte first.
            // Clearing finFlash_ lets reading start again after an earlier end.
            blocFlash_ = t[3];
            adresseFlash_ = uint32_t(t[4]) << 8 | t[5];
            finFlash_ = false;
            break;
        case 128:
            // A start acts only from Repos: after an end or a stop, sub-command 0 has to come
            // first.
            if (marche_ == Marche::Repos) {
                marche_ = Marche::EnCours;
                finAffichee_ = false;
            }
            break;
        default: break;
    }
    // Built after the command has acted, so a state answer already shows its effect.
    switch (reglages_.reponseB) {
        case Reglages::ReponseB::Etat: remplirEtat(t); break;
        case Reglages::ReponseB::Echo: break;
        case Reglages::ReponseB::Zero: std::memset(t + 2, 0, TAILLE_TRAME - 2); break;
    }
}

void SimulateurTOR8M::trameD(uint8_t* t) {
    bool plein = int(file_.size()) >= reglages_.capaciteFile;
    bool fermee = finDonnees_ || stopPending_ || marche_ == Marche::Termine || marche_ == Marche::Arrete;
    bool accepte;
    if (t[2] == 128) {
        // The end mark may be repeated without harm, but is refused after a stop or once the job
        // is over. Moves are refused as soon as it has been accepted.
        accepte = !fermee || finDonnees_;
        if (plein && reglages_.finRefuseeSiPlein) accepte = false;
        if (marche_ == Marche::Termine || marche_ == Marche::Arrete || stopPending_) accepte = false;
        if (accepte) finDonnees_ = true;
    } else {
        accepte = !plein && !fermee && source_ == Source::USB;
        if (accepte) {
            Mouvement m = decoderMouvement(t);
            m.numero = ++numeroRecu_;
            file_.push_back(m);
        }
    }
    // This overwrites the frame, so the move had to be decoded first. Byte 2, the full-queue flag
    // in a plain state answer, is then replaced by the verdict on this frame.
    remplirEtat(t);
    t[2] = accepte ? 1 : reglages_.octetRefus;
}

void SimulateurTOR8M::trameS(uint8_t* t) {
    uint8_t cmd = t[2], fdec = t[3];
    bool interrompu = false;
    // Sub-commands 0 and 1 request the stop; others just read the state. A second request during
    // braking changes nothing, not even the target level.
    if ((cmd == 0 || cmd == 1) && marche_ == Marche::EnCours && !arretDemande_) {
        arretDemande_ = true;
        stopPending_ = true;
        niveauArret_ = fdec;
        interrompu = true;
        // From level 120 with a target of 50, braking starts now and avancerMoteur() ends the job
        // at 50, so the answer still says running. With no ramp, or at 50 or below, the job halts
        // here.
        if (!courant_ || !courant_->rampe || niveau_ <= niveauArret_) {
            arreter();
        } else if (!decel_) {
            decel_ = true;
            if (niveau_ > niveauArret_) --niveau_;
            ticksDansNiveau_ = 0;
        }
    }
    (void)interrompu;
    std::memset(t + 2, 0, TAILLE_TRAME - 2);
    uint8_t etat = 0;
    if (marche_ != Marche::EnCours) etat |= 0x02;
    // Bit 7 separates a finished or idle card from one halted by a stop, which has bit 1 alone.
    if (marche_ == Marche::Termine || marche_ == Marche::Repos) etat |= 0x80;
    t[2] = etat;
    uint32_t num = NumeroCourant();
    t[3] = uint8_t(num);
    t[4] = uint8_t(num >> 8);
    t[5] = uint8_t(num >> 16);
    Ecrire32(t + 6, TicksRestants());
}

// --- Slots ------------------------------------------------------------------

void SimulateurTOR8M::trameT(uint8_t* t) {
    // Writing a slot: "T" 4 (header) and "T" 6 (parameters) fill a draft that
    // "T" 8 commits; a slot left without its "T" 8 keeps its old contents.
    uint8_t sous = t[2], slot = t[3];
    bool valide = slot < 4;
    switch (sous) {
        case 0:
            std::memset(t + 3, 0, TAILLE_TRAME - 3);
            t[3] = uint8_t(slotDefaut_);
            break;
        case 1:
            if (valide) {
                slotDefaut_ = slot;
                // The ramp tables come from the default slot's header, so they must follow a
                // change of slot.
                recalculerRampe();
            }
            break;
        case 3:
            if (valide && slots_[slot].ecrit) {
                std::memcpy(t + 3, slots_[slot].entete.data() + 3, TAILLE_TRAME - 3);
                std::memset(t + 34, 0, 3);
            } else {
                std::memset(t + 4, 0, TAILLE_TRAME - 4);
            }
            break;
        case 4:
            if (valide) {
                // The whole frame is kept, so header offsets are frame offsets: entete[27] is byte
                // 27 of the frame.
                std::memcpy(brouillons_[slot].entete.data(), t, TAILLE_TRAME);
                aEntete_[slot] = true;
            }
            break;
        case 5:
            if (valide && slots_[slot].ecrit) std::memcpy(t + 4, slots_[slot].parametres.data() + 4, TAILLE_TRAME - 4);
            else std::memset(t + 4, 0, TAILLE_TRAME - 4);
            break;
        case 6:
            if (valide) {
                std::memcpy(brouillons_[slot].parametres.data(), t, TAILLE_TRAME);
                aParametres_[slot] = true;
            }
            break;
        case 7:
            if (valide) slotConfirme_ = slot;
            break;
        case 8:
            // Only the halves received since the last commit are replaced, so a header alone
            // leaves the old parameters in place. With no draft the command does nothing.
            if (valide && (aEntete_[slot] || aParametres_[slot])) {
                Emplacement& e = slots_[slot];
                if (aEntete_[slot]) e.entete = brouillons_[slot].entete;
                if (aParametres_[slot]) e.parametres = brouillons_[slot].parametres;
                e.ecrit = true;
                aEntete_[slot] = aParametres_[slot] = false;
                if (slot == slotDefaut_) recalculerRampe();
            }
            break;
        default: break;
    }
}

// --- Outputs and display ----------------------------------------------------

void SimulateurTOR8M::trameP(uint8_t* t) {
    switch (t[2]) {
        case 0: pwm_ = false; break;
        case 1:
            pwm_ = true;
            niveauPWM_ = t[3];
            break;
        case 2: {
            QByteArray lu = reglages_.lectureChauffe;
            // Without a set text, the reading is the level in percent: 128 of 255 gives "050%".
            if (lu.isEmpty())
                lu = QByteArray::number(int(ArrondiPair(niveauPWM_ * 100.0 / 255.0))).rightJustified(3, '0') + '%';
            // Pads or cuts to exactly four bytes, the number copied next.
            lu = lu.leftJustified(4, '\0', true);
            std::memcpy(t + 2, lu.constData(), 4);
            break;
        }
        default: break;
    }
}

void SimulateurTOR8M::trameL(uint8_t* t) {
    switch (t[2]) {
        case 2: afficheur_ = false; break;
        case 3: afficheur_ = true; break;
        case 5:
            for (auto& l : lignes_) l.clear();
            break;
        default: {
            // Codes 2, 3 and 5 are taken above, so here byte 2 is a line number, brought into
            // range by the modulo.
            size_t ligne = t[2] % lignes_.size();
            int pos = t[3], n = std::min<int>(t[4], TAILLE_TRAME - 5);
            QByteArray& l = lignes_[ligne];
            // The line grows with spaces up to the end of the text: 5 characters at column 10 of
            // an empty line make it 15 long.
            if (l.size() < pos + n) l = l.leftJustified(pos + n, ' ');
            for (int i = 0; i < n; ++i) l[pos + i] = char(t[5 + i]);
            break;
        }
    }
}

// --- Flash ------------------------------------------------------------------

void SimulateurTOR8M::trameF(uint8_t* t) {
    std::memset(t + 2, 0, TAILLE_TRAME - 2);
    if (reglages_.avecFlash) std::memcpy(t + 2, reglages_.modeleFlash.data(), 4);
    else t[2] = 0xFF;
}

void SimulateurTOR8M::trameE(uint8_t* t) {
    int bloc = t[2];
    bool ok = reglages_.avecFlash && bloc < BLOCS_FLASH && defautsFlash_[size_t(bloc)] != DefautFlash::Refus;
    // A block with another fault than Refus still answers success but is not erased, so only
    // reading it back shows the failure.
    if (ok && defautsFlash_[size_t(bloc)] == DefautFlash::Aucun)
        std::fill_n(flash_.begin() + ptrdiff_t(bloc) * TAILLE_BLOC, TAILLE_BLOC, uint8_t(0xFF));
    t[2] = ok ? 0xFF : 0;
}

void SimulateurTOR8M::trameW(uint8_t* t) {
    // Flash cells can only be cleared by a write; an erase sets them back.
    int bloc = t[2];
    uint32_t adresse = uint32_t(t[3]) << 8 | t[4];
    bool ok = reglages_.avecFlash && bloc < BLOCS_FLASH && defautsFlash_[size_t(bloc)] != DefautFlash::Refus;
    if (ok && defautsFlash_[size_t(bloc)] == DefautFlash::Aucun) {
        size_t debut = size_t(bloc) * TAILLE_BLOC;
        // The address wraps within the block: a write at 0xFFF0 puts 16 bytes at its end and 16 at
        // its start. Writing 0x3C over 0xF0 leaves 0x30.
        for (uint32_t i = 0; i < 32; ++i) flash_[debut + ((adresse + i) & 0xFFFF)] &= t[5 + i];
    }
    t[2] = ok ? 0xFF : 0;
}

void SimulateurTOR8M::trameR(uint8_t* t) {
    int bloc = t[2];
    uint32_t adresse = uint32_t(t[3]) << 8 | t[4];
    for (uint32_t i = 0; i < 32; ++i) {
        // Faults set on a block do not affect reading. With no flash, or past the last block, the
        // bytes read as erased.
        t[5 + i] = reglages_.avecFlash && bloc < BLOCS_FLASH
                       ? flash_[size_t(bloc) * TAILLE_BLOC + ((adresse + i) & 0xFFFF)]
                       : 0xFF;
    }
}

// --- Controller board -------------------------------------------------------

void SimulateurTOR8M::commandeKV3308(uint8_t commande, bool avecMot, uint16_t mot, uint16_t* lu) {
    // The chip's low-voltage programming commands (PIC16F87x/87xA): a load
    // latches a word, a programming cycle stores it at the address counter,
    // the bulk-erase setup pair followed by a cycle erases the memory last
    // loaded for.
    KV3308& k = kv_;
    // Counted even outside programming mode, where the command is otherwise ignored and leaves no
    // trace in the history.
    ++k.commandes;
    if (!k.programmation) return;
    auto motA = [&k](uint32_t adresse) -> uint16_t {
        if (adresse < 0x2000) return k.programme[adresse];
        if (adresse < 0x2008) return k.configuration[adresse - 0x2000];
        return 0x3FFF;
    };
    switch (commande) {
        case 0:  // load configuration
            // The counter jumps to the configuration words; after that, increments or a new entry
            // into programming mode move it.
            k.compteur = 0x2000;
            if (avecMot) k.verrou = mot & 0x3FFF;
            k.verrouDonnees = false;
            break;
        case 2:
            if (avecMot) k.verrou = mot & 0x3FFF;
            k.verrouDonnees = false;
            break;
        case 3:
            if (avecMot) k.verrou = mot & 0xFF;
            k.verrouDonnees = true;
            break;
        case 4:
            if (lu) *lu = motA(k.compteur);
            break;
        case 5:
            if (lu) *lu = k.donnees[k.compteur & 0xFF];
            break;
        case 6: k.compteur = (k.compteur + 1) & 0x3FFF; break;
        case 8:
        case 24:
            // The erase needs commands 1, 7 and 8 in direct succession, since any command in
            // between shifts the history. verrouDonnees, set by the last load, chooses data or
            // program memory.
            if (commande == 8 && k.avantDernier == 1 && k.dernier == 7) {
                if (k.verrouDonnees) std::fill(k.donnees.begin(), k.donnees.end(), uint8_t(0xFF));
                else std::fill(k.programme.begin(), k.programme.end(), uint16_t(0x3FFF));
            } else if (k.verrouDonnees) {
                k.donnees[k.compteur & 0xFF] = uint8_t(k.verrou);
            } else if (k.compteur < 0x2000) {
                // A programming-only cycle can only clear bits; the erase
                // and programming cycle writes the word whole.
                if (commande == 24) k.programme[k.compteur] &= k.verrou;
                else k.programme[k.compteur] = k.verrou;
            } else if (k.compteur == 0x2007 || (k.compteur >= 0x2000 && k.compteur < 0x2004)) {
                // Words 0 to 3 and 7 can be written; a cycle on another configuration word is
                // ignored.
                k.configuration[k.compteur - 0x2000] = k.verrou;
            }
            break;
        default: break;
    }
    k.avantDernier = k.dernier;
    k.dernier = commande;
}

void SimulateurTOR8M::trameY(uint8_t* t) {
    if (!reglages_.carteKV3308) {
        t[1] = 0;
        return;
    }
    KV3308& k = kv_;
    switch (t[2]) {
        case 0:
            // Entry depends on bit 7 of configuration word 7. Once a cycle has stored that word
            // with the bit clear, the session goes on but the next entry fails.
            k.programmation = (k.configuration[7] & 0x80) != 0;
            k.compteur = 0;
            k.verrouDonnees = false;
            break;
        case 1: k.programmation = false; break;
        case 2: {
            uint16_t lu = 0;
            commandeKV3308(t[3], false, 0, &lu);
            // The word read goes back high byte first, over the sub-command and its argument. It
            // stays 0 when the command reads nothing.
            t[2] = uint8_t(lu >> 8);
            t[3] = uint8_t(lu);
            break;
        }
        case 3: commandeKV3308(t[3], false, 0, nullptr); break;
        case 4: commandeKV3308(t[3], true, uint16_t(uint16_t(t[4]) << 8 | t[5]), nullptr); break;
        default: break;
    }
}

// Clears the job, the outputs and the numbering. The position reached, the flash and the slots are
// kept, as figerMouvement() first folds the current move into base_.
void SimulateurTOR8M::Redemarrer() {
    rattraper();
    figerMouvement();
    file_.clear();
    marche_ = Marche::Repos;
    finDonnees_ = finAffichee_ = finFlash_ = stopPending_ = arretDemande_ = false;
    decel_ = false;
    numeroRecu_ = numeroTermine_ = numeroAffiche_ = 0;
    moteurs_ = pwm_ = sortie1_ = false;
    niveauPWM_ = 0;
    source_ = Source::USB;
}

void SimulateurTOR8M::trameZ(uint8_t* t) {
    // Both guard bytes must match, or the reset is ignored and nothing is counted.
    if (t[2] != reglages_.garde1 || t[3] != reglages_.garde2) return;
    ++compteReset_;
    // Run before the state is cleared, so that the steps of an unfinished move stay in the
    // position.
    figerMouvement();
    file_.clear();
    marche_ = Marche::Repos;
    finDonnees_ = finAffichee_ = stopPending_ = arretDemande_ = false;
    numeroRecu_ = numeroTermine_ = 0;
    moteurs_ = pwm_ = sortie1_ = false;
    source_ = Source::USB;
}
