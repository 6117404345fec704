/*
 * Builds a modal window that reads a G-code program into a list, previews its path and refuses to
 * close while its first status panel is busy. Opening a file fills Lignes, AnalyseGcode turns
 * those rows into apercu_, and Rendu paints apercu_ as seen through vue_. A changed path or view
 * takes effect through PB1_Paint, which discards the full picture; Rendu then draws at once,
 * coarsely if the path is long, and TrancheSuivante builds the full picture in timer slices. The
 * run on the card shares this state, and Rendu starts no slices while it lasts.
 */
#include "machining/F_Gcode.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/ModuleDecoupe.h"
#include "machining/ModeleLignesGcode.h"
#include "main_window/IconesCommandes.h"
#include "platform/desktop/Ecran.h"
#include "platform/render3d/ZoneRendu3D.h"
#include "tools/ExecutionModale.h"

namespace {

const QString kSection = QStringLiteral("F_Gcode");
// Name of the property that holds a toolbar entry's key; Bouton searches by it.
const char* kCle = "Key";
using Execution = ExecutionModale<F_Gcode>;

// Design sizes, twips.
constexpr double kLargeurListe = 6000;
constexpr double kGaucheListe = 60;
constexpr double kLargeurFenetre = 14000;
constexpr double kHauteurFenetre = 9400;

// One character of value 0, not an empty string: mnu_Ouvrir_Click puts it after the filter's label
// and again after its patterns.
QString Nul() { return QString(QChar(0)); }

// The default-view button: three axes seen from above and aslant.
QIcon IconeVueDefaut() {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF o(18, 32);
    // Draws one axis from the common origin o to its end, closed by a filled dot.
    auto fleche = [&](QPointF fin, QColor c) {
        p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(o, fin);
        p.setBrush(c);
        p.drawEllipse(fin, 3, 3);
    };
    fleche(QPointF(44, 32), QColor(200, 40, 40));
    fleche(QPointF(18, 5), QColor(40, 150, 40));
    fleche(QPointF(4, 44), QColor(40, 70, 200));
    return QIcon(pm);
}

}  // namespace

F_Gcode::F_Gcode(QWidget* parent) : QDialog(parent) {
    Bip = [] { QApplication::beep(); };
    CreerControles();
    // Needs the controls made just before, since it connects the run entry and the resume button.
    // It also enables the run entry and its toolbar button, which CreerControles leaves disabled.
    ConnecterExecution();
    Form_Load();
}

F_Gcode::~F_Gcode() = default;

void F_Gcode::Montrer(QWidget* parent) {
    // The window lives on the stack, so each call starts with an empty list and everything the
    // window holds goes when Executer returns.
    F_Gcode fenetre(parent);
    Execution::Executer(fenetre);
}

void F_Gcode::DefinirExecution(std::function<void(F_Gcode&)> execution) { Execution::Definir(std::move(execution)); }

