/*
 * Lets the user type a text, pick a TrueType font, spacing and style with a live preview, and
 * turns the result into points of the program-wide drawing. Commande decides between adding and
 * replacing, then opens the window; the generate button calls the point generator and hands its
 * points to Integrer, which merges them and refreshes the main window. The drawing lives in shared
 * globals such as TraceInitial, NbPoints and the extents, so the order of steps in Integrer
 * matters. The window fills its lists and restores its settings on first activation, not in the
 * constructor, and premiereActivation_ holds the preview back until then.
 */
#include "tools/F_Texte.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/MessageErreur.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "main_window/CanevasWidget.h"
#include "main_window/CommandesFichier.h"
#include "main_window/F_Representation.h"
#include "main_window/Vue.h"
#include "platform/desktop/Ecran.h"
#include "platform/geometry/Mekadra.h"
#include "tools/ExecutionModale.h"
#include "tools/F_Dimension.h"
#include "tools/TexteOutil.h"

namespace {

// Serves both as the translation section of this window and as the prefix of its settings keys.
const QString kSection = QStringLiteral("F_Texte");
const QString kTitre = QStringLiteral("KU-DVK");
// "F_Texte_Police" when no font was ever saved.
const QString kAucunePolice = QStringLiteral("$$$$$");
using Execution = ExecutionModale<F_Texte>;

// Joins prefix and suffix: Cle("_Left") gives "F_Texte_Left".
QString Cle(const char* suffixe) { return kSection + QLatin1String(suffixe); }

// Returns a reference to one function-local static, so DefinirBibliotheque can assign through it.
// While it is empty, CB_Generer_Click uses Mekadra::Texte.
F_Texte::FonctionTexte& Bibliotheque() {
    static F_Texte::FonctionTexte f;
    return f;
}

// A null action gives false, and so does an action without the property, since an invalid QVariant
// converts to false. Callers can therefore pass the result of a lookup directly.
bool Branchee(const QAction* a) { return a && a->property("Branchee").toBool(); }

// The commands that need a drawing, as after an open: each menu command only
// when its feature is in the program (its entry is marked "Branchee").
void ActiverCommandesDessin(F_Representation& f) {
    for (const char* m : {"mnu_Fraisage", "mnu_Optimisation", "mnu_Vinyl", "mnu_Nettoyage"})
        if (QAction* a = f.Menu(QLatin1String(m))) a->setEnabled(Branchee(a));
    static const char* const boutons[] = {"mnu_Save",      "mnu_Exporter", "mnu_Fraisage",  "mnu_Optimisation",
                                          "mnu_Sequence",  "mnu_NumPoint", "mnu_Lever",     "mnu_Nettoyage",
                                          "mnu_ZoomMoins", "mnu_ZoomPlus", "mnu_Zoom1",     "mnu_ZoomSelection",
                                          "mnu_Undo"};
    // The subset of the buttons above that follow their menu entry. The others, such as
    // "mnu_Sequence" or "mnu_Zoom1", are enabled without a condition.
    static const char* const commandes[] = {"mnu_Save", "mnu_Exporter", "mnu_Fraisage", "mnu_Optimisation",
                                            "mnu_Nettoyage", "mnu_Undo"};
    for (const char* b : boutons) {
        QAction* a = f.Bouton(QLatin1String(b));
        if (!a) continue;
        bool actif = true;
        // The names are compared by content because the two tables hold separate pointers. For
        // "mnu_Save" the button takes the state of the menu entry; if that entry does not exist,
        // Branchee receives null and the button is disabled.
        for (const char* c : commandes)
            if (qstrcmp(b, c) == 0) actif = Branchee(f.Menu(QLatin1String(c)));
        a->setEnabled(actif);
    }
    // The tab mode ends.
    f.EnfoncerBouton(QStringLiteral("mnu_Lever"), false);
    // The canvas can be absent; Integrer makes the same test before it computes the zoom.
    if (f.PB1) {
        f.PB1->setEnabled(true);
        f.PB1->setToolTip(QString());
        f.PB1->unsetCursor();
    }
    if (QAction* v = f.Menu(QStringLiteral("mnu_Vinyl"))) v->setChecked(false);
    for (const char* m : {"mnu_Save", "mnu_SaveAs", "mnu_Exporter"})
        if (QAction* a = f.Menu(QLatin1String(m))) a->setEnabled(Branchee(a));
}

// The main window's start-point optimisation, run on every text.
void OptimiserDeparts(F_Representation& f) {
    // The hook may be unset, in which case the start points stay as they were generated.
    if (f.OptimisationOuverture) f.OptimisationOuverture();
}

}  // namespace

