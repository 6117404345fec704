// The main window's canvas: the redraw, the tool and selected-point markers,
// the colour legend, the mouse (picking, zoom rectangle, pan, wheel, tabs,
// double click) and the zoom commands. The drawing and the gestures
// themselves are plain code (DessinCanevas, GestesCanevas); this file ties
// them to the window's controls.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

#include "core/Annulation.h"
#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "core/SequenceDecalee.h"
#include "machine/ClsCdeTOR8M.h"
#include "main_window/CanevasWidget.h"
#include "main_window/F_Representation.h"
#include "main_window/GestesCanevas.h"
#include "main_window/ModeleArbre.h"
#include "main_window/Vue.h"

namespace {

const QString kSection = QStringLiteral("F_Representation");

// The low byte of the colour is red and the third byte is blue, so the bytes are taken out one by
// one to get the red-green-blue order of a style sheet. For example 255 gives "#ff0000" and
// 0xFF0000 gives "#0000ff"; the padding with zeros keeps two digits per channel.
QString Css(int32_t c) {
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// What the gestures on the canvas ask of the window.
class HoteCanevas : public Module_Vue::HoteGestes {
public:
    HoteCanevas(F_Representation& f, std::function<void()> redessinerVue)
        : f_(f), redessinerVue_(std::move(redessinerVue)) {}

    bool ZoomSelection() const override { return f_.BoutonEnfonce(QStringLiteral("mnu_ZoomSelection")); }
    void RelacherZoomSelection() override { f_.EnfoncerBouton(QStringLiteral("mnu_ZoomSelection"), false); }
    bool Lever() const override { return f_.BoutonEnfonce(QStringLiteral("mnu_Lever")); }
    // Two kinds of redraw are offered to the gestures: this one goes through Dessin and so asks
    // for an undo snapshot, while RedessinerVue only repaints. A change of view must use the
    // second, or it would add an undo step for a drawing that has not changed.
    void Redessiner() override { f_.Dessin(); }
    void RedessinerVue() override { redessinerVue_(); }
    void SelectionChangee() override {
        if (f_.TreeView1) f_.TreeView1->clearSelection();
        if (f_.TreeView2) f_.TreeView2->clearSelection();
        if (f_.ActualiserPanneau) f_.ActualiserPanneau();
    }
    void FocusZoom() override {
        if (f_.Combo_Zoom) f_.Combo_Zoom->setFocus();
    }
    void DefinirPointeur(Module_Vue::Pointeur p) override {
        switch (p) {
        case Module_Vue::Pointeur::Systeme:
            f_.PB1->unsetCursor();
            break;
        case Module_Vue::Pointeur::Deplacement:
            f_.PB1->setCursor(Qt::SizeAllCursor);
            break;
        case Module_Vue::Pointeur::Main:
            f_.PB1->setCursor(CanevasWidget::CurseurMain());
            break;
        case Module_Vue::Pointeur::Cible:
            f_.PB1->setCursor(CanevasWidget::CurseurCible());
            break;
        }
    }
    void InfoBulle(const QString& texte) override { f_.PB1->setToolTip(texte); }
    void Statut(int panneau, const QString& texte) override { f_.TexteStatut(panneau, texte); }
    void PatteModifiee(const Code2& code) override {
        // Only the sequence that holds the tab gets a new offset path. The
        // release of the button that follows redraws (with its snapshot).
        Module1::CalculDecalage(code);
        Modifie = -1;
        if (f_.RemplirArbres) f_.RemplirArbres();
    }
    void Bip() override { QApplication::beep(); }
    // The sequence becomes current before the callbacks run, so the panel and the tree are
    // refreshed with the new one in place. Both callbacks are optional and are tested before the
    // call.
    void PointChoisi(const Code2& code, int32_t index, int32_t indexPoint, bool decale) override {
        SequenceCourante = code;
        if (f_.ActualiserPanneau) f_.ActualiserPanneau();
        if (f_.MontrerPointArbre) f_.MontrerPointArbre(code, decale, index, indexPoint);
        f_.Option1_Click(2);
    }

private:
    F_Representation& f_;
    std::function<void()> redessinerVue_;
};

}  // namespace

// The order of the two members matters: gestes is built with a reference to hote, so hote must be
// declared first. It is then also destroyed last, and the gestures never outlive their host. PB1
// must exist, since the constructor dereferences it.
struct F_Representation::EtatCanevas {
    explicit EtatCanevas(F_Representation& f) : hote(f, [&f] { f.RedessinerCanevas(false); }), gestes(*f.PB1, hote) {}
    HoteCanevas hote;
    Module_Vue::GestesCanevas gestes;
};

// The delete sits here, after the full definition of EtatCanevas, because the owner of canevas_
// can then be declared where only the name of the type is known.
void F_Representation::FinEtatCanevas::operator()(EtatCanevas* e) const { delete e; }

// Redraw, zoom and mouse handlers call this on entry, so whichever comes first does the setup.
// Later calls return at once; without that test the signals would be connected twice and one click
// would be handled twice. Without PB1 nothing is built and canevas_ stays empty.
void F_Representation::InitialiserCanevas() {
    if (canevas_ || !PB1) return;
    canevas_.reset(new EtatCanevas(*this));

    connect(PB1, &CanevasWidget::SourisEnfoncee, this, &F_Representation::PB1_MouseDown);
    connect(PB1, &CanevasWidget::SourisDeplacee, this, &F_Representation::PB1_MouseMove);
    connect(PB1, &CanevasWidget::SourisRelachee, this, &F_Representation::PB1_MouseUp);
    connect(PB1, &CanevasWidget::DoubleClic, this, &F_Representation::PB1_DblClick);
    connect(PB1, &CanevasWidget::Molette, this,
            [this](int crans, int, float x, float y) { canevas_->gestes.Molette(crans, x, y); });
    // The same drawing is painted again after its image is lost, so no snapshot is asked for and
    // the undo history stays as it was.
    PB1->SurImagePerdue = [this] { RedessinerCanevas(false); };

    // The colour legend in the top-left corner of the canvas.
    auto legende = [this](const char* nom) {
        auto* l = new QLabel(PB1);
        l->setObjectName(QLatin1String(nom));
        l->setProperty(Module1::PROP_TAG, QStringLiteral("0"));
        // The labels lie over the canvas; letting the mouse through keeps picking and dragging
        // possible under them. They stay hidden until Legende has given them a text and a place.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->hide();
        return l;
    };
    Label_Couleur_Dessin = legende("Label_Couleur_Dessin");
    Label_Couleur_Decalage = legende("Label_Couleur_Decalage");

    redessin_.Legende = [this] { Legende(); };
    redessin_.Marqueurs = [this] { Dessin_Position_Outil(); };
    // EcritureInstantane, when set, replaces the default writing entirely, including the update of
    // the undo command. Otherwise n decides: 0 reports failure and disables undo, 1 is a success
    // with no earlier step to go back to, and 2 enables undo.
    redessin_.Instantane = [this](QString* erreur) {
        if (EcritureInstantane) return EcritureInstantane(erreur);
        const int n = Module_Annulation::EcrireEtape(erreur);
        // Without the newest step an undo would not go back where the user
        // expects: it waits for the next step that is written.
        ActiverCommande(QStringLiteral("mnu_Undo"), n > 1);
        return n != 0;
    };

    if (QAction* a = Menu(QStringLiteral("mnu_ZoomPlus")))
        connect(a, &QAction::triggered, this, &F_Representation::mnu_ZoomPlus_Click);
    if (QAction* a = Menu(QStringLiteral("mnu_ZoomMoins")))
        connect(a, &QAction::triggered, this, &F_Representation::mnu_ZoomMoins_Click);
    if (QAction* a = Menu(QStringLiteral("mnu_Zoom1")))
        connect(a, &QAction::triggered, this, &F_Representation::mnu_Zoom1_Click);
    // The activated signal comes from a choice by the user, even of the entry already shown, and
    // not from setCurrentIndex. Combo_Zoom_Click can therefore reset the list without calling
    // itself.
    if (Combo_Zoom) connect(Combo_Zoom, &QComboBox::activated, this, &F_Representation::Combo_Zoom_Click);
}

// ---- Redraw ----

Module_Vue::OptionsDessin F_Representation::OptionsCanevas() const {
    Module_Vue::OptionsDessin o;
    o.marquesPoints = BoutonEnfonce(QStringLiteral("mnu_NumPoint"));
    o.sequences = BoutonEnfonce(QStringLiteral("mnu_Sequence"));
    o.orientation = OrientationMachine;
    return o;
}

void F_Representation::Dessin() { RedessinerCanevas(true); }

void F_Representation::RedessinerCanevas(bool avecInstantane) {
    // A window resized while the offsets are computed: the command that
    // computes them redraws once they are whole.
    if (!PB1 || Module1::CalculEnCours()) return;
    // The setup comes before Executer because it installs the legend, marker and snapshot
    // callbacks that redessin_ holds.
    InitialiserCanevas();
    redessin_.Executer(*PB1, OptionsCanevas(), avecInstantane);
}

void F_Representation::Legende() {
    auto placer = [](QLabel* l, const QString& texte, int32_t couleur) {
        // A short stroke of the colour before the name reads as a key.
        l->setText(QStringLiteral("<span style=\"color:%1\">&#x2501;&#x2501;</span>&nbsp;%2")
                       .arg(Css(couleur), texte.toHtmlEscaped()));
        l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(255,255,255,215);"
                                        " border-radius: 3px; padding: 1px 5px; }")
                             .arg(Css(couleur)));
        // The label takes the size of its new text here, because the margin and the second label's
        // position below are computed from the first label's width and height.
        l->adjustSize();
        l->show();
        l->raise();
    };
    placer(Label_Couleur_Dessin, Module_INI::Traduction(kSection, QStringLiteral("lib350")), CouleurInitial);
    placer(Label_Couleur_Decalage, Module_INI::Traduction(kSection, QStringLiteral("lib351")), CouleurDecalage);
    // The margin is a tenth of the first label's width, but at least 4 pixels: a width of 120
    // gives 12, a width of 30 gives 4. Both labels use it, so their left edges line up.
    const int marge = std::max(4, Label_Couleur_Dessin->width() / 10);
    Label_Couleur_Dessin->move(marge, 4);
    Label_Couleur_Decalage->move(marge, 4 + Label_Couleur_Dessin->height() + 2);
}

