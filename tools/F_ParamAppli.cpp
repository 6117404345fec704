/*
 * Edits the program's display settings directly in the shared variables, so a new colour shows in
 * the main window at once. Form_Load copies the variables into the controls, the handlers write
 * each change back, OK saves the variables to the settings, and Cancel reads the settings again to
 * undo what was not saved. The language and the default colours are the exceptions: they are
 * stored as soon as they are chosen. Signals are blocked while scroll bars and list are filled,
 * because their handlers would take the filling for a user's choice.
 */
#include "tools/F_ParamAppli.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "main_window/F_Representation.h"
#include "tools/ExecutionModale.h"

namespace {

using Execution = ExecutionModale<F_ParamAppli>;

// Holds the replacement colour chooser, shared by all windows of this class. While it is empty,
// Btn_Couleur_Click uses the system dialog.
F_ParamAppli::ChoixCouleur& Choix() {
    static F_ParamAppli::ChoixCouleur c;
    return c;
}

bool ChoixSysteme(QColor& couleur, QWidget* parent) {
    const QColor c = QColorDialog::getColor(couleur, parent);
    if (!c.isValid()) return false;  // cancelled: the swatch keeps its colour
    couleur = c;
    return true;
}

// The order is a contract: index i stands for the same colour here, in the captions, in the
// swatches and in the tags 6 + i. The index is not checked, so callers keep to 0 to 5.
int32_t* VariableCouleur(int i) {
    static int32_t* const variables[6] = {&CouleurNumero,      &CouleurSequence, &CouleurInitial,
                                          &Couleurselectionne, &CouleurDecalage, &CouleurEncoche};
    return variables[i];
}

// The recent-files box takes no sign; the other keys go through the numeric
// filter installed before this one.
class SansSigne : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows the key. Only typed keys are seen: a pasted minus sign gets past,
    // and NombreMRU then brings the negative number up to 0.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        return static_cast<QKeyEvent*>(e)->text() == QLatin1String("-");
    }
};

}  // namespace

namespace Module_ParamAppli {

// Red sits in the lowest byte and blue in the third, the reverse of the usual web order: 255 is
// pure red and 16711680 (255 x 65536) pure blue.
QColor VersQColor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The way back to the stored form; transparency is dropped.
int32_t DepuisQColor(const QColor& c) { return Module1::RGB(c.red(), c.green(), c.blue()); }

// The code must stay the first two characters, since the list's handlers get it back with left(2).
// A code missing from the table still gives a usable entry, with nothing after the tab.
QString EntreeLangue(const QString& code) {
    static const std::pair<const char*, const char*> noms[] = {
        {"fr", "Français"}, {"en", "English"},  {"de", "Deutsch"},  {"es", "Espanol"},
        {"ca", "Catalan"},  {"it", "Italiano"}, {"pt", "Portugues"},
    };
    QString nom;
    for (const auto& [c, n] : noms)
        if (code == QLatin1String(c)) nom = QString::fromUtf8(n);
    return code + QLatin1Char('\t') + nom;
}

QStringList CodesLangues(const QStringList& dossiers) {
    const QString base = QStringLiteral("KU-DVK"), suffixe = QStringLiteral(".trad");
    QStringList codes;
    for (const QString& d : dossiers) {
        // QDir takes an empty path for the current folder, which would list translations from
        // wherever the program was started.
        if (d.isEmpty()) continue;
        QDir dossier(d);
        dossier.setFilter(QDir::Files | QDir::Readable);
        // Qt matches these name patterns without regard to case, so the filter only narrows the
        // list and the next test checks the exact form: 6 + 2 + 5 = 13 characters. "KU-DVKfr.trad"
        // passes, "KU-DVKfra.trad" does not.
        for (const QString& nom : dossier.entryList({base + QStringLiteral("*") + suffixe})) {
            // Exactly the base name, two letters and ".trad", in that letter
            // case: the name the translation lookup opens.
            if (nom.size() != base.size() + 2 + suffixe.size() || !nom.startsWith(base) || !nom.endsWith(suffixe))
                continue;
            const QString code = nom.mid(base.size(), 2);
            // isLetter() also accepts accented and non-Latin letters; the limit of 127 keeps plain
            // ASCII ones.
            if (!code.at(0).isLetter() || !code.at(1).isLetter() || code.at(0).unicode() > 127 ||
                code.at(1).unicode() > 127)
                continue;
            // The same language may be present in several folders, and it is listed once.
            if (!codes.contains(code)) codes << code;
        }
    }
    return codes;
}

QStringList DossiersTraduction() {
    return {Dossiers::Programme(), QStringLiteral(KU_INSTALL_DATA_DIR), QStringLiteral(KU_SOURCE_DATA_DIR)};
}

double NombreMRU(const QString& texte) {
    // The key filter writes the desktop's decimal separator: either is read.
    QString t = texte;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Limits the number without rounding it: "12" gives 9, "-3" gives 0 and "2,6" gives 2.6, which
    // TB_MRU_Validate then turns into 3.
    return std::clamp(Nombres::Val(t), 0.0, 9.0);
}

}  // namespace Module_ParamAppli

