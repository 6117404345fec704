// Life of the main window: load, layout on every resize, activation, the
// closing question and the unload that saves what the run leaves behind.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "core/Annulation.h"
#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/ModuleMRU.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/ModuleDecoupe.h"
#include "machine/F_PilMan.h"
#include "machine/PilMan.h"
#include "machine/FabriqueCarte.h"
#include "main_window/CanevasWidget.h"
#include "main_window/F_Representation.h"
#include "main_window/ModeleArbre.h"
#include "main_window/Sortie.h"
#include "main_window/Vue.h"
#include "core/PlacementFenetre.h"
#include "platform/desktop/Ecran.h"

namespace {

const QString kSection = QStringLiteral("F_Representation");

// Placement of a window whose settings hold none (twips).
const Ecran::Placement kPlacementDefaut{0, 0, 1000, 800, false};

QString Texte(double v) { return Nombres::TexteDouble(v, QLocale()); }
QString Texte(float v) { return Nombres::TexteSimple(v, QLocale()); }

}  // namespace

// ============================== Load ==============================

void F_Representation::Form_Load() {
    if (charge_) return;

    // 1-4. Side panel: the trees, the point buttons; the drawing tree. Its
    // width waits for the translated captions below.
    Option_DI[0]->setStyleSheet(QStringLiteral("color: #%1;").arg(
        QColor(CouleurInitial & 0xFF, (CouleurInitial >> 8) & 0xFF, (CouleurInitial >> 16) & 0xFF).name().mid(1)));
    Option_DI[1]->setStyleSheet(QStringLiteral("color: #%1;").arg(
        QColor(CouleurDecalage & 0xFF, (CouleurDecalage >> 8) & 0xFF, (CouleurDecalage >> 16) & 0xFF).name().mid(1)));
    List_Position->item(0)->setSelected(true);
    List_Position->item(1)->setSelected(true);
    CB_Origine->hide();
    Option_DI[0]->setChecked(true);
    TreeView1->show();
    TreeView2->hide();

    // 5-7.
    DefautsALaSortie = 0;
    Module1::Traduire(this);
    DisposerPanneau();
    FeuilleActive = this;
    MargeVue = 180;

    // 8. Status-bar panels: sized to their text, never narrower than 500 twips.
    for (int n = 1; n <= 10; ++n) Panneau(n)->setMinimumWidth(Ecran::TwipsVersPixelsX(500, this));

    // 9. Current machine table and how its axes are drawn.
    TableCourante = Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QStringLiteral("KV3308"));
    OrientationMachine = Module_INI::INI_LireSectionValeur(QStringLiteral("table_") + TableCourante,
                                                          QStringLiteral("CB_SAV_13"), 0) != 0;

    // 10-12. Material presets.
    RemplirMateriaux();

    // 13-14.
    SequenceCourante = CODE_NONE;
    TB_DecalageX->setText(QStringLiteral("5"));
    TB_DecalageY->setText(QStringLiteral("5"));
    {
        const QSignalBlocker bloque(Combo_Zoom);
        Combo_Zoom->clear();
        Combo_Zoom->addItems({QStringLiteral("+"), QStringLiteral(" "), QStringLiteral("-")});
        Combo_Zoom->setCurrentIndex(1);
    }

    // 15. Recent files.
    Modifie = 0;
    Module_MRU::MRU_Charger(this);

    // 16-18. Placement, brought onto the screen.
    PlacerFenetre();

    // 19. Move scroll bars: upwards is positive.
    HScroll_Sequence->setRange(-1000, 1000);
    VScroll_Sequence->setRange(-1000, 1000);
    VScroll_Sequence->setInvertedAppearance(true);
    VScroll_Sequence->setInvertedControls(false);
    for (QScrollBar* b : {HScroll_Sequence, VScroll_Sequence}) {
        b->setSingleStep(1);
        b->setPageStep(10);
    }
    bool ok = false;
    if (const int x = TB_X->text().trimmed().toInt(&ok); ok) HScroll_Sequence->setValue(x);
    if (const int y = TB_Y->text().trimmed().toInt(&ok); ok) VScroll_Sequence->setValue(y);
    ValeurDefilementH = HScroll_Sequence->value();
    ValeurDefilementV = VScroll_Sequence->value();

    // 20.
    PauseGcode = 0;
    charge_ = true;
    Option1_Click(1);

    // 21. The file named on the command line; a refused one ends the load here.
    OuvrirLigneDeCommande();
}