void F_Gcode::CreerControles() {
    setObjectName(kSection);
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("G-code"));
    setModal(true);
    setSizeGripEnabled(true);
    setMinimumSize(Ecran::TwipsVersPixelsX(7000, this), Ecran::TwipsVersPixelsY(5000, this));
    resize(Ecran::TwipsVersPixelsX(kLargeurFenetre, this), Ecran::TwipsVersPixelsY(kHauteurFenetre, this));

    // Menu.
    BarreMenus = new QMenuBar(this);
    BarreMenus->setObjectName(QStringLiteral("BarreMenus"));
    // Keeps the menu bar inside the window on platforms with a global one; Form_Resize places it
    // by hand and counts its height.
    BarreMenus->setNativeMenuBar(false);
    mnu_Fichier = new QMenu(QStringLiteral("Fichier"), this);
    mnu_Fichier->setObjectName(QStringLiteral("mnu_Fichier"));
    mnu_Fichier->setProperty(Module1::PROP_TAG, QStringLiteral("10"));
    BarreMenus->addMenu(mnu_Fichier);
    auto entree = [this](const char* nom, const char* cle, const char* texte) {
        // The captions are UTF-8: read as Latin-1, the accent in "Exécuter" would come out as two
        // wrong characters.
        auto* a = new QAction(QString::fromUtf8(texte), this);
        a->setObjectName(QLatin1String(nom));
        a->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        mnu_Fichier->addAction(a);
        return a;
    };
    mnu_Ouvrir = entree("mnu_Ouvrir", "11", "Ouvrir...");
    mnu_Ouvrir->setShortcut(QKeySequence::Open);
    mnu_Fraisage = entree("mnu_Fraisage", "12", "Exécuter");
    mnu_Fraisage->setEnabled(false);
    mnu_Fichier->addSeparator();
    mnu_Quitter = entree("mnu_Quitter", "13", "Fermer");
    connect(mnu_Ouvrir, &QAction::triggered, this, &F_Gcode::mnu_Ouvrir_Click);
    connect(mnu_Quitter, &QAction::triggered, this, &F_Gcode::mnu_Quitter_Click);

    // Toolbar.
    TB = new QToolBar(this);
    TB->setObjectName(QStringLiteral("TB"));
    TB->setIconSize(QSize(24, 24));
    TB->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto bouton = [this](const QString& cle, const QIcon& icone, const char* bulle) {
        auto* a = new QAction(icone, QString(), this);
        a->setObjectName(QStringLiteral("TB_") + cle);
        a->setProperty(kCle, cle);
        a->setProperty(Module1::PROP_TOOLTIP, QLatin1String(bulle));
        TB->addAction(a);
        // The key is captured by value, because the reference passed to bouton is gone by the time
        // the button is clicked.
        connect(a, &QAction::triggered, this, [this, cle] { TB_ButtonClick(cle); });
        return a;
    };
    bouton(QStringLiteral("mnu_Ouvrir"), Module_Icones::Icone(QStringLiteral("mnu_Ouvrir")), "5");
    bouton(QStringLiteral("mnu_Fraisage"), Module_Icones::Icone(QStringLiteral("mnu_Fraisage")), "6")
        ->setEnabled(false);
    TB->addSeparator();
    // The machine-table list stands where the design had its placeholder button.
    Combo_Table = new QComboBox(TB);
    Combo_Table->setObjectName(QStringLiteral("Combo_Table"));
    Combo_Table->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt4"));
    Combo_Table->setFixedWidth(Ecran::TwipsVersPixelsX(1500, this));
    // addWidget returns the action that wraps the list. The key goes on that action, not on the
    // list, because Bouton looks through the toolbar's actions.
    TB->addWidget(Combo_Table)->setProperty(kCle, QStringLiteral("CB_Table"));
    TB->addSeparator();
    bouton(QStringLiteral("mnu_Defaut"), IconeVueDefaut(), "7");
    // Index -1 means that no entry is chosen, as after the list is emptied, so there is no table
    // to read.
    connect(Combo_Table, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) Combo_Table_Click();
    });

    // The program.
    Lignes = new ModeleLignesGcode(this);
    LV1 = new QTreeView(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setModel(Lignes);
    LV1->setRootIsDecorated(false);
    // Lets the view measure one row instead of all of them, which keeps a program of many lines
    // quick to show and scroll.
    LV1->setUniformRowHeights(true);
    LV1->setItemsExpandable(false);
    LV1->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV1->setSelectionMode(QAbstractItemView::SingleSelection);
    LV1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV1->setAllColumnsShowFocus(true);
    LV1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QHeaderView* entete = LV1->header();
    entete->setStretchLastSection(false);
    entete->setFont(font());
    // The widths are measured in the list's own fixed-pitch font, so it has to be set before this.
    // The model has to be set too, since the header has no sections without one.
    const QFontMetrics fm(LV1->font());
    entete->resizeSection(0, fm.horizontalAdvance(QStringLiteral("##")) + 6);
    entete->resizeSection(1, fm.horizontalAdvance(QStringLiteral("000000")) + 10);
    entete->resizeSection(3, fm.horizontalAdvance(QStringLiteral("Segment00")) + 6);
    // Column 2 takes the width the other three leave; that is why stretching the last section is
    // turned off above.
    entete->setSectionResizeMode(2, QHeaderView::Stretch);

    // The preview.
    PB1 = new Rendu3D::ZoneRendu3D(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->dessiner = [this](QImage& image) { Rendu(image); };
    PB1->mouvementSouris = [this](int b, int t, double x, double y) { PB1_MouseMove(b, t, x, y); };
    tranche_ = new QTimer(this);
    tranche_->setSingleShot(true);
    // A single shot of 0 ms fires on a coming pass of the event loop, so mouse and key events get
    // their turn between two slices. TrancheSuivante starts it again until the picture is
    // complete.
    tranche_->setInterval(0);
    connect(tranche_, &QTimer::timeout, this, [this] { TrancheSuivante(); });

    Btn_Reprise = new QPushButton(QStringLiteral("Changement d'outil"), this);
    Btn_Reprise->setObjectName(QStringLiteral("Btn_Reprise"));
    Btn_Reprise->setProperty(Module1::PROP_TAG, QStringLiteral("2"));
    // In a dialog a push button is an automatic default unless told otherwise, and Enter could
    // then press this one and resume the run during a tool change.
    Btn_Reprise->setAutoDefault(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 1; i <= 4; ++i) {
        auto* l = new QLabel(StatusBar1);
        l->setObjectName(QStringLiteral("StatusBar1_Panneau%1").arg(i));
        // Panneau finds a label by this number: 1 shows the state or the current move, 2 to 4 the
        // maxima of X, Y and Z.
        l->setProperty("Panneau", i);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(Ecran::TwipsVersPixelsX(500, this));
        l->setContentsMargins(6, 0, 6, 0);
        StatusBar1->addWidget(l);
    }
}

void F_Gcode::Form_Load() {
    // Stays set until the first Form_Resize has given the preview its size; until then Rendu only
    // fills the background.
    initialisation_ = true;
    Module1::Traduire(this);
    FeuilleActive = this;
    TableCourante = Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QStringLiteral("KV3308"));
    Lignes->DefinirEntetes({Module_INI::Traduction(kSection, QStringLiteral("LV1_0")),
                            Module_INI::Traduction(kSection, QStringLiteral("LV1_1")),
                            Module_INI::Traduction(kSection, QStringLiteral("LV1_2")),
                            Module_INI::Traduction(kSection, QStringLiteral("LV1_3"))});
    Combo_Table->setPlaceholderText(Module_INI::Traduction(kSection, QStringLiteral("3")));
    // Has to be filled before the window is used: Occupe compares this text, so an empty panel
    // would count as busy and the window could not be closed.
    Panneau(1)->setText(TexteRepos());
    Module_Interface::RemplirComboTable(this);
    Btn_Reprise->hide();
    geste_ = Module_Gcode::GesteApercu();
    apercu_ = Module_Gcode::ApercuGcode();
}

