/*
 * Drives a modal dialog that sends one axis move per click to the machine card and counts the
 * backward ones. Montrer builds the window, loads it and runs it; each click then passes through
 * Cmd_Depl_Click, which checks its inputs, has the pure functions of Module_PasPerdus compute the
 * move, and hands it to EnvoyerEssai. The counter lives only in the text of Label_Compteur, and
 * the result goes back into a box of the settings window. occupe_ and fermerApres_ tie moves to
 * closing: a close asked for during a move is put off until that move returns.
 */
#include "machine/F_PasPerdus.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/EssaiCarte.h"
#include "machine/F_ParamMachine.h"
#include "platform/desktop/Ecran.h"
#include "tools/ExecutionModale.h"

namespace {

// Serves three uses that must agree: the translation section, the dialog's object name and the
// prefix of its saved position keys (F_PasPerdus_Left, F_PasPerdus_Top).
const QString kSection = QStringLiteral("F_PasPerdus");
using Execution = ExecutionModale<F_PasPerdus>;

QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }

// Reads a trimmed text as a finite number. Infinities and NaN count as no number, so the callers
// only have to test the range.
std::optional<double> Nombre(const QString& texte) {
    double v = 0;
    if (!Nombres::LireNombre(texte.trimmed(), &v) || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Sets the object name and the tag, plus the tooltip key when there is one, and returns the same
// pointer so that a control can be created, named and stored in one expression.
template <typename W>
W* Nommer(W* w, const QString& nom, const char* cle, const char* bulle = nullptr) {
    w->setObjectName(nom);
    w->setProperty(Module1::PROP_TAG, QString::fromLatin1(cle));
    if (bulle) w->setProperty(Module1::PROP_TOOLTIP, QString::fromLatin1(bulle));
    return w;
}

}  // namespace

// ============================== Logic ==============================

namespace Module_PasPerdus {

// For 5 mm per turn and 200 steps per turn the result is 0.025 mm. The quotient is tested again
// because two valid numbers can still overflow to infinity or underflow to 0 when divided, and a
// zero step would make a move that goes nowhere.
std::optional<double> PasMoteur(const QString& mmParTour, const QString& pasParTour) {
    const std::optional<double> mm = Nombre(mmParTour), pas = Nombre(pasParTour);
    if (!mm || !pas || !(*mm > 0) || !(*pas > 0)) return std::nullopt;
    const double p = *mm / *pas;
    if (!(p > 0) || !std::isfinite(p)) return std::nullopt;
    return p;
}

std::array<float, 3> Distance(int Index, int axe, double pas, bool orientationInversee) {
    std::array<float, 3> d{0.0f, 0.0f, 0.0f};
    const float distance = Index == 0 ? 10.0f : float(-pas);
    // An axis outside 0 to 2 is brought to the nearest end, so the index always stays within the
    // array.
    d[size_t(std::clamp(axe, 0, 2))] = distance;
    // Only X changes sign. With the orientation reversed, one step back of 0.025 mm on X goes out
    // as +0.025, while the same click on Y stays at -0.025.
    if (orientationInversee) d[0] = -d[0];
    return d;
}

// The empty result tells TB_Vitesse_LostFocus to leave the box as it was typed.
std::optional<QString> TexteVitesse(const QString& texte) {
    const std::optional<double> v = Nombre(texte);
    if (!v) return std::nullopt;
    return Nombres::TexteDouble(*v, QLocale());
}

// A count of 6 gives 5; counts of 1 and 0 both give 0.
int PasPerdus(int compteur) { return std::max(0, compteur - 1); }

}  // namespace Module_PasPerdus

// ============================== Window ==============================

F_PasPerdus::F_PasPerdus(F_ParamMachine& reglages, QWidget* parent)
    : QDialog(parent ? parent : &reglages), reglages_(reglages) {
    CreerControles();
}

F_PasPerdus::~F_PasPerdus() = default;

// Builds the controls with their French captions and attaches the tags before Form_Load calls
// Traduire. Each widget has a parent in the dialog, so Qt deletes them with it.
void F_PasPerdus::CreerControles() {
    setObjectName(kSection);
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("Outil de test des pas perdus"));
    setModal(true);

    Frame_Axe = Nommer(new QGroupBox(QStringLiteral("Axe testé"), this), QStringLiteral("Frame_Axe"), "2");
    auto* axes = new QHBoxLayout(Frame_Axe);
    const char* lettres[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        // The three buttons share Frame_Axe as parent, which makes Qt treat them as exclusive:
        // checking one unchecks the others. Axe() relies on that.
        auto* o = Nommer(new QRadioButton(QString::fromLatin1(lettres[i]), Frame_Axe),
                         QStringLiteral("Option_Axe_%1").arg(i), "0");
        o->setProperty("Index", i);
        axes->addWidget(o);
        Option_Axe[size_t(i)] = o;
    }
    Option_Axe[0]->setChecked(true);

    auto* grille = new QGridLayout;
    grille->addWidget(Nommer(new QLabel(QStringLiteral("Vitesse :"), this), QStringLiteral("Label_Vitesse"), "3"), 0, 0);
    TB_Vitesse = Nommer(new QLineEdit(QStringLiteral("10"), this), QStringLiteral("TB_Vitesse"), "0", "tt3");
    TB_Vitesse->setAlignment(Qt::AlignRight);
    TB_Vitesse->setFixedWidth(TB_Vitesse->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 12);
    Module1::InstallerFiltreNumerique(TB_Vitesse);
    // The rounding is reached by two routes, this filter on loss of focus and editingFinished on
    // Enter. Both may fire for one exit, which is harmless because the text is replaced only when
    // it differs.
    TB_Vitesse->installEventFilter(this);
    connect(TB_Vitesse, &QLineEdit::editingFinished, this, &F_PasPerdus::TB_Vitesse_LostFocus);
    grille->addWidget(TB_Vitesse, 0, 1);
    grille->addWidget(Nommer(new QLabel(QStringLiteral("mm/s"), this), QStringLiteral("Label_Unite"), "4"), 0, 2);

    auto* deplacements = new QHBoxLayout;
    const char* legendes[2] = {"+ 10 mm", "- 1 pas"};
    const char* cles[2] = {"5", "6"};
    const char* bulles[2] = {"tt5", "tt6"};
    for (int i = 0; i < 2; ++i) {
        auto* b = Nommer(new QPushButton(QString::fromUtf8(legendes[i]), this), QStringLiteral("Cmd_Depl_%1").arg(i),
                         cles[i], bulles[i]);
        b->setProperty("Index", i);
        // Enter in the speed box must not start a move.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_Depl_Click(i); });
        deplacements->addWidget(b, 1);
        Cmd_Depl[size_t(i)] = b;
    }
    grille->addLayout(deplacements, 1, 0, 1, 3);

    grille->addWidget(Nommer(new QLabel(QStringLiteral("Compteur :"), this), QStringLiteral("Label_TexteCompteur"), "7"),
                      2, 0);
    Label_Compteur = Nommer(new QLabel(QStringLiteral("0"), this), QStringLiteral("Label_Compteur"), "0");
    Label_Compteur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_Compteur->setFrameShape(QFrame::Panel);
    Label_Compteur->setFrameShadow(QFrame::Sunken);
    // Takes the fixed width given to the speed box above, so that box has to be set up first.
    Label_Compteur->setMinimumWidth(TB_Vitesse->width());
    QFont gras = Label_Compteur->font();
    gras.setBold(true);
    Label_Compteur->setFont(gras);
    grille->addWidget(Label_Compteur, 2, 1);
    Cmd_RAZ = Nommer(new QPushButton(QStringLiteral("R.A.Z."), this), QStringLiteral("Cmd_RAZ"), "8", "tt8");
    Cmd_RAZ->setAutoDefault(false);
    connect(Cmd_RAZ, &QPushButton::clicked, this, &F_PasPerdus::Cmd_RAZ_Click);
    grille->addWidget(Cmd_RAZ, 2, 2);

    CMD_Memoriser = Nommer(new QPushButton(QStringLiteral("Mémoriser cet axe"), this), QStringLiteral("CMD_Memoriser"),
                           "9", "tt9");
    CMD_Memoriser->setAutoDefault(false);
    connect(CMD_Memoriser, &QPushButton::clicked, this, &F_PasPerdus::CMD_Memoriser_Click);
    grille->addWidget(CMD_Memoriser, 3, 0, 1, 3);

    Label_Aide = Nommer(new QLabel(QStringLiteral("Aide"), this), QStringLiteral("Label_Aide"), "10");
    Label_Aide->setWordWrap(true);
    Label_Aide->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_Aide->setFrameShape(QFrame::StyledPanel);
    Label_Aide->setMargin(6);
    Label_Aide->setMinimumWidth(300);

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(Frame_Axe);
    gauche->addLayout(grille);
    gauche->addStretch(1);
    // Given the dialog as parent, this becomes its main layout, the one Form_Load asks for its
    // height.
    auto* tout = new QHBoxLayout(this);
    tout->addLayout(gauche);
    tout->addWidget(Label_Aide, 1);
}