// ============================== Logic on the main window ==============================

namespace Module_Texte {

// Refused with a beep while a move is in progress. The add-or-replace question comes up only when
// the current document has a name that is not blank; its answer travels to Integrer through the
// global AjouterTexte.
void Commande(F_Representation& f) {
    if (DeplacementEnCours) {
        QApplication::beep();
        return;
    }
    if (!FichierCourant.trimmed().isEmpty()) {
        // Yes adds, No replaces the drawing; Cancel (also Escape and the
        // close box) leaves everything as it is.
        const ku::MsgResult r = ku::MsgBox(Module_INI::Traduction(QStringLiteral("F_Representation"),
                                                                  QStringLiteral("lib360")),
                                           ku::MsgButtons::YesNoCancel, ku::MsgIcon::Question);
        if (r != ku::MsgResult::Yes && r != ku::MsgResult::No) return;
        // -1 is the "true" of this flag; Integrer only tests it against 0.
        AjouterTexte = r == ku::MsgResult::Yes ? -1 : 0;
    }
    F_Texte::Montrer(&f);
}

// Returns false only when Inserer refuses the points, before any later step has run; from there on
// it runs to the end and returns true. Cancelling the resize dialog does not change that result.
bool Integrer(F_Representation& f, const std::vector<PointTrace>& points, int32_t nb, const QString& texte,
              QWidget* proprietaire) {
    const bool ajouter = AjouterTexte != 0;
    // Number of earlier points to keep, read before Inserer changes the globals. It is clamped to
    // the real size of the vector: NbPoints 12 with 10 stored points gives 10. When replacing it
    // is 0, so nothing is set aside below.
    const size_t avant = ajouter ? size_t(std::clamp<int64_t>(NbPoints, 0, int64_t(TraceInitial.size()))) : 0;
    if (!Inserer(points, nb, ajouter, ProfFraisage)) return false;

    // The drawing the text is added to stands aside while the text goes
    // through the resize dialog, the clean-up and the start points: the sizes
    // asked for are the text's, and that drawing keeps every point it had.
    std::vector<PointTrace> anterieur(TraceInitial.begin(), TraceInitial.begin() + long(avant));
    // The earlier points lie in front of the text's. With 10 earlier points and 4 for the text,
    // anterieur holds 10, TraceInitial keeps 4 and NbPoints becomes 4.
    TraceInitial.erase(TraceInitial.begin(), TraceInitial.begin() + long(avant));
    NbPoints = int32_t(TraceInitial.size());
    // Called after each direct change to TraceInitial in this function; keep it paired with any
    // new edit of the vector.
    Module_Sequence::TraceModifiee();

    // The extents of the text; the clean-up is scaled to them as they are
    // before the resize.
    Module1::CalculEncombrement(false);
    // Copies are needed because the extents are globals that CalculEncombrement recomputes further
    // down.
    const float x0 = Xmin, x1 = Xmax, y0 = Ymin, y1 = Ymax;

    // The resize dialog on the text. Its Cancel does not abandon the text:
    // the point count it clears is not the document's.
    {
        int32_t reste = NbPoints;
        // The resize dialog belongs to the text window when there is one, so that it opens above
        // it; otherwise it belongs to the main window.
        F_Dimension d(TraceInitial, reste, x0, x1, y0, y1, proprietaire ? proprietaire : &f);
        d.ExplicationTexte();
        ExecutionModale<F_Dimension>::Executer(d);
        Module_Sequence::TraceModifiee();
    }

    // Clean-up scaled to the machine's smallest step.
    Module1::PasMini();
    // The two values come from the section named after the current table, with 1000 and 600 passed
    // as the fallbacks.
    const QString table = QStringLiteral("table_") + TableCourante;
    const double courseX = Module_INI::INI_LireSectionValeur(table, QStringLiteral("TB_SAV_18"), 1000.0);
    const double courseY = Module_INI::INI_LireSectionValeur(table, QStringLiteral("TB_SAV_19"), 600.0);
    float tolerance = Module_Fichier::ToleranceNettoyage(ResolutionNettoyage, x0, x1, y0, y1, courseX, courseY);
    // A tolerance of zero or less means no clean-up, and the points stay as they are.
    if (tolerance > 0) Module1::NettoyerPoints(tolerance);
    Module1::CalculEncombrement(false);

    if (f.Frame_Sequence) {
        f.Frame_Sequence->setEnabled(true);
        f.Frame_Sequence->setVisible(true);
    }
    // Must run while TraceInitial holds the text alone; after the insertion below it would also
    // reach the earlier drawing.
    OptimiserDeparts(f);

    // The earlier drawing in front again, as it was.
    TraceInitial.insert(TraceInitial.begin(), anterieur.begin(), anterieur.end());
    // The count is taken from the vector, not from a sum kept earlier, because the clean-up may
    // have removed points: 10 earlier points and 3 remaining for the text give 13.
    NbPoints = int32_t(TraceInitial.size());
    Module_Sequence::TraceModifiee();
    // The last extents were those of the text alone, so they are computed again for the joined
    // drawing before the offsets are.
    Module1::CalculEncombrement(false);

    Module1::CalculDecalages();
    Module1::CalculEncombrement(true);
    f.Remplissage_Trace_Initial();
    f.Remplissage_Trace_Decale();
    f.InitSeq();

    // The view fits the text.
    CentreVueX = (Xmax + Xmin) / 2.0f;
    // Middle of the extents computed last: Ymin 20 and Ymax 220 give 120.
    CentreVueY = (Ymax + Ymin) / 2.0f;
    if (f.PB1) {
        // The zoom is derived from the extents, the outer size of the canvas and the margin, then
        // bounded with the current Zoom as the second argument. Without a canvas there is no size
        // to fit, so 1 is used.
        Zoom = Module_Vue::ZoomBorne(
            ZoomTexte(Xmin, Xmax, Ymin, Ymax, f.PB1->LargeurExterne(), f.PB1->HauteurExterne(), MargeVue), Zoom);
    } else {
        Zoom = 1.0f;
    }
    // Keeps the fitted zoom, so it has to follow the computation above.
    f.MemoCoeffInit = Zoom;

    ActiverCommandesDessin(f);
    f.setWindowTitle(QStringLiteral("KU-DVK <-> ") + texte);
    f.TexteStatut(1, Module1::NomFichier(FichierCourant) + QLatin1Char(' '));
    f.Option1_Click(1);
    Module1::CalculEncombrement(true);

    // The text is now the document: the next text command asks its question.
    // The document is no longer the project that may have been open, whose
    // file must not receive the settings changed from now on.
    FichierCourant = texte;
    ContexteProjet.clear();
    // The selected position referred to the drawing as it was before the text came in.
    PointSelX = 0;
    PointSelY = 0;
    Modifie = -1;
    f.Dessin();
    Module1::CalculEncombrement(false);
    return true;
}

}  // namespace Module_Texte

