// Life of the manual control window: load, unload, the display routine, the
// square animation, the end of a key flash, and the poll of the card.
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>
#include <cmath>

#include "core/Drawing.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/F_PilMan.h"
#include "machine/ModuleInterface.h"
#include "main_window/CanevasWidget.h"
#include "main_window/F_Representation.h"
#include "main_window/Vue.h"
#include "platform/desktop/Ecran.h"

using namespace Module_PilMan;

namespace {

const QString kSection = QStringLiteral("F_PilMan");

QString Cle(const char* suffixe) { return kSection + QLatin1String(suffixe); }

// The window's own settings belong to the window, not to an open project.
double Lire(const char* suffixe, double defaut) {
    const Module_INI::ContexteSuspendu horsProjet;
    return Module_INI::INI_LireValeur(Cle(suffixe), defaut);
}

int16_t Entier16(double v) {
    if (!std::isfinite(v)) return 0;
    v = Nombres::Round(v);
    return int16_t(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

QString Css(int32_t rgb) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(rgb & 0xFF).arg((rgb >> 8) & 0xFF).arg((rgb >> 16) & 0xFF);
}

// Follows the card's status decodes for the window (the earlier listener, if
// any, is called first and put back when the window goes).
struct RappelPosition {
    QPointer<F_PilMan> fenetre;
    std::function<void()> precedent;
    void operator()() const;
};

}  // namespace

// ============================== Load ==============================

void F_PilMan::Form_Load() {
    if (charge_) return;
    // 1. (FeuilleActive stays with the window that has the saving box the
    // long operations show their progress in; this one has none.)
    Module1::Traduire(this);
    // 2.
    PlacerFenetre();
    // 4. Every axis selected in both lists.
    for (QListWidget* l : {List_Origine, List_R_Origine})
        for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(true);
    // 5. Both switches start off.
    Lbl_Motor->setText(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("308")));
    Lbl_Broche->setText(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("311")));
    // 6.
    HauteurCarre.fill(0);
    // 7.
    VitesseManuelle = float(Lire("_Vitesse", 4));
    if (!std::isfinite(VitesseManuelle)) VitesseManuelle = 4;
    // 8.
    FrameValeur->hide();
    // 9.
    ModePas = Entier16(Lire("_Pas", 1));
    ModePasAffiche = -1;
    // 10. The machine position the last run left.
    if (CarteTOR8M) {
        RestaurerPosition(*CarteTOR8M);
        // A card class without a machine table would turn the steps into
        // 0 mm at the first status.
        if (CarteTOR8M->X_Demult == 0 && !TableCourante.isEmpty()) CarteTOR8M->ChargerTable(TableCourante);
    }
    // 11.
    DistX = Lire("_DistX", 0);
    DistY = Lire("_DistY", 0);
    DistZ = Lire("_DistZ", 0);
    const QLocale loc;
    TB_ValeurX->setText(Nombres::TexteDouble(DistX, loc));
    TB_ValeurY->setText(Nombres::TexteDouble(DistY, loc));
    TB_ValeurZ->setText(Nombres::TexteDouble(DistZ, loc));
    // 12.
    MajAffichage();
    // 13.
    FrameAide->hide();
    // 14.
    BrocheDemandee = 0;
    // The poll runs from the load on.
    TimerPosition->SetInterval(50);
    TimerPosition->SetEnabled(true);
    BrancherCarte();
    charge_ = true;
    instance_ = this;
}

void F_PilMan::PlacerFenetre() {
    // The saved place, kept on the screen: never beyond its right or bottom
    // edge, nor beyond its left or top edge (a screen that is gone).
    const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect zone = ecran ? ecran->availableVirtualGeometry() : QRect(0, 0, 1024, 768);
    const QRect cadre = frameGeometry();
    double gauche, haut;
    {
        const Module_INI::ContexteSuspendu horsProjet;
        gauche = Module_INI::INI_LireValeur(Cle("_Left"), Ecran::PixelsVersTwipsX(x(), this));
        haut = Module_INI::INI_LireValeur(Cle("_Top"), Ecran::PixelsVersTwipsY(y(), this));
    }
    int px = Ecran::TwipsVersPixelsX(gauche, this), py = Ecran::TwipsVersPixelsY(haut, this);
    px = std::max(zone.left(), std::min(px, zone.right() + 1 - cadre.width()));
    py = std::max(zone.top(), std::min(py, zone.bottom() + 1 - cadre.height()));
    move(px, py);
}

