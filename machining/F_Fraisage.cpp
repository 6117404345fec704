// The machining window: its controls, load, closing and unload.
#include "machining/F_Fraisage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/ModuleInterface.h"
#include "main_window/F_Representation.h"
#include "platform/desktop/EconomiseurEcran.h"
#include "platform/desktop/Ecran.h"
#include "platform/desktop/Icones.h"
#include "tools/CadreAvancement.h"

// Nonzero means the screen saver has to be switched on again when the window unloads, which also
// resets it to 0.
int16_t EconomiseurEtaitActif = 0;

namespace {

const QString kNom = QStringLiteral("F_Fraisage");

// Holds the one current window. The constructor sets it and the destructor clears it, so
// Instance() gives null when no window exists. The function-local static is ready whenever it is
// first asked for.
F_Fraisage*& InstanceCourante() {
    static F_Fraisage* f = nullptr;
    return f;
}

// Returns the widget it was given, so that creation and naming fit in one expression. A null tag
// or tooltip key leaves that property unset.
template <typename W>
W* Nommer(W* w, const QString& nom, const char* tag = nullptr, const char* bulle = nullptr) {
    w->setObjectName(nom);
    if (tag) w->setProperty(Module1::PROP_TAG, QString::fromLatin1(tag));
    if (bulle) w->setProperty(Module1::PROP_TOOLTIP, QString::fromLatin1(bulle));
    return w;
}

// A box that shows a value only: it cannot be edited and takes no focus, so tabbing and clicking
// leave the focus on the controls that accept input.
QLineEdit* Affichage(QWidget* parent, const char* nom) {
    auto* e = Nommer(new QLineEdit(parent), QLatin1String(nom));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QLabel* Etiquette(QWidget* parent, const char* nom, const char* tag, const char* texte) {
    return Nommer(new QLabel(QString::fromUtf8(texte), parent), QLatin1String(nom), tag);
}

// The busy picture while a job is stored in the card's flash: a memory chip
// whose four cells light one after the other (`image` 0 to 3; -1 at rest).
QPixmap ImagePuce(int image, int hauteur, qreal ratio) {
    // The height is at least 16 and the width one and a half times that, which keeps the 24 by 16
    // proportions of the drawing.
    const int h = std::max(16, hauteur);
    const int l = h * 3 / 2;
    QPixmap pm = Bureau::PixmapVierge(QSize(l, h), Qt::transparent, ratio);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    // Everything below is drawn on a 24 by 16 grid. A height of 32 gives a 48 by 32 picture and a
    // scale of 2 both ways.
    g.scale(l / 24.0, h / 16.0);
    g.setPen(QPen(QColor(90, 90, 90), 1.0));
    for (int i = 0; i < 5; ++i) {
        const double x = 4.0 + i * 4.0;
        g.drawLine(QPointF(x, 0.5), QPointF(x, 3));
        g.drawLine(QPointF(x, 13), QPointF(x, 15.5));
    }
    g.setBrush(QColor(40, 40, 48));
    g.setPen(QPen(QColor(20, 20, 24), 0.8));
    g.drawRoundedRect(QRectF(1.5, 3, 21, 10), 1.5, 1.5);
    for (int i = 0; i < 4; ++i) {
        // No cell index equals -1, so the picture at rest has every cell dark.
        const bool allumee = i == image;
        g.setPen(Qt::NoPen);
        g.setBrush(allumee ? QColor(255, 190, 40) : QColor(85, 85, 95));
        g.drawRect(QRectF(3.5 + i * 4.4, 6, 3.2, 4));
    }
    return pm;
}

}  // namespace

// Builds the controls and registers the window, but loads no settings: Form_Load does that and has
// to be called once afterwards, as Montrer does.
F_Fraisage::F_Fraisage() : QWidget(nullptr, Qt::Window) {
    setObjectName(kNom);
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("Usinage"));
    setWindowIcon(Bureau::IconeFenetre());
    // Closing the window also destroys it, so a pointer to it must not be kept past that point;
    // ask Instance() again.
    setAttribute(Qt::WA_DeleteOnClose);
    InstanceCourante() = this;
    CreerControles();
    Module_Decoupe::DefinirVueFraisage(this);
}

