// The machine settings window: its controls, its opening and its closing.
// The table list and the record are in F_ParamMachine_Tables.cpp, the
// editing of the boxes in F_ParamMachine_Saisie.cpp, the speed test and the
// acceleration display in F_ParamMachine_Vitesses.cpp.
#include "machine/F_ParamMachine.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/F_PasPerdus.h"
#include "machine/ImageMachine.h"
#include "machine/PreParametrage.h"
#include "tools/ExecutionModale.h"

namespace {

// Serves both as the object name of the window and as the section of its translated messages, so
// changing it affects both.
const QString kSection = QStringLiteral("F_ParamMachine");
using Execution = ExecutionModale<F_ParamMachine>;

// Starts empty, and Demande_NomTable then opens a QInputDialog. A function stored by DefinirSaisie
// takes the place of that dialog.
F_ParamMachine::SaisieTexte& Saisie() {
    static F_ParamMachine::SaisieTexte s;
    return s;
}

// Unlike Saisie, this one starts with a working default that opens F_PasPerdus. Storing an empty
// function through DefinirPasPerdus leaves the test button disabled at the next Form_Load.
std::function<void(F_ParamMachine&)>& PasPerdus() {
    static std::function<void(F_ParamMachine&)> f = [](F_ParamMachine& w) { F_PasPerdus::Montrer(w); };
    return f;
}

// Returns the widget with its own type, so that a control can be created, named and assigned in
// one expression. A null key or tooltip leaves the property unset rather than empty.
template <typename W>
W* Nommer(W* w, const QString& nom, const char* cle = nullptr, const char* bulle = nullptr) {
    w->setObjectName(nom);
    if (cle) w->setProperty(Module1::PROP_TAG, QString::fromLatin1(cle));
    if (bulle) w->setProperty(Module1::PROP_TOOLTIP, QString::fromLatin1(bulle));
    return w;
}

// Without nom the object name comes from the key: "21" gives "Label_21". Several labels share a
// key, such as the "114" units, and so share a name; a label that must be found by name needs its
// own nom.
QLabel* Etiquette(QWidget* parent, const char* cle, const char* texte, const char* nom = nullptr) {
    auto* l = new QLabel(QString::fromUtf8(texte), parent);
    l->setObjectName(nom ? QString::fromLatin1(nom) : QStringLiteral("Label_") + QString::fromLatin1(cle));
    l->setProperty(Module1::PROP_TAG, QString::fromLatin1(cle));
    return l;
}

QGroupBox* Cadre(QWidget* parent, const char* nom, const char* cle, const char* texte) {
    auto* g = new QGroupBox(QString::fromUtf8(texte), parent);
    return Nommer(g, QString::fromLatin1(nom), cle);
}

}  // namespace

// ---- Construction ----

F_ParamMachine::F_ParamMachine(QWidget* parent) : QDialog(parent) { CreerControles(); }

F_ParamMachine::~F_ParamMachine() = default;

// Creates a box and files it in tb_ under its index, the number by which the rest of the class
// reaches it. The parent owns the widget and the map only points to it. An index must be used
// once: a second box with the same number would replace the first in the map while both stay on
// screen.
QLineEdit* F_ParamMachine::NouveauTB(int index, QWidget* parent) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QStringLiteral("TB_SAV_%1").arg(index));
    b->setProperty("Index", index);
    b->setAlignment(Qt::AlignRight);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("00000.0000")) + 12);
    Module1::InstallerFiltreNumerique(b);
    // Leaving a box is seen through eventFilter, which calls TB_SAV_LostFocus with the number held
    // in the "Index" property.
    b->installEventFilter(this);
    tb_[index] = b;
    // textChanged also fires when the program sets the text, so TB_SAV_Change runs while a table
    // is being loaded as well as while the user types.
    connect(b, &QLineEdit::textChanged, this, [this, index] { TB_SAV_Change(index); });
    return b;
}

// With a key, the tooltip key is derived from it: "43" gives "tt43". The output lists pass no key
// and get neither property.
QComboBox* F_ParamMachine::NouveauCombo(int index, QWidget* parent, const char* cle) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("Combo_SAV_%1").arg(index));
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    c->setProperty("Index", index);
    if (cle) {
        c->setProperty(Module1::PROP_TAG, QString::fromLatin1(cle));
        c->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt") + QString::fromLatin1(cle));
    }
    combo_[index] = c;
    // This signal also fires for changes made by the program, including the first item added to an
    // empty list, which moves the index from -1 to 0. Code that refills a list must block its
    // signals if Combo_SAV_Click is not to run.
    connect(c, &QComboBox::currentIndexChanged, this, [this, index] { Combo_SAV_Click(index); });
    return c;
}