void F_PilMan::PlacerACote(QWidget* principale, bool placeSauvee) {
    // A maximised main window leaves no room: the saved place (or the one
    // the load chose) stays.
    if (!principale || principale->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect cadre = principale->frameGeometry();
    const QScreen* ecran = QGuiApplication::screenAt(cadre.center());
    if (!ecran) ecran = QGuiApplication::primaryScreen();
    if (!ecran) return;
    const int bords = cadre.width() - principale->width();
    const Module_PilMan::PlacementCote p = Module_PilMan::PlacerCote(
        cadre, frameGeometry().size(), ecran->availableGeometry(),
        principale->minimumSizeHint().expandedTo(principale->minimumSize()).width() + bords,
        placeSauvee ? std::optional<QPoint>(pos()) : std::nullopt);
    if (p.principale != cadre) {
        principale->move(p.principale.topLeft());
        principale->resize(p.principale.width() - bords, principale->height());
    }
    move(p.pilman);
}

// ============================== Closing ==============================

bool F_PilMan::Form_QueryUnload() {
    for (Minuterie* t : findChildren<Minuterie*>())
        if (t->objectName().startsWith(QLatin1String("Timer"))) t->SetInterval(0);
    return true;
}

void F_PilMan::Form_Unload() {
    if (decharge_ || !charge_) return;
    decharge_ = true;
    {
        const Module_INI::ContexteSuspendu horsProjet;
        const Module_INI::LotIni lot;
        const QLocale loc;
        // 1.
        if (!isMinimized()) {
            Module_INI::INI_Ecrire(Cle("_Left"), Nombres::TexteDouble(Ecran::PixelsVersTwipsX(x(), this), loc));
            Module_INI::INI_Ecrire(Cle("_Top"), Nombres::TexteDouble(Ecran::PixelsVersTwipsY(y(), this), loc));
        }
        // 2.
        Module_INI::INI_Ecrire(Cle("_Vitesse"), Nombres::TexteSimple(VitesseManuelle, loc));
        Module_INI::INI_Ecrire(Cle("_DistX"), Nombres::TexteDouble(DistX, loc));
        Module_INI::INI_Ecrire(Cle("_DistY"), Nombres::TexteDouble(DistY, loc));
        Module_INI::INI_Ecrire(Cle("_DistZ"), Nombres::TexteDouble(DistZ, loc));
        Module_INI::INI_Ecrire(Cle("_Pas"), QString::number(ModePas));
        if (CarteTOR8M) EnregistrerPosition(*CarteTOR8M);
    }
    DebrancherCarte();
    if (instance_ == this) instance_ = nullptr;
}

void F_PilMan::Form_Activate() {
    // The window is never kept above the others.
    if (windowFlags() & Qt::WindowStaysOnTopHint) setWindowFlag(Qt::WindowStaysOnTopHint, false);
}

// ============================== Display ==============================

void F_PilMan::RemonterCouches() {
    for (QWidget* w : {static_cast<QWidget*>(FrameValeur), static_cast<QWidget*>(FrameAide),
                       static_cast<QWidget*>(FrameR_Origine), static_cast<QWidget*>(FrameOrigine)})
        if (w->isVisible()) w->raise();
    voile_->raise();
}

void F_PilMan::MajAffichage() {
    // 1-4. Speed read-out.
    const AffichageVitesse a = TexteVitesse(VitesseManuelle, ShiftAppuye, CtrlAppuye, LireLimites());
    TB_Vitesse_Manuel->setText(a.texte);
    TB_Vitesse_Manuel->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: rgb(0,0,0);"
                                                    " border: 1px solid #101214; border-radius: 3px; }")
                                         .arg(Css(a.fond)));
    TB_Vitesse_Manuel->setProperty("Fond", a.fond);

    // 5. Squares of a new mode: its highlighted face in front, rolled up to
    // roll down; the others' behind their plain twins at full height.
    if (ModePas != ModePasAffiche) {
        auto poser = [this](int allume, int eteint, bool actif) {
            HauteurCarre[size_t(allume)] = actif ? HAUTEUR_CARRE : 0;
            HauteurCarre[size_t(eteint)] = actif ? 0 : HAUTEUR_CARRE;
            if (actif) Carre[size_t(allume)]->raise();
            else Carre[size_t(allume)]->lower();
            Carre[size_t(allume)]->HauteurTwips = HAUTEUR_CARRE - HauteurCarre[size_t(allume)];
            PlacerCarre(allume);
        };
        for (int i = 1; i <= 4; ++i) poser(i, i + 10, ModePas == i);
        poser(9, 19, ModePas == MODE_VALEURS);
        ModePasAffiche = ModePas;
        RemonterCouches();
    }
    // 6.
    TimerCarre->SetEnabled(true);
    // 7.
    SB_Panneau->setText(Module_PilMan::TexteStatut(ModePas, ValeurX, ValeurY, ValeurZ));
}

