// The main window's controls, as designed: names, caption keys ("Tag") and
// tooltip keys ("ToolTipText") that the window's translation reads.
#include "main_window/F_Representation.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Decalages.h"
#include "core/Traduction.h"
#include "machine/F_Test.h"
#include "main_window/CanevasWidget.h"
#include "main_window/ModeleArbre.h"
#include "platform/desktop/Ecran.h"
#include "platform/desktop/Icones.h"
#include "tools/CadreAvancement.h"

namespace {

// The pointer sits in a function-local static and is handed out by reference, so the constructor
// and destructor assign through the call while Instance() just reads it. It is null until a first
// window is constructed.
F_Representation*& InstanceCourante() {
    static F_Representation* f = nullptr;
    return f;
}

// Returns w with its own type, so a control is created, named and stored in one expression. A null
// tag or bulle leaves that property unset, which differs from setting it to an empty text. The
// three strings are read as Latin-1, so accented text held as UTF-8 must not be passed here.
template <typename W>
W* Nommer(W* w, const char* nom, const char* tag = nullptr, const char* bulle = nullptr) {
    w->setObjectName(QString::fromLatin1(nom));
    if (tag) w->setProperty(Module1::PROP_TAG, QString::fromLatin1(tag));
    if (bulle) w->setProperty(Module1::PROP_TOOLTIP, QString::fromLatin1(bulle));
    return w;
}

// nom serves twice, as object name and as caption key; titre is the text shown as long as nothing
// replaces it.
QGroupBox* Cadre(QWidget* parent, const char* nom, const QString& titre) {
    auto* g = Nommer(new QGroupBox(titre, parent), nom, nom);
    return g;
}

QPushButton* BoutonPanneau(QWidget* parent, const char* nom, const QString& texte) {
    auto* b = Nommer(new QPushButton(texte, parent), nom, nom);
    b->setAutoDefault(false);
    return b;
}

// No caption key is given: the text of a box is a value, not a caption to translate.
QLineEdit* Champ(QWidget* parent, const char* nom) {
    auto* e = Nommer(new QLineEdit(parent), nom);
    e->setAlignment(Qt::AlignRight);
    return e;
}

}  // namespace

// Builds the controls but loads nothing: Form_Load is a separate step that Ouvrir runs next. The
// window is registered before CreerControles, so code called from there already finds it through
// Instance().
F_Representation::F_Representation(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("F_Representation"));
    setProperty(Module1::PROP_TAG, QStringLiteral("Titre"));
    setWindowTitle(QStringLiteral("KU-DVK"));
    setWindowIcon(Bureau::IconeFenetre());
    // The window deletes itself once a close is accepted, so it must be created with new, and a
    // pointer kept from Ouvrir dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);
    InstanceCourante() = this;
    // mid(1) drops the program's own name. Joining with blanks rebuilds a path that was split at
    // its blanks: the arguments "prog", "my", "part.dxf" give "my part.dxf".
    LigneDeCommande = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    CreerControles();
}

// Unloads here when the window was loaded but Form_Unload has not run yet. The child widgets still
// exist in this body, as the QWidget base destroys them later.
F_Representation::~F_Representation() {
    if (!decharge_ && charge_) Form_Unload();
    // The display is withdrawn before the member affichage_ is destroyed, otherwise Module1 would
    // keep a reference to a dead object. The address test leaves a display installed by someone
    // else in place.
    if (affichage_ && &Module1::Affichage() == affichage_.get()) Module1::DefinirAffichage(nullptr);
    // A window constructed later may have taken the registration over; it then stays registered.
    if (InstanceCourante() == this) InstanceCourante() = nullptr;
}

F_Representation* F_Representation::Instance() { return InstanceCourante(); }

// The load runs before show, so the window first appears with its layout and placement done.
// Nobody receives ownership: the window goes away on closing.
F_Representation* F_Representation::Ouvrir() {
    auto* f = new F_Representation;
    f->Form_Load();
    f->show();
    return f;
}

