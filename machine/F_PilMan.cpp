// The manual control window's controls, their places in twips, the drawing
// of the keypad, and the events of the window itself.
#include "machine/F_PilMan.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "platform/desktop/Ecran.h"

using namespace Module_PilMan;

namespace {

// Decoration of a window frame (caption and borders) in twips, when the
// platform does not tell it: the window's height keys count the frame.
constexpr int kDecorDefaut = 360;

// A position read-out: black, with the axis letter small in its corner.
class Lecture : public QLabel {
public:
    // Shows dashes until a position is written. The axis letter serves both for the object name
    // and for the corner mark.
    Lecture(const QString& axe, QWidget* parent) : QLabel(QStringLiteral("---"), parent), axe_(axe) {
        setObjectName(QStringLiteral("Lbl_Pos") + axe);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setStyleSheet(QStringLiteral("QLabel { background: rgb(0,0,0); color: rgb(192,255,255);"
                                     " border: 1px solid #303840; padding-right: 3px; font-weight: bold; }"));
    }

protected:
    // The base class paints the background and the number first; the letter goes on top, otherwise
    // the background would cover it.
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        QPainter p(this);
        QFont f = font();
        // A third of the height, with a floor of 7 because Qt rejects pixel sizes that are not
        // above 0.
        f.setPixelSize(std::max(7, height() / 3));
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(90, 140, 150));
        p.drawText(rect().adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, axe_);
    }

private:
    QString axe_;
};

// Without a tag the property stays unset, as for controls whose caption does not come from a tag.
template <typename W>
W* Nommer(W* w, const char* nom, const char* tag = nullptr) {
    w->setObjectName(QLatin1String(nom));
    if (tag) w->setProperty(Module1::PROP_TAG, QLatin1String(tag));
    return w;
}

// Rows 0, 1 and 2 are X, Y and Z. Each click toggles its row alone, so several axes can be chosen
// together. The list refuses the focus to leave the keyboard with the window, whose key handlers
// run the jogs.
QListWidget* ListeAxes(QWidget* parent, const char* nom) {
    auto* l = Nommer(new QListWidget(parent), nom);
    l->addItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    l->setSelectionMode(QAbstractItemView::MultiSelection);
    l->setFocusPolicy(Qt::NoFocus);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return l;
}