void F_Representation::DisposerPanneau() {
    // Wide enough for the trees to show whole, without scrolling sideways,
    // the labels of an ordinary drawing: paths with three-digit counts at a
    // depth with one decimal, points with four-digit coordinates.
    const int libelles = std::max(TreeView1->LargeurLibelle(1, QStringLiteral("12-1:130 points PF:-2.5")),
                                  TreeView1->LargeurLibelle(2, QStringLiteral("-1234.567 | -1234.567")));
    const int arbre = libelles + TreeView1->verticalScrollBar()->sizeHint().width() + 2 * TreeView1->frameWidth();
    const QMargins cadre = FRAME_ListePoints->contentsMargins();
    const QMargins dansCadre = FRAME_ListePoints->layout()->contentsMargins();
    const QMargins colonne = Frame_Sequence->layout()->contentsMargins();
    // The five point buttons share one row: wide enough for their captions
    // in the language shown, so none is cut.
    // Counted whether shown or not: the row's own size hint leaves out hidden ones.
    int rangee = 4 * BoutonsPoint->spacing();
    for (QPushButton* b : {CB_Depart, CB_Position, CB_Goto, CB_Supprimer_Point, CB_Origine}) rangee += b->sizeHint().width();
    // The pages scroll when the window is low: room for their scroll bar too.
    const int largeur = std::max(arbre, rangee) + cadre.left() + cadre.right() + dansCadre.left() + dansCadre.right() +
                        colonne.left() + colonne.right() + ZonePages->verticalScrollBar()->sizeHint().width();
    Frame_Sequence->setFixedWidth(std::max(Ecran::TwipsVersPixelsX(3135, this), largeur));
    for (VueArbre* t : {TreeView1, TreeView2}) t->setMinimumHeight(Ecran::TwipsVersPixelsY(5775, this));
}

void F_Representation::RemplirMateriaux() {
    const QSignalBlocker bloque(CB_BD);
    CB_BD->clear();
    Module_Materiaux::EcrireSiAbsents();
    CB_BD->addItem(Module_INI::Traduction(kSection, QStringLiteral("50")));
    CB_BD->addItems(Module_Materiaux::Noms());
    // The heading entry: choosing it applies nothing.
    CB_BD->setCurrentIndex(0);
}

void F_Representation::PlacerFenetre() {
    // A placement that cannot be applied leaves the window where it is.
    Ecran::RestaurerPlacement(this, objectName(), kPlacementDefaut);
}

void F_Representation::OuvrirLigneDeCommande() {
    QString chemin;
    switch (Module_LigneCommande::Examiner(LigneDeCommande, &chemin)) {
        case Module_LigneCommande::Verdict::ExtensionInconnue:
            ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("ext_inconnue")));
            return;
        case Module_LigneCommande::Verdict::ProjetCorrompu:
            ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("dvk_corrompu")));
            return;
        case Module_LigneCommande::Verdict::Ouvrir:
            // Opened as if chosen in the open dialog, once the open is there.
            if (QAction* ouvrir = Menu(QStringLiteral("mnu_Ouvrir")); ouvrir && ouvrir->isEnabled()) {
                FichierCourant = chemin;
                OuvrirSansDialogue = -1;
                ouvrir->trigger();
                OuvrirSansDialogue = 0;
                Modifie = -1;
            }
            break;
        case Module_LigneCommande::Verdict::Rien: break;
    }
    AfficherParametres();
    // The manual control window opens beside this one, modeless, without owner.
    F_PilMan::Ouvrir(this);
}