// The order matters: the side panel comes first because its group boxes are the frames that later
// steps fill, and the status bar precedes CreerAvancement, which makes its progress bar a child of
// SB1.
void F_Representation::CreerControles() {
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("Centre"));
    setCentralWidget(central_);
    // Events of the central widget pass through eventFilter of this class before the widget
    // handles them.
    central_->installEventFilter(this);

    CreerPanneauLateral();

    PB1 = Nommer(new CanevasWidget(central_), "PB1");

    CB_STOP = Nommer(new QPushButton(QStringLiteral("STOP"), central_), "CB_STOP", "0", "CB_STOP");
    CB_STOP->setStyleSheet(QStringLiteral(
        "QPushButton { background: #d01818; color: white; font-weight: bold; font-size: 16pt;"
        " border: 2px solid #7a0000; border-radius: 6px; padding: 10px 28px; }"
        "QPushButton:pressed { background: #a00000; }"));
    // An explicit hide is needed: a child that was never hidden appears together with its parent
    // when the window is shown.
    CB_STOP->hide();

    Command1 = Nommer(new QPushButton(QStringLiteral("Test"), central_), "Command1", "0", "0");
    Command1->hide();
    // The hidden test button: the single-move test window, modal.
    connect(Command1, &QPushButton::clicked, this, [this] { F_Test::Montrer(this); });

    CreerMenus();
    CreerBarreOutils();
    CreerBarreEtat();
    CreerAvancement();
    CreerPanneauSequence();
    CreerCommandesEdition();
}