using namespace Module_ParamAppli;

F_ParamAppli::F_ParamAppli(QWidget* parent) : QDialog(parent) {
    CreerControles();
    Form_Load();
}

void F_ParamAppli::CreerControles() {
    setObjectName(QStringLiteral("F_ParamAppli"));
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("Paramètres"));
    setModal(true);

    // Returns the widget with its own type, so that creating, naming and storing it fit in one
    // expression. A null key or tooltip leaves that property unset.
    auto nommer = [](auto* w, const QString& nom, const char* cle = nullptr, const char* bulle = nullptr) {
        w->setObjectName(nom);
        if (cle) w->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        if (bulle) w->setProperty(Module1::PROP_TOOLTIP, QLatin1String(bulle));
        return w;
    };

    SSTab1 = nommer(new QTabWidget(this), QStringLiteral("SSTab1"), "2");

    // ---- Tab 0: colours ----
    auto* page0 = new QWidget;
    Frame_Couleur = nommer(new QGroupBox(QStringLiteral("Couleurs"), page0), QStringLiteral("Frame_Couleur"), "5");
    auto* grille = new QGridLayout(Frame_Couleur);
    static const char* const legendes[6] = {"N° des points",     "N° des séquences",  "Tracé initial",
                                            "Tracé sélectionné", "Trajet de l'outil", "Point d'attache"};
    for (int i = 0; i < 6; ++i) {
        auto* l = nommer(new QLabel(QString::fromUtf8(legendes[i]), Frame_Couleur),
                         QStringLiteral("LB_Couleur_%1").arg(i), nullptr);
        // The key is computed, so it is set here and not through the lambda, which takes fixed
        // texts. The six captions use 6 to 11, between the frame's 5 and the button's 12.
        l->setProperty(Module1::PROP_TAG, QString::number(6 + i));
        // Without this a label does not fill its background, and the colour set by Peindre would
        // not show.
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumSize(170, 24);
        LB_Couleur[size_t(i)] = l;
        auto* b = nommer(new QPushButton(QStringLiteral("X"), Frame_Couleur), QStringLiteral("Btn_Couleur_%1").arg(i),
                         nullptr, "tt13");
        b->setFixedWidth(32);
        b->setAutoDefault(false);
        Btn_Couleur[size_t(i)] = b;
        grille->addWidget(l, i, 0);
        grille->addWidget(b, i, 1);
        // The index is captured by value because the loop variable no longer exists when the
        // button is clicked.
        connect(b, &QPushButton::clicked, this, [this, i] { Btn_Couleur_Click(i); });
    }
    Btn_Valeurs_Defaut = nommer(new QPushButton(QStringLiteral("Valeurs des couleurs par défaut"), page0),
                                QStringLiteral("Btn_Valeurs_Defaut"), "12", "tt12");
    Btn_Valeurs_Defaut->setAutoDefault(false);
    auto* colonne0 = new QVBoxLayout(page0);
    colonne0->addWidget(Frame_Couleur);
    colonne0->addWidget(Btn_Valeurs_Defaut, 0, Qt::AlignLeft);
    colonne0->addStretch();
    SSTab1->addTab(page0, QStringLiteral("Couleurs"));

    // ---- Tab 1: other settings ----
    auto* page1 = new QWidget;
    Frame_Affichage =
        nommer(new QGroupBox(QStringLiteral("Affichages divers"), page1), QStringLiteral("Frame_Affichage"), "50");
    CB_Confirm_Suppr = nommer(new QCheckBox(Frame_Affichage), QStringLiteral("CB_Confirm_Suppr"));
    Label9 = nommer(new QLabel(QStringLiteral("Confirmation lors de la suppression de points ?"), Frame_Affichage),
                    QStringLiteral("Label9"), "52");
    Label9->setBuddy(CB_Confirm_Suppr);
    // The repeat interval in ms, the longest at the left so that the bar goes
    // faster to the right: the bar holds the interval negated, which keeps its
    // arrows moving the way they point.
    HScroll_TimerInterval = nommer(new QScrollBar(Qt::Horizontal, Frame_Affichage), QStringLiteral("HScroll_TimerInterval"));
    // Examples: -275 at the left end means 275 ms between repeats, -5 at the right end means 5 ms.
    // PositionIntervalle changes the sign back.
    HScroll_TimerInterval->setRange(-275, -5);
    HScroll_TimerInterval->setSingleStep(5);
    HScroll_TimerInterval->setPageStep(25);
    HScroll_TimerInterval->setMinimumWidth(200);
    Label2 = nommer(new QLabel(QStringLiteral("Vitesse de répétition pour les flèches"), Frame_Affichage),
                    QStringLiteral("Label2"), "53");
    auto* g1 = new QGridLayout(Frame_Affichage);
    g1->addWidget(CB_Confirm_Suppr, 0, 0);
    g1->addWidget(Label9, 0, 1);
    g1->addWidget(Label2, 1, 0, 1, 2);
    g1->addWidget(HScroll_TimerInterval, 2, 0, 1, 2);
    g1->setColumnStretch(1, 1);

    Frame17 = nommer(new QGroupBox(QStringLiteral("Derniers fichiers utilisés"), page1), QStringLiteral("Frame17"), "55");
    // The count, 9 at the top, so that the upper arrow increases it: negated
    // in the bar, as above.
    VScroll_MRU = nommer(new QScrollBar(Qt::Vertical, Frame17), QStringLiteral("VScroll_MRU"));
    VScroll_MRU->setRange(-9, 0);
    VScroll_MRU->setPageStep(1);
    VScroll_MRU->setFixedHeight(48);
    TB_MRU = nommer(new QLineEdit(QStringLiteral("4"), Frame17), QStringLiteral("TB_MRU"));
    TB_MRU->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    TB_MRU->setAlignment(Qt::AlignRight);
    Module1::InstallerFiltreNumerique(TB_MRU);
    // Qt runs the filter installed last first, so this one must follow the numeric filter to see
    // the minus sign before it. The box owns the filter and deletes it.
    TB_MRU->installEventFilter(new SansSigne(TB_MRU));
    auto* g2 = new QHBoxLayout(Frame17);
    g2->addWidget(TB_MRU);
    g2->addWidget(VScroll_MRU);
    g2->addStretch();

    auto* colonne1 = new QVBoxLayout(page1);
    colonne1->addWidget(Frame_Affichage);
    colonne1->addWidget(Frame17);
    colonne1->addStretch();
    SSTab1->addTab(page1, QStringLiteral("Divers"));

    // ---- Tab 2: language ----
    auto* page2 = new QWidget;
    Label1 = nommer(new QLabel(QStringLiteral("Vous pouvez choisir parmi les langues suivantes :"), page2),
                    QStringLiteral("Label1"), "70");
    Label1->setWordWrap(true);
    LB_Langues = nommer(new QListWidget(page2), QStringLiteral("LB_Langues"), nullptr, "tt71");
    // Rows follow the text, and therefore the code, not the order of insertion. Look an entry up
    // by its text, never by the row it was added at.
    LB_Langues->setSortingEnabled(true);
    auto* colonne2 = new QVBoxLayout(page2);
    colonne2->addWidget(Label1);
    colonne2->addWidget(LB_Langues);
    SSTab1->addTab(page2, QStringLiteral("Langue"));

    Btn_OK = nommer(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("Btn_OK"), "99");
    Btn_Annuler = nommer(new QPushButton(QStringLiteral("Annuler"), this), QStringLiteral("Btn_Annuler"), "98");
    // No default button: Enter in the recent-files box only confirms the box.
    Btn_OK->setAutoDefault(false);
    Btn_Annuler->setAutoDefault(false);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Btn_OK);
    boutons->addWidget(Btn_Annuler);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(SSTab1);
    tout->addLayout(boutons);

    connect(Btn_OK, &QPushButton::clicked, this, &F_ParamAppli::Btn_OK_Click);
    connect(Btn_Annuler, &QPushButton::clicked, this, &F_ParamAppli::Btn_Annuler_Click);
    connect(Btn_Valeurs_Defaut, &QPushButton::clicked, this, &F_ParamAppli::Btn_Valeurs_Defaut_Click);
    // clicked is sent for the user's action only, so the setChecked() in Form_Load does not come
    // back through the handler.
    connect(CB_Confirm_Suppr, &QCheckBox::clicked, this, &F_ParamAppli::CB_Confirm_Suppr_Click);
    connect(VScroll_MRU, &QScrollBar::valueChanged, this, &F_ParamAppli::VScroll_MRU_Change);
    connect(HScroll_TimerInterval, &QScrollBar::valueChanged, this, &F_ParamAppli::HScroll_TimerInterval_Change);
    connect(TB_MRU, &QLineEdit::editingFinished, this, &F_ParamAppli::TB_MRU_Validate);
    connect(LB_Langues, &QListWidget::currentItemChanged, this, &F_ParamAppli::LB_Langues_Click);
}