void F_Representation::AfficherParametres() {
    TB_RayonFraise->setText(Texte(RayonFraise));
    TB_LargeurEncoche->setText(Texte(LargeurEncoche));
    TB_PCPoche->setText(QString::number(PCPoche));
    TB_HautDeg->setText(Texte(HautDeg));
    TB_ProfPasse->setText(Texte(ProfPasse));
    TB_MiniEncoche->setText(Texte(MiniEncoche));
}

// ============================== Resize ==============================

void F_Representation::Form_Resize() {
    if (!central_ || miseEnPageEnCours_) return;
    miseEnPageEnCours_ = true;
    // 1-3. Side panel on the left, canvas on the rest, between toolbar and status bar.
    const QRect zone = central_->rect();
    const int largeurPanneau = Frame_Sequence->width();
    Frame_Sequence->setGeometry(0, 0, largeurPanneau, std::max(0, zone.height()));
    PB1->setGeometry(largeurPanneau, 0, std::max(0, zone.width() - largeurPanneau), std::max(0, zone.height()));
    // 4. The view centre in the middle of the canvas.
    DecalageVueX = PB1->LargeurExterne() / 2.0f;
    DecalageVueY = PB1->HauteurExterne() / 2.0f;
    // 5. Placement, unless minimised or maximised.
    if (charge_ && !decharge_) MemoriserPlacement();
    // 6.
    CentrerCadres();
    miseEnPageEnCours_ = false;

    // 7. Nothing to fit without a drawing.
    if (FichierCourant.isEmpty() || NbPoints <= 0) return;
    if (Xmax == Xmin && Ymax == Ymin) {
        // Said once per drawing, not on every resize.
        if (fichierSansEtendue_ != FichierCourant) {
            fichierSansEtendue_ = FichierCourant;
            ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib005")), ku::MsgButtons::Ok,
                       ku::MsgIcon::Critical);
        }
        return;
    }
    fichierSansEtendue_.clear();

    // 8. Fit zoom, keeping the factor the user zoomed by. An axis without
    // extent does not count.
    const double facteur = MemoCoeffInit > 0 ? double(Zoom) / MemoCoeffInit : 1.0;
    const double l = PB1->LargeurExterne() - 2.0 * MargeVue, h = PB1->HauteurExterne() - 2.0 * MargeVue;
    const double zx = Xmax > Xmin ? l / (double(Xmax) - Xmin) : INFINITY;
    const double zy = Ymax > Ymin ? h / (double(Ymax) - Ymin) : INFINITY;
    const double ajuste = std::min(zx, zy) / 1.2;
    if (std::isfinite(ajuste) && ajuste > 0) {
        MemoCoeffInit = Module_Vue::ZoomBorne(ajuste, MemoCoeffInit);
        Zoom = Module_Vue::ZoomBorne(double(MemoCoeffInit) * facteur, Zoom);
    }
    // 9.
    Dessin();
    update();
}

void F_Representation::CentrerCadres() {
    if (!Frame_Avancement || !central_) return;
    Frame_Avancement->adjustSize();
    Frame_Avancement->resize(std::max(Frame_Avancement->width(), Ecran::TwipsVersPixelsX(4500, this)),
                             Frame_Avancement->height());
    Frame_Avancement->move((central_->width() - Frame_Avancement->width()) / 2,
                           (central_->height() - Frame_Avancement->height()) / 2);
    CB_STOP->adjustSize();
    CB_STOP->move((central_->width() - CB_STOP->width()) / 2, (central_->height() - CB_STOP->height()) / 2);
}

void F_Representation::MemoriserPlacement() { Ecran::MemoriserPlacement(this, objectName(), false); }

// ============================== Events ==============================

bool F_Representation::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QMainWindow::event(e);
}

void F_Representation::Form_Activate() { FeuilleActive = this; }