// The three pages are not separate widgets: their group boxes share one scrolled column, and
// Option1_Click shows or hides each box according to the page. A new box must therefore be added
// both here and there.
void F_Representation::CreerPanneauLateral() {
    Frame_Sequence = Nommer(new QFrame(central_), "Frame_Sequence");
    Frame_Sequence->setFrameShape(QFrame::NoFrame);
    // Nothing to act on before a drawing is opened.
    Frame_Sequence->setEnabled(false);
    auto* colonne = new QVBoxLayout(Frame_Sequence);
    colonne->setContentsMargins(6, 6, 4, 4);
    colonne->setSpacing(6);

    // Page switch: three option buttons shown as one row of tabs.
    auto* pages = new QWidget(Frame_Sequence);
    pages->setObjectName(QStringLiteral("Option1"));
    auto* rangee = new QHBoxLayout(pages);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(2);
    // The group makes the buttons exclusive and gives each an id equal to its page index.
    auto* groupe = new QButtonGroup(this);
    const char* nomsPages[3] = {"Option1_0", "Option1_1", "Option1_2"};
    const QString textesPages[3] = {QStringLiteral("Séquences"), QStringLiteral("Fraisage"), QStringLiteral("Points")};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = Nommer(new QRadioButton(textesPages[i], pages), nomsPages[i], nomsPages[i]);
        Option1[i]->setProperty("Index", i);
        groupe->addButton(Option1[i], i);
        rangee->addWidget(Option1[i]);
        // clicked comes from a user's click and not from setChecked, so Option1_Click can tick the
        // button itself without calling itself again. i is captured by value because the loop
        // variable is gone when the click arrives.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(int16_t(i)); });
    }
    // Shown as a row of tabs: no round indicator, the chosen one stands out.
    pages->setStyleSheet(QStringLiteral(
        "QRadioButton { padding: 3px 1px; border: 1px solid palette(mid); border-radius: 3px; }"
        "QRadioButton::indicator { image: none; width: 0px; height: 0px; margin: 0px; border: none; }"
        "QRadioButton:checked { font-weight: bold; border-color: palette(dark); }"));
    colonne->addWidget(pages);

    ZonePages = new QScrollArea(Frame_Sequence);
    ZonePages->setObjectName(QStringLiteral("ZonePages"));
    // The contents follow the width of the visible area. With the horizontal bar switched off,
    // whatever is wider than that area is cut, so the boxes must be able to get narrow.
    ZonePages->setWidgetResizable(true);
    ZonePages->setFrameShape(QFrame::NoFrame);
    ZonePages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contenu = new QWidget(ZonePages);
    contenu->setObjectName(QStringLiteral("ContenuPages"));
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    ZonePages->setWidget(contenu);
    colonne->addWidget(ZonePages, 1);

    // ---- Points page: the two trees and the point buttons ----
    FRAME_ListePoints = Cadre(contenu, "FRAME_ListePoints", QStringLiteral("Liste des points"));
    auto* lp = new QVBoxLayout(FRAME_ListePoints);
    auto* choixArbre = new QHBoxLayout;
    Option_DI[0] = Nommer(new QRadioButton(QStringLiteral("I"), FRAME_ListePoints), "Option_DI_0", "0", "Option_DI_0");
    Option_DI[1] = Nommer(new QRadioButton(QStringLiteral("D"), FRAME_ListePoints), "Option_DI_1", "0", "Option_DI_1");
    auto* groupeDI = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        Option_DI[i]->setProperty("Index", i);
        groupeDI->addButton(Option_DI[i], i);
        choixArbre->addWidget(Option_DI[i]);
    }
    choixArbre->addStretch();
    lp->addLayout(choixArbre);
    TreeView1 = Nommer(new VueArbre(FRAME_ListePoints), "TreeView1");
    TreeView2 = Nommer(new VueArbre(FRAME_ListePoints), "TreeView2");
    for (VueArbre* t : {TreeView1, TreeView2}) {
        t->setFont(QFont(QStringLiteral("Courier New"), 9));
        lp->addWidget(t);
    }
    // The five point buttons in one row under the trees; each may shrink
    // below its text's width so that the row fits the panel.
    BoutonsPoint = new QHBoxLayout;
    BoutonsPoint->setSpacing(2);
    CB_Depart = BoutonPanneau(FRAME_ListePoints, "CB_Depart", QStringLiteral("Départ"));
    CB_Position = BoutonPanneau(FRAME_ListePoints, "CB_Position", QStringLiteral("Position"));
    CB_Goto = BoutonPanneau(FRAME_ListePoints, "CB_Goto", QStringLiteral("Aller à"));
    CB_Supprimer_Point = BoutonPanneau(FRAME_ListePoints, "CB_Supprimer_Point", QStringLiteral("Supprimer"));
    CB_Origine = BoutonPanneau(FRAME_ListePoints, "CB_Origine", QStringLiteral("Origine"));
    // They act on the point clicked in a tree: none is chosen yet.
    for (QPushButton* b : {CB_Depart, CB_Position, CB_Goto, CB_Supprimer_Point, CB_Origine}) {
        b->hide();
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 3px 2px; }"));
        // A minimum of 0 counts as "not set" in Qt's layouts, which would fall back on the width
        // of the text; 1 is the smallest value that overrides it.
        b->setMinimumWidth(1);
        // The usual horizontal policy of a push button forbids going below its size hint;
        // Preferred allows it.
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        BoutonsPoint->addWidget(b);
    }
    lp->addLayout(BoutonsPoint);
    Frame_Position = Cadre(FRAME_ListePoints, "Frame_Position", QStringLiteral("Position de la machine"));
    auto* fp = new QHBoxLayout(Frame_Position);
    List_Position = Nommer(new QListWidget(Frame_Position), "List_Position");
    List_Position->addItems({QStringLiteral("X"), QStringLiteral("Y")});
    // Each click toggles one row, so X, Y, both or neither can be chosen.
    List_Position->setSelectionMode(QAbstractItemView::MultiSelection);
    List_Position->setMaximumHeight(48);
    CB_PositionOK = BoutonPanneau(Frame_Position, "CB_PositionOK", QStringLiteral("OK"));
    fp->addWidget(List_Position, 1);
    fp->addWidget(CB_PositionOK);
    Frame_Position->hide();
    lp->addWidget(Frame_Position);
    pile->addWidget(FRAME_ListePoints);

    // ---- Tool page: the machining parameters ----
    FRAME1_OUTIL = Cadre(contenu, "FRAME1_OUTIL", QStringLiteral("Paramètres"));
    auto* fo = new QFormLayout(FRAME1_OUTIL);
    fo->setLabelAlignment(Qt::AlignLeft);
    fo->setRowWrapPolicy(QFormLayout::DontWrapRows);
    // champ is the address of the member pointer, so the loop below stores the new box in the
    // member itself: the first row fills TB_RayonFraise. A further parameter needs one more row
    // and no other code here.
    const struct {
        QLineEdit** champ;
        const char* nom;
        const char* etiquette;
        const char* texte;
    } parametres[] = {
        {&TB_RayonFraise, "TB_RayonFraise", "Lbl_RayonFraise", "Rayon de l'outil"},
        {&TB_LargeurEncoche, "TB_LargeurEncoche", "Lbl_LargeurEncoche", "Largeur des encoches"},
        {&TB_PCPoche, "TB_PCPoche", "Lbl_PCPoche", "% recouvrement poches"},
        {&TB_HautDeg, "TB_HautDeg", "Lbl_HautDeg", "Hauteur dégagement (mm)"},
        {&TB_ProfPasse, "TB_ProfPasse", "Lbl_ProfPasse", "Profondeur de passe maxi"},
        {&TB_MiniEncoche, "TB_MiniEncoche", "Lbl_MiniEncoche", "Hauteur mini des encoches"},
    };
    for (const auto& p : parametres) {
        // The caption goes through fromUtf8, unlike the names: read as Latin-1, the "é" of
        // "dégagement" would turn into two characters.
        auto* e = Nommer(new QLabel(QString::fromUtf8(p.texte), FRAME1_OUTIL), p.etiquette, p.etiquette);
        e->setWordWrap(true);
        *p.champ = Champ(FRAME1_OUTIL, p.nom);
        (*p.champ)->setMaximumWidth(64);
        fo->addRow(e, *p.champ);
    }
    pile->addWidget(FRAME1_OUTIL);

    // ---- Sequence page ----
    FRAME1_DEPLACEMENT = Cadre(contenu, "FRAME1_DEPLACEMENT", QStringLiteral("Déplacement/Rotation"));
    auto* fd = new QGridLayout(FRAME1_DEPLACEMENT);
    Label1 = Nommer(new QLabel(QStringLiteral("X (mm)"), FRAME1_DEPLACEMENT), "Label1", "Label1");
    Label2 = Nommer(new QLabel(QStringLiteral("Y (mm)"), FRAME1_DEPLACEMENT), "Label2", "Label2");
    TB_X = Champ(FRAME1_DEPLACEMENT, "TB_X");
    TB_Y = Champ(FRAME1_DEPLACEMENT, "TB_Y");
    TB_X->setText(QStringLiteral("0"));
    TB_Y->setText(QStringLiteral("0"));
    HScroll_Sequence = Nommer(new QScrollBar(Qt::Horizontal, FRAME1_DEPLACEMENT), "HScroll_Sequence");
    VScroll_Sequence = Nommer(new QScrollBar(Qt::Vertical, FRAME1_DEPLACEMENT), "VScroll_Sequence");
    fd->addWidget(Label1, 0, 0);
    fd->addWidget(TB_X, 0, 1);
    fd->addWidget(Label2, 1, 0);
    fd->addWidget(TB_Y, 1, 1);
    // The last four numbers are row, column, rows spanned and columns spanned: the vertical bar
    // stands in column 2 beside all three rows, the horizontal one lies in row 2 under the labels
    // and boxes.
    fd->addWidget(VScroll_Sequence, 0, 2, 3, 1);
    fd->addWidget(HScroll_Sequence, 2, 0, 1, 2);
    pile->addWidget(FRAME1_DEPLACEMENT);

    FRAME1_DIMENSIONS = Cadre(contenu, "FRAME1_DIMENSIONS", QStringLiteral("Dimensions"));
    FRAME1_GEOMETRIE = Cadre(contenu, "FRAME1_GEOMETRIE", QStringLiteral("Géométrie"));
    FRAME1_FRAISAGE = Cadre(contenu, "FRAME1_FRAISAGE", QStringLiteral("Fraisage"));
    for (QGroupBox* g : {FRAME1_DIMENSIONS, FRAME1_GEOMETRIE, FRAME1_FRAISAGE}) {
        // The layout installs itself on the box, which then owns it. It is still empty, and code
        // that fills it reaches it through the box's layout().
        new QVBoxLayout(g);
        pile->addWidget(g);
    }

    Frame_Recalage = Cadre(contenu, "Frame_Recalage", QStringLiteral("Recalage"));
    auto* fr = new QFormLayout(Frame_Recalage);
    TB_DecalageX = Champ(Frame_Recalage, "TB_DecalageX");
    TB_DecalageY = Champ(Frame_Recalage, "TB_DecalageY");
    fr->addRow(Nommer(new QLabel(QStringLiteral("Décalage X (mm)"), Frame_Recalage), "Lbl_DecalageX", "Lbl_DecalageX"),
               TB_DecalageX);
    fr->addRow(Nommer(new QLabel(QStringLiteral("Décalage Y (mm)"), Frame_Recalage), "Lbl_DecalageY", "Lbl_DecalageY"),
               TB_DecalageY);
    Frame_Recalage->hide();  // shown by the re-registration command
    pile->addWidget(Frame_Recalage);

    FRAME1_GESTION = Cadre(contenu, "FRAME1_GESTION", QStringLiteral("Gestion des séquences"));
    new QVBoxLayout(FRAME1_GESTION);
    pile->addWidget(FRAME1_GESTION);
    // The stretch takes the spare height, so the visible boxes stay packed at the top when a page
    // hides the others.
    pile->addStretch(1);
}

