// The main window's file commands: open, save, save as, recent files and
// undo. The logic is Module_Fichier's; this file gives it the window.
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <map>

#include "core/Decalages.h"
#include "core/EtatDocument.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "main_window/CanevasWidget.h"
#include "main_window/CommandesFichier.h"
#include "main_window/F_Representation.h"
#include "main_window/ModeleArbre.h"
#include "main_window/Vue.h"
#include "tools/ExecutionModale.h"
#include "tools/F_Dimension.h"

namespace {

// The commands an open switches off while it reads, in the window's order.
const char* const kMenusDessin[] = {"mnu_Save",         "mnu_SaveAs", "mnu_Exporter", "mnu_Fraisage",
                                    "mnu_Optimisation", "mnu_Vinyl",  "mnu_Nettoyage"};
// Names missing from kBoutonsCommandes, such as mnu_Sequence or mnu_ZoomPlus, have no menu command
// to follow: CommandesDessin(true) turns them on unconditionally, except mnu_Undo.
const char* const kBoutonsDessin[] = {"mnu_Save",     "mnu_Exporter",  "mnu_Fraisage", "mnu_Sequence", "mnu_NumPoint",
                                      "mnu_Optimisation", "mnu_Lever", "mnu_Nettoyage", "mnu_ZoomMoins",
                                      "mnu_ZoomPlus", "mnu_Zoom1",     "mnu_ZoomSelection", "mnu_Undo"};
// The toolbar buttons that run a menu command of the same name.
const char* const kBoutonsCommandes[] = {"mnu_Save", "mnu_Exporter", "mnu_Fraisage", "mnu_Optimisation",
                                         "mnu_Nettoyage"};

// True for a command whose feature is in the program: the file that connects
// a command marks it with the property "Branchee". The others stay off.
bool Branchee(const QAction* a) { return a && a->property("Branchee").toBool(); }

// Only one file command at a time: none of them may start inside another.
bool occupe = false;
// Scope guard for "occupe". A modal dialog runs its own event loop, so a second click can arrive
// while the first command is still on the stack; the caller must test "libre" and leave at once
// when it is false.
struct Occupation {
    // Read before the constructor body sets "occupe", so it records whether the flag was free on
    // entry.
    bool libre = !occupe;
    Occupation() {
        if (libre) occupe = true;
    }
    // A refused guard leaves the flag alone; otherwise its early return would let a third command
    // start while the first is still running.
    ~Occupation() {
        if (libre) occupe = false;
    }
};

QString Texte(double v) { return Nombres::TexteDouble(v, QLocale()); }

}  // namespace

// What the file commands use of the main window.
class HoteFichier : public Module_Fichier::Hote {
public:
    // Keeps a reference to the window. The commands below build one host each on the stack, so
    // nothing may hold it after the command returns.
    explicit HoteFichier(F_Representation& f) : f_(f) {}

    QWidget* Fenetre() override { return &f_; }

    // With false, the states are saved and the drawing commands go off. With true, they are set
    // from what is connected, not from the saved states; going back to those is
    // RestaurerCommandes's part.
    void CommandesDessin(bool actives) override {
        if (!actives) {
            // Must come before the loops below, or the saved states would all read as disabled.
            // For the same reason a second call with false before a restore would lose the real
            // states.
            Memoriser();
            for (const char* m : kMenusDessin)
                if (QAction* a = f_.Menu(QLatin1String(m))) a->setEnabled(false);
            for (const char* b : kBoutonsDessin)
                if (QAction* a = f_.Bouton(QLatin1String(b))) a->setEnabled(false);
            // Hidden rather than disabled; the branch for true does not show it again.
            if (f_.CB_Depart) f_.CB_Depart->hide();
            if (f_.PB1) f_.PB1->setEnabled(false);
            return;
        }
        for (const char* m : {"mnu_Fraisage", "mnu_Optimisation", "mnu_Vinyl", "mnu_Nettoyage"})
            if (QAction* a = f_.Menu(QLatin1String(m))) a->setEnabled(Branchee(a));
        for (const char* b : kBoutonsDessin) {
            QAction* a = f_.Bouton(QLatin1String(b));
            if (!a || QLatin1String(b) == QLatin1String("mnu_Undo")) continue;  // the snapshots enable it
            bool actif = true;
            // A button with a twin menu command follows that command: mnu_Fraisage stays off until
            // its menu action is marked "Branchee", and a missing menu action also gives false.
            for (const char* c : kBoutonsCommandes)
                if (QLatin1String(b) == QLatin1String(c)) actif = Branchee(f_.Menu(QLatin1String(c)));
            a->setEnabled(actif);
        }
        // The tab mode ends.
        f_.EnfoncerBouton(QStringLiteral("mnu_Lever"), false);
        if (f_.PB1) {
            f_.PB1->setEnabled(true);
            f_.PB1->setToolTip(QString());
            f_.PB1->unsetCursor();
        }
        // setChecked emits toggled, not triggered, so a command connected to triggered does not
        // run here.
        if (QAction* v = f_.Menu(QStringLiteral("mnu_Vinyl"))) v->setChecked(false);
        for (const char* m : {"mnu_Save", "mnu_SaveAs", "mnu_Exporter"})
            if (QAction* a = f_.Menu(QLatin1String(m))) a->setEnabled(Branchee(a));
    }