void F_PasPerdus::Montrer(F_ParamMachine& reglages) {
    // Widgets need a QApplication; under a plain core application, or none, the call returns
    // before any is built.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    F_PasPerdus fenetre(reglages);
    fenetre.Form_Load();
    Execution::Executer(fenetre);
}

void F_PasPerdus::DefinirExecution(std::function<void(F_PasPerdus&)> execution) {
    Execution::Definir(std::move(execution));
}

// ---- Opening ----

void F_PasPerdus::Form_Load() {
    Module1::Traduire(this);
    // Long operations show their progress in the settings window.
    FeuilleActive = &reglages_;
    if (CarteTOR8M) CarteTOR8M->TableVerif();
    DefinirCompteur(0);
    adjustSize();
    // The word-wrapped help label makes the needed height depend on the width, which adjustSize
    // may not fully allow for. The window is only ever made taller here, and before PlacerFenetre
    // measures it.
    if (layout()->hasHeightForWidth())
        resize(width(), std::max(height(), layout()->totalHeightForWidth(width())));
    PlacerFenetre();
}

void F_PasPerdus::PlacerFenetre() {
    // The saved place (read only, never written), kept on the screen.
    const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect zone = ecran ? ecran->availableVirtualGeometry() : QRect(0, 0, 1024, 768);
    const QSize taille = frameGeometry().size();
    // Positions are stored in twips. The present position, converted, is the default, so without a
    // saved value the window stays about where it is.
    const double gauche = Module_INI::INI_LireValeur(kSection + QStringLiteral("_Left"), Ecran::PixelsVersTwipsX(x(), this));
    const double haut = Module_INI::INI_LireValeur(kSection + QStringLiteral("_Top"), Ecran::PixelsVersTwipsY(y(), this));
    int px = Ecran::TwipsVersPixelsX(gauche, this), py = Ecran::TwipsVersPixelsY(haut, this);
    // QRect::right() is the last pixel inside, hence the + 1. In a zone of 0 to 1919, a 400 pixel
    // wide window saved at 1800 is brought back to 1520. The outer max lets the left and top edges
    // win when the window is larger than the zone.
    px = std::max(zone.left(), std::min(px, zone.right() + 1 - taille.width()));
    py = std::max(zone.top(), std::min(py, zone.bottom() + 1 - taille.height()));
    move(px, py);
}