// Takes neither the focus nor the Enter key, so clicking a button does not divert the jog keys
// from the window.
QPushButton* Bouton(QWidget* parent, const QString& texte, const char* nom, const char* tag = nullptr) {
    auto* b = Nommer(new QPushButton(texte, parent), nom, tag);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ============================== Job runner's view ==============================

VueDecoupePilMan::VueDecoupePilMan(F_PilMan* fenetre) : fenetre_(fenetre) { Module_Decoupe::DefinirVuePilMan(this); }

VueDecoupePilMan::~VueDecoupePilMan() {
    // Uninstalls itself only while it is still the installed view; a view put in its place later
    // must not be removed by the end of the older one.
    if (Module_Decoupe::VuePilManInstallee() == this) Module_Decoupe::DefinirVuePilMan(nullptr);
}

// The height asked for by the running job is in twips, frame included; DefinirHauteur turns it
// into a new layout.
void VueDecoupePilMan::Hauteur(int twips) {
    if (fenetre_) fenetre_->DefinirHauteur(twips);
}

void VueDecoupePilMan::TimerPosition(bool actif) {
    // The timer is tested as well as the window, so a call that comes while either is absent does
    // nothing.
    if (fenetre_ && fenetre_->TimerPosition) fenetre_->TimerPosition->SetEnabled(actif);
}

// ============================== Creation ==============================

F_PilMan::F_PilMan(QWidget* parent) : QWidget(parent, Qt::Window) {
    // The controls have to exist before Disposer, which places them without testing their
    // pointers.
    CreerControles();
    Disposer();
}

F_PilMan::~F_PilMan() {
    // Covers a window destroyed without passing through closeEvent. The two flags make sure that
    // only a loaded window is unloaded, and not a second time.
    if (charge_ && !decharge_) {
        Form_QueryUnload();
        Form_Unload();
    }
    DebrancherCarte();
    // Cleared only when it points to this window, so that destroying another one does not lose the
    // current instance.
    if (instance_ == this) instance_ = nullptr;
}

F_PilMan* F_PilMan::Instance() { return instance_; }

// Keeps to one window: when an instance exists it is shown again as it stands, without reloading,
// and aCote has no effect. Otherwise a new window is loaded, placed beside aCote if given, and
// shown last so that it appears in its final place.
F_PilMan* F_PilMan::Ouvrir(QWidget* aCote) {
    if (instance_) {
        instance_->show();
        return instance_;
    }
    auto* f = new F_PilMan;
    // Qt deletes the window once it is closed, so the returned pointer must not be deleted by the
    // caller nor kept past the closing.
    f->setAttribute(Qt::WA_DeleteOnClose);
    bool placeSauvee = false;
    {
        // The guard object lasts only for this block; Form_Load below runs after it has been
        // destroyed.
        const Module_INI::ContexteSuspendu horsProjet;
        // A missing or blank left position counts as no saved place; PlacerACote receives the
        // answer.
        placeSauvee = !Module_INI::INI_Lire(QStringLiteral("F_PilMan_Left"), QString()).trimmed().isEmpty();
    }
    f->Form_Load();
    if (aCote) f->PlacerACote(aCote, placeSauvee);
    f->show();
    return f;
}

// Creates each control once and wires its callbacks. Positions and sizes are left to Disposer, and
// the pop-up frames start hidden.
void F_PilMan::CreerControles() {
    setObjectName(QStringLiteral("F_PilMan"));
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("Pilotage clavier"));
    // The buttons are listed one by one, with no maximize button, which fits the fixed size that
    // Disposer imposes.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::CustomizeWindowHint);
    // The window itself takes the keyboard focus, since its lists and buttons refuse it;
    // keyPressEvent depends on that.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    // Speed: the arrows and the read-out.
    for (int i = 0; i < 2; ++i) {
        Img_Fleche[size_t(i)] = new Fleche(i, this);
        // Press and release are separate callbacks, so holding an arrow can be told from a single
        // click.
        Img_Fleche[size_t(i)]->MouseDown = [this](int k) { Img_Fleche_MouseDown(k); };
        Img_Fleche[size_t(i)]->MouseUp = [this](int k) { Img_Fleche_MouseUp(k); };
    }
    TB_Vitesse_Manuel = Nommer(new QLineEdit(QStringLiteral("4"), this), "TB_Vitesse_Manuel");
    TB_Vitesse_Manuel->setEnabled(false);
    TB_Vitesse_Manuel->setAlignment(Qt::AlignCenter);
    TB_Vitesse_Manuel->setFocusPolicy(Qt::NoFocus);

    // Mode squares: the plain faces 11 to 14 and 19, their highlighted twins
    // 1 to 4 and 9.
    const char* touches[4] = {"F5", "F6", "F7", "F8"};
    // The faces for F5 to F8: infinity, 10, 1 and 0.1, the last written with the decimal separator
    // of the locale.
    const QString symboles[4] = {QStringLiteral("\u221E"), QStringLiteral("10"), QStringLiteral("1"),
                                 Nombres::Format(0.1, QStringLiteral("0.0"), QLocale())};
    // Each pass makes a plain face and its highlighted twin with the same texts. For i = 2 these
    // are squares 12 and 2, both showing F6 and 10.
    for (int i = 1; i <= 4; ++i) {
        Carre[size_t(10 + i)] = new Module_PilMan::Carre(10 + i, QLatin1String(touches[i - 1]), symboles[i - 1], false, this);
        Carre[size_t(i)] = new Module_PilMan::Carre(i, QLatin1String(touches[i - 1]), symboles[i - 1], true, this);
    }
    Carre[19] = new Module_PilMan::Carre(19, QStringLiteral("V"), QStringLiteral("V"), false, this);
    Carre[9] = new Module_PilMan::Carre(9, QStringLiteral("V"), QStringLiteral("V"), true, this);
    // Not each slot of the array holds a square, hence the null test. The callback receives the
    // square's own index, so plain and highlighted faces reach the same handler with different
    // numbers.
    for (auto* c : Carre)
        if (c) c->Click = [this](int k) { Carre_Click(k); };

    // Position read-outs.
    Lbl_PosX = new Lecture(QStringLiteral("X"), this);
    Lbl_PosY = new Lecture(QStringLiteral("Y"), this);
    Lbl_PosZ = new Lecture(QStringLiteral("Z"), this);

    // Labels drawn as buttons.
    auto etiquette = [this](const char* nom, const char* tag, const QString& texte, int32_t couleur) {
        auto* e = Nommer(new Etiquette(texte, this), nom, tag);
        e->CouleurTexte(couleur);
        return e;
    };
    Lbl_Stop = etiquette("Lbl_Stop", "201", QStringLiteral("STOP"), Module1::RGB(255, 0, 0));
    Lbl_Origine = etiquette("Lbl_Origine", "204", QStringLiteral("R. Orig."), Module1::RGB(255, 255, 255));
    Lbl_Palpeur = etiquette("Lbl_Palpeur", "208", QStringLiteral("Zéro outil"), Module1::RGB(255, 255, 255));
    Lbl_RAZ = etiquette("Lbl_RAZ", "205", QStringLiteral("0,0,0"), Module1::RGB(255, 255, 255));
    // This label and the next carry no tag.
    Lbl_Motor = etiquette("Lbl_Motor", nullptr, QStringLiteral("Motor"), Module1::RGB(0, 255, 0));
    Lbl_Broche = etiquette("Lbl_Broche", nullptr, QStringLiteral("Broche"), Module1::RGB(0, 255, 0));
    {
        QFont fs = Lbl_Stop->font();
        fs.setPixelSize(15);
        Lbl_Stop->setFont(fs);
    }
    Lbl_Stop->Click = [this] { Lbl_Stop_Click(); };
    Lbl_Origine->Click = [this] { Lbl_Origine_Click(); };
    Lbl_Palpeur->Click = [this] { Lbl_Palpeur_Click(); };
    Lbl_RAZ->Click = [this] { Lbl_RAZ_Click(); };
    Lbl_Motor->Click = [this] { Lbl_Motor_Click(); };
    Lbl_Broche->Click = [this] { Lbl_Broche_Click(); };

    // Typed values.
    FrameValeur = Nommer(new QGroupBox(this), "FrameValeur");
    FrameValeur->setStyleSheet(QStringLiteral("QGroupBox#FrameValeur { background: rgb(40,44,50); border: 1px solid"
                                              " #a0a8b0; border-radius: 4px; } QLabel { color: white; }"));
    const char* nomsBoites[3] = {"TB_ValeurX", "TB_ValeurY", "TB_ValeurZ"};
    // Pointers to the members themselves, so that the loop can create the three boxes and store
    // each in its own field.
    QLineEdit** boites[3] = {&TB_ValeurX, &TB_ValeurY, &TB_ValeurZ};
    for (int i = 0; i < 3; ++i) {
        // X, Y and Z follow one another in the character set, so adding i gives the letter of the
        // row.
        auto* axe = new QLabel(QString(QChar(u'X' + i)), FrameValeur);
        // Disposer finds this label and the unit label again by these names; a change here has to
        // be made there too.
        axe->setObjectName(QStringLiteral("Label_Valeur%1").arg(i));
        axe->setAlignment(Qt::AlignCenter);
        auto* mm = new QLabel(QStringLiteral("mm"), FrameValeur);
        mm->setObjectName(QStringLiteral("Label_Unite%1").arg(i));
        auto* b = Nommer(new QLineEdit(FrameValeur), nomsBoites[i]);
        b->setAlignment(Qt::AlignRight);
        // A box gets the focus by a click, not by the Tab key. While it has it, DansBoite keeps
        // the keys away from the jog handlers.
        b->setFocusPolicy(Qt::ClickFocus);
        Module1::InstallerFiltreNumerique(b);
        // Installed after the numeric filter, so it sees the keys first.
        b->installEventFilter(this);
        *boites[i] = b;
    }
    Btn_OK = Bouton(FrameValeur, QStringLiteral("OK"), "Btn_OK");
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OK_Click(); });
    FrameValeur->hide();

    // Return to origin and set origin.
    FrameR_Origine = Nommer(new QGroupBox(QStringLiteral("Axes"), this), "FrameR_Origine", "206");
    List_R_Origine = ListeAxes(FrameR_Origine, "List_R_Origine");
    Btn_OKR_Origine[0] = Bouton(FrameR_Origine, QStringLiteral("Vitesse"), "Btn_OKR_Origine_0");
    Btn_OKR_Origine[1] = Bouton(FrameR_Origine, QStringLiteral("Vmax"), "Btn_OKR_Origine_1");
    for (int i = 0; i < 2; ++i) {
        // The index tells the two speeds apart: 0 for the button captioned Vitesse, 1 for Vmax.
        // Both call the same handler.
        Btn_OKR_Origine[size_t(i)]->setProperty("Index", i);
        connect(Btn_OKR_Origine[size_t(i)], &QPushButton::clicked, this, [this, i] { Btn_OKR_Origine_Click(i); });
    }
    FrameR_Origine->hide();
    FrameOrigine = Nommer(new QGroupBox(QStringLiteral("Axes"), this), "FrameOrigine", "206");
    List_Origine = ListeAxes(FrameOrigine, "List_Origine");
    Btn_OKOrigine = Bouton(FrameOrigine, QStringLiteral("OK"), "Btn_OKOrigine", "207");
    connect(Btn_OKOrigine, &QPushButton::clicked, this, [this] { Btn_OKOrigine_Click(); });
    FrameOrigine->hide();
    for (QGroupBox* g : {FrameR_Origine, FrameOrigine})
        g->setStyleSheet(QStringLiteral("QGroupBox { background: rgb(225,230,236); border: 1px solid #505860;"
                                        " border-radius: 4px; margin-top: 1.1em; font-weight: bold; }"
                                        " QGroupBox::title { subcontrol-origin: margin; left: 4px; }"));

    // Help page.
    FrameAide = Nommer(new QGroupBox(QStringLiteral("Aide (F1 =retour)"), this), "FrameAide", "10");
    FrameAide->setStyleSheet(QStringLiteral("QGroupBox { background: rgb(250,250,236); border: 1px solid #505860;"
                                            " border-radius: 4px; margin-top: 1.1em; font-weight: bold; }"
                                            " QGroupBox::title { subcontrol-origin: margin; left: 4px; padding: 0 3px;"
                                            " background: rgb(250,250,236); border: 1px solid #505860;"
                                            " border-radius: 3px; } QLabel { font-weight: normal; }"));
    // The help tags are not consecutive: 102 and 103 are not among them. Until a translation
    // replaces it, each line shows its own tag as text.
    const char* clesAide[9] = {"100", "101", "104", "105", "106", "107", "108", "109", "110"};
    auto* lignesAide = new QVBoxLayout(FrameAide);
    lignesAide->setContentsMargins(6, 4, 6, 4);
    lignesAide->setSpacing(3);
    for (int i = 0; i < 9; ++i) {
        auto* l = new QLabel(QLatin1String(clesAide[i]), FrameAide);
        lignesAide->addWidget(l);
        QFont fl = l->font();
        fl.setPixelSize(10);
        l->setFont(fl);
        l->setObjectName(QStringLiteral("LabelAide_%1").arg(i));
        l->setProperty(Module1::PROP_TAG, QLatin1String(clesAide[i]));
        l->setProperty("Index", i);
        l->setWordWrap(true);
        LabelAide[size_t(i)] = l;
    }
    FrameAide->hide();

    // Status bar with its one panel.
    SB = Nommer(new QStatusBar(this), "SB");
    SB->setSizeGripEnabled(false);
    SB_Panneau = new QLabel(QStringLiteral("..."), SB);
    SB_Panneau->setObjectName(QStringLiteral("SB_Panneau1"));
    // Marks the label as panel 1 of the status bar.
    SB_Panneau->setProperty("Panneau", 1);
    SB->addWidget(SB_Panneau, 1);

    // Timers.
    TimerPosition = new Minuterie(QStringLiteral("TimerPosition"), 50, this);
    TimerCarre = new Minuterie(QStringLiteral("TimerCarre"), 40, this);
    TimerFlash = new Minuterie(QStringLiteral("TimerFlash"), 250, this);
    TimerFleche = new Minuterie(QStringLiteral("TimerFleche"), 150, this);
    TimerMotorOn = new Minuterie(QStringLiteral("TimerMotorOn"), 30000, this);
    // The handlers are attached after all the timers exist. Each timer calls a method of this
    // window and is its child, so it does not outlive it.
    TimerPosition->Timer = [this] { TimerPosition_Timer(); };
    TimerCarre->Timer = [this] { TimerCarre_Timer(); };
    TimerFlash->Timer = [this] { TimerFlash_Timer(); };
    TimerFleche->Timer = [this] { TimerFleche_Timer(); };
    TimerMotorOn->Timer = [this] { TimerMotorOn_Timer(); };
    // While a message of the program waits for its answer, the job that
    // stopped this window's poll waits too: the read-outs follow the card
    // from here until the message is answered.
    TimerMessage = new Minuterie(QStringLiteral("TimerMessage"), 50, this);
    TimerMessage->Timer = [this] { TimerMessage_Timer(); };
    // The callback is told both when a message opens and when it closes, and is registered under
    // this window.
    ku::WatchMessages(this, [this](bool ouvert) { MessageOuvert(ouvert); });

    // The transient layer of the key flash, above everything.
    voile_ = new Voile(this);
    // Controls created later would lie above this layer, so it comes last; Disposer and
    // resizeEvent raise it again.
    voile_->raise();
}

