// The machine settings window's speed test and acceleration display: their
// controls on the tab "Vitesses / Accélération".
//
// The slope slider belongs to the machine table ("Sld_SAV_0") and the pause
// box to it as well ("CB_SAV_14"): both are loaded and saved with the table.
// The test itself (its run, its settings, the ramp diagram) is not in the
// program yet: its controls are shown disabled, and the routines below hold
// its place in the window's opening and closing.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/F_ParamMachine.h"

namespace {

QLabel* Etiquette(QWidget* parent, const char* cle, const char* texte, const QString& nom) {
    auto* l = new QLabel(QString::fromUtf8(texte), parent);
    l->setObjectName(nom);
    l->setProperty(Module1::PROP_TAG, QString::fromLatin1(cle));
    return l;
}

}  // namespace

void F_ParamMachine::CreerAffichageAcceleration(QWidget* parent, QGridLayout* grille, int ligne) {
    sld_ = new QSlider(Qt::Horizontal, parent);
    sld_->setObjectName(QStringLiteral("Sld_SAV_0"));
    sld_->setProperty("Index", 0);
    sld_->setRange(1, 9);
    sld_->setPageStep(1);
    sld_->setTickPosition(QSlider::TicksBelow);
    sld_->setTickInterval(1);
    connect(sld_, &QSlider::valueChanged, this, [this] { Sld_SAV_Change(0); });
    grille->addWidget(sld_, ligne, 0, 1, 2);

    TB_Pente = new QLineEdit(parent);
    TB_Pente->setObjectName(QStringLiteral("TB_Pente"));
    TB_Pente->setAlignment(Qt::AlignRight);
    TB_Pente->setFixedWidth(TB_Pente->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    TB_Pente->setReadOnly(true);
    grille->addWidget(TB_Pente, ligne, 2);

    Label_Accel = new QLabel(parent);
    Label_Accel->setObjectName(QStringLiteral("Label_Accel"));
    grille->addWidget(Label_Accel, ligne + 1, 0, 1, 3);

    // The ramp diagram of the slopes.
    PB_Accel = new QLabel(parent);
    PB_Accel->setObjectName(QStringLiteral("PB_Accel"));
    PB_Accel->setMinimumSize(260, 110);
    PB_Accel->setFrameShape(QFrame::StyledPanel);
    grille->addWidget(PB_Accel, ligne + 2, 0, 1, 3);
}

QGroupBox* F_ParamMachine::CreerOutilVitesses(QWidget* parent) {
    Frame_Test = new QGroupBox(QStringLiteral("Outil de test des vitesses"), parent);
    Frame_Test->setObjectName(QStringLiteral("Frame_Test"));
    Frame_Test->setProperty(Module1::PROP_TAG, QStringLiteral("100"));
    auto* g = new QGridLayout(Frame_Test);

    auto* explication = Etiquette(Frame_Test, "101", "", QStringLiteral("Label_101"));
    explication->setWordWrap(true);
    g->addWidget(explication, 0, 0, 1, 6);

    const char* params[5][3] = {{}, {"105_1", "Vitesse de départ", "106_1"}, {"105_2", "Vitesse d'arrivée", "106_1"},
                                {"105_3", "Incrément", "106_1"}, {"105_4", "Distance à parcourir", "106_2"}};
    for (int i = 1; i <= 4; ++i) {
        g->addWidget(Etiquette(Frame_Test, params[i][0], params[i][1], QStringLiteral("Label_%1").arg(QLatin1String(params[i][0]))), i, 0);
        auto* b = new QLineEdit(Frame_Test);
        b->setObjectName(QStringLiteral("TB_Param_%1").arg(i));
        b->setProperty("Index", i);
        b->setAlignment(Qt::AlignRight);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 12);
        Module1::InstallerFiltreNumerique(b);
        TB_Param[size_t(i)] = b;
        g->addWidget(b, i, 1);
        g->addWidget(Etiquette(Frame_Test, params[i][2], i == 4 ? "mm" : "mm/s",
                               QStringLiteral("Label_%1_%2").arg(QLatin1String(params[i][2])).arg(i)),
                     i, 2);
    }

    auto* axes = new QGroupBox(QStringLiteral("Axe(s) testé(s)"), Frame_Test);
    axes->setObjectName(QStringLiteral("Frame_Axes"));
    axes->setProperty(Module1::PROP_TAG, QStringLiteral("102"));
    auto* la = new QHBoxLayout(axes);
    const char* noms[3][2] = {{"103_1", "X"}, {"103_2", "Y"}, {"103_3", "Z"}};
    for (int i = 0; i < 3; ++i) {
        auto* c = new QCheckBox(QString::fromLatin1(noms[i][1]), axes);
        c->setObjectName(QStringLiteral("CB_Axe_%1").arg(i));
        c->setProperty("Index", i);
        c->setProperty(Module1::PROP_TAG, QString::fromLatin1(noms[i][0]));
        CB_Axe[size_t(i)] = c;
        la->addWidget(c);
    }
    g->addWidget(axes, 1, 3, 2, 2);
    g->addWidget(NouveauCB(14, Frame_Test, "105_5", "Pauses intermédiaires"), 3, 3, 1, 2);

    Cmd_GO = new QPushButton(QStringLiteral("GO !"), Frame_Test);
    Cmd_GO->setObjectName(QStringLiteral("Cmd_GO"));
    Cmd_GO->setProperty(Module1::PROP_TAG, QStringLiteral("108"));
    Cmd_GO->setAutoDefault(false);
    g->addWidget(Cmd_GO, 4, 3);
    Cmd_Stop = new QPushButton(QStringLiteral("STOP !"), Frame_Test);
    Cmd_Stop->setObjectName(QStringLiteral("Cmd_Stop"));
    Cmd_Stop->setProperty(Module1::PROP_TAG, QStringLiteral("109"));
    Cmd_Stop->setAutoDefault(false);
    Cmd_Stop->hide();
    g->addWidget(Cmd_Stop, 4, 4);
    Label_VitesseActuelle = Etiquette(Frame_Test, "107", "Vitesse actuelle", QStringLiteral("Label_VitesseActuelle"));
    Label_Vitesse = new QLabel(Frame_Test);
    Label_Vitesse->setObjectName(QStringLiteral("Label_Vitesse"));
    g->addWidget(Label_VitesseActuelle, 1, 5);
    g->addWidget(Label_Vitesse, 2, 5);
    g->setColumnStretch(5, 1);

    // Not in the program yet: the controls of the test stay disabled.
    for (QLineEdit* b : TB_Param)
        if (b) b->setEnabled(false);
    axes->setEnabled(false);
    Cmd_GO->setEnabled(false);
    return Frame_Test;
}

void F_ParamMachine::ChargerOutilVitesses() {
    Label_VitesseActuelle->hide();
    Label_Vitesse->hide();
    SSTab1->setCurrentIndex(0);
    TempsPente[1] = 0.021875f;
    for (int k = 2; k <= 9; ++k) TempsPente[size_t(k)] = TempsPente[size_t(k - 1)] * 2.0f;
    Sld_SAV_Change(0);
}

void F_ParamMachine::SauverOutilVitesses() {}

void F_ParamMachine::Sld_SAV_Change(int Index) {
    if (Index != 0 || !sld_) return;
    const int n = sld_->value();
    if (n >= 1 && n <= 9) TempsDoublement = TempsPente[size_t(n)];
    TB_Pente->setText(QString::number(n));
}