QCheckBox* F_ParamMachine::NouveauCB(int index, QWidget* parent, const char* cle, const char* texte) {
    auto* c = new QCheckBox(QString::fromUtf8(texte), parent);
    c->setObjectName(QStringLiteral("CB_SAV_%1").arg(index));
    c->setProperty("Index", index);
    if (cle) {
        c->setProperty(Module1::PROP_TAG, QString::fromLatin1(cle));
        c->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt") + QString::fromLatin1(cle));
    }
    cb_[index] = c;
    // clicked answers the user and not setChecked, so setting the box from a record does not call
    // CB_SAV_MouseUp.
    connect(c, &QCheckBox::clicked, this, [this, index] { CB_SAV_MouseUp(index); });
    return c;
}

// An unknown index gives null. The lookup uses find because operator[] would add an empty entry to
// the map, and callers that go through all indexes rely on the map holding real controls.
QLineEdit* F_ParamMachine::TB_SAV(int Index) const {
    auto it = tb_.find(Index);
    return it == tb_.end() ? nullptr : it->second;
}

QComboBox* F_ParamMachine::Combo_SAV(int Index) const {
    auto it = combo_.find(Index);
    return it == combo_.end() ? nullptr : it->second;
}

QCheckBox* F_ParamMachine::CB_SAV(int Index) const {
    auto it = cb_.find(Index);
    return it == cb_.end() ? nullptr : it->second;
}

// The index is checked against the size of the array before the cast to size_t, since a negative
// number would become a huge one.
QRadioButton* F_ParamMachine::Option_SAV(int Index) const {
    return Index >= 0 && Index < int(option_.size()) ? option_[size_t(Index)] : nullptr;
}

QSlider* F_ParamMachine::Sld_SAV(int Index) const { return Index == 0 ? sld_ : nullptr; }

// Builds the whole window once, from the constructor. The tabs must exist before the end of this
// method, which changes labels and check boxes they create. Texts set here are the design ones;
// Form_Load translates them later.
void F_ParamMachine::CreerControles() {
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("Paramètres machine"));
    setModal(true);
    setSizeGripEnabled(false);

    // Table management.
    Frame_Tables = Cadre(this, "Frame_Tables", "10", "Gestion des tables");
    auto* lt = new QHBoxLayout(Frame_Tables);
    lt->addWidget(Etiquette(Frame_Tables, "11", "Table courante :"));
    Combo_Table = Nommer(new QComboBox(Frame_Tables), QStringLiteral("Combo_Table"), nullptr, "tt11");
    Combo_Table->setMinimumContentsLength(10);
    Combo_Table->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lt->addWidget(Combo_Table);
    lt->addSpacing(16);
    // Row 0 is left empty so that the row, the "Index" property and the argument of
    // Cmd_Gestion_Click are the same number: 1 copies, 2 renames, 3 deletes.
    const char* gestion[4][3] = {{}, {"16", "Copier", "tt16"}, {"17", "Renommer", "tt17"}, {"18", "Supprimer", "tt18"}};
    for (int i = 1; i <= 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(gestion[i][1]), Frame_Tables);
        Nommer(b, QStringLiteral("Cmd_Gestion_%1").arg(i), gestion[i][0], gestion[i][2]);
        b->setProperty("Index", i);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_Gestion_Click(i); });
        Cmd_Gestion[size_t(i)] = b;
        lt->addWidget(b);
    }
    lt->addStretch();
    // Clearing the list sends index -1, which is not a choice of table and must not start a load.
    connect(Combo_Table, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) Combo_Table_Click();
    });

    SSTab1 = Nommer(new QTabWidget(this), QStringLiteral("SSTab1"), "20");
    SSTab1->addTab(CreerOngletInterfaces(), QStringLiteral("Interfaces"));
    SSTab1->addTab(CreerOngletMoteurs(), QStringLiteral("Moteurs / Transmissions"));
    SSTab1->addTab(CreerOngletVitesses(), QStringLiteral("Vitesses / Accélération"));
    SSTab1->addTab(CreerOngletDimensions(), QStringLiteral("Dimensions"));

    auto* tout = new QVBoxLayout(this);
    tout->addWidget(Frame_Tables);
    tout->addWidget(SSTab1, 1);

    // Shown over the tabs while a table is saved or loaded.
    Frame_Avancement = Cadre(this, "Frame_Avancement", "Frame_Avancement", "Sauvegarde");
    auto* la = new QVBoxLayout(Frame_Avancement);
    ProgressBar_Avancement = Nommer(new QProgressBar(Frame_Avancement), QStringLiteral("ProgressBar_Avancement"));
    // A range of 0 to 0 makes the bar show activity without a percentage, so no step count has to
    // be kept.
    ProgressBar_Avancement->setRange(0, 0);
    ProgressBar_Avancement->setTextVisible(false);
    la->addWidget(ProgressBar_Avancement);
    Frame_Avancement->setAutoFillBackground(true);
    Frame_Avancement->setFixedSize(260, 64);
    Frame_Avancement->hide();

    // The inversion columns come and go with the interface kind; the window
    // keeps its size.
    std::vector<QWidget*> colonnes = {Lbl_InverSign, Lbl_InversionSens};
    // CB_SAV gives null for an unknown number and the loop below uses the pointer unchecked, so
    // boxes 1 to 3 and 101 to 110 must all have been created by the tabs above.
    for (int i = 1; i <= 3; ++i) colonnes.push_back(CB_SAV(i));
    for (int i = 101; i <= 110; ++i) colonnes.push_back(CB_SAV(i));
    for (QWidget* w : colonnes) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }
}