void F_Representation::Dessin_Position_Outil() {
    if (!PB1) return;
    // Without a machine card the position stays empty, which tells DessinerMarqueurs that there is
    // no tool position; a 0, 0 would look like a real one.
    std::optional<std::pair<double, double>> outil;
    if (CarteTOR8M) outil = std::make_pair(CarteTOR8M->posReelmmX, CarteTOR8M->posReelmmY);
    Module_Vue::DessinerMarqueurs(*PB1, outil);
}

void F_Representation::SuivrePositionOutil() {
    if (!PB1 || !CarteTOR8M || !AfficherPositionOutil || ZoomRectangleEnCours()) return;
    // The card's position is narrowed to float before it is compared with the displayed one, so a
    // difference too small for a float does not cause another drawing of the markers.
    if (float(CarteTOR8M->posReelmmX) == OutilAfficheX && float(CarteTOR8M->posReelmmY) == OutilAfficheY) return;
    Dessin_Position_Outil();
}

// Before canevas_ exists no gesture can have begun, so the answer is false. SuivrePositionOutil
// relies on this to leave the markers alone while the rectangle is being drawn.
bool F_Representation::ZoomRectangleEnCours() const { return canevas_ && canevas_->gestes.Etat() == 1; }

void F_Representation::TraceCroix(float x, float y) {
    if (PB1) Module_Vue::TraceCroix(*PB1, x, y);
}

