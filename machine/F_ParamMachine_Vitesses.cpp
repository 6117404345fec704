// The machine settings window's speed test and acceleration display: their
// controls on the tab "Vitesses / Accélération", the test's settings, its
// start and stop, the slope slider with its box, label and ramp diagram.
//
// The slope slider belongs to the machine table ("Sld_SAV_0") and the pause
// box to it as well ("CB_SAV_14"): both are loaded and saved with the table.
// The test's own boxes are settings of the window. The run itself and the
// diagram's figures are in EssaiVitesses.
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <cmath>
#include <QComboBox>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/EssaiVitesses.h"
#include "machine/F_ParamMachine.h"

namespace {

const QString kSection = QStringLiteral("F_ParamMachine");

QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }

QLabel* Etiquette(QWidget* parent, const char* cle, const char* texte, const QString& nom) {
    auto* l = new QLabel(QString::fromUtf8(texte), parent);
    l->setObjectName(nom);
    l->setProperty(Module1::PROP_TAG, QString::fromLatin1(cle));
    return l;
}

// The settings of the test's boxes and their defaults (index 1 to 4).
struct ReglageEssai {
    const char* cle;
    double defaut;
};
constexpr ReglageEssai kReglages[5] = {
    {nullptr, 0}, {"F_ParamMachine_VitDep", 5}, {"F_ParamMachine_VitArr", 15}, {"F_ParamMachine_Incr", 1},
    {"F_ParamMachine_Depl", 50}};

QString CleAxe(int i) { return QStringLiteral("F_ParamMachine_Axe%1").arg(i); }

// The ramp diagram: drawn whole at every paint from the slope it was given.
class ImageAcceleration : public QLabel {
public:
    explicit ImageAcceleration(QWidget* parent) : QLabel(parent) {}
    void Tracer(const std::array<float, 10>& tempsPente, float tempsDoublement) {
        tempsPente_ = tempsPente;
        temps_ = tempsDoublement;
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(this);
            Module_ParamMachine::DessinerAcceleration(p, QRectF(contentsRect()), tempsPente_, temps_);
        }
        QLabel::paintEvent(e);  // the frame
    }

private:
    std::array<float, 10> tempsPente_ = Module_ParamMachine::TempsPentes();
    float temps_ = 0.0f;
};

// The numbers of the test's boxes as they stand; a box that holds no number
// keeps the value it had in `p`. False when one of them holds none.
bool LireBoxes(const F_ParamMachine& f, Module_ParamMachine::ParametresEssai& p) {
    double* champs[5] = {nullptr, &p.depart, &p.arrivee, &p.increment, &p.distance};
    bool tous = true;
    for (int i = 1; i <= 4; ++i) {
        double v = 0;
        if (Nombres::LireNombre(f.TB_Param[size_t(i)]->text(), &v) && std::isfinite(v)) *champs[i] = v;
        else tous = false;
    }
    p.axe = -1;
    for (int i = 0; i < 3; ++i)
        if (f.CB_Axe[size_t(i)]->isChecked()) {
            p.axe = i;
            break;
        }
    QCheckBox* pauses = f.CB_SAV(14);
    p.pauses = pauses && pauses->isChecked();
    return tous;
}

}  // namespace

// ---- Controls ----