// The page has no parent until addTab takes ownership of it. The numbers given to the controls are
// those used by the table keys: Form_Load looks up each combo key with Combo_SAV and uses the
// result unchecked, so a list cannot be removed or renumbered without its key.
QWidget* F_ParamMachine::CreerOngletInterfaces() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SSTab1_0"));
    auto* h = new QHBoxLayout(page);

    // Left: interface kind, step frequency, resolutions.
    auto* gauche = new QGridLayout;
    gauche->addWidget(Etiquette(page, "21", "Interface :"), 0, 0, 1, 2);
    gauche->addWidget(NouveauCombo(0, page, "43"), 1, 0, 1, 2);
    auto* frequence = Etiquette(page, "36", "Interface puissance Fréquence max");
    frequence->setWordWrap(true);
    gauche->addWidget(frequence, 2, 0, 1, 2);
    gauche->addWidget(NouveauCombo(11, page, "46"), 3, 0, 1, 2);
    gauche->addWidget(Etiquette(page, "37", "Axes"), 4, 0);
    gauche->addWidget(Etiquette(page, "38", "Résolution"), 4, 1);
    const char* axes[3][2] = {{"39", "X"}, {"40", "Y"}, {"41", "Z"}};
    for (int a = 0; a < 3; ++a) {
        // Axis a sits on row 5 + a and uses list 12 + a, so Y, with a = 1, is on row 6 with list
        // 13.
        gauche->addWidget(Etiquette(page, axes[a][0], axes[a][1]), 5 + a, 0);
        gauche->addWidget(NouveauCombo(12 + a, page, "45"), 5 + a, 1);
    }
    gauche->setRowStretch(8, 1);
    h->addLayout(gauche);
    h->addSpacing(12);

    // Middle: the ten outputs.
    auto* sorties = new QGridLayout;
    sorties->addWidget(Etiquette(page, "23", "Sortie"), 0, 0);
    sorties->addWidget(Etiquette(page, "24", "Affectation"), 0, 1);
    Lbl_InverSign = Etiquette(page, "25", "Inver. Sign.", "Lbl_InverSign");
    sorties->addWidget(Lbl_InverSign, 0, 2);
    for (int i = 1; i <= 10; ++i) {
        auto* l = new QLabel(QStringLiteral("OUT%1").arg(i), page);
        l->setObjectName(QStringLiteral("Lbl_Sortie_%1").arg(i));
        sorties->addWidget(l, i, 0);
        sorties->addWidget(NouveauCombo(i, page, nullptr), i, 1);
        // The inversion box of output i is numbered 100 + i, which keeps it apart from the motor
        // direction boxes 1 to 3: OUT3 has list 3 and box 103.
        QCheckBox* inv = NouveauCB(100 + i, page, nullptr, "");
        inv->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt25"));
        sorties->addWidget(inv, i, 2, Qt::AlignHCenter);
    }
    sorties->setRowStretch(11, 1);
    h->addLayout(sorties);
    h->addSpacing(12);

    // Right: presets and spindle.
    auto* droite = new QVBoxLayout;
    auto* pre = Cadre(page, "Frame_PreParametrage", "22", "Pré-paramétrage");
    pre->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt22"));
    auto* lp = new QVBoxLayout(pre);
    LB_Interf_Gener = Nommer(new QListWidget(pre), QStringLiteral("LB_Interf_Gener"), nullptr, "tt22");
    for (const PreParametrage::Cablage& c : PreParametrage::Cablages())
        LB_Interf_Gener->addItem(QString::fromLatin1(c.nom));
    LB_Interf_Gener->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LB_Interf_Gener->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both scroll bars are off, so every row must fit. The row height is measured on the first
    // item and can therefore only be read once the list is filled; the frame counts twice, for top
    // and bottom.
    LB_Interf_Gener->setFixedHeight(LB_Interf_Gener->sizeHintForRow(0) * PreParametrage::NB_CABLAGES +
                                    2 * LB_Interf_Gener->frameWidth() + 4);
    // The same measure for the width: a widest item of 90 pixels with a frame of 1 gives 90 + 2 +
    // 8 = 100.
    LB_Interf_Gener->setMinimumWidth(LB_Interf_Gener->sizeHintForColumn(0) + 2 * LB_Interf_Gener->frameWidth() + 8);
    connect(LB_Interf_Gener, &QListWidget::itemClicked, this, [this] { LB_Interf_Gener_Click(); });
    // itemClicked covers a click on the row already selected, which lets the user apply it again;
    // currentRowChanged covers the keyboard. A click on another row sends both, so
    // LB_Interf_Gener_Click runs twice for it and must bear being repeated.
    connect(LB_Interf_Gener, &QListWidget::currentRowChanged, this, [this] { LB_Interf_Gener_Click(); });
    lp->addWidget(LB_Interf_Gener);
    droite->addWidget(pre);

    auto* broche = Cadre(page, "Frame_Broche", "30", "Broche");
    auto* lb = new QGridLayout(broche);
    lb->addWidget(NouveauCB(16, broche, "31", "Mode auto"), 0, 0, 1, 2);
    lb->addWidget(Etiquette(broche, "32", "Vit. max %"), 1, 0);
    lb->addWidget(NouveauTB(31, broche), 1, 1);
    lb->addWidget(Etiquette(broche, "33", "Vit. mode auto"), 2, 0);
    lb->addWidget(NouveauTB(32, broche), 2, 1);
    lb->addWidget(Etiquette(broche, "34", "Vit. max t/mn"), 3, 0);
    lb->addWidget(NouveauTB(21, broche), 3, 1);
    droite->addWidget(broche);
    droite->addStretch(1);
    h->addLayout(droite);
    return page;
}