// ---- Zoom commands ----

void F_Representation::mnu_ZoomPlus_Click() {
    InitialiserCanevas();
    canevas_->gestes.Zoomer(1.1);
}

void F_Representation::mnu_ZoomMoins_Click() {
    InitialiserCanevas();
    canevas_->gestes.Zoomer(0.9);
}

void F_Representation::mnu_Zoom1_Click() {
    // This command sets Zoom itself, from MemoCoeffInit passed through ZoomBorne, and lets
    // Form_Resize apply it. It does not use the gestures, so it needs no setup of the canvas
    // first.
    Zoom = Module_Vue::ZoomBorne(MemoCoeffInit, Zoom);
    Form_Resize();
}

void F_Representation::Combo_Zoom_Click(int index) {
    InitialiserCanevas();
    // The first and last entries act as buttons, and their factors are inverses: 1.1 times 1/1.1
    // is 1. Entry 1 is the resting one and changes nothing; the list returns to it after each
    // choice.
    if (index == 0) canevas_->gestes.Zoomer(1.1);
    else if (index == 2) canevas_->gestes.Zoomer(1 / 1.1);
    if (Combo_Zoom) Combo_Zoom->setCurrentIndex(1);
}

// ---- Mouse ----

void F_Representation::PB1_MouseDown(int bouton, int maj, float x, float y) {
    // The mouse handlers pass the event on unchanged, and the setup call makes sure that canevas_
    // exists even when a handler is called directly rather than by its signal.
    InitialiserCanevas();
    canevas_->gestes.Enfoncee(bouton, maj, x, y);
}

void F_Representation::PB1_MouseMove(int boutons, int maj, float x, float y) {
    InitialiserCanevas();
    canevas_->gestes.Deplacee(boutons, maj, x, y);
}

void F_Representation::PB1_MouseUp(int bouton, int maj, float x, float y) {
    InitialiserCanevas();
    canevas_->gestes.Relachee(bouton, maj, x, y);
}

void F_Representation::PB1_DblClick() {
    InitialiserCanevas();
    canevas_->gestes.DoubleClic();
}