F_Fraisage::~F_Fraisage() {
    // Each registration is withdrawn only if it is still this window's own, so that destroying
    // this one cannot unregister another that has taken its place.
    if (Module_Decoupe::VueFraisageInstallee() == this) Module_Decoupe::DefinirVueFraisage(nullptr);
    if (InstanceCourante() == this) InstanceCourante() = nullptr;
}

F_Fraisage* F_Fraisage::Instance() { return InstanceCourante(); }

// An existing window is only brought to the front. Its settings are not loaded again, so speeds
// being edited stay as they are.
F_Fraisage* F_Fraisage::Montrer() {
    F_Fraisage* f = InstanceCourante();
    if (!f) {
        f = new F_Fraisage;
        f->Form_Load();
    }
    f->show();
    f->raise();
    f->activateWindow();
    return f;
}

// ============================== Design ==============================

void F_Fraisage::CreerControles() {
    // The window's own background shows the job's state (green idle, red
    // running) as a band around the controls, which keep the usual colours.
    auto* tout = new QVBoxLayout(this);
    // These margins leave the coloured band visible, since the layout covers the rest of the
    // window with cadre_.
    tout->setContentsMargins(8, 8, 8, 8);
    cadre_ = new QWidget(this);
    cadre_->setObjectName(QStringLiteral("Cadre"));
    // Without its own background, cadre_ would let the state colour painted by paintEvent show
    // through behind the controls.
    cadre_->setAutoFillBackground(true);
    tout->addWidget(cadre_);
    auto* dispo = new QVBoxLayout(cadre_);

    // ---- Speeds and run mode ----
    Frame_Vitesse = Nommer(new QGroupBox(QStringLiteral("Vitesses de coupe (mm/s)"), cadre_),
                           QStringLiteral("Frame_Vitesse"), "110");
    auto* gv = new QGridLayout(Frame_Vitesse);
    gv->addWidget(Etiquette(Frame_Vitesse, "Lbl_Vit_Mat_H", "111", "Horizontale"), 0, 0);
    gv->addWidget(Etiquette(Frame_Vitesse, "Lbl_Vit_Mat_V", "112", "Verticale"), 1, 0);
    TB_Vit_Mat_H = Nommer(new QLineEdit(Frame_Vitesse), QStringLiteral("TB_Vit_Mat_H"));
    TB_Vit_Mat_V = Nommer(new QLineEdit(Frame_Vitesse), QStringLiteral("TB_Vit_Mat_V"));
    for (QLineEdit* e : {TB_Vit_Mat_H, TB_Vit_Mat_V}) {
        e->setAlignment(Qt::AlignRight);
        // Widths come from the font's measure of a sample number, so the boxes still fit their
        // text with another font or display scale.
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) + 16);
        e->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000.000")) + 16);
    }
    gv->addWidget(TB_Vit_Mat_H, 0, 1);
    gv->addWidget(TB_Vit_Mat_V, 1, 1);
    auto* pas = new QHBoxLayout;
    pas->setSpacing(2);
    // The minus sign is given as its UTF-8 bytes. The literal is split after them because a
    // hexadecimal escape would otherwise take in the digit that follows.
    static const char* const textesPas[5] = {"", "\xE2\x88\x92" "1", "\xE2\x88\x92" "0.1", "+0.1", "+1"};
    static const char* const bulles[5] = {"", "tt113", "tt114", "tt115", "tt116"};
    // The index runs from 1 to 4 and is handed to CB_VitMat_Click as it is, in the order that
    // VitessePas uses: -1, -0.1, +0.1, +1. Changing the order of the texts alone would make
    // buttons do something other than they show.
    for (int i = 1; i <= 4; ++i) {
        // The steps are numbers: written as the desktop writes them.
        const QString texte = QString::fromUtf8(textesPas[i]).replace(QLatin1Char('.'), QLocale().decimalPoint());
        auto* b = Nommer(new QPushButton(texte, Frame_Vitesse),
                         QStringLiteral("CB_VitMat_%1").arg(i), "0", bulles[i]);
        // A push button with autoDefault clicks itself on Enter when it has the focus. It is off
        // here so that Enter keeps the meaning Touche gives it.
        b->setAutoDefault(false);
        b->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("+0.1")) + 14);
        connect(b, &QPushButton::clicked, this, [this, i] { CB_VitMat_Click(i); });
        CB_VitMat[size_t(i)] = b;
        pas->addWidget(b);
    }
    gv->addLayout(pas, 0, 2);
    gv->setColumnStretch(3, 1);

    Frame1 = Nommer(new QGroupBox(QStringLiteral("Mode"), cadre_), QStringLiteral("Frame1"), "100");
    auto* gm = new QVBoxLayout(Frame1);
    static const char* const modes[3] = {"Direct USB", "Mémorisation uniquement", "Mémorisation ET fraisage"};
    static const char* const tagsModes[3] = {"101", "104", "105"};
    // The position in this array is the mode's number: Form_Load checks the button at ModeTOR8M
    // and Form_Unload stores the checked position back, so the order must not change.
    for (int i = 0; i < 3; ++i) {
        Option_Mode[size_t(i)] = Nommer(new QRadioButton(QString::fromUtf8(modes[i]), Frame1),
                                        QStringLiteral("Option_Mode_%1").arg(i), tagsModes[i]);
        gm->addWidget(Option_Mode[size_t(i)]);
    }
    Option_Mode[0]->setChecked(true);

    auto* haut = new QHBoxLayout;
    haut->addWidget(Frame_Vitesse, 3);
    haut->addWidget(Frame1, 2);
    dispo->addLayout(haut);

    // ---- Tool and material, as the job will use them ----
    FRAME1_OUTIL = Nommer(new QGroupBox(QStringLiteral("Outil et matière"), cadre_), QStringLiteral("FRAME1_OUTIL"),
                          "120");
    auto* go = new QGridLayout(FRAME1_OUTIL);
    TB_RayonFraise = Affichage(FRAME1_OUTIL, "TB_RayonFraise");
    TB_LargeurEncoche = Affichage(FRAME1_OUTIL, "TB_LargeurEncoche");
    TB_PCPoche = Affichage(FRAME1_OUTIL, "TB_PCPoche");
    TB_HautDeg = Affichage(FRAME1_OUTIL, "TB_HautDeg");
    TB_ProfPasse = Affichage(FRAME1_OUTIL, "TB_ProfPasse");
    const struct {
        const char* nom;
        const char* tag;
        const char* texte;
        QLineEdit* boite;
    } outil[5] = {{"Lbl_RayonFraise", "121", "Rayon de l'outil (mm)", TB_RayonFraise},
                  {"Lbl_LargeurEncoche", "122", "Largeur des attaches (mm)", TB_LargeurEncoche},
                  {"Lbl_PCPoche", "123", "Recouvrement des poches (%)", TB_PCPoche},
                  {"Lbl_HautDeg", "124", "Hauteur de dégagement (mm)", TB_HautDeg},
                  {"Lbl_ProfPasse", "125", "Profondeur de passe (mm)", TB_ProfPasse}};
    for (int i = 0; i < 5; ++i) {
        // Fills three rows, then moves on to the next pair of columns: item 2 goes to row 2,
        // column 0, and item 3 to row 0, column 2. Each box stands one column right of its label.
        const int ligne = i % 3, colonne = (i / 3) * 2;
        go->addWidget(Etiquette(FRAME1_OUTIL, outil[i].nom, outil[i].tag, outil[i].texte), ligne, colonne);
        outil[i].boite->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 16);
        go->addWidget(outil[i].boite, ligne, colonne + 1);
    }
    go->setColumnStretch(1, 1);
    go->setColumnStretch(3, 1);
    dispo->addWidget(FRAME1_OUTIL);

    // ---- Time, progress, busy picture ----
    auto* temps = new QHBoxLayout;
    temps->addWidget(Etiquette(cadre_, "Lbl_TempsRestant", "71", "Durée estimée"));
    TB_TempsRestant = Affichage(cadre_, "TB_TempsRestant");
    TB_TempsRestant->setProperty(Module1::PROP_TAG, QStringLiteral("71"));
    TB_TempsRestant->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 16);
    TB_TempsRestant->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000:00:00")) + 16);
    temps->addWidget(TB_TempsRestant);
    ProgressBar1 = Nommer(new QProgressBar(cadre_), QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // A range of 0 to 0 would make Qt show an endlessly moving busy bar, hence an upper end of 1
    // while no job has set the real one.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->hide();
    temps->addWidget(ProgressBar1, 1);
    // The five pictures share one place.
    auto* images = new QGridLayout;
    images->setContentsMargins(0, 0, 0, 0);
    // A widget may have no screen yet, in which case a ratio of 1 is used.
    const qreal ratio = screen() ? screen()->devicePixelRatio() : qreal(1);
    const int hImage = std::max(18, fontMetrics().height() + 2);
    picStanding = Nommer(new QLabel(cadre_), QStringLiteral("picStanding"));
    picStanding->setPixmap(ImagePuce(-1, hImage, ratio));
    images->addWidget(picStanding, 0, 0, Qt::AlignCenter);
    for (int i = 0; i < 4; ++i) {
        auto* l = Nommer(new QLabel(cadre_), QStringLiteral("picWalking_%1").arg(i));
        l->setPixmap(ImagePuce(i, hImage, ratio));
        // Only picStanding is visible at first. The frames lie in the same grid cell, so showing
        // one without hiding the others would draw them over each other.
        l->hide();
        images->addWidget(l, 0, 0, Qt::AlignCenter);
        picWalking[size_t(i)] = l;
    }
    temps->addStretch(0);
    temps->addLayout(images);
    dispo->addLayout(temps);

    // ---- Commands ----
    Btn_Fraiser_Serie = Nommer(new QPushButton(QStringLiteral("Lancer l'usinage"), cadre_),
                               QStringLiteral("Btn_Fraiser_Serie"), "70", "tt70");
    Btn_Fraiser_Serie->setAutoDefault(false);
    Btn_Fraiser_Serie->setMinimumHeight(fontMetrics().height() * 3);
    QFont gras = Btn_Fraiser_Serie->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.25);
    Btn_Fraiser_Serie->setFont(gras);
    Btn_Abandon = Nommer(new QPushButton(QStringLiteral("Abandonner"), cadre_), QStringLiteral("Btn_Abandon"), "73");
    Btn_Abandon->setAutoDefault(false);
    Btn_Abandon->setMinimumHeight(fontMetrics().height() * 3);
    Btn_Abandon->hide();
    auto* commandes = new QHBoxLayout;
    commandes->addWidget(Btn_Fraiser_Serie, 3);
    commandes->addWidget(Btn_Abandon, 1);
    dispo->addLayout(commandes);

    // ---- G-code export ----
    Frame19 = Nommer(new QGroupBox(QStringLiteral("G-code"), cadre_), QStringLiteral("Frame19"), "130");
    auto* gg = new QGridLayout(Frame19);
    Btn_Gener_GCODE = Nommer(new QPushButton(QStringLiteral("Générer le G-code"), Frame19),
                             QStringLiteral("Btn_Gener_GCODE"), "82", "tt82");
    Btn_Gener_GCODE->setAutoDefault(false);
    gg->addWidget(Btn_Gener_GCODE, 0, 0, 2, 1);
    TB_TempsFraisage_NC = Affichage(Frame19, "TB_TempsFraisage_NC");
    TB_LongueurParcours_NC = Affichage(Frame19, "TB_LongueurParcours_NC");
    TB_TempsFraisage_NC->setEnabled(false);
    TB_LongueurParcours_NC->setEnabled(false);
    gg->addWidget(Etiquette(Frame19, "Lbl_TempsFraisage_NC", "131", "Durée (s)"), 0, 1);
    gg->addWidget(TB_TempsFraisage_NC, 0, 2);
    gg->addWidget(Etiquette(Frame19, "Lbl_LongueurParcours_NC", "132", "Parcours (mm)"), 1, 1);
    gg->addWidget(TB_LongueurParcours_NC, 1, 2);
    gg->setColumnStretch(0, 1);
    dispo->addWidget(Frame19);

    SB = Nommer(new QStatusBar(cadre_), QStringLiteral("SB"));
    SB->setSizeGripEnabled(false);
    dispo->addWidget(SB);

    // ---- The saving box, over the middle of the window while the settings are written ----
    const CadreAvancement avancement = CreerCadreAvancement(this, QStringLiteral("15"), 10);
    // This box belongs to the window and is in none of the layouts built here, so
    // CentrerAvancement has to size and place it by hand.
    Frame_Avancement = avancement.cadre;
    ProgressBar_Avancement = avancement.barre;

    // The timer is only prepared here, not started. As a child of the window it is deleted with
    // it, and Form_Unload stops it earlier.
    Timer_Pic = new QTimer(this);
    Timer_Pic->setObjectName(QStringLiteral("Timer_Pic"));
    Timer_Pic->setInterval(100);

    connect(Btn_Fraiser_Serie, &QPushButton::clicked, this, [this] { Btn_Fraiser_Serie_Click(); });
    connect(Btn_Abandon, &QPushButton::clicked, this, [this] { Btn_Abandon_Click(); });
    connect(Btn_Gener_GCODE, &QPushButton::clicked, this, [this] { Btn_Gener_GCODE_Click(); });
    // textChanged also fires when the program sets the text, so filling the boxes in Form_Load
    // runs the Change handlers too. editingFinished, below, is for the user's own edits.
    connect(TB_Vit_Mat_H, &QLineEdit::textChanged, this, [this] { TB_Vit_Mat_H_Change(); });
    connect(TB_Vit_Mat_V, &QLineEdit::textChanged, this, [this] { TB_Vit_Mat_V_Change(); });
    // Leaving a box the user changed validates it, as Enter does.
    connect(TB_Vit_Mat_H, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the focus leaves an untouched box. The modified mark is
        // set by editing and cleared by setText, so a value the program wrote is not validated
        // here.
        if (!TB_Vit_Mat_H->isModified()) return;
        // Cleared before validating: if the validation takes the focus away and the signal comes
        // again, the second call finds nothing to do.
        TB_Vit_Mat_H->setModified(false);
        TB_Vit_Mat_H_Validate();
    });
    connect(TB_Vit_Mat_V, &QLineEdit::editingFinished, this, [this] {
        if (!TB_Vit_Mat_V->isModified()) return;
        TB_Vit_Mat_V->setModified(false);
        TB_Vit_Mat_V_Validate();
    });
    connect(Timer_Pic, &QTimer::timeout, this, [this] { Timer_Pic_Timer(); });
    // The window filters the typed keys of its speed boxes; a paste would get past it.
    Module1::InterdireCollage(TB_Vit_Mat_H);
    Module1::InterdireCollage(TB_Vit_Mat_V);

    // Key preview: the window sees the keys typed into its controls first.
    // (The keys a control lets through reach keyPressEvent as well; those are
    // keys the window lets pass, so seeing them twice changes nothing.)
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)) SurveillerClavier(w);
}