// Lays out four groups whose boxes are numbered in blocks of three, one block per quantity in the
// order X, Y, Z. The motor group uses two blocks, since each axis has two boxes side by side.
QWidget* F_ParamMachine::CreerOngletMoteurs() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SSTab1_1"));
    auto* g = new QGridLayout(page);
    const char* axes[3][2] = {{"83", "X"}, {"84", "Y"}, {"85", "Z"}};

    auto* rapport = Cadre(page, "Frame_Rapport", "80", "Rapport de transmission");
    auto* lr = new QGridLayout(rapport);
    lr->addWidget(Etiquette(rapport, "86", "Axes"), 0, 0);
    lr->addWidget(Etiquette(rapport, "82", "mm/tour"), 0, 1);
    for (int a = 0; a < 3; ++a) {
        lr->addWidget(Etiquette(rapport, axes[a][0], axes[a][1]), 1 + a, 0);
        lr->addWidget(NouveauTB(a, rapport), 1 + a, 1);
    }
    g->addWidget(rapport, 0, 0);

    auto* moteurs = Cadre(page, "Frame_Moteurs", "85b", "Moteurs");
    auto* lm = new QGridLayout(moteurs);
    lm->addWidget(Etiquette(moteurs, "87", "pas/tour ou deg./pas"), 0, 1, 1, 2);
    Lbl_InversionSens = Etiquette(moteurs, "88", "Inversion sens", "Lbl_InversionSens");
    lm->addWidget(Lbl_InversionSens, 0, 3);
    // For Y, a = 1: boxes 4 and 7 hold the two motor values and check box 2 the direction. The
    // same axis has box 1 in the transmission group and box 10 in the lost steps group.
    for (int a = 0; a < 3; ++a) {
        lm->addWidget(Etiquette(moteurs, axes[a][0], axes[a][1]), 1 + a, 0);
        lm->addWidget(NouveauTB(3 + a, moteurs), 1 + a, 1);
        lm->addWidget(NouveauTB(6 + a, moteurs), 1 + a, 2);
        QCheckBox* sens = NouveauCB(1 + a, moteurs, nullptr, "");
        sens->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt88"));
        lm->addWidget(sens, 1 + a, 3, Qt::AlignHCenter);
    }
    g->addWidget(moteurs, 0, 1);

    auto* perdus = Cadre(page, "Frame_PasPerdus", "89", "Pas perdus à l'inversion de sens");
    auto* lp = new QGridLayout(perdus);
    lp->addWidget(Etiquette(perdus, "93", "Axe"), 0, 0);
    for (int a = 0; a < 3; ++a) {
        lp->addWidget(Etiquette(perdus, axes[a][0], axes[a][1]), 1 + a, 0);
        lp->addWidget(NouveauTB(9 + a, perdus), 1 + a, 1);
    }
    Cmd_TestPasPerdus = Nommer(new QPushButton(QStringLiteral("Outil Test"), perdus),
                               QStringLiteral("Cmd_TestPasPerdus"), "91", "tt91");
    Cmd_TestPasPerdus->setAutoDefault(false);
    connect(Cmd_TestPasPerdus, &QPushButton::clicked, this, &F_ParamMachine::Cmd_TestPasPerdus_Click);
    lp->addWidget(Cmd_TestPasPerdus, 1, 2);
    auto* explication = Etiquette(perdus, "92", "");
    explication->setWordWrap(true);
    // A wrapped label can shrink to a narrow, tall column; the minimum width keeps this text
    // readable beside the axis boxes.
    explication->setMinimumWidth(220);
    lp->addWidget(explication, 2, 2, 2, 1);
    lp->setColumnStretch(2, 1);
    g->addWidget(perdus, 1, 0, 1, 2);

    auto* gestion = Cadre(page, "Frame_GestionMoteurs", "75", "Gestion Moteurs");
    auto* lg = new QGridLayout(gestion);
    lg->addWidget(Etiquette(gestion, "76", "TimeOut"), 0, 0);
    lg->addWidget(NouveauTB(30, gestion), 0, 1);
    lg->addWidget(NouveauCB(15, gestion, "77", "Inv. signal"), 1, 0, 1, 2);
    g->addWidget(gestion, 2, 0);
    g->setRowStretch(3, 1);
    g->setColumnStretch(2, 1);
    return page;
}