// Btn_Valeurs_Defaut_Click runs this again on an open window, so each step must bear being
// repeated.
void F_ParamAppli::Form_Load() {
    Module1::Traduire(this);
    CB_Confirm_Suppr->setChecked(ConfirmSuppr != 0);
    {
        // Showing the interval is not choosing one: a stored value the bar
        // cannot show (below 5, above 275) stays as it is until the bar moves.
        const QSignalBlocker bloque(HScroll_TimerInterval);
        // The bar itself limits the upper end: an interval of 300 is shown at 275 while
        // TimerInterval keeps 300.
        HScroll_TimerInterval->setValue(-std::max<int>(TimerInterval, 5));
    }
    {
        // The list holds at most nine files.
        const QSignalBlocker bloque(VScroll_MRU);
        VScroll_MRU->setValue(-std::clamp<int32_t>(gMaxMRU, 0, 9));
    }
    // Called by hand because the signal was blocked: it fills the text box. It also stores the
    // limited count, so a gMaxMRU of 12 becomes 9 here.
    VScroll_MRU_Change();
    Module1::LireCouleurs();
    for (int i = 0; i < 6; ++i) Peindre(i, *VariableCouleur(i));
    RemplirLangues();
    SSTab1->setCurrentIndex(1);
}

void F_ParamAppli::RemplirLangues() {
    // Clearing the list and choosing a row both change the current item. Unblocked, that would run
    // LB_Langues_Click, which stores the language and reloads the translations.
    const QSignalBlocker bloque(LB_Langues);
    LB_Langues->clear();
    for (const QString& code : CodesLangues(DossiersTraduction())) LB_Langues->addItem(EntreeLangue(code));
    // The language in use is shown chosen.
    for (int i = 0; i < LB_Langues->count(); ++i)
        if (LB_Langues->item(i)->text().left(2) == Langue) LB_Langues->setCurrentRow(i);
}