// ============================== Preview ==============================

ApercuTexte::ApercuTexte(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PB1"));
    // Tells Qt not to erase the background, so paintEvent has to cover the whole widget itself.
    // That is why it fills the rectangle before testing for an empty text.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Clears the text only; font, style and spacing stay until the next Imprimer replaces them.
void ApercuTexte::Effacer() {
    texte_.clear();
    update();
}

// Stores the values and requests a repaint; the drawing happens later in paintEvent. An Effacer
// directly followed by Imprimer therefore shows the new text without a blank frame between them.
void ApercuTexte::Imprimer(const QString& texte, const QString& police, bool italique, bool gras,
                           int espacementPixels) {
    texte_ = texte;
    police_ = police;
    italique_ = italique;
    gras_ = gras;
    espacement_ = espacementPixels;
    update();
}

// Starts from the widget's own font, which supplies the family when no font is selected. The
// spacing is in absolute pixels added after each letter, and a negative value draws the letters
// closer.
QFont ApercuTexte::Police() const {
    QFont f = font();
    if (!police_.isEmpty()) f.setFamily(police_);
    f.setPointSize(24);
    f.setItalic(italique_);
    f.setBold(gras_);
    f.setLetterSpacing(QFont::AbsoluteSpacing, espacement_);
    return f;
}

void ApercuTexte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (texte_.isEmpty()) return;
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = Police();
    p.setFont(f);
    p.setPen(Qt::black);
    // drawText places the baseline at the given point, so the ascent is added to bring the top of
    // the line to the top of the widget.
    p.drawText(QPointF(2, QFontMetricsF(f).ascent()), texte_);
}