// The two speed groups share their label keys but not their boxes: 12 to 14 hold the limits
// without acceleration, 15 to 17 those with it. The speed test tool is placed below both groups
// and spans their two columns.
QWidget* F_ParamMachine::CreerOngletVitesses() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SSTab1_2"));
    auto* g = new QGridLayout(page);
    const char* axes[3] = {"112-1", "112-2", "112-3"};
    const char* textes[3] = {"Vitesse maxi en X :", "Vitesse maxi en Y :", "Vitesse maxi en Z :"};

    auto* sans = Cadre(page, "Frame_SansAccel", "110", "Vitesses sans accélération");
    auto* ls = new QGridLayout(sans);
    auto* maxi = Etiquette(sans, "111", "Vitesses maxi sans perte de pas.");
    maxi->setWordWrap(true);
    ls->addWidget(maxi, 0, 0, 1, 3);
    for (int a = 0; a < 3; ++a) {
        ls->addWidget(Etiquette(sans, axes[a], textes[a]), 1 + a, 0);
        ls->addWidget(NouveauTB(12 + a, sans), 1 + a, 1);
        ls->addWidget(Etiquette(sans, "114", "mm/s"), 1 + a, 2);
    }
    ls->setRowStretch(4, 1);
    g->addWidget(sans, 0, 0);

    Frame_Accel = Cadre(page, "Frame_Accel", "120", "Accélération");
    auto* la = new QGridLayout(Frame_Accel);
    for (int a = 0; a < 3; ++a) {
        la->addWidget(Etiquette(Frame_Accel, axes[a], textes[a]), a, 0);
        la->addWidget(NouveauTB(15 + a, Frame_Accel), a, 1);
        la->addWidget(Etiquette(Frame_Accel, "114", "mm/s"), a, 2);
    }
    auto* explication = Etiquette(Frame_Accel, "122", "");
    explication->setWordWrap(true);
    la->addWidget(explication, 3, 0, 1, 3);
    // Rows 0 to 2 hold the speeds and row 3 the explanation, so the acceleration display gets 4,
    // the first free row. Adding a row above means raising this number.
    CreerAffichageAcceleration(Frame_Accel, la, 4);
    g->addWidget(Frame_Accel, 0, 1);

    g->addWidget(CreerOutilVitesses(page), 1, 0, 1, 2);
    g->setRowStretch(2, 1);
    return page;
}

