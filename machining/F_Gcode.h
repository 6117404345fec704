#pragma once
// The G-code window: loads a G-code program (".nc", ".iso") into its list,
// one row per line, marks the lines outside the dialect (comments grey,
// others red), previews the tool path in 3-D, and lets the user choose the
// machine table. It keeps the program only in its list: closing the window
// forgets it. Shown modal from the main window.
//
// Panel 1 of the status bar tells the window's state: the idle text, or
// anything else while a run is going on; the window refuses to close unless
// it shows the idle text. The run on the card (F_Gcode_Execution.cpp) is the
// menu entry and toolbar button "mnu_Fraisage"; while it goes on, opening a
// file, choosing a table and a second run are disabled.
#include <QDialog>
#include <QString>
#include <functional>

#include "machining/ApercuGcode.h"
#include "machine/ModuleInterface.h"
#include "machining/ExecutionGcode.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeView;
class ModeleLignesGcode;
namespace Rendu3D {
class ZoneRendu3D;
}

class F_Gcode : public QDialog {
    Q_OBJECT
public:
    explicit F_Gcode(QWidget* parent = nullptr);
    ~F_Gcode() override;

    // Loads the window and runs it modally.
    static void Montrer(QWidget* parent = nullptr);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_Gcode&)> execution);

    // ---- Handlers ----
    void mnu_Ouvrir_Click();
    void mnu_Quitter_Click();
    void Combo_Table_Click();
    void TB_ButtonClick(const QString& cle);
    // Lays out the list and the preview (a square beside the list) and draws.
    void Form_Resize();
    // Builds the preview from the accepted rows, resets the view, warns about
    // moves made at a feed of 0 and shows the path's maxima.
    void AnalyseGcode();
    // Asks for the preview to be drawn again: the view changed. A long path
    // shows its quick picture first, and while the user drags; the whole
    // picture is then drawn a part at a time between the user's actions.
    void PB1_Paint();
    // The whole picture of the current view is still being drawn.
    bool ApercuEnCours() const { return enCours_; }
    // A mouse move over the preview (buttons 1 left, 2 right, 4 middle).
    void PB1_MouseMove(int boutons, int touches, double x, double y);

    // Reads the file into the list and builds the preview; false (after a
    // message, list and preview unchanged) when it cannot be read.
    bool ChargerFichier(const QString& chemin);

    // ---- Run on the card (F_Gcode_Execution.cpp) ----
    // Runs the loaded program on the machine, row by row; returns at its end.
    void mnu_Fraisage_Click();
    // One straight move of program move `numero` (row `ligne`) to the card,
    // then the progress; false when it was not handed over (a stop, the card
    // gone).
    bool EnvoiSegment(const Point3D& A, const Point3D& B, float& V, int32_t numero, int ligne);
    // Follows the move the card is executing in the list, panel 1 and the
    // preview.
    void SuiviSegment();
    // Resumes the run after a tool change.
    void Btn_Reprise_Click();
    // True from the start of a run to its end.
    bool ExecutionEnCours() const { return executionEnCours_; }
    // The row the progress shows (from 0).
    int LigneSuivie() const { return ligneSuivie_; }

    // ---- State ----
    // The idle text of panel 1.
    QString TexteRepos() const;
    // True while panel 1 shows anything but the idle text.
    bool Occupe() const;
    const Module_Gcode::ApercuGcode& Apercu() const { return apercu_; }
    // The path's vertices, whose colours the run changes as it goes.
    Module_Gcode::ApercuGcode& Apercu() { return apercu_; }
    Module_Gcode::VueApercu& Vue() { return vue_; }
    bool Initialisation() const { return initialisation_; }
    // What the window does for a beep (tests count them).
    std::function<void()> Bip;

    // ---- Controls ----
    QMenuBar* BarreMenus = nullptr;
    QMenu* mnu_Fichier = nullptr;
    QAction* mnu_Ouvrir = nullptr;
    QAction* mnu_Fraisage = nullptr;
    QAction* mnu_Quitter = nullptr;
    QToolBar* TB = nullptr;
    QComboBox* Combo_Table = nullptr;
    QTreeView* LV1 = nullptr;
    ModeleLignesGcode* Lignes = nullptr;  // the rows of LV1
    Rendu3D::ZoneRendu3D* PB1 = nullptr;
    QPushButton* Btn_Reprise = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Panneau(int n) const;
    // The toolbar button of that key ("mnu_Ouvrir", "mnu_Fraisage", "CB_Table", "mnu_Defaut").
    QAction* Bouton(const QString& cle) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void CreerControles();
    void Form_Load();
    void Rendu(QImage& image);
    // Draws the next part of the whole picture.
    void TrancheSuivante();
    // Connects the run's commands (F_Gcode_Execution.cpp).
    void ConnecterExecution();
    void CommandesExecution(bool actives);
    bool AttendreFinMouvement();
    void Reamorcer();
    void Attente(double secondes);
    void Colorier(int dernier);

    bool initialisation_ = true;
    Module_Gcode::ApercuGcode apercu_;
    Module_Gcode::VueApercu vue_;
    Module_Gcode::GesteApercu geste_;
    // The whole picture of the current view, drawn up to vertex faits_;
    // shown once complete.
    QImage complete_;
    size_t faits_ = 0;
    bool enCours_ = false, completeValide_ = false;
    QTimer* tranche_ = nullptr;
    // The run.
    bool executionEnCours_ = false;
    int ligneSuivie_ = 0;
    Module_Gcode::PasGcode pas_;
    Module_Gcode::MouvementsCarte mouvements_;
};