QString F_PilMan::TexteStatut() const { return SB_Panneau->text(); }

void F_PilMan::AfficherPosition() {
    if (!CarteTOR8M) return;
    const ClsCdeTOR8M& c = *CarteTOR8M;
    Lbl_PosX->setText(TexteAxe(c, 0, c.posReelmmX));
    Lbl_PosY->setText(TexteAxe(c, 1, c.posReelmmY));
    Lbl_PosZ->setText(TexteAxe(c, 2, c.posReelmmZ));
}

// ============================== Timers ==============================

void F_PilMan::TimerCarre_Timer() {
    for (int i = 0; i < int(Carre.size()); ++i) {
        Module_PilMan::Carre* c = Carre[size_t(i)];
        if (!c) continue;
        const float cible = HauteurCarre[size_t(i)];
        if (cible != 0 && cible != c->HauteurTwips) {
            c->HauteurTwips = std::min(c->HauteurTwips + 40.0f, float(HAUTEUR_CARRE));
            PlacerCarre(i);
        }
    }
}

void F_PilMan::TimerFlash_Timer() {
    TimerFlash->SetEnabled(false);
    Lbl_Stop->Surligner(false);
    Lbl_Origine->Surligner(false);
    voile_->Effacer();
    update();
}

void F_PilMan::TimerPosition_Timer() {
    // A tick that yields, or runs a jog, is never entered again from inside.
    if (pollEnCours_) return;
    pollEnCours_ = true;
    QPointer<F_PilMan> moi(this);
    struct Fin {
        QPointer<F_PilMan>& f;
        ~Fin() {
            if (f) f->pollEnCours_ = false;
        }
    } fin{moi};

    // 1.
    if (charge_ && !decharge_) Lbl_Palpeur->setVisible(AvecFinsDeCourse());
    // 2.
    if (!CarteTOR8M) return;
    BrancherCarte();
    ClsCdeTOR8M& carte = *CarteTOR8M;
    F_Representation* principale = F_Representation::Instance();
    // 3. No card: only the selected point is marked on the main window
    // (not while a zoom rectangle is dragged there: the refresh would wipe
    // it out).
    if (!carte.IsAvailable()) {
        if (principale && principale->PB1 && !principale->ZoomRectangleEnCours() &&
            !(PointSelX == 0.0f && PointSelY == 0.0f)) {
            CanevasWidget& pb = *principale->PB1;
            pb.Persistant = false;
            pb.Rafraichir();
            // The tool marker went with the refresh.
            OutilAfficheX = OutilAfficheY = -999.0f;
            const PointTrace s = Module1::VersEcran(PointSelX, PointSelY, pb);
            Module1::DessinerCarre(pb, s, Module1::RGB(0, 0, 255));
            Module1::DessinerCroix(pb, s, Module1::RGB(0, 0, 255));
        }
        return;
    }
    // 4. No job runs while the poll does: the card is asked even when it
    // last said it was executing, so that a card which has halted since is
    // seen as free again.
    carte.DemandeInformation();
    if (!moi || !CarteTOR8M) return;
    // 5.
    Lbl_Stop->setText(carte.SW_End || carte.SW_Origin
                          ? QStringLiteral("END/ORIG")
                          : Module_INI::Traduction(kSection, QStringLiteral("201")));
    // 6.
    const float X = float(carte.posReelmmX), Y = float(carte.posReelmmY), Z = float(carte.posReelmmZ);
    // 7. The switch shows the output as it is: only the user switches it
    // on, and whatever switched it off (a stopped job, the program's M5)
    // turns the switch off too.
    if ((carte.PWM_ON != 0) != (BrocheDemandee != 0)) AfficherBroche(carte.PWM_ON != 0);
    // 8. A card button is a jog key; the whole jog runs in this tick.
    if (!carte.Step_Processed) {
        if (const int code = CodeToucheCarte(carte)) {
            ToucheCarte = -1;
            Form_KeyDown(code, 0);
            // A button whose jog stopped early (card busy, table refused, no
            // distance) must not give the next keyboard jog its slow legs.
            ToucheCarte = 0;
            return;
        }
    }
    // 9.
    ClsCdeTOR8M::Ceder();
    if (!moi) return;
    // 10.
    if (charge_ && !decharge_) {
        Lbl_PosX->setText(TexteAxe(carte, 0, X));
        Lbl_PosY->setText(TexteAxe(carte, 1, Y));
        Lbl_PosZ->setText(TexteAxe(carte, 2, Z));
    }
    // 11. Only a move shows: a marker redrawn every tick would wipe out what
    // the canvas shows over it.
    if ((principale = F_Representation::Instance())) principale->SuivrePositionOutil();
}