// Puts five small groups in the left column, on rows 0 to 4, and the machine picture on their
// right across the same rows. A sixth group would need the picture's row span and the stretch row
// changed too.
QWidget* F_ParamMachine::CreerOngletDimensions() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SSTab1_3"));
    auto* g = new QGridLayout(page);

    auto* clavier = Cadre(page, "Frame_Clavier", "180", "Clavier TOR8M");
    (new QVBoxLayout(clavier))->addWidget(NouveauCB(17, clavier, "181", "Activé"));
    g->addWidget(clavier, 0, 0);

    auto* zero = Cadre(page, "Frame_ZeroMachine", "174", "Z zéro machine");
    auto* lz = new QVBoxLayout(zero);
    const char* options[2][3] = {{"175", "En haut", "tt175"}, {"176", "Sur la table", "tt176"}};
    for (int i = 0; i < 2; ++i) {
        // Radio buttons with the same parent exclude each other, so the group box as parent is
        // enough to keep a single choice between the two.
        auto* o = new QRadioButton(QString::fromUtf8(options[i][1]), zero);
        Nommer(o, QStringLiteral("Option_SAV_%1").arg(i), options[i][0], options[i][2]);
        o->setProperty("Index", i);
        option_[size_t(i)] = o;
        lz->addWidget(o);
    }
    g->addWidget(zero, 1, 0);

    auto* fins = Cadre(page, "Frame_FinsCourses", "140", "Fins de courses");
    (new QVBoxLayout(fins))->addWidget(NouveauCB(12, fins, "141", "Activées"));
    g->addWidget(fins, 2, 0);

    auto* orientation = Cadre(page, "Frame_Orientation", "170", "Orientation");
    (new QVBoxLayout(orientation))->addWidget(NouveauCB(13, orientation, "173", "<-    ->"));
    g->addWidget(orientation, 3, 0);

    auto* courses = Cadre(page, "Frame_Courses", "130", "Courses maxi");
    auto* lc = new QGridLayout(courses);
    const char* axes[3][2] = {{"131", "X :"}, {"132", "Y :"}, {"133", "Z :"}};
    for (int a = 0; a < 3; ++a) {
        lc->addWidget(Etiquette(courses, axes[a][0], axes[a][1]), a, 0);
        lc->addWidget(NouveauTB(18 + a, courses), a, 1);
        lc->addWidget(Etiquette(courses, "134", "mm"), a, 2);
    }
    g->addWidget(courses, 4, 0);

    // The machine seen from the front, and with X the other way.
    const QSize taille(300, 220);
    Img_Machine = Nommer(new QLabel(page), QStringLiteral("Img_Machine"));
    Img_Machine->setPixmap(ImageMachine::Image(false, taille));
    Img_MachineInv = Nommer(new QLabel(page), QStringLiteral("Img_MachineInv"));
    Img_MachineInv->setPixmap(ImageMachine::Image(true, taille));
    Img_MachineInv->hide();
    g->addWidget(Img_Machine, 0, 1, 5, 1, Qt::AlignCenter);
    // Both pictures occupy the same cell and have the same size, and the second starts hidden.
    // Swapping their visibility therefore turns the machine around without moving the rest of the
    // tab.
    g->addWidget(Img_MachineInv, 0, 1, 5, 1, Qt::AlignCenter);
    g->setRowStretch(5, 1);
    g->setColumnStretch(1, 1);
    return page;
}

// ---- Life cycle ----

bool F_ParamMachine::Montrer(QWidget* parent) {
    // The machine table is locked while a job runs.
    if (DeplacementEnCours) {
        QApplication::beep();
        return false;
    }
    // The window lives on the stack for the length of the run, and each opening builds a new one,
    // so no control state carries over. Form_Load comes first because the constructor leaves the
    // output lists empty. The return value says that the window was opened, not that anything was
    // changed.
    F_ParamMachine fenetre(parent);
    fenetre.Form_Load();
    Execution::Executer(fenetre);
    return true;
}

void F_ParamMachine::DefinirExecution(std::function<void(F_ParamMachine&)> execution) {
    Execution::Definir(std::move(execution));
}

void F_ParamMachine::DefinirSaisie(SaisieTexte saisie) { Saisie() = std::move(saisie); }

// Form_Load reads this function once to enable or disable the button, so it has to be set before
// the window is loaded.
void F_ParamMachine::DefinirPasPerdus(std::function<void(F_ParamMachine&)> ouvrir) {
    PasPerdus() = std::move(ouvrir);
}