// Sends the control's key presses through eventFilter first. Controls that are created after
// CreerControles has run are not covered by its loop and must be passed here, or the window will
// not see their keys before they do.
void F_Fraisage::SurveillerClavier(QWidget* controle) {
    if (controle) controle->installEventFilter(this);
}

void F_Fraisage::CentrerAvancement() {
    // A resize event can ask for this before the box has been created.
    if (!Frame_Avancement) return;
    Frame_Avancement->adjustSize();
    // Twips are 1440 to the inch, so the minimum of 3600 is 2.5 inches, or 240 pixels at 96 dots
    // per inch. A box with wider contents keeps its own width.
    Frame_Avancement->resize(std::max(Frame_Avancement->width(), Ecran::TwipsVersPixelsX(3600, this)),
                             Frame_Avancement->height());
    Frame_Avancement->move((width() - Frame_Avancement->width()) / 2, (height() - Frame_Avancement->height()) / 2);
}

void F_Fraisage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The colour number holds red in its lowest byte, then green, then blue, the reverse of the
    // usual web order: 0x0000FF is pure red and 0xFF0000 pure blue.
    p.fillRect(rect(), QColor(fond_ & 0xFF, (fond_ >> 8) & 0xFF, (fond_ >> 16) & 0xFF));
}

void F_Fraisage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The box is outside the layouts, so it would stay at its old place when the window changes
    // size.
    CentrerAvancement();
}