// ============================== Layout ==============================

QRect F_PilMan::Rect(double gauche, double haut, double largeur, double hauteur) const {
    // Rounds the edges instead of the size, so that neighbours sharing an edge in twips share it
    // in pixels too. At 15 twips per pixel, 100 wide from 100 gives pixels 7 to 13, a width of 6;
    // rounding the width alone would give 7 and overlap a neighbour that starts at 200. Negative
    // sizes become 0.
    const int x = int(std::lround(gauche / tppX_)), y = int(std::lround(haut / tppY_));
    const int r = int(std::lround((gauche + largeur) / tppX_)), b = int(std::lround((haut + hauteur) / tppY_));
    return QRect(x, y, std::max(0, r - x), std::max(0, b - y));
}

// Mouse positions pass through here to the same twips the key zones are given in; nothing is
// rounded.
QPointF F_PilMan::VersTwips(QPointF pixels) const { return {pixels.x() * tppX_, pixels.y() * tppY_}; }
QPointF F_PilMan::VersPixels(QPointF twips) const { return {twips.x() / tppX_, twips.y() / tppY_}; }

// An index out of range or an empty slot gives 0, the same value as a fully collapsed square.
float F_PilMan::HauteurCarreAffichee(int index) const {
    return index >= 0 && index < int(Carre.size()) && Carre[size_t(index)] ? Carre[size_t(index)]->HauteurTwips : 0.0f;
}