// Returns null for a number outside 1 to 4. The callers here use the result unchecked, so a new
// call must keep to that range.
QLabel* F_Gcode::Panneau(int n) const {
    for (QLabel* l : StatusBar1->findChildren<QLabel*>())
        if (l->property("Panneau").toInt() == n) return l;
    return nullptr;
}

// Separators carry no key and are passed over; a key that no entry has gives null.
QAction* F_Gcode::Bouton(const QString& cle) const {
    for (QAction* a : TB->actions())
        if (a->property(kCle).toString() == cle) return a;
    return nullptr;
}

QString F_Gcode::TexteRepos() const { return Module_INI::Traduction(kSection, QStringLiteral("lib002")); }

// The text itself is the state, with no separate flag behind it. Whatever writes "..." or a move
// number to panel 1 must put TexteRepos() back, or the window stays locked.
bool F_Gcode::Occupe() const { return Panneau(1)->text() != TexteRepos(); }

// ---- Commands ----

void F_Gcode::mnu_Ouvrir_Click() {
    const QString dernier = Module_INI::INI_LireChemin(QStringLiteral("Fichier"), QString());
    const QString filtre = QStringLiteral("Fichiers GCode (.nc, .iso)") + Nul() + QStringLiteral("*.nc; *.iso") + Nul();
    const QString chemin = Module1::DialogueFichier(this, dernier, filtre, false);
    if (chemin.isEmpty()) return;
    ChargerFichier(chemin);
}

bool F_Gcode::ChargerFichier(const QString& chemin) {
    // Read into a local first, so that the list is replaced only once the whole read has
    // succeeded.
    Module_Gcode::ProgrammeGcode programme;
    QString erreur;
    if (!Module_Gcode::LireProgramme(chemin, programme, &erreur)) {
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib007")) + QLatin1Char('\n') + erreur,
                   ku::MsgButtons::Ok, ku::MsgIcon::Critical);
        return false;
    }
    // A file that could not be read does not get here, so it does not become the starting path of
    // the next file dialog.
    Module_INI::INI_EcrireChemin(QStringLiteral("Fichier"), chemin);
    Lignes->Remplir(programme);
    if (programme.lignesRefusees)
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib006")), ku::MsgButtons::Ok, ku::MsgIcon::None);
    AnalyseGcode();
    // What counts here is the PB1_Paint at its end, which drops the full picture of the previous
    // program. The preview's size is usually unchanged, so Rendu would otherwise go on showing
    // that picture.
    Form_Resize();
    return true;
}