void F_ParamAppli::Peindre(int i, int32_t couleur) {
    // The number is kept beside the painted label because Btn_Couleur_Click copies all six back to
    // the program's variables.
    pastilles_[size_t(i)] = couleur;
    QLabel* l = LB_Couleur[size_t(i)];
    const QColor fond = VersQColor(couleur);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, fond);
    // The caption stays readable on a dark colour.
    const int luminance = (299 * fond.red() + 587 * fond.green() + 114 * fond.blue()) / 1000;
    p.setColor(QPalette::WindowText, luminance < 128 ? Qt::white : Qt::black);
    l->setPalette(p);
}

void F_ParamAppli::Montrer(QWidget* parent) {
    F_ParamAppli fenetre(parent);
    Execution::Executer(fenetre);
}

void F_ParamAppli::DefinirExecution(std::function<void(F_ParamAppli&)> execution) {
    Execution::Definir(std::move(execution));
}

int F_ParamAppli::PositionMRU() const { return -VScroll_MRU->value(); }
int F_ParamAppli::PositionIntervalle() const { return -HScroll_TimerInterval->value(); }

void F_ParamAppli::DefinirChoixCouleur(ChoixCouleur choix) { Choix() = std::move(choix); }

void F_ParamAppli::RedessinerPrincipale() {
    // There may be no main window, in which case nothing is redrawn.
    if (F_Representation* f = F_Representation::Instance()) f->Form_Resize();
}