// ---- Counter and axis ----

int F_PasPerdus::Compteur() const {
    // The label is the only store of the count; a caption that is no number reads as 0.
    const std::optional<double> n = Nombre(Label_Compteur->text());
    return n ? int(*n) : 0;
}

void F_PasPerdus::DefinirCompteur(int n) { Label_Compteur->setText(QString::number(n)); }

int F_PasPerdus::Axe() const {
    for (int i = 0; i < 3; ++i)
        if (Option_Axe[size_t(i)]->isChecked()) return i;
    return 0;
}

// ---- Moves ----

void F_PasPerdus::Cmd_Depl_Click(int Index) {
    // occupe_ refuses a second move while the first is still inside EnvoyerEssai.
    if (Index < 0 || Index > 1 || occupe_) return;
    const std::optional<double> v = Nombre(TB_Vitesse->text());
    // A speed that is missing, unreadable or not above 0 ends the click without a message.
    if (!v || !(*v > 0)) return;

    // The speeds without acceleration of the table being edited must be
    // there; without them the click does nothing (the counter included).
    for (int i = 12; i <= 14; ++i) {
        if (reglages_.TB_SAV(i)->text().trimmed().isEmpty()) {
            ku::MsgBox(T("lib001"), ku::MsgButtons::Ok, ku::MsgIcon::Warning);
            return;
        }
    }
    // One step back is one whole motor step of the axis under test.
    const int axe = Axe();
    double pas = 0.0;
    if (Index == 1) {
        // The boxes go in threes: mm per turn at 0 to 2, steps per turn at 3 to 5. For Y (axis 1)
        // these are boxes 1 and 4.
        const std::optional<double> p = Module_PasPerdus::PasMoteur(reglages_.ValeurTB(axe),
                                                                    reglages_.ValeurTB(3 + axe));
        if (!p) {
            ku::MsgBox(T("lib002"), ku::MsgButtons::Ok, ku::MsgIcon::Warning);
            return;
        }
        pas = *p;
    }
    if (!CarteTOR8M || !CarteTOR8M->IsAvailable()) {
        ku::MsgBox(T("lib003"), ku::MsgButtons::Ok, ku::MsgIcon::Warning);
        return;
    }

    occupe_ = true;
    for (QPushButton* b : Cmd_Depl) b->setEnabled(false);
    // Changed only after every check has passed, so a refused click leaves the count alone. A
    // forward move starts a new count; a step back adds one.
    DefinirCompteur(Index == 0 ? 0 : Compteur() + 1);

    const std::array<float, 3> d =
        Module_PasPerdus::Distance(Index, axe, pas, reglages_.CB_SAV(13)->isChecked());
    Module_EssaiCarte::Essai essai;
    essai.dX = d[0];
    essai.dY = d[1];
    essai.dZ = d[2];
    essai.vitesse = float(*v);
    essai.moteurs = true;
    Module_EssaiCarte::EnvoyerEssai(*CarteTOR8M, essai);

    for (QPushButton* b : Cmd_Depl) b->setEnabled(true);
    occupe_ = false;
    // occupe_ is already false here, so this reject() takes the real closing path instead of
    // asking for a halt again.
    if (fermerApres_) {
        fermerApres_ = false;
        reject();
    }
}