void F_Gcode::mnu_Quitter_Click() {
    if (Occupe()) {
        if (Bip) Bip();
        return;
    }
    close();
}

void F_Gcode::Combo_Table_Click() {
    const QString nom = Combo_Table->currentText();
    if (nom.isEmpty()) return;
    Module1::LireTable(nom);
    // The next run reads its speed limits from the settings section named "table_" followed by
    // this name.
    TableCourante = nom;
}

void F_Gcode::TB_ButtonClick(const QString& cle) {
    if (cle == QLatin1String("mnu_Ouvrir")) {
        mnu_Ouvrir_Click();
    } else if (cle == QLatin1String("mnu_Fraisage")) {
        // Goes through the menu entry, so that button and menu share one connection to the run and
        // one enabled state.
        if (mnu_Fraisage->isEnabled()) mnu_Fraisage->trigger();
    } else if (cle == QLatin1String("mnu_Quitter")) {
        mnu_Quitter_Click();
    } else if (cle == QLatin1String("mnu_Defaut")) {
        vue_.VueDefaut();
        PB1_Paint();
    }
}

// ---- Closing ----

void F_Gcode::closeEvent(QCloseEvent* e) {
    if (Occupe()) {
        e->ignore();
        if (Bip) Bip();
        return;
    }
    // For a visible dialog Qt's handler calls reject(), so the reset of SansLectureEtat made there
    // also covers the title bar's close button and mnu_Quitter.
    QDialog::closeEvent(e);
}

void F_Gcode::reject() {
    // Tested here as well, because reject() can be called without any close event.
    if (Occupe()) {
        if (Bip) Bip();
        return;
    }
    // The card decodes its status after each move again.
    SansLectureEtat = 0;
    QDialog::reject();
}

void F_Gcode::keyPressEvent(QKeyEvent* e) {
    // Escape asks a running program to stop; it never closes the window.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // The run's waits and its loop over the rows look at this flag. With no run going on it
        // has no effect, since mnu_Fraisage_Click clears it before the first row.
        DemandeArret = -1;
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- Preview ----

void F_Gcode::AnalyseGcode() {
    apercu_ = Module_Gcode::AnalyseGcode(Lignes->Lignes());
    // Neither the new path nor the reset view redraws anything by itself: the caller has to see to
    // PB1_Paint afterwards.
    vue_.VueAnalyse();
    if (apercu_.avanceNulle) ku::MsgBox(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("120")));
    const Module_Gcode::Etendues& e = apercu_.etendues;
    Panneau(2)->setText(Module_Gcode::TexteMaximum(QStringLiteral("X"), e.Xmax));
    Panneau(3)->setText(Module_Gcode::TexteMaximum(QStringLiteral("Y"), e.Ymax));
    Panneau(4)->setText(Module_Gcode::TexteMaximum(QStringLiteral("Z"), e.Zmax));
}

void F_Gcode::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}

void F_Gcode::Form_Resize() {
    // A minimized window has no useful size to lay out; the controls keep their places until it is
    // restored.
    if (isMinimized()) return;
    const auto px = [this](double twips) { return Ecran::TwipsVersPixelsX(twips, this); };
    const auto py = [this](double twips) { return Ecran::TwipsVersPixelsY(twips, this); };
    const int largeur = width(), hauteur = height();
    const int hMenu = BarreMenus->sizeHint().height();
    BarreMenus->setGeometry(0, 0, largeur, hMenu);
    const int hBarre = TB->sizeHint().height();
    TB->setGeometry(0, hMenu, largeur, hBarre);
    const int hEtat = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, hauteur - hEtat, largeur, hEtat);

    // The list under the toolbar, leaving a strip above the status bar for
    // the tool-change button; the preview a square beside it.
    const int haut = hMenu + hBarre;
    const int gauche = px(kGaucheListe), largeurListe = px(kLargeurListe);
    // The 800 twips are the strip for Btn_Reprise. At 15 twips a pixel, a window 627 high with 60
    // for menu and toolbar and 22 for the status bar leaves 627 - 60 - 22 - 53 = 492; a very low
    // window gives 0, not a negative height.
    const int hauteurListe = std::max(0, hauteur - haut - hEtat - py(800));
    LV1->setGeometry(gauche, haut, largeurListe, hauteurListe);
    // The 150 twips hold the left margin of 60, the gap of 50 and 40 at the right. In a window 933
    // wide the square may be 933 - 400 - 10 = 523, which a list height of 492 cuts to 492. The
    // lower limit of 1 keeps the preview from having no size.
    const int cote = std::max(1, std::min(largeur - largeurListe - px(150), hauteurListe));
    PB1->setGeometry(gauche + largeurListe + px(50), haut, cote, cote);
    const QSize b = Btn_Reprise->sizeHint();
    Btn_Reprise->setGeometry(gauche, haut + hauteurListe + (py(800) - b.height()) / 2, b.width(), b.height());

    initialisation_ = false;
    PB1_Paint();
}