void F_PilMan::MessageOuvert(bool ouvert) {
    messagesOuverts_ = std::max(0, messagesOuverts_ + (ouvert ? 1 : -1));
    if (!decharge_) TimerMessage->SetEnabled(messagesOuverts_ > 0);
}

void F_PilMan::TimerMessage_Timer() {
    // Without a job the poll itself goes on while the message is shown,
    // unless the message came from inside one of its ticks.
    if (suiviEnCours_ || (TimerPosition->Enabled() && !pollEnCours_) || !charge_ || decharge_ || !CarteTOR8M)
        return;
    suiviEnCours_ = true;
    QPointer<F_PilMan> moi(this);
    BrancherCarte();
    ClsCdeTOR8M& carte = *CarteTOR8M;
    // Only the status: its decoding moves the read-outs and the tool marker
    // (PositionCarte). Keys and outputs stay the job's business; but a job
    // held by the message still gets its moves to the card.
    if (carte.IsAvailable()) {
        carte.DemandeInformation();
        if (moi && CarteTOR8M) Module_Decoupe::Alimenter();
    }
    if (moi) suiviEnCours_ = false;
}

// ============================== Card's status decodes ==============================

namespace {

void RappelPosition::operator()() const {
    if (precedent) precedent();
    if (fenetre) fenetre->PositionCarte();
}

}  // namespace

void F_PilMan::PositionCarte() {
    if (!charge_ || decharge_) return;
    AfficherPosition();
    if (F_Representation* principale = F_Representation::Instance()) principale->SuivrePositionOutil();
}

void F_PilMan::BrancherCarte() {
    ClsCdeTOR8M* c = CarteTOR8M.get();
    if (!c) {
        carteBranchee_ = nullptr;
        return;
    }
    if (c == carteBranchee_ && c->SurPosition && c->SurPosition.target<RappelPosition>()) return;
    c->SurPosition = RappelPosition{this, c->SurPosition};
    carteBranchee_ = c;
}

void F_PilMan::DebrancherCarte() {
    ClsCdeTOR8M* c = CarteTOR8M.get();
    if (c && c == carteBranchee_) {
        if (const RappelPosition* r = c->SurPosition.target<RappelPosition>(); r && r->fenetre == this) {
            auto precedent = r->precedent;
            c->SurPosition = std::move(precedent);
        }
    }
    carteBranchee_ = nullptr;
}

bool F_PilMan::Occupe() const { return DeplacementEnCours || (CarteTOR8M && CarteTOR8M->Step_Processed); }