    // Puts back what Memoriser saved in this same host. Without an earlier CommandesDessin(false),
    // the field defaults apply: CB_Depart is hidden and PB1 enabled.
    void RestaurerCommandes() override {
        for (const auto& [a, actif] : actions_)
            if (a) a->setEnabled(actif);
        if (f_.CB_Depart) f_.CB_Depart->setVisible(departVisible_);
        if (f_.PB1) f_.PB1->setEnabled(canevasActif_);
    }

    bool Redimensionner(std::vector<PointTrace>& points, int32_t& nbPoints, float xmin, float xmax, float ymin,
                        float ymax) override {
        F_Dimension d(points, nbPoints, xmin, xmax, ymin, ymax, &f_);
        ExecutionModale<F_Dimension>::Executer(d);
        // Every outcome except Annule counts as acceptance.
        return d.Resultat() != F_Dimension::Issue::Annule;
    }

    void AfficherSequences() override {
        if (f_.Frame_Sequence) f_.Frame_Sequence->setEnabled(true);
        // The tree of the drawing (Option_DI index 0).
        if (f_.Option_DI[0]) f_.Option_DI[0]->setChecked(true);
        // Set explicitly because setChecked emits nothing when the option is already checked, and
        // the trees could then stay as they were.
        if (f_.TreeView1) f_.TreeView1->show();
        if (f_.TreeView2) f_.TreeView2->hide();
        if (f_.Frame_Sequence) f_.Frame_Sequence->setVisible(true);
    }

    // Called directly, not through the QAction, so it works even while that action is disabled.
    void OptimiserDepart() override {
        // The menu command itself: its redraw writes the first undo snapshot,
        // the drawing before the 5 mm shift, so that Undo can go back to it.
        f_.mnu_Optimisation_Click();
    }
    void ActualiserPanneau() override {
        if (f_.ActualiserPanneau) f_.ActualiserPanneau();
    }

    // Needs the extents Xmin to Ymax to be up to date. Without a canvas, both Zoom and
    // MemoCoeffInit keep their values.
    void AjusterZoom() override {
        if (!f_.PB1) return;
        Zoom = Module_Vue::ZoomBorne(Module_Fichier::ZoomAjuste(Xmin, Xmax, Ymin, Ymax, f_.PB1->LargeurExterne(),
                                                                f_.PB1->HauteurExterne(), MargeVue),
                                     Zoom);
        // Kept as the drawing's starting zoom: CB_Supprimer_Click goes back to it after a delete.
        f_.MemoCoeffInit = Zoom;
    }

    void RemplirArbres() override {
        if (f_.RemplirArbres) f_.RemplirArbres();
    }

    void Titre(const QString& legende, const QString& panneau1) override {
        f_.setWindowTitle(legende);
        f_.TexteStatut(1, panneau1);
    }

    // Copies the current global parameters into the boxes, so they must already hold the drawing's
    // values. A "materiau" of "-1" leaves the list as it stands.
    void AfficherParametres(const QString& materiau) override {
        if (f_.TB_RayonFraise) f_.TB_RayonFraise->setText(Texte(RayonFraise));
        if (f_.TB_LargeurEncoche) f_.TB_LargeurEncoche->setText(Texte(LargeurEncoche));
        if (f_.TB_PCPoche) f_.TB_PCPoche->setText(QString::number(PCPoche));
        if (f_.TB_HautDeg) f_.TB_HautDeg->setText(Nombres::TexteSimple(HautDeg, QLocale()));
        if (f_.TB_ProfPasse) f_.TB_ProfPasse->setText(Texte(ProfPasse));
        if (f_.TB_MiniEncoche) f_.TB_MiniEncoche->setText(Texte(MiniEncoche));
        // The list shows the preset; choosing is what applies one.
        if (f_.CB_BD && materiau != QLatin1String("-1")) {
            // The match is on the exact text, case included. A preset no longer in the list gives
            // -1 and the selection does not move.
            const int i = f_.CB_BD->findText(materiau);
            if (i >= 0) {
                // Without the blocker, the index change could reach CB_BD_Click, which would
                // overwrite the parameters just shown with the preset's own.
                const QSignalBlocker bloque(f_.CB_BD);
                f_.CB_BD->setCurrentIndex(i);
            }
        }
    }