// The colour passes in both directions: the chooser receives the swatch's present colour and
// overwrites it. A refusal leaves the swatch and the variables untouched.
void F_ParamAppli::Btn_Couleur_Click(int Index) {
    if (Index < 0 || Index > 5) return;
    QColor c = VersQColor(pastilles_[size_t(Index)]);
    const bool choisi = Choix() ? Choix()(c, this) : ChoixSysteme(c, this);
    // A replacement chooser may answer true and still leave an invalid colour, so both are tested.
    if (!choisi || !c.isValid()) return;
    Peindre(Index, DepuisQColor(c));
    // All six variables are brought in line with the swatches, not just the one chosen. Nothing is
    // saved yet: that is left to OK.
    for (int i = 0; i < 6; ++i) *VariableCouleur(i) = pastilles_[size_t(i)];
    RedessinerPrincipale();
}

void F_ParamAppli::Btn_Valeurs_Defaut_Click() {
    using Module1::RGB;
    {
        // The block ends the life of this object before Form_Load reads the colours back. As the
        // defaults go straight to the settings, Cancel afterwards returns to them and not to the
        // earlier colours.
        Module_INI::LotIni lot;
        Module_INI::INI_Ecrire(QStringLiteral("CouleurNumero"), QString::number(RGB(0, 0, 0)));
        Module_INI::INI_Ecrire(QStringLiteral("CouleurSequence"), QString::number(RGB(0, 0, 255)));
        // The drawing's colour is a default colour too.
        Module_INI::INI_Ecrire(QStringLiteral("CouleurInitial"), QString::number(RGB(0, 0, 0)));
        Module_INI::INI_Ecrire(QStringLiteral("Couleurselectionne"), QString::number(RGB(255, 0, 0)));
        Module_INI::INI_Ecrire(QStringLiteral("CouleurDecalage"), QString::number(RGB(0, 255, 0)));
        Module_INI::INI_Ecrire(QStringLiteral("CouleurEncoche"), QString::number(RGB(100, 0, 100)));
    }
    Form_Load();
    RedessinerPrincipale();
}

// True is stored as -1; Form_Load accepts any value other than 0 as true.
void F_ParamAppli::CB_Confirm_Suppr_Click() { ConfirmSuppr = CB_Confirm_Suppr->isChecked() ? -1 : 0; }

void F_ParamAppli::VScroll_MRU_Change() {
    const int v = PositionMRU();
    if (v > 9) return;
    gMaxMRU = v;
    // setText() does not emit editingFinished, so this does not call TB_MRU_Validate in turn.
    TB_MRU->setText(QString::number(v));
}

// The bar's range keeps the value between 5 and 275, so the conversion to 16 bits loses nothing.
void F_ParamAppli::HScroll_TimerInterval_Change() { TimerInterval = int16_t(PositionIntervalle()); }

void F_ParamAppli::TB_MRU_Validate() {
    // A count of files: the box shows the whole number the list keeps.
    gMaxMRU = int32_t(Nombres::Round(NombreMRU(TB_MRU->text())));
    TB_MRU->setText(QString::number(gMaxMRU));
}

void F_ParamAppli::LB_Langues_Click() {
    const QListWidgetItem* item = LB_Langues->currentItem();
    // The current item is null when the list has none, for instance once it has been emptied.
    if (!item) return;
    Langue = item->text().left(2);
    {
        // The interface language belongs to this computer, never to a project.
        Module_INI::ContexteSuspendu horsProjet;
        Module_INI::INI_Ecrire(QStringLiteral("Language"), Langue);
    }
    Module1::ChargerTraductionsQt();
    // Only the texts are renewed. Running Form_Load here would read the colours again and lose
    // those chosen but not yet saved.
    Module1::Traduire(this);
}

// The variables already hold the choices, so this only has to save them before closing.
void F_ParamAppli::Btn_OK_Click() {
    {
        Module_INI::LotIni lot;
        Module1::EcrireCouleurs();
        Module1::EcrireOptions();
    }
    RedessinerPrincipale();
    accept();
}

// Reading the settings again replaces the values changed since the window opened, and the redraw
// removes colours the main window was already showing. A language chosen meanwhile has already
// been written by its own handler.
void F_ParamAppli::Btn_Annuler_Click() {
    {
        Module_INI::LotIni lot;
        Module1::LireCouleurs();
        Module1::LireOptions();
    }
    RedessinerPrincipale();
    reject();
}

void F_ParamAppli::keyPressEvent(QKeyEvent* e) {
    // Escape is Cancel: the values come back from the settings.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        Btn_Annuler_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}