// Places one square from its current height; an empty slot is skipped, which lets Disposer run
// through the whole array.
void F_PilMan::PlacerCarre(int i) {
    Module_PilMan::Carre* c = Carre[size_t(i)];
    if (!c) return;
    const bool v = i == 9 || i == 19;
    // Brings a plain face and its twin to the same column: 13 and 3 both give 2, so both start at
    // 1680 twips. Squares 9 and 19 have a narrower place of their own at the right.
    const int k = v ? 0 : (i > 10 ? i - 10 : i) - 1;
    const double gauche = v ? 3360 : 840.0 * k, largeur = v ? 555 : 885;
    c->setGeometry(Rect(gauche, 960, largeur, c->HauteurTwips));
    // The height in pixels the square would have when fully open, kept apart from its present
    // height, which may be smaller.
    c->HauteurPleinePx = Rect(0, 960, 10, HAUTEUR_CARRE).height();
    // A square reduced to no height is hidden.
    c->setVisible(c->HauteurTwips > 0);
    c->update();
}

// Recomputes every place from the twips per pixel and the wanted height. It can be called again at
// any time after CreerControles, as DefinirHauteur does.
void F_PilMan::Disposer() {
    tppX_ = Ecran::TwipsParPixelX(this);
    tppY_ = Ecran::TwipsParPixelY(this);
    // Rect divides by these factors. Without a usable value 15 is taken, the 1440 twips of an inch
    // over 96 pixels.
    if (!(tppX_ > 0)) tppX_ = 15;
    if (!(tppY_ > 0)) tppY_ = 15;

    // The client area: the window's height less its frame.
    int decor = kDecorDefaut;
    // The real frame can be measured only once the window is on screen; until then the default
    // stands in for it.
    if (isVisible() && frameGeometry().height() > height()) decor = int((frameGeometry().height() - height()) * tppY_);
    // With the default frame, a height of 2000 leaves 1640 twips of client area. The result is
    // kept between 600 and HAUTEUR_CLIENT.
    const int client = std::max(600, std::min(HAUTEUR_CLIENT, hauteurTwips_ - decor));
    // A fixed size: the user cannot resize the window, only the program can, through
    // DefinirHauteur.
    setFixedSize(Rect(0, 0, LARGEUR, client).size());

    Img_Fleche[0]->setGeometry(Rect(0, 120, 855, 735));
    Img_Fleche[1]->setGeometry(Rect(3120, 120, 855, 735));
    TB_Vitesse_Manuel->setGeometry(Rect(840, 240, 2295, 540));
    {
        QFont f = TB_Vitesse_Manuel->font();
        f.setBold(true);
        // The font follows the height of the box, so the geometry must be set before this; 9
        // pixels is the least.
        f.setPixelSize(std::max(9, TB_Vitesse_Manuel->height() / 2));
        TB_Vitesse_Manuel->setFont(f);
    }
    for (int i = 0; i < int(Carre.size()); ++i) PlacerCarre(i);
    Lbl_PosX->setGeometry(Rect(0, 1800, 1290, 615));
    Lbl_PosY->setGeometry(Rect(1320, 1800, 1290, 615));
    Lbl_PosZ->setGeometry(Rect(2640, 1800, 1290, 615));
    // The read-outs get the same treatment once placed: a bold font at 45 % of their height.
    for (QLabel* l : {Lbl_PosX, Lbl_PosY, Lbl_PosZ}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPixelSize(std::max(9, int(l->height() * 0.45)));
        l->setFont(f);
    }
    Lbl_Stop->setGeometry(Rect(720, 3960, 1815, 375));
    Lbl_Origine->setGeometry(Rect(0, 6480, 1290, 375));
    Lbl_Palpeur->setGeometry(Rect(1320, 6480, 1290, 375));
    Lbl_RAZ->setGeometry(Rect(2640, 6480, 1290, 375));
    Lbl_Motor->setGeometry(Rect(0, 6840, 1935, 375));
    Lbl_Broche->setGeometry(Rect(2040, 6840, 1935, 375));

    // Typed values: over the squares and the read-outs.
    FrameValeur->setGeometry(Rect(0, 960, LARGEUR, 1455));
    // The places of these children count from the corner of FrameValeur, not of the window. The
    // rows start at 90, 510 and 930 twips.
    for (int i = 0; i < 3; ++i) {
        QLineEdit* b = i == 0 ? TB_ValeurX : (i == 1 ? TB_ValeurY : TB_ValeurZ);
        const double haut = 90 + 420.0 * i;
        // The result of findChild is used directly, so the name must match the one given in
        // CreerControles.
        FrameValeur->findChild<QLabel*>(QStringLiteral("Label_Valeur%1").arg(i))->setGeometry(Rect(60, haut, 300, 360));
        b->setGeometry(Rect(390, haut, 1500, 360));
        FrameValeur->findChild<QLabel*>(QStringLiteral("Label_Unite%1").arg(i))->setGeometry(Rect(1950, haut, 500, 360));
    }
    Btn_OK->setGeometry(Rect(2640, 930, 1170, 420));

    // This frame ends at 6855 twips (4680 + 2175), the bottom edge of Lbl_Origine (6480 + 375), so
    // it opens upwards over that label. FrameOrigine does the same over Lbl_RAZ: 5040 + 1815 is
    // 6855 again.
    FrameR_Origine->setGeometry(Rect(120, 4680, 1095, 2175));
    List_R_Origine->setGeometry(Rect(75, 330, 945, 900));
    Btn_OKR_Origine[0]->setGeometry(Rect(45, 1290, 1005, 390));
    Btn_OKR_Origine[1]->setGeometry(Rect(45, 1725, 1005, 390));
    FrameOrigine->setGeometry(Rect(2760, 5040, 1095, 1815));
    List_Origine->setGeometry(Rect(75, 330, 945, 900));
    Btn_OKOrigine->setGeometry(Rect(45, 1320, 1005, 420));

    // Ends at 6420 twips, just above the row of labels at 6480, which stays reachable while the
    // help is open.
    FrameAide->setGeometry(Rect(0, 3120, LARGEUR, 3300));

    // The status bar at the bottom; a shrunk window keeps the read-outs.
    const int hSB = SB->sizeHint().height();
    SB->setGeometry(0, height() - hSB, width(), hSB);
    // Below 3000 twips of client height the bar would cover the read-outs, which end at 2415, as
    // the window shrinks; it is hidden instead.
    SB->setVisible(client >= 3000);

    voile_->setGeometry(rect());
    voile_->raise();
}