void F_Gcode::PB1_Paint() {
    // A slice still waiting belongs to the old view and must not run. update() only asks for a
    // paint, so several calls in a row end in one drawing by Rendu.
    tranche_->stop();
    enCours_ = completeValide_ = false;
    complete_ = QImage();
    PB1->update();
}

void F_Gcode::Rendu(QImage& image) {
    if (initialisation_) {
        image.fill(QColor(Module_Gcode::kFondR, Module_Gcode::kFondG, Module_Gcode::kFondB));
        return;
    }
    // The size is compared because a finished picture fits only the size it was drawn for.
    if (completeValide_ && complete_.size() == image.size()) {
        image = complete_;
        return;
    }
    // A step of 1 draws the whole path at once and needs no slices; a larger one gives the quick
    // picture.
    const size_t pas = Module_Gcode::PasRapide(apercu_, vue_, image);
    Module_Gcode::DessinerApercu(image, apercu_, vue_, pas);
    // The whole picture follows once the user stops; never while the
    // machine runs, whose waits it would lengthen.
    if (pas > 1 && !enCours_ && !geste_.glisse && !executionEnCours_ && !DeplacementEnCours &&
        !Module_Decoupe::DecoupeEnCours()) {
        complete_ = QImage(image.size(), image.format());
        // A new QImage has a ratio of 1. On a scaled screen the copy is needed for complete_ to
        // take the place of image later.
        complete_.setDevicePixelRatio(image.devicePixelRatio());
        faits_ = 0;
        // From now on a mere repaint, such as after the window was covered, draws the quick
        // picture again but does not start the slices over.
        enCours_ = true;
        tranche_->start();
    }
}

void F_Gcode::TrancheSuivante() {
    const size_t n = apercu_.chemin.size();
    // Fewer than two vertices make no segment, and n is unsigned, so n - 1 would wrap round for an
    // empty path.
    if (!enCours_ || complete_.isNull() || n < 2) return;
    // faits_ is the last vertex reached, and the next slice starts from it so that the line has no
    // gap. With 10 vertices and 4 a slice it goes 0, 4, 8, 9, where the limit n - 1 ends the work.
    const size_t a = std::min(n - 1, faits_ + Module_Gcode::SommetsParTranche(apercu_, vue_, complete_));
    Module_Gcode::DessinerTranche(complete_, apercu_, vue_, faits_, a);
    faits_ = a;
    if (faits_ < n - 1) {
        tranche_->start();
        return;
    }
    enCours_ = false;
    completeValide_ = true;
    // This paint finds completeValide_ set, so Rendu copies the finished picture instead of
    // drawing the path.
    PB1->update();
}

void F_Gcode::PB1_MouseMove(int boutons, int touches, double x, double y) {
    QString legende;
    // Kept because MouvementSouris may clear the flag, and only the change from set to clear tells
    // the end of a drag from a plain move. Rendu starts no slices during a drag, so without the
    // redraw at its end the quick picture would stay.
    const bool glissait = geste_.glisse;
    if (!Module_Gcode::MouvementSouris(vue_, geste_, boutons, x, y, PB1->width(), PB1->height(), apercu_.etendues,
                                       &legende)) {
        // The drag ended: the whole picture of the new view follows.
        if (glissait && !geste_.glisse) PB1_Paint();
        return;
    }
    if (!legende.isEmpty()) setWindowTitle(legende);
    PB1_Paint();
}