void F_ParamMachine::CreerAffichageAcceleration(QWidget* parent, QGridLayout* grille, int ligne) {
    TempsPente = Module_ParamMachine::TempsPentes();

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
    connect(TB_Pente, &QLineEdit::textChanged, this, [this] { TB_Pente_Change(); });
    grille->addWidget(TB_Pente, ligne, 2);

    Label_Accel = new QLabel(parent);
    Label_Accel->setObjectName(QStringLiteral("Label_Accel"));
    grille->addWidget(Label_Accel, ligne + 1, 0, 1, 3);

    // The ramps of every slope, the chosen one in red.
    auto* image = new ImageAcceleration(parent);
    image->setObjectName(QStringLiteral("PB_Accel"));
    image->setFrameShape(QFrame::StyledPanel);
    image->setMinimumSize(330, 150);
    PB_Accel = image;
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
        connect(b, &QLineEdit::textChanged, this, [this, i] { TB_Param_Change(i); });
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
        connect(c, &QCheckBox::clicked, this, [this, i] { CB_Axe_MouseUp(i); });
        CB_Axe[size_t(i)] = c;
        la->addWidget(c);
    }
    g->addWidget(axes, 1, 3, 2, 2);
    g->addWidget(NouveauCB(14, Frame_Test, "105_5", "Pauses intermédiaires"), 3, 3, 1, 2);

    Cmd_GO = new QPushButton(QStringLiteral("GO !"), Frame_Test);
    Cmd_GO->setObjectName(QStringLiteral("Cmd_GO"));
    Cmd_GO->setProperty(Module1::PROP_TAG, QStringLiteral("108"));
    Cmd_GO->setAutoDefault(false);
    connect(Cmd_GO, &QPushButton::clicked, this, &F_ParamMachine::Cmd_GO_Click);
    g->addWidget(Cmd_GO, 4, 3);
    Cmd_Stop = new QPushButton(QStringLiteral("STOP !"), Frame_Test);
    Cmd_Stop->setObjectName(QStringLiteral("Cmd_Stop"));
    Cmd_Stop->setProperty(Module1::PROP_TAG, QStringLiteral("109"));
    Cmd_Stop->setAutoDefault(false);
    connect(Cmd_Stop, &QPushButton::clicked, this, &F_ParamMachine::Cmd_Stop_Click);
    // The button keeps its place while hidden, so the frame does not jump.
    QSizePolicy garde = Cmd_Stop->sizePolicy();
    garde.setRetainSizeWhenHidden(true);
    Cmd_Stop->setSizePolicy(garde);
    Cmd_Stop->hide();
    g->addWidget(Cmd_Stop, 4, 4);
    Label_VitesseActuelle = Etiquette(Frame_Test, "107", "Vitesse actuelle", QStringLiteral("Label_VitesseActuelle"));
    Label_Vitesse = new QLabel(Frame_Test);
    Label_Vitesse->setObjectName(QStringLiteral("Label_Vitesse"));
    QFont grand = Label_Vitesse->font();
    grand.setBold(true);
    grand.setPointSizeF(grand.pointSizeF() * 1.5);
    Label_Vitesse->setFont(grand);
    for (QLabel* l : {Label_VitesseActuelle, Label_Vitesse}) {
        QSizePolicy p = l->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        l->setSizePolicy(p);
    }
    g->addWidget(Label_VitesseActuelle, 1, 5, Qt::AlignHCenter);
    g->addWidget(Label_Vitesse, 2, 5, Qt::AlignHCenter);
    g->setColumnStretch(5, 1);

    Cmd_GO->setEnabled(false);
    return Frame_Test;
}

// ---- Opening and closing ----

void F_ParamMachine::ChargerOutilVitesses() {
    const QLocale locale;
    for (int i = 1; i <= 4; ++i) {
        const double v = Module_INI::INI_LireValeur(QString::fromLatin1(kReglages[i].cle), kReglages[i].defaut);
        TB_Param[size_t(i)]->setText(Nombres::TexteDouble(v, locale));
    }
    // At most one axis is tested: the first one a hand-edited file checks.
    bool coche = false;
    for (int i = 0; i < 3; ++i) {
        const bool c = !coche && Module_INI::INI_LireValeur(CleAxe(i), 0) != 0;
        CB_Axe[size_t(i)]->setChecked(c);
        coche = coche || c;
    }
    Valide_Test();
    Label_VitesseActuelle->hide();
    Label_Vitesse->hide();
    SSTab1->setCurrentIndex(0);
    TempsPente = Module_ParamMachine::TempsPentes();
    Sld_SAV_Change(0);
}