// ============================== Window ==============================

F_Texte::F_Texte(F_Representation* principal, QWidget* parent)
    : QDialog(parent ? parent : principal), principal_(principal) {
    // The controls must exist first: Form_Load translates them, puts the progress bar in the
    // status bar and fills the sample.
    CreerControles();
    Form_Load();
}

F_Texte::~F_Texte() = default;

// Builds the controls, their connections and the layout. The tag and tooltip properties set along
// the way have to be in place before Form_Load calls Module1::Traduire on the window.
void F_Texte::CreerControles() {
    setObjectName(QStringLiteral("F_Texte"));
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("Fonts"));
    setModal(true);

    TB_Texte = new QLineEdit(this);
    TB_Texte->setObjectName(QStringLiteral("TB_Texte"));
    TB_Texte->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt2"));
    connect(TB_Texte, &QLineEdit::textChanged, this, [this] { TB_Texte_Change(); });

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setMinimumWidth(180);
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setRange(Module_Texte::ESPACEMENT_MINI, Module_Texte::ESPACEMENT_MAXI);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->setValue(0);
    HScroll1->setMinimumWidth(160);
    // The arrow keys go the way they point (a scroll bar turns them round).
    HScroll1->setInvertedControls(false);
    // Connected after the range and the starting value are set, so those calls do not reach
    // HScroll1_Change.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });

    Lbl_Espacement = new QLabel(QStringLiteral("1"), this);
    Lbl_Espacement->setObjectName(QStringLiteral("Lbl_Espacement"));
    Lbl_Espacement->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt11"));
    // Measured on a sample with two decimals, plus 8 pixels, so the label keeps its width while
    // the bar moves.
    Lbl_Espacement->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0,00")) + 8);
    Lbl_Espacement->setFrameShape(QFrame::StyledPanel);
    Lbl_Espacement->setAlignment(Qt::AlignCenter);

    for (int i = 0; i < 2; ++i) {
        // Each box shows the initial of its style in the user's language,
        // written in that style.
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("CB_Flag_%1").arg(i));
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setText(i == 0 ? QStringLiteral("I") : QStringLiteral("G"));
        b->setProperty(Module1::PROP_TAG, i == 0 ? QStringLiteral("italique") : QStringLiteral("gras"));
        QFont police(QStringLiteral("Serif"));
        police.setPixelSize(17);
        police.setItalic(i == 0);
        if (i == 1) police.setWeight(QFont::Black);
        b->setFont(police);
        b->setMinimumSize(30, 30);
        b->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt7"));
        // The clicked signal is not emitted by setChecked, so restoring the saved styles in
        // Form_Activate does not trigger the handler.
        connect(b, &QToolButton::clicked, this, [this, i] { CB_Flag_Click(i); });
        CB_Flag[size_t(i)] = b;
    }

    PB1 = new ApercuTexte(this);
    PB1->setMinimumSize(420, 64);
    PB1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setMinimumHeight(120);

    // Shared construction of the two buttons; a null bulle leaves the tooltip property unset, as
    // for Cancel.
    auto bouton = [this](const char* nom, const char* cle, const char* texte, const char* bulle) {
        auto* b = new QPushButton(QString::fromUtf8(texte), this);
        b->setObjectName(QLatin1String(nom));
        b->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        if (bulle) b->setProperty(Module1::PROP_TOOLTIP, QLatin1String(bulle));
        // Push buttons in a QDialog are auto-default otherwise, and Enter in the text box would
        // then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    CB_Generer = bouton("CB_Generer", "6", "Générer le texte", "tt6");
    CB_Cancel = bouton("CB_Cancel", "9", "Cancel", nullptr);
    connect(CB_Generer, &QPushButton::clicked, this, [this] { CB_Generer_Click(); });
    connect(CB_Cancel, &QPushButton::clicked, this, [this] { CB_Cancel_Click(); });

    Label1 = new QLabel(QStringLiteral("Saisissez votre texte ->"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setProperty(Module1::PROP_TAG, QStringLiteral("2"));
    Label1->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt2"));
    Label2 = new QLabel(QStringLiteral("Aperçu ->"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setProperty(Module1::PROP_TAG, QStringLiteral("10"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 1; i <= 2; ++i) {
        auto* l = new QLabel(StatusBar1);
        l->setObjectName(QStringLiteral("StatusBar1_Panneau%1").arg(i));
        // Panels are numbered from 1, and Panneau finds them again by this property. Panel 1 takes
        // the spare width; panel 2 receives the progress bar.
        l->setProperty("Panneau", i);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(160);
        StatusBar1->addWidget(l, i == 1 ? 1 : 0);
    }
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(14);
    ProgressBar1->hide();

    // Layout: the text on top; the fonts on the left; the preview, the
    // sample, the spacing and the style on the right; the buttons; the
    // status bar.
    auto* saisie = new QHBoxLayout;
    saisie->addWidget(Label1);
    saisie->addWidget(TB_Texte, 1);

    auto* apercu = new QHBoxLayout;
    apercu->addWidget(Label2, 0, Qt::AlignTop);
    apercu->addWidget(PB1, 1);

    auto* reglages = new QHBoxLayout;
    reglages->addWidget(HScroll1, 1);
    reglages->addWidget(Lbl_Espacement);
    reglages->addSpacing(16);
    reglages->addWidget(CB_Flag[0]);
    reglages->addWidget(CB_Flag[1]);

    auto* droite = new QVBoxLayout;
    droite->addLayout(apercu);
    droite->addWidget(Text1, 1);
    droite->addLayout(reglages);

    auto* milieu = new QHBoxLayout;
    milieu->addWidget(List1);
    milieu->addLayout(droite, 1);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(CB_Generer);
    boutons->addWidget(CB_Cancel);

    auto* tout = new QVBoxLayout(this);
    tout->addLayout(saisie);
    tout->addLayout(milieu, 1);
    tout->addLayout(boutons);
    tout->addWidget(StatusBar1);
    resize(720, 420);
}

// Returns null when no panel has this number, so callers test the result.
QLabel* F_Texte::Panneau(int n) const {
    for (QLabel* l : StatusBar1->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->property("Panneau").toInt() == n) return l;
    return nullptr;
}

void F_Texte::Form_Load() {
    Module1::Traduire(this);

    // Position, brought onto the screen: the saved corner, never beyond the
    // right or bottom edge, and never above or left of the screen, where the
    // window could not be reached.
    QScreen* ecran = principal_ && principal_->screen() ? principal_->screen() : QGuiApplication::primaryScreen();
    if (ecran) {
        const QRect zone = ecran->availableGeometry();
        QRect voulu = geometry();
        // Centred on the main window, this position supplies the fallback for a corner that was
        // never saved.
        if (principal_) voulu.moveCenter(principal_->geometry().center());
        const double gauche = Module_INI::INI_LireValeur(Cle("_Left"), Ecran::PixelsVersTwipsX(voulu.x(), this));
        const double haut = Module_INI::INI_LireValeur(Cle("_Top"), Ecran::PixelsVersTwipsY(voulu.y(), this));
        int x = Ecran::TwipsVersPixelsX(gauche, this), y = Ecran::TwipsVersPixelsY(haut, this);
        // With a screen from 0 to 1919 and a width of 720, the limit is 1919 + 1 - 720 = 1200: a
        // saved 1500 becomes 1200 and -50 becomes 0. The lower bound is applied last, so a window
        // wider than the screen still shows its left edge.
        x = std::max(zone.left(), std::min(x, zone.right() + 1 - width()));
        y = std::max(zone.top(), std::min(y, zone.bottom() + 1 - height()));
        move(x, y);
    }

    // The raw integer position of the scroll bar, as CB_Generer_Click writes it, not the converted
    // spacing shown in the label.
    espacement_ = Module_Texte::EspacementLu(Module_INI::INI_LireNombre(Cle("_InterCaractere"), QStringLiteral("1")));
    Module1::InsererDansPanneau(StatusBar1, ProgressBar1, 2);
    ProgressBar1->hide();
    premiereActivation_ = true;
    Text1->setPlainText(Module_Texte::Echantillon());
}

// Every activation passes here, but only the first one fills the window; later ones just refresh
// the spacing and the preview.
bool F_Texte::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

void F_Texte::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window that is never activated (no window manager) still gets its fonts.
    if (premiereActivation_) Form_Activate();
}

// The first pass lists the fonts and then restores text, styles and font. It does so with
// premiereActivation_ still true, so the signals it raises reach TB_Texte_Change without drawing
// half-restored settings.
void F_Texte::Form_Activate() {
    if (premiereActivation_) {
        const QStringList familles = QFontDatabase::families();
        ProgressBar1->setRange(0, int(familles.size()));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        QStringList polices;
        for (int i = 0; i < familles.size(); ++i) {
            if (Module_TTF::EstTrueType(familles[i], this)) polices << familles[i];
            ProgressBar1->setValue(i + 1);
        }
        // A sorted list box: letter case does not count.
        std::stable_sort(polices.begin(), polices.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        {
            // Keeps List1_Click from running while the list is emptied and filled.
            const QSignalBlocker bloque(List1);
            List1->clear();
            List1->addItems(polices);
        }
        ProgressBar1->hide();
        // Selecting the first row raises the selection signal, which gives the sample its font.
        if (List1->count() > 0) List1->setCurrentRow(0);
        if (QLabel* p = Panneau(1))
            p->setText(Module_INI::Traduction(kSection, QStringLiteral("3")) + QLatin1Char(' ') +
                       QString::number(List1->count()));

        TB_Texte->setText(Module_INI::INI_Lire(Cle("_Texte"), Module_INI::Traduction(kSection, QStringLiteral("2"))));
        // Anything that rounds to a number other than 0 counts as checked: "1" and "-1" do, "0"
        // does not. 0.0 is passed as the fallback for the reading.
        auto coche = [](const QString& t) { return Nombres::Round(Nombres::LireNombre(t, 0.0)) != 0; };
        CB_Flag[0]->setChecked(coche(Module_INI::INI_LireNombre(Cle("_Italique"), QStringLiteral("0"))));
        CB_Flag[1]->setChecked(coche(Module_INI::INI_LireNombre(Cle("_Gras"), QStringLiteral("0"))));

        const QString police = Module_INI::INI_Lire(Cle("_Police"), kAucunePolice);
        if (police != kAucunePolice) {
            // The saved font, exactly; none selected when it is gone.
            QListWidgetItem* trouve = nullptr;
            for (int i = 0; i < List1->count() && !trouve; ++i)
                if (List1->item(i)->text() == police) trouve = List1->item(i);
            if (trouve) {
                // Selecting the item also updates the sample through List1_Click.
                List1->setCurrentItem(trouve);
            } else {
                // The first row was selected above, so both the selection and the current row have
                // to be cleared. TexteListe then returns an empty name and the sample keeps its
                // present font.
                List1->clearSelection();
                List1->setCurrentRow(-1);
            }
        } else if (List1->count() > 0) {
            List1->setCurrentRow(0);
        }
    }
    // Must come before the final TB_Texte_Change, which returns at once while the flag is set.
    premiereActivation_ = false;
    {
        // The scroll bar shows the value; the preview follows below.
        const QSignalBlocker bloque(HScroll1);
        HScroll1->setValue(espacement_);
    }
    Lbl_Espacement->setText(Nombres::TexteSimple(Module_Texte::Espacement(espacement_), QLocale()));
    TB_Texte_Change();
}

// Reads the selection, not the current row, and gives an empty string when nothing is selected.
QString F_Texte::TexteListe() const {
    const QList<QListWidgetItem*> choix = List1->selectedItems();
    return choix.isEmpty() ? QString() : choix.front()->text();
}

// Common refresh for the text, font, spacing and style handlers: it reads the present state of the
// controls and redraws. An empty text leaves the preview blank.
void F_Texte::TB_Texte_Change() {
    if (premiereActivation_) return;
    PB1->Effacer();
    if (TB_Texte->text().isEmpty()) return;
    PB1->Imprimer(TB_Texte->text(), TexteListe(), CB_Flag[0]->isChecked(), CB_Flag[1]->isChecked(), espacement_);
}

void F_Texte::HScroll1_Change() {
    // Stored first because the preview reads espacement_, as pixels, while the label and the
    // generator use the value converted by Module_Texte::Espacement.
    espacement_ = HScroll1->value();
    TB_Texte_Change();
    Lbl_Espacement->setText(Nombres::TexteSimple(Module_Texte::Espacement(espacement_), QLocale()));
}

void F_Texte::List1_Click() {
    const QString police = TexteListe();
    // Without a font the sample keeps the one it has, and the preview too.
    if (police.isEmpty()) return;
    // Works on a copy of the sample's font so that only the family changes and its size is kept.
    QFont f = Text1->font();
    f.setFamily(police);
    Text1->setFont(f);
    TB_Texte_Change();
}

void F_Texte::CB_Flag_Click(int) { TB_Texte_Change(); }

// Checks the text, saves it, generates the points and integrates them. The window closes only when
// all of this succeeds; on any earlier return it stays open with the user's entries.
void F_Texte::CB_Generer_Click() {
    const QString texte = TB_Texte->text();
    // The settings file writes a tab as "&&": such a text would come back
    // as another one.
    if (texte.contains(QLatin1String("&&"))) {
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib001")), ku::MsgButtons::Ok,
                   ku::MsgIcon::Warning, kTitre);
        TB_Texte->setFocus();
        return;
    }
    // Spacing and text are saved here only, before generation, so they are kept even if generation
    // fails, and an empty text is saved too. Cancelling leaves the previously saved ones; font,
    // style and position are saved on closing.
    Module_INI::INI_Ecrire(Cle("_InterCaractere"), QString::number(espacement_));
    Module_INI::INI_Ecrire(Cle("_Texte"), texte);
    if (texte.isEmpty()) return;

    const float espacement = Module_Texte::Espacement(espacement_);
    const int32_t style = Module_Texte::Style(CB_Flag[0]->isChecked(), CB_Flag[1]->isChecked());
    std::vector<PointTrace> points(1);
    const FonctionTexte& fonction = Bibliotheque();
    // The result is a point count, or a negative error code. The count is checked against the
    // vector as well: a result of 5 with an empty vector is treated as a text without outline,
    // like a result of 0.
    int32_t r = fonction ? fonction(points, texte, TexteListe(), espacement, style)
                         : Mekadra::Texte(points, texte, TexteListe(), espacement, style);
    // No point at all is a text without outline.
    if (r >= 0 && std::min<int64_t>(r, int64_t(points.size())) == 0) r = Mekadra::ERR_TEXTE_VIDE;
    if (r < 0) {
        ku::MsgBox(Mekadra::MessageErreur(r, TypeFichier), ku::MsgButtons::Ok, ku::MsgIcon::Critical, kTitre);
        return;
    }
    if (!principal_) return;
    // Passes this window as owner for the resize dialog, which is why accept comes afterwards.
    if (!Module_Texte::Integrer(*principal_, points, r, texte, this)) return;
    accept();
}

void F_Texte::CB_Cancel_Click() { reject(); }

// QDialog routes accept and reject through here, so the settings are saved however the dialog
// ends, and before the base class hides the window.
void F_Texte::done(int r) {
    Form_Unload();
    QDialog::done(r);
}

void F_Texte::Form_Unload() {
    // Makes a second call harmless to the settings: they are written once per window.
    if (decharge_) return;
    decharge_ = true;
    const QLocale l;
    // Stored in twips, the unit Form_Load converts back to pixels.
    Module_INI::INI_Ecrire(Cle("_Left"), Nombres::TexteDouble(Ecran::PixelsVersTwipsX(x(), this), l));
    Module_INI::INI_Ecrire(Cle("_Top"), Nombres::TexteDouble(Ecran::PixelsVersTwipsY(y(), this), l));
    Module_INI::INI_Ecrire(Cle("_Italique"), CB_Flag[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    Module_INI::INI_Ecrire(Cle("_Gras"), CB_Flag[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Writes an empty name when no font is selected, which differs from the "$$$$$" marker for a
    // font that was never saved.
    Module_INI::INI_Ecrire(Cle("_Police"), TexteListe());
}

void F_Texte::Montrer(F_Representation* principal) {
    // The window lives on the stack, so it and its controls are destroyed once the execution
    // returns.
    F_Texte fenetre(principal);
    Execution::Executer(fenetre);
}

void F_Texte::DefinirExecution(std::function<void(F_Texte&)> execution) {
    Execution::Definir(std::move(execution));
}

// Passing an empty function brings back Mekadra::Texte as the generator.
void F_Texte::DefinirBibliotheque(FonctionTexte f) { Bibliotheque() = std::move(f); }