void F_PasPerdus::Cmd_RAZ_Click() { DefinirCompteur(0); }

void F_PasPerdus::CMD_Memoriser_Click() {
    // Boxes 9, 10 and 11 hold the lost steps of X, Y and Z. With Y chosen and a count of 4, box 10
    // receives 3.
    reglages_.TB_SAV(9 + Axe())->setText(QString::number(Module_PasPerdus::PasPerdus(Compteur())));
}

void F_PasPerdus::TB_Vitesse_LostFocus() {
    if (TB_Vitesse->text().isEmpty()) return;
    if (const std::optional<QString> t = Module_PasPerdus::TexteVitesse(TB_Vitesse->text())) {
        if (*t != TB_Vitesse->text()) TB_Vitesse->setText(*t);
    }
}

bool F_PasPerdus::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == TB_Vitesse && evenement->type() == QEvent::FocusOut) TB_Vitesse_LostFocus();
    return QDialog::eventFilter(objet, evenement);
}

// ---- Closing ----

void F_PasPerdus::Form_Unload() {
    // Makes the wait run once, however often closing is asked for.
    if (decharge_) return;
    decharge_ = true;
    if (!CarteTOR8M) return;
    ClsCdeTOR8M& carte = *CarteTOR8M;
    if (!carte.IsAvailable()) return;
    carte.DemandeInformation();
    // Asks the card for its state again until it reports no step in progress; Patienter returning
    // false ends the wait early.
    while (carte.Step_Processed) {
        if (!carte.Patienter()) break;
        carte.DemandeInformation();
    }
}

void F_PasPerdus::reject() {
    // Closing during a move halts the card first; the window goes once the
    // move has ended.
    if (occupe_) {
        DemandeArret = -1;
        // The window must outlive the move, since Cmd_Depl_Click is still running on its members.
        // That method reads this flag when the move returns and closes the window itself.
        fermerApres_ = true;
        return;
    }
    Form_Unload();
    QDialog::reject();
}