bool F_Representation::eventFilter(QObject* objet, QEvent* e) {
    if (objet == central_ && e->type() == QEvent::Resize) Form_Resize();
    return QMainWindow::eventFilter(objet, e);
}

void F_Representation::resizeEvent(QResizeEvent* e) { QMainWindow::resizeEvent(e); }

void F_Representation::moveEvent(QMoveEvent* e) { QMainWindow::moveEvent(e); }

void F_Representation::changeEvent(QEvent* e) { QMainWindow::changeEvent(e); }

void F_Representation::closeEvent(QCloseEvent* e) {
    if (decharge_) {
        e->accept();
        return;
    }
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

// ============================== Closing ==============================

namespace {

// The save command of the window, when it is there; true once the document
// is saved. A save that was cancelled or failed keeps the window open.
bool Enregistrer(F_Representation& f) {
    if (QAction* s = f.Menu(QStringLiteral("mnu_Save")); s && s->isEnabled()) s->trigger();
    return Modifie == 0;
}

}  // namespace

bool F_Representation::Form_QueryUnload() {
    // The card is in use: the job must be stopped before the program ends.
    // After a stop click the runner is still stopping the card while the
    // job-running flag is already down: that counts as running too.
    if (DeplacementEnCours || Module_Decoupe::DecoupeEnCours()) {
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("travail_en_cours")), ku::MsgButtons::Ok,
                   ku::MsgIcon::Warning);
        return false;
    }

    const bool projet = !ContexteProjet.trimmed().isEmpty();
    const bool dessinModifie = Modifie != 0 && NbPoints > 0 && !FichierCourant.trimmed().isEmpty();
    if (dessinModifie || (projet && Modifie != 0)) {
        // 3. (and a changed drawing that is not a project yet, which would be lost otherwise)
        switch (ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib004")), ku::MsgButtons::YesNoCancel,
                           ku::MsgIcon::Question)) {
            case ku::MsgResult::Yes:
                if (!Enregistrer(*this)) return false;
                break;
            case ku::MsgResult::No: break;
            default: return false;
        }
    }
    // 1. Every other window of the program closes, once the quit goes on: a
    // Cancel above leaves them all as they were.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !qobject_cast<QMenu*>(w)) w->close();
    if (ContexteProjet.trimmed().isEmpty()) {
        // 2. No project: the working values go to the settings file.
        MontrerSauvegarde(true);
        FeuilleActive = this;
        {
            Module_INI::LotIni lot;
            Module1::EcrireMateriau();
            Module1::EcrireCouleurs();
            Module1::EcrireOptions();
            Module1::EcrireOutil();
        }
        MontrerSauvegarde(false);
    }
    return true;
}

void F_Representation::Form_Unload() {
    if (decharge_) return;
    decharge_ = true;
    Timer_Decalage->stop();

    // 1-2.
    MontrerSauvegarde(true);
    Module_MRU::MRU_Enregistrer(this);

    // 3-4. The card goes; no job can be running here (the closing refused it).
    // The machine position is kept for the next run first.
    Module_PilMan::EnregistrerPositionEnFin();
    if (!DeplacementEnCours && !Module_Decoupe::DecoupeEnCours()) Module_Carte::LibererCarte();

    // 5-6. Placement and the preset in use.
    Ecran::MemoriserPlacement(this, objectName(), true);
    Module_INI::INI_Ecrire(objectName() + QStringLiteral("_BD"), QString::number(CB_BD->currentIndex()));

    // 7-8. Restore defaults, or the backup copy of the settings.
    if (DefautsALaSortie) {
        if (ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib205")), ku::MsgButtons::YesNo,
                       ku::MsgIcon::Critical) == ku::MsgResult::Yes)
            Module_Sortie::PreparerDefauts();
    } else {
        Module_Sortie::CopierSauvegarde(Module1::DossierSpecial(5));
    }

    // 9. The undo snapshots go with the document.
    Module_Annulation::Purger();
    MontrerSauvegarde(false);
}