// ============================== Load ==============================

void F_Fraisage::Form_Load() {
    // 1. A job of another window keeps its flag.
    Module1::Traduire(this);
    if (!Module_Decoupe::DecoupeEnCours()) DeplacementEnCours = 0;

    // 2.
    TableCourante = Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QStringLiteral("KV3308"));
    // Reads the table named just above, so the name must be set first. Both reads come before the
    // boxes are filled, because the boxes show the global values as they stand at that moment.
    Module1::LireTable(TableCourante);
    Module1::LireMateriau();

    // 11 (before the boxes are laid out). A depth per pass that is not a
    // depth below the surface is replaced, and used, as -1.
    const QLocale locale;
    TB_RayonFraise->setText(Nombres::TexteDouble(RayonFraise, locale));
    TB_LargeurEncoche->setText(Nombres::TexteDouble(LargeurEncoche, locale));
    TB_PCPoche->setText(QString::number(PCPoche));
    TB_HautDeg->setText(Nombres::TexteSimple(HautDeg, locale));
    if (ProfPasse > 0) ProfPasse = -1;
    TB_ProfPasse->setText(Nombres::TexteDouble(ProfPasse, locale));

    // 3. Placement in twips, kept on the screen; a value that is not a number
    // gives the design place (the right-hand side of the screen).
    adjustSize();
    const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a fixed area stands in so that the limits below can still be
    // computed.
    const QRect zone = ecran ? ecran->availableGeometry() : QRect(0, 0, 1280, 1024);
    const double largeurEcran = Ecran::PixelsVersTwipsX(zone.width(), this);
    const double hauteurEcran = Ecran::PixelsVersTwipsY(zone.height(), this);
    const double largeur = Ecran::PixelsVersTwipsX(frameGeometry().width(), this);
    const double hauteur = Ecran::PixelsVersTwipsY(frameGeometry().height(), this);
    auto lire = [](const QString& cle, double defaut) {
        return Nombres::LireNombre(Module_INI::INI_LireNombre(cle, QString()), defaut);
    };
    // The default left is the full screen width, which the inner limit brings back to the right
    // edge: a screen of 28800 and a window of 9000 twips give 19800. The outer limit comes last,
    // so a window wider than the screen starts at 0 and keeps its left edge visible.
    const double gauche = std::max(0.0, std::min(lire(kNom + QStringLiteral("_Left"), largeurEcran), largeurEcran - largeur));
    const double dessus = std::max(0.0, std::min(lire(kNom + QStringLiteral("_Top"), 1200.0), hauteurEcran - hauteur));
    // The stored place is relative to the usable area of the screen, so the area's corner is added
    // back. Form_Unload subtracts it in the same way.
    move(zone.left() + Ecran::TwipsVersPixelsX(gauche, this), zone.top() + Ecran::TwipsVersPixelsY(dessus, this));

    // 4-5.
    CentrerAvancement();
    FeuilleActive = this;
    // This button of the other window stays disabled while this one is open; Form_Unload enables
    // it again. The other window may not exist, hence the tests.
    if (F_Representation* r = F_Representation::Instance(); r && r->CB_BD) r->CB_BD->setEnabled(false);

    // 6. Not between the moves of another window's job.
    const bool carte = CarteTOR8M && CarteTOR8M->IsAvailable();
    if (carte && !Module_Decoupe::DecoupeEnCours()) CarteTOR8M->TableVerif();

    // 7.
    FichierNC = Module1::SansExtension(FichierCourant) + QStringLiteral("nc");

    // 8.
    // The box's text is the speed the job runs at: no digit of it is cut.
    TB_Vit_Mat_H->setText(Nombres::FormatSansPerte(Vitesse_Mat_H, QStringLiteral("0.0"), locale));
    TB_Vit_Mat_V->setText(Nombres::FormatSansPerte(Vitesse_Mat_V, QStringLiteral("0.0"), locale));

    // 9.
    Module_Interface::MoteursOff();
    Fond(Module_Decoupe::COULEUR_VERT_REPOS);

    // 10.
    if (carte) {
        Calcul_Temps();
        // The store-only mode is hidden when the card reports no flash model, since there would be
        // nowhere to store the job.
        Option_Mode[1]->setVisible(CarteTOR8M->Flash_Model() != 0);
    }

    // 12. Without a card the modes are shown as chosen (no job can start).
    const QString modele = carte ? CarteTOR8M->FlashModel() : QString();
    // Without a card the text is empty, which differs from the zeros, so the first branch is
    // taken. Only a card that answers with all zeros loses the two storing modes and is put back
    // to direct mode.
    if (modele != QLatin1String("00000000")) {
        // A stored mode outside the three buttons is brought to the nearest one, 7 to 2 and -1 to
        // 0, so it cannot index past the array.
        Option_Mode[size_t(std::clamp<int>(ModeTOR8M, 0, 2))]->setChecked(true);
    } else {
        Option_Mode[1]->setEnabled(false);
        Option_Mode[2]->setEnabled(false);
        Option_Mode[0]->setChecked(true);
    }

    // 13. The animation frames already share picStanding's place.
    ImageAnimation = 0;
}