    void MontrerOutils() override { f_.Option1_Click(1); }
    void Dessin() override { f_.Dessin(); }
    void Redessiner() override { f_.RedessinerCanevas(false); }

    void ActiverAnnuler(bool actif) override { f_.ActiverCommande(QStringLiteral("mnu_Undo"), actif); }
    void MontrerAnnuler(bool visible) override {
        if (QAction* b = f_.Bouton(QStringLiteral("mnu_Undo"))) b->setVisible(visible);
    }
    void MontrerSauvegarde(bool visible) override { f_.MontrerSauvegarde(visible); }

private:
    void Memoriser() {
        actions_.clear();
        for (const char* m : kMenusDessin)
            if (QAction* a = f_.Menu(QLatin1String(m))) actions_.emplace(a, a->isEnabled());
        for (const char* b : kBoutonsDessin)
            if (QAction* a = f_.Bouton(QLatin1String(b))) actions_.emplace(a, a->isEnabled());
        // isVisibleTo ignores whether the window itself is on screen, so the state is right even
        // when a file is opened before the window is shown.
        departVisible_ = f_.CB_Depart && f_.CB_Depart->isVisibleTo(&f_);
        canevasActif_ = f_.PB1 && f_.PB1->isEnabled();
    }

    F_Representation& f_;
    // Enabled state of the menu and toolbar actions before the switch-off. The pointers are not
    // owned: the actions must outlive the host.
    std::map<QAction*, bool> actions_;
    bool departVisible_ = false;
    bool canevasActif_ = true;
};

// To be called once: a second call would connect the signals again and run each command twice per
// click.
void F_Representation::BrancherFichier() {
    auto brancher = [this](const char* nom, void (F_Representation::*commande)()) {
        if (QAction* a = Menu(QLatin1String(nom))) {
            connect(a, &QAction::triggered, this, commande);
            // CommandesDessin(true) reads this mark; without it the command would stay off after
            // an open.
            a->setProperty("Branchee", true);
        }
    };
    brancher("mnu_Ouvrir", &F_Representation::mnu_Ouvrir_Click);
    brancher("mnu_Save", &F_Representation::mnu_Save_Click);
    brancher("mnu_SaveAs", &F_Representation::mnu_SaveAs_Click);
    brancher("mnu_Undo", &F_Representation::mnu_Undo_Click);
    ActiverCommande(QStringLiteral("mnu_Ouvrir"), true);
    // The recent-files entries are made when the list is loaded: the menu
    // tells which one was chosen.
    if (mnu_Fichier) {
        // The signal comes for the menu's other actions too, hence the test on the name prefix.
        // "mnu_MRU_3" gives index 3; a suffix that is not a number is ignored.
        connect(mnu_Fichier, &QMenu::triggered, this, [this](QAction* a) {
            static const QString prefixe = QStringLiteral("mnu_MRU_");
            if (!a || !a->objectName().startsWith(prefixe)) return;
            bool ok = false;
            const int i = a->objectName().mid(prefixe.size()).toInt(&ok);
            if (ok) mnu_MRU_Click(i);
        });
    }
}

void F_Representation::mnu_Ouvrir_Click() {
    Occupation o;
    if (!o.libre) return;
    HoteFichier h(*this);
    Module_Fichier::Ouvrir(h);
}

// False also means that another file command was running, in which case the file was not even
// looked at.
bool F_Representation::OuvrirFichier(const QString& chemin) {
    Occupation o;
    if (!o.libre) return false;
    HoteFichier h(*this);
    return Module_Fichier::OuvrirFichier(h, chemin);
}

void F_Representation::mnu_Save_Click() {
    Occupation o;
    if (!o.libre) return;
    HoteFichier h(*this);
    Module_Fichier::Enregistrer(h);
}

void F_Representation::mnu_SaveAs_Click() {
    Occupation o;
    if (!o.libre) return;
    HoteFichier h(*this);
    Module_Fichier::EnregistrerSous(h);
}

void F_Representation::mnu_MRU_Click(int index) {
    Occupation o;
    if (!o.libre) return;
    // The entry is looked up by name at the time of the click, and its path comes from the
    // action's data, not from its caption. If it is gone, the return still frees the guard.
    QAction* a = findChild<QAction*>(QStringLiteral("mnu_MRU_%1").arg(index));
    if (!a) return;
    HoteFichier h(*this);
    Module_Fichier::FichierRecent(h, a->data().toString());
}

// Guarded like the others, so that an undo cannot replace the drawing in the middle of an open or
// a save.
void F_Representation::mnu_Undo_Click() {
    Occupation o;
    if (!o.libre) return;
    HoteFichier h(*this);
    Module_Fichier::Annuler(h);
}