void F_PilMan::DefinirHauteur(int twips) {
    // An unchanged height costs no new layout, and zero or less is ignored.
    if (twips <= 0 || twips == hauteurTwips_) return;
    hauteurTwips_ = twips;
    Disposer();
}

// ============================== Drawing ==============================

void F_PilMan::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Filled before the scaling, because rect() is in pixels while all that follows is drawn in
    // twips.
    p.fillRect(rect(), QColor(34, 38, 44));
    // From here one unit is one twip: at 15 twips per pixel, a length of 300 covers 20 pixels.
    p.scale(1.0 / tppX_, 1.0 / tppY_);
    DessinerClavier(p);
}

// Expects a painter already scaled to twips. It draws from the same zone table that gives the keys
// their codes and centres, and changes nothing in the window.
void F_PilMan::DessinerClavier(QPainter& p) const {
    // The keypad body below the read-outs.
    {
        QLinearGradient g(0, 2480, 0, 7440);
        g.setColorAt(0, QColor(70, 76, 86));
        g.setColorAt(1, QColor(36, 40, 46));
        p.setPen(QPen(QColor(16, 18, 22), 20));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(30, 2480, LARGEUR - 60, 3900), 120, 120);
    }
    // The ring of the eight direction keys around the stop key.
    const QPointF centre(1627, 4140);
    {
        // Slightly darker at the centre than at the rim, which makes the ring look hollow.
        QRadialGradient g(centre, 1500);
        g.setColorAt(0, QColor(30, 32, 36));
        g.setColorAt(1, QColor(58, 64, 72));
        p.setPen(QPen(QColor(14, 16, 18), 24));
        p.setBrush(g);
        p.drawEllipse(centre, 1480, 1480);
    }
    auto touche = [&p](QPointF c, double r, bool rond) {
        // The bright spot is moved up and to the left by a third of the radius, so that the key
        // looks lit from there and raised.
        QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.6);
        g.setColorAt(0, QColor(140, 150, 162));
        g.setColorAt(1, QColor(62, 68, 78));
        p.setPen(QPen(QColor(12, 14, 16), 18));
        p.setBrush(g);
        if (rond) p.drawEllipse(c, r, r);
        else p.drawRoundedRect(QRectF(c.x() - r, c.y() - r * 0.8, 2 * r, 1.6 * r), 70, 70);
    };
    auto fleche = [&p](QPointF c, double angle, double taille) {
        // A filled arrow head pointing along `angle` (radians, Y down).
        const QPointF u(std::cos(angle), std::sin(angle)), n(-u.y(), u.x());
        QPainterPath f;
        // Four points make the arrow: the tip, one barb, a notch in the back and the other barb. n
        // is u turned by a quarter, so the shape keeps its form at any angle.
        f.moveTo(c + u * taille);
        f.lineTo(c - u * taille * 0.6 + n * taille * 0.8);
        f.lineTo(c - u * taille * 0.25);
        f.lineTo(c - u * taille * 0.6 - n * taille * 0.8);
        f.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 240, 245));
        p.drawPath(f);
    };
    const auto& zones = ZonesTouches();
    QFont f = font();
    f.setPixelSize(150);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < NB_ZONES; ++i) {
        const ZoneTouche& z = zones[size_t(i)];
        // No direction for this code means that the zone is not a jog key, and nothing is drawn
        // for it.
        const auto s = SensTouche(z.CodeTouche);
        if (!s) continue;  // speed and mode keys are controls of their own
        const QPointF c(z.X, z.Y);
        if (s->z != 0) {
            touche(c, 330, false);
            // Y runs downwards on the screen, so minus a quarter turn points up: that is the key
            // that raises Z.
            fleche(c, s->z > 0 ? -M_PI / 2 : M_PI / 2, 150);
            // Z keys carry no digit; their PgUp and PgDn captions are drawn after the loop.
            continue;
        }
        touche(c, 300, true);
        // The sign of y is turned because the machine's Y goes up and the screen's goes down. For
        // x = 1 and y = 1 the angle is -45 degrees, an arrow to the upper right.
        fleche(c, std::atan2(-double(s->y), double(s->x)), 150);
        // The keypad digit the key stands for, small beside the arrow.
        p.setPen(QColor(20, 24, 28));
        // Counts from Pave1, so that code gives 1 and the code 8 above it gives 9. The pen is set
        // again just before, since the arrow was filled with none.
        p.drawText(QRectF(c.x() - 290, c.y() - 290, 250, 250), Qt::AlignCenter,
                   QString::number(z.CodeTouche - Touche::Pave1 + 1));
    }
    // The Z column: its letter between its two keys.
    f.setPixelSize(260);
    // The painter holds its own copy of the font, so each change of f has to be handed over again.
    p.setFont(f);
    p.setPen(QColor(200, 210, 220));
    p.drawText(QRectF(3150, 3700, 600, 900), Qt::AlignCenter, QStringLiteral("Z"));
    f.setPixelSize(140);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(150, 160, 172));
    p.drawText(QRectF(3150, 2560, 600, 220), Qt::AlignCenter, QStringLiteral("PgUp"));
    p.drawText(QRectF(3150, 5480, 600, 220), Qt::AlignCenter, QStringLiteral("PgDn"));
}