// Brings the window from its design state to the current table. The order matters: texts are
// translated before widths are measured, lists are filled before their item counts are recorded,
// and the design values are applied before a table is read over them. The final size is worked out
// last, from the finished contents.
void F_ParamMachine::Form_Load() {
    Module1::Traduire(this);
    FeuilleActive = this;
    TableCourante = Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QStringLiteral("KV3308"));
    CentrerAvancement();
    // An empty TableAffichee means that no table has been loaded yet; Form_QueryUnload relies on
    // this when it picks the name to save under.
    TableAffichee.clear();
    TestEnCours = false;
    Cmd_TestPasPerdus->setEnabled(bool(PasPerdus()));

    // The output lists: the six signals, then "no signal".
    const QString signaux[6] = {QStringLiteral("Dir X"), QStringLiteral("Step X"), QStringLiteral("Dir Y"),
                                QStringLiteral("Step Y"), QStringLiteral("Dir Z"), QStringLiteral("Step Z")};
    for (int i = 1; i <= 10; ++i) {
        QComboBox* c = Combo_SAV(i);
        // Clearing and refilling change the current index, and each change would call
        // Combo_SAV_Click as if the user had chosen an output.
        const QSignalBlocker bloque(c);
        c->clear();
        // The position in the list identifies the signal: 0 is "Dir X", 3 is "Step Y", 5 is "Step
        // Z", and the "no signal" entry that follows is 6. The order must stay the same in all ten
        // lists.
        for (const QString& s : signaux) c->addItem(s);
        c->addItem(Module_INI::Traduction(kSection, QStringLiteral("lib003")));
    }

    // Each list as wide as its longest translated item.
    for (const auto& [index, c] : combo_) {
        int largeur = 0;
        for (int i = 0; i < c->count(); ++i)
            largeur = std::max(largeur, c->fontMetrics().horizontalAdvance(c->itemText(i)));
        // The extra 44 pixels leave room around the text: a longest item of 80 pixels gives a
        // minimum width of 124.
        c->setMinimumWidth(largeur + 44);
    }

    // The controls start from their design values, so that a key missing
    // from the first table shown keeps a sound value.
    {
        // The first pass tells the record how many items each list has, the second sets the
        // controls from it. They are separate so that all counts are known before any control is
        // set, and the counts are right only because the lists were filled above.
        TableMachine::EnregistrementTable e;
        for (const TableMachine::DefinitionCle& d : TableMachine::Cles())
            if (d.genre == TableMachine::Genre::Combo) e.DefinirNbElements(d.index, Combo_SAV(d.index)->count());
        for (const TableMachine::DefinitionCle& d : TableMachine::Cles()) AppliquerControle(e, d.genre, d.index);
    }

    Module_Interface::RemplirComboTable(this);
    ChoisirTable();
    // Without any table there is nothing to read: the design values stay,
    // and closing saves them as the current table.
    if (Combo_Table->count() > 0) Chargt_Table();
    else setWindowTitle(TableCourante);

    ChargerOutilVitesses();

    // Sized for its translated texts (wrapped explanations included); the
    // tabs do not change it.
    adjustSize();
    // The width is kept and only the height may grow: a window of 700 by 500 whose wrapped texts
    // need 560 at that width becomes 700 by 560. If they need less, it stays at 500.
    if (layout()->hasHeightForWidth())
        resize(width(), std::max(height(), layout()->totalHeightForWidth(width())));
}

// Decides whether the window may close and does the closing work: stop the card, save the speed
// tool and the table, then check the table on the card. Cancel comes back true only while a speed
// test is running. In that case DemandeArret keeps the value -1, because the test still has to see
// it; a completed closing sets it back to 0.
void F_ParamMachine::Form_QueryUnload(bool& Cancel) {
    DemandeArret = -1;
    if (TestEnCours) {
        // The running speed test sees the stop request and ends.
        QApplication::beep();
        Cancel = true;
        return;
    }
    ClsCdeTOR8M::Ceder();
    MontrerAvancement(true);
    const bool carte = CarteTOR8M && CarteTOR8M->IsAvailable();
    // The status is asked for first so that Step_Processed is current: an idle card gets no stop
    // order, and AttendreArretCarte then returns at once.
    if (carte) {
        CarteTOR8M->DemandeInformation();
        if (CarteTOR8M->Step_Processed) CarteTOR8M->StopResume(0, 0);
        AttendreArretCarte();
    }

    SauverOutilVitesses();
    // No table in the list at all: the values shown become the current table.
    const QString nom = TableAffichee.isEmpty() ? TableCourante : TableAffichee;
    // A name made only of spaces saves nothing, yet the window still closes.
    if (!nom.trimmed().isEmpty()) Sauvegarde_Table(nom);
    Cancel = false;

    // The card is tested again because it may have been lost during the wait or the save.
    // TableVerif can itself open the slot choice window, so closing may pause here until the user
    // has answered.
    if (carte && CarteTOR8M && CarteTOR8M->IsAvailable()) CarteTOR8M->TableVerif();
    MontrerAvancement(false);
    DemandeArret = 0;
}

// Returns nothing on purpose for the caller: whether the card stopped, was lost or ran out of
// time, Form_QueryUnload goes on to save the settings.
void F_ParamMachine::AttendreArretCarte() {
    // The card was told to stop: its status is asked until it no longer
    // moves, for no longer than it may take to confirm a stop.
    ClsCdeTOR8M* c = CarteTOR8M.get();
    if (!c) return;
    QElapsedTimer chrono;
    chrono.start();
    while (c->Step_Processed) {
        if (!c->Patienter(false)) return;  // the card is gone: reported once
        c->DemandeInformation();
        // DelaiArret is in seconds and the timer in milliseconds, so a value of 2 allows 2000 ms.
        // The movement is tested again after the new status, so a card that stops on the last
        // request brings no warning.
        if (c->Step_Processed && chrono.elapsed() > c->DelaiArret * 1000.0) {
            ku::MsgBox(Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib002")),
                       ku::MsgButtons::Ok, ku::MsgIcon::Warning);
            return;
        }
    }
}