void F_ParamMachine::SauverOutilVitesses() {
    Module_INI::LotIni lot;
    for (int i = 1; i <= 4; ++i)
        Module_INI::INI_Ecrire(QString::fromLatin1(kReglages[i].cle), TB_Param[size_t(i)]->text());
    for (int i = 0; i < 3; ++i)
        Module_INI::INI_Ecrire(CleAxe(i), CB_Axe[size_t(i)]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- Speed test ----

void F_ParamMachine::Valide_Test() {
    double d = 0;
    const bool distance = Nombres::LireNombre(TB_Param[4]->text(), &d) && d != 0.0;
    bool axe = false;
    for (QCheckBox* c : CB_Axe) axe = axe || c->isChecked();
    Cmd_GO->setEnabled(distance && axe);
}

void F_ParamMachine::CB_Axe_MouseUp(int Index) {
    Valide_Test();
    for (int i = 0; i < 3; ++i)
        if (i != Index) CB_Axe[size_t(i)]->setChecked(false);
}

void F_ParamMachine::TB_Param_Change(int Index) {
    if (Index < 1 || Index > 4) return;
    const QString t = TB_Param[size_t(Index)]->text();
    double v = 0;
    if (!t.isEmpty() && Nombres::LireNombre(t, &v)) Valide_Test();
}

void F_ParamMachine::Cmd_GO_Click() {
    // The test runs inside this handler and lets events through: a second
    // click meanwhile is not a second test.
    if (TestEnCours) return;
    if (!CarteTOR8M || !CarteTOR8M->IsAvailable()) {
        ku::MsgBox(T("lib009"), ku::MsgButtons::Ok, ku::MsgIcon::Critical, QStringLiteral("KU-DVK"));
        return;
    }
    Module_ParamMachine::ParametresEssai depart;
    if (!LireBoxes(*this, depart)) {
        ku::MsgBox(T("lib013"), ku::MsgButtons::Ok, ku::MsgIcon::Warning);
        return;
    }
    if (depart.axe < 0 || depart.distance == 0.0) return;  // as Valide_Test: nothing to run
    if (!(depart.depart > 0.0)) {
        ku::MsgBox(T("lib014"), ku::MsgButtons::Ok, ku::MsgIcon::Warning);
        return;
    }

    // The card runs with the table shown; one it could not take (TableVerif
    // has said why) would move the axis with other settings than those shown.
    Sauvegarde_Table(Combo_Table->currentText());
    if (!CarteTOR8M || !CarteTOR8M->TableVerif()) return;

    Cmd_Stop->show();
    Label_VitesseActuelle->show();
    Label_Vitesse->show();
    TestEnCours = true;

    // The boxes are read again at every cycle; one emptied meanwhile keeps
    // its last number.
    Module_ParamMachine::ParametresEssai courant = depart;
    const auto fin = Module_ParamMachine::ExecuterEssai(
        [this, &courant] {
            LireBoxes(*this, courant);
            return courant;
        },
        [this](float v) {
            VitesseTest = v;
            Label_Vitesse->setText(Nombres::TexteSimple(v, QLocale()));
        });
    if (fin == Module_ParamMachine::FinEssai::Terminee) QApplication::beep();

    Label_VitesseActuelle->hide();
    Label_Vitesse->hide();
    TestEnCours = false;
    Cmd_Stop->hide();
}

void F_ParamMachine::Cmd_Stop_Click() {
    DemandeArret = -1;
    if (ClsCdeTOR8M* c = CarteTOR8M.get()) {
        c->StopResume(0, 0);
        c->DemandeInformation();
        AttendreArretCarte();
    }
    Cmd_Stop->hide();
}

// ---- Acceleration display ----

void F_ParamMachine::Sld_SAV_Change(int Index) {
    if (Index != 0 || !sld_) return;
    const int n = sld_->value();
    if (n >= 1 && n <= 9) TempsDoublement = TempsPente[size_t(n)];
    Label_Accel->setText(Module_ParamMachine::TexteAcceleration(TempsDoublement));
    const QString texte = QString::number(n);
    if (TB_Pente->text() != texte) TB_Pente->setText(texte);
    Trace_Acceleration();
}

void F_ParamMachine::TB_Pente_Change() {
    const int n = Module_ParamMachine::PenteSaisie(TB_Pente->text());
    if (n >= sld_->minimum() && n <= sld_->maximum()) sld_->setValue(n);
}

void F_ParamMachine::Trace_Acceleration() {
    if (auto* image = dynamic_cast<ImageAcceleration*>(PB_Accel)) image->Tracer(TempsPente, TempsDoublement);
}