// ============================== Events ==============================

void F_PilMan::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Keeps the flash layer over the whole window and on top, also for a resize that did not come
    // from Disposer.
    if (voile_) {
        voile_->setGeometry(rect());
        voile_->raise();
    }
    if (SB) SB->setGeometry(0, height() - SB->sizeHint().height(), width(), SB->sizeHint().height());
}

void F_PilMan::keyPressEvent(QKeyEvent* e) {
    // 0 stands for a key the window does not handle; such a key goes on to Qt's own treatment.
    const int code = CodeTouche(*e);
    // A key a value box did not take comes up here: it stays with the box.
    if (code == 0 || DansBoite()) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    // The platform repeats a held key as presses (a running jog turns the
    // repeats away); only the real release counts (keyReleaseEvent).
    const bool nouveauJog = !DeplacementEnCours && ModePas == MODE_CONTINU && SensTouche(code).has_value();
    // Set before the handler because the jog runs inside it, and event() needs the flag if the
    // window loses activation meanwhile. Repeats arriving during the jog find DeplacementEnCours
    // set, so they neither set nor clear it.
    if (nouveauJog) jogClavier_ = true;
    Form_KeyDown(code, Modificateurs(int(e->modifiers())));
    if (nouveauJog) jogClavier_ = false;
}