// ============================== Closing ==============================

bool F_Fraisage::Form_QueryUnload() {
    // Also while this window's job is still stopping after a stop click.
    if (DeplacementEnCours || travail_) {
        // The beep is the only sign of the refusal. closeEvent then ignores the request, so the
        // window and the running job go on unchanged.
        QApplication::beep();
        return false;
    }
    return true;
}

void F_Fraisage::closeEvent(QCloseEvent* e) {
    // Once Form_Unload has run, the close is accepted without asking again. Otherwise the check
    // comes first, and nothing is saved or switched off when it refuses.
    if (!decharge_) {
        if (!Form_QueryUnload()) {
            e->ignore();
            return;
        }
        Form_Unload();
    }
    e->accept();
}

// Does its work once per window, guarded by decharge_. The order matters: the values are taken
// from the controls into the globals first, and only then are the settings written, so that the
// files receive what the boxes show.
void F_Fraisage::Form_Unload() {
    if (decharge_) return;
    // Set before the work starts, so that a second call made during it returns at once.
    decharge_ = true;
    Timer_Pic->stop();

    // 1. The card back to streaming from the computer (not under another
    // window's job, whose moves it is taking).
    if (CarteTOR8M && CarteTOR8M->IsAvailable() && !Module_Decoupe::DecoupeEnCours()) CarteTOR8M->EnvoiUSB();

    // 2.
    if (EconomiseurEtaitActif) {
        Module1::EconomiseurActiver(true);
        EconomiseurEtaitActif = 0;
    }

    // 3. A box that does not hold a number keeps the last speed it gave.
    bool lu = false;
    const double h = NombreBoite(TB_Vit_Mat_H, &lu);
    // The speed is replaced only when the box was read as a number, so an empty or half-typed box
    // does not bring it to 0.
    if (lu) Vitesse_Mat_H = float(h);
    const double v = NombreBoite(TB_Vit_Mat_V, &lu);
    if (lu) Vitesse_Mat_V = float(v);
    // Mode 2 is the remaining case: it is stored when neither of the first two buttons is checked.
    ModeTOR8M = Option_Mode[0]->isChecked() ? 0 : Option_Mode[1]->isChecked() ? 1 : 2;

    // 4.
    if (F_Representation* r = F_Representation::Instance(); r && r->CB_BD) r->CB_BD->setEnabled(true);
    // Progress starts again from zero for the writes that follow.
    CompteurAvancement = 0;

    // 5.
    Frame_Avancement->raise();
    Frame_Avancement->show();
    // Draws the box immediately. show() alone would leave the painting to the event loop, which
    // gets no turn while the settings are being written.
    Frame_Avancement->repaint();
    FeuilleActive = this;
    {
        // The braces limit the life of lot to the three writes, so whatever it does on destruction
        // is done before the box is hidden.
        Module_INI::LotIni lot;
        Module1::EcrireMateriau();
        Module1::EcrireOptions();
        Module1::EcrireOutil();
    }
    Frame_Avancement->hide();

    // 6.
    if (!isMinimized()) {
        // The place is saved only for a window that is not minimized; otherwise the one stored
        // earlier is kept. The screen may be missing here too, and an empty area then leaves the
        // coordinates as they are.
        const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect zone = ecran ? ecran->availableGeometry() : QRect();
        const QRect cadre = frameGeometry();
        // Stored in twips relative to the usable area, the form Form_Load reads. At 96 dots per
        // inch, 100 pixels from the left edge are written as 1500, so the place does not depend on
        // the display scale.
        Module_INI::INI_Ecrire(kNom + QStringLiteral("_Left"),
                               QString::number(qRound(Ecran::PixelsVersTwipsX(cadre.left() - zone.left(), this))));
        Module_INI::INI_Ecrire(kNom + QStringLiteral("_Top"),
                               QString::number(qRound(Ecran::PixelsVersTwipsY(cadre.top() - zone.top(), this))));
    }
}