void F_Representation::CreerBarreEtat() {
    SB1 = new QStatusBar(this);
    SB1->setObjectName(QStringLiteral("SB1"));
    SB1->setSizeGripEnabled(true);
    setStatusBar(SB1);
    for (int n = 1; n <= 10; ++n) {
        auto* p = new QLabel(SB1);
        // Panneau finds the labels again by this numbered name, so both places must keep the same
        // pattern.
        p->setObjectName(QStringLiteral("SB1_Panneau%1").arg(n));
        p->setProperty("Panneau", n);
        p->setAlignment(Qt::AlignCenter);
        // A twip is 1/1440 inch: at 96 dots per inch, 500 twips come to about 33 pixels.
        p->setMinimumWidth(Ecran::TwipsVersPixelsX(500, this));
        p->setContentsMargins(4, 0, 4, 0);
        // Panel 8 holds the progress bar and takes the rest of the bar.
        SB1->addWidget(p, n == 8 ? 1 : 0);
    }
    // Runs after the loop above because Panneau returns null for a label not yet created, and the
    // result is not tested here.
    for (int n = 8; n <= 10; ++n) Panneau(n)->hide();
}

void F_Representation::CreerAvancement() {
    // A plain child of SB1, not added with addWidget: the status bar does not position it, so its
    // geometry has to be set explicitly.
    PB_Avancement = new QProgressBar(SB1);
    PB_Avancement->setObjectName(QStringLiteral("PB_Avancement"));
    PB_Avancement->setTextVisible(false);
    PB_Avancement->setMaximumHeight(16);
    PB_Avancement->hide();

    const CadreAvancement avancement = CreerCadreAvancement(central_, QStringLiteral("Frame_Avancement"), 100);
    Frame_Avancement = avancement.cadre;
    ProgressBar_Avancement = avancement.barre;
    // 4500 twips are 300 pixels at 96 dots per inch; the height is what the contents ask for.
    Frame_Avancement->resize(Ecran::TwipsVersPixelsX(4500, this), Frame_Avancement->sizeHint().height());

    Timer_Avancement = new QTimer(this);
    Timer_Avancement->setObjectName(QStringLiteral("Timer_Avancement"));
    Timer_Avancement->setInterval(200);
    connect(Timer_Avancement, &QTimer::timeout, this, &F_Representation::Timer_Avancement_Timer);
    // Ticks five times a second from the moment events are processed, whereas Timer_Decalage below
    // is set up but left stopped. Both belong to the window and end with it.
    Timer_Avancement->start();

    Timer_Decalage = new QTimer(this);
    Timer_Decalage->setObjectName(QStringLiteral("Timer_Decalage"));
    Timer_Decalage->setInterval(100);
    connect(Timer_Decalage, &QTimer::timeout, this, &F_Representation::Timer_Decalage_Timer);

    DessinerImagesAvancement();
}