void F_PilMan::keyReleaseEvent(QKeyEvent* e) {
    const int code = CodeTouche(*e);
    // The releases that auto-repeat makes up are not real ones; treating them as such would end a
    // jog while its key is still held.
    if (code == 0 || e->isAutoRepeat() || DansBoite()) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    e->accept();
    Form_KeyUp(code, Modificateurs(int(e->modifiers())));
}

void F_PilMan::mousePressEvent(QMouseEvent* e) {
    // Takes the focus away from a value box, which validates that box and gives the keys back to
    // the window.
    setFocus(Qt::MouseFocusReason);
    // The handlers expect twips, the unit of the key zones, whatever the scale of the screen.
    const QPointF t = VersTwips(e->position());
    Form_MouseDown(int(e->button()), Modificateurs(int(e->modifiers())), float(t.x()), float(t.y()));
}

void F_PilMan::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF t = VersTwips(e->position());
    Form_MouseUp(int(e->button()), Modificateurs(int(e->modifiers())), float(t.x()), float(t.y()));
}

void F_PilMan::closeEvent(QCloseEvent* e) {
    // A jog or a return to origin runs inside this window's handlers.
    if (DeplacementEnCours && !decharge_) {
        // Closing now would destroy the window while one of its own methods is still running, so
        // the request is dropped and must be made again after the move.
        e->ignore();
        return;
    }
    if (!decharge_) {
        // The same two calls in the same order as in the destructor, which tests decharge_ as
        // well.
        Form_QueryUnload();
        Form_Unload();
    }
    e->accept();
}