// QDialog::closeEvent calls reject while the window is visible. The flag is set before that call
// so that reject ends the dialog instead of asking for another close, and so that the saving in
// Form_QueryUnload is not done twice. A refused close leaves the flag down, and the next attempt
// asks again.
void F_ParamMachine::closeEvent(QCloseEvent* e) {
    if (!fermetureAcceptee_) {
        bool cancel = false;
        Form_QueryUnload(cancel);
        if (cancel) {
            e->ignore();
            return;
        }
        fermetureAcceptee_ = true;
    }
    QDialog::closeEvent(e);
}

// The first call goes through close and closeEvent, where Form_QueryUnload may refuse. Once the
// closing is accepted, closeEvent comes back here and QDialog::reject ends the modal run.
void F_ParamMachine::reject() {
    // Escape closes the window as its close box does.
    if (fermetureAcceptee_) QDialog::reject();
    else close();
}

void F_ParamMachine::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    CentrerAvancement();
}

bool F_ParamMachine::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::FocusOut) {
        // The focus moving to another control; not another window coming up.
        const auto raison = static_cast<QFocusEvent*>(evenement)->reason();
        // The number comes from the property rather than from the name, whose prefix only confirms
        // that the object is one of the numbered text boxes; lists and check boxes carry an
        // "Index" as well.
        const QVariant index = objet->property("Index");
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason && index.isValid() &&
            objet->objectName().startsWith(QLatin1String("TB_SAV_")))
            TB_SAV_LostFocus(index.toInt());
    }
    // The event is passed on, so the box still does its own work on losing the focus, after
    // TB_SAV_LostFocus has run.
    return QDialog::eventFilter(objet, evenement);
}

void F_ParamMachine::CentrerAvancement() {
    // A resize can arrive while the controls are still being created, before the frame exists.
    // Afterwards a window of 800 by 600 puts the 260 by 64 frame at 270, 268.
    if (!Frame_Avancement) return;
    Frame_Avancement->move((width() - Frame_Avancement->width()) / 2, (height() - Frame_Avancement->height()) / 2);
}

void F_ParamMachine::MontrerAvancement(bool visible) {
    if (visible) {
        CentrerAvancement();
        Frame_Avancement->raise();
        Frame_Avancement->show();
        // Saving and loading hold up the event loop, so a normal update would be drawn only after
        // the work is over; repaint draws at once. It is skipped while the window is not on
        // screen.
        if (isVisible()) Frame_Avancement->repaint();
    } else {
        Frame_Avancement->hide();
    }
}

void F_ParamMachine::Cmd_TestPasPerdus_Click() {
    if (PasPerdus()) PasPerdus()(*this);
}

// ---- Name box ----

QString F_ParamMachine::Demande_NomTable() {
    const QString invite = Module_INI::Traduction(kSection, QStringLiteral("lib007"));
    // The proposed name is tested before the first question. A refusal with code 1 is then silent,
    // since the user has typed nothing yet; giving the same text back unchanged simply brings the
    // question again.
    const QString depart = QStringLiteral("NewTable-");
    QString t = depart;
    for (;;) {
        // 0 accepts the name, 1 and 2 each have their own message, and any other code asks again
        // without one.
        const int refus = Module_ParamMachine::RefusNomTable(t);
        if (refus == 0) break;
        if (refus == 1 && t != depart)
            ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib006")), ku::MsgButtons::Ok,
                       ku::MsgIcon::Critical);
        else if (refus == 2)
            ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib012")), ku::MsgButtons::Ok,
                       ku::MsgIcon::Critical);
        const QString titre = Combo_Table->currentText();
        if (Saisie()) {
            // The replacement function receives the last text, as the dialog does, so a refused
            // name can be corrected instead of typed again. It gives up by returning an empty
            // string.
            t = Saisie()(invite, titre, t);
        } else {
            bool ok = false;
            t = QInputDialog::getText(this, titre, invite, QLineEdit::Normal, t, &ok);
            if (!ok) t.clear();
        }
        // Spaces around a name would not survive the settings file.
        t = t.trimmed();
        // An empty result means that the user gave up, and callers must take it so. A cancelled
        // dialog and a name made only of spaces both end here.
        if (t.isEmpty()) return QString();
    }
    // Names are returned in capitals: " essai-2 " is trimmed in the loop and comes back as
    // "ESSAI-2".
    return t.toUpper();
}