// Returns null for a number outside 1 to 10 and before the status bar exists, so a caller with a
// variable number must test the result. The search is limited to direct children of SB1.
QLabel* F_Representation::Panneau(int n) const {
    if (!SB1 || n < 1 || n > 10) return nullptr;
    return SB1->findChild<QLabel*>(QStringLiteral("SB1_Panneau%1").arg(n), Qt::FindDirectChildrenOnly);
}

// A number without a panel is ignored silently.
void F_Representation::TexteStatut(int n, const QString& texte) {
    if (QLabel* p = Panneau(n)) p->setText(texte);
}

// An empty result means either an empty panel or no such panel.
QString F_Representation::TexteStatutLu(int n) const {
    const QLabel* p = Panneau(n);
    return p ? p->text() : QString();
}

// Runs for a click on a tab and for direct calls; an index outside 0 to 2 changes nothing. With
// index 2, for example, the point list and FRAME1_GESTION show and the other five boxes set here
// are hidden. Frame_Recalage is not touched and keeps its state across pages.
void F_Representation::Option1_Click(int16_t index) {
    if (index < 0 || index > 2) return;
    // Page 0: sequences; 1: machining parameters; 2: points.
    FRAME1_DEPLACEMENT->setVisible(index == 0);
    FRAME1_DIMENSIONS->setVisible(index == 0);
    FRAME1_GEOMETRIE->setVisible(index == 0);
    FRAME1_FRAISAGE->setVisible(index == 0);
    FRAME1_GESTION->setVisible(index == 0 || index == 2);
    FRAME1_OUTIL->setVisible(index == 1);
    FRAME_ListePoints->setVisible(index == 2);
    // An empty sheet removes the button's own colours, leaving the rules set on its parent, which
    // also keep applying to the chosen button.
    for (int i = 0; i < 3; ++i) {
        // The chosen page's button stands out in yellow.
        Option1[i]->setStyleSheet(i == index ? QStringLiteral("background: rgb(255, 255, 0); color: #202020;") : QString());
    }
    // Needed for direct calls, where no click has ticked the button; the group then unticks the
    // previous one.
    Option1[index]->setChecked(true);
}