// ============================== Keys ==============================

bool F_Fraisage::eventFilter(QObject* objet, QEvent* e) {
    // Returning true stops the key here and the control never receives it. Other events, and keys
    // that Touche lets through, follow their normal way.
    if (e->type() == QEvent::KeyPress && Touche(objet, static_cast<QKeyEvent*>(e))) return true;
    return QWidget::eventFilter(objet, e);
}

void F_Fraisage::keyPressEvent(QKeyEvent* e) {
    // Reached when the window itself has the focus or when a control left the key unused. A key
    // that Touche does not take goes to the base class.
    if (Touche(this, e)) e->accept();
    else QWidget::keyPressEvent(e);
}

// Decides what happens to one key, for the filter and for the window alike. True means the key is
// dealt with and must go no further; false lets the receiver handle it as usual.
bool F_Fraisage::Touche(QObject* objet, QKeyEvent* k) {
    // Null for everything but the two speed boxes, which are the only controls with character
    // handlers of their own.
    auto* boite = objet == TB_Vit_Mat_H || objet == TB_Vit_Mat_V ? static_cast<QLineEdit*>(objet) : nullptr;

    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        if (parDefaut_) {
            // While parDefaut_ is set, Enter stands for the start button wherever the focus is.
            // The key is consumed even if the button is disabled, so it cannot reach a speed box
            // instead.
            if (Btn_Fraiser_Serie->isEnabled()) CliquerBouton();
            return true;
        }
        if (!boite) return false;
        // Enter reaches the box's handler as character 13 and is consumed whatever the handler
        // makes of it, so the line edit does not see it and sends no editingFinished for it.
        int code = 13;
        if (boite == TB_Vit_Mat_H) TB_Vit_Mat_H_KeyPress(code);
        else TB_Vit_Mat_V_KeyPress(code);
        return true;
    }

    // Character keys (Escape among them); navigation, Backspace and shortcuts pass.
    const QString t = k->text();
    // Keys that give no text, such as the arrows, or more than one character are left alone, as
    // are combinations with Ctrl, Alt or Meta.
    if (t.size() != 1 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    const QChar c = t.at(0);
    // Tab and Backspace do give a one-character text but are not printable, so they pass. Escape,
    // character 27, is kept for the handlers.
    if (!c.isPrint() && c != QChar(27)) return false;
    const int original = c.unicode();
    // The handlers take the code by reference and answer through it: 0 swallows the key, another
    // value replaces it, and an unchanged one lets it pass. The window's handler runs first, and
    // the box's handler receives what it left.
    int code = original;
    Form_KeyPress(code);
    if (code == 0) return true;
    // Outside the speed boxes there is no text to put a replaced character into, so a changed key
    // is simply consumed and an unchanged one goes on to its control.
    if (!boite) return code != original;
    if (boite == TB_Vit_Mat_H) TB_Vit_Mat_H_KeyPress(code);
    else TB_Vit_Mat_V_KeyPress(code);
    if (code == 0) return true;
    // An unchanged character is left to the line edit, which types it in the normal way. Inserting
    // it here as well would enter it twice.
    if (code == original) return false;
    // A replaced character is inserted in place of the typed one. If a handler turned 46, the
    // point, into 44, the comma, the comma is entered at the cursor. Like typing, this replaces a
    // selection, marks the box as modified and fires textChanged.
    boite->insert(QString(QChar(char16_t(code))));
    return true;
}