bool F_PilMan::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        Form_Activate();
    } else if (e->type() == QEvent::WindowDeactivate) {
        // A continuous jog ends at the release of its key, which no longer
        // reaches this window once another one is active: stop it here.
        if (jogClavier_ && DeplacementEnCours) DemandeArret = -1;
        // Cleared even when no move was under way, so that coming back to the window does not find
        // a stale keyboard jog.
        jogClavier_ = false;
    }
    // Both cases still go to Qt, which does its own work on activation.
    return QWidget::event(e);
}

// Watches the three value boxes only; other objects go straight to the base class.
bool F_PilMan::eventFilter(QObject* objet, QEvent* e) {
    if (objet == TB_ValeurX || objet == TB_ValeurY || objet == TB_ValeurZ) {
        auto* boite = static_cast<QLineEdit*>(objet);
        switch (e->type()) {
            // The answer of ToucheDansBoite decides: true keeps the key from the box and from the
            // numeric filter, false lets it through.
            case QEvent::KeyPress: return ToucheDansBoite(objet, static_cast<QKeyEvent*>(e));
            case QEvent::FocusIn:
                // The whole text selected, once the click that gave the focus is over.
                QTimer::singleShot(0, boite, [boite] { boite->selectAll(); });
                break;
            case QEvent::FocusOut:
                // Only the box that loses the focus is validated. The event then goes on to the
                // box, which still has to hide its cursor.
                if (boite == TB_ValeurX) TB_ValeurX_Validate();
                else if (boite == TB_ValeurY) TB_ValeurY_Validate();
                else TB_ValeurZ_Validate();
                break;
            default: break;
        }
    }
    return QWidget::eventFilter(objet, e);
}

bool F_PilMan::DansBoite() const {
    // focusWidget() is this window's own record of its focus, so the answer does not depend on
    // which window is active.
    const QWidget* f = focusWidget();
    return f && (f == TB_ValeurX || f == TB_ValeurY || f == TB_ValeurZ);
}
