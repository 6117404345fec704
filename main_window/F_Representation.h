#pragma once
// The main window: the application's frame. It is shown last by the start-up
// and the application ends when it closes.
//
// One class whose methods are spread over files by concern:
//   F_Representation.cpp             the controls (the window's design)
//   F_Representation_Vie.cpp         load, resize, activation, closing, unloading
//   F_Representation_Menus.cpp       menu bar, toolbar, switching commands on and off
//   F_Representation_Avancement.cpp  progress display (status bar and saving box)
//   F_Representation_Canevas.cpp     redraw of the canvas
// Other concerns (open and save, trees, side panel, editing and machine
// commands) add their own file and their own section below.
//
// Geometry is in twips where the settings keep it (placement keys) and where
// the canvas works (view state); Ecran converts through the screen's logical
// resolution.
#include <QMainWindow>
#include <QPixmap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/SequenceAttributes.h"
#include "platform/geometry/PointTrace.h"
#include "main_window/DessinCanevas.h"
#include "main_window/VueDecoupeRepresentation.h"

class CanevasWidget;
class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QStatusBar;
class QTimer;
class QToolBar;
class VueArbre;
namespace Module_Arbres {
struct Arbre;
}

namespace Module1 {
class AffichageCalcul;
}

class F_Representation : public QMainWindow {
    Q_OBJECT

public:
    explicit F_Representation(QWidget* parent = nullptr);
    ~F_Representation() override;

    // Start-up: creates the main window, runs its load and shows it.
    static F_Representation* Ouvrir();
    // The main window while it exists (null before start-up and after unload).
    static F_Representation* Instance();

    // ===================== Public members other windows call =====================

    // Last fit zoom of the loaded drawing (canvas twips per mm).
    float MemoCoeffInit = 1.0f;
    // The command line the load opens a file from: the program's arguments
    // joined by blanks (set by the constructor; tests replace it).
    QString LigneDeCommande;

    // ---- Life cycle (F_Representation_Vie.cpp) ----
    // Load handler: layout, translation, presets, zoom list, recent files,
    // placement, the file named on the command line. Runs once.
    void Form_Load();
    // Lays the window out again, fits the zoom keeping the user's factor and
    // redraws; called on every resize and by every window that changed
    // something the canvas shows.
    void Form_Resize();

    // ---- Side panel ----
    // Shows page 0 (sequences), 1 (machining parameters) or 2 (points).
    void Option1_Click(int16_t index);

    // ---- Progress display (F_Representation_Avancement.cpp) ----
    // Step progress of a computation of n steps in status-bar panels 8 to 10.
    void SB_Avancement(int32_t n);
    void SB_AvancementPlus(int32_t i);
    void SB_AvancementFin();

    // ---- Canvas (F_Representation_Canevas.cpp) ----
    // The one way to refresh the main view.
    void Dessin();
    // The tool marker at the card's position (overlay) and the selected
    // point's markers; never redraws the drawing, never writes a snapshot.
    void Dessin_Position_Outil();
    // The tool marker follows the card for the manual control window's poll
    // and the card's status reads: redrawn only when the card's position
    // differs from the one last drawn (OutilAfficheX, OutilAfficheY), and
    // never while a zoom rectangle is dragged (the marker's refresh of the
    // overlay would wipe the rectangle out).
    void SuivrePositionOutil();
    // A zoom rectangle is being dragged on the canvas.
    bool ZoomRectangleEnCours() const;
    // A cross at (x, y) mm in the drawing colour.
    void TraceCroix(float x, float y);
    // Back to the fit zoom, view centre kept (the machining window calls it).
    void mnu_Zoom1_Click();
    QLabel* Label_Couleur_Dessin = nullptr;  // colour legend on the canvas
    QLabel* Label_Couleur_Decalage = nullptr;
    // Filled by the other parts of the window; an empty one does nothing,
    // except this one: empty, every completed redraw writes its undo snapshot
    // with Module_Annulation::Ecrire and enables "mnu_Undo" from the second
    // one on. Set, it does that instead; false with the reason on failure,
    // which the redraw reports once.
    std::function<bool(QString* erreur)> EcritureInstantane;
    // InitSeq: the side panel follows the selection made on the canvas.
    std::function<void()> ActualiserPanneau;
    // Remplissage_Trace_Initial and Remplissage_Trace_Decale, after a tab.
    std::function<void()> RemplirArbres;
    // A double click picked a point: the tree of that point is shown, its
    // node selected, scrolled into view and handled as a click.
    std::function<void(const Code2& code, bool decale, int32_t index, int32_t indexPoint)> MontrerPointArbre;

    // ---- File commands (F_Representation_Fichier.cpp) ----
    // Open: the file dialog, or FichierCourant as it stands when
    // OuvrirSansDialogue is set (the command line at load).
    void mnu_Ouvrir_Click();
    // Opens a known file without the dialog; a failed open keeps the document.
    bool OuvrirFichier(const QString& chemin);
    void mnu_Save_Click();
    void mnu_SaveAs_Click();
    // The recent-files entry "mnu_MRU_<index>".
    void mnu_MRU_Click(int index);
    void mnu_Undo_Click();
    // Call point of the start-point optimisation that the text tool runs on
    // its outlines; empty: none. (An import of fewer than 5000 points runs
    // mnu_Optimisation_Click itself.)
    std::function<void()> OptimisationOuverture;
    // Connects the file commands and enables the open (once, from BrancherCommandes).
    // A successful open switches on only the commands that need a drawing and
    // are in the program: the file that connects one marks its menu entry
    // with the property "Branchee" = true.
    void BrancherFichier();
    friend class HoteFichier;

    // ---- Commands (F_Representation_Menus.cpp) ----
    // The menu entry of that name ("mnu_Save", ...), null when there is none.
    QAction* Menu(const QString& nom) const;
    // The toolbar button of that key ("mnu_Save", "mnu_Lever", ...), null when none.
    QAction* Bouton(const QString& cle) const;
    // Enables or disables the menu entry and the toolbar button of that name.
    void ActiverCommande(const QString& nom, bool actif);
    // True when the two-state toolbar button of that key is pressed.
    bool BoutonEnfonce(const QString& cle) const;
    void EnfoncerBouton(const QString& cle, bool enfonce);
    // The toolbar's click handler: runs the command of the button's key.
    void TB1_ButtonClick(const QString& cle);

    // Text of status-bar panel n (1 to 10).
    void TexteStatut(int panneau, const QString& texte);
    QString TexteStatutLu(int panneau) const;

    // ======================= Controls (names as designed) =======================

    CanevasWidget* PB1 = nullptr;  // drawing canvas

    // Side panel.
    QFrame* Frame_Sequence = nullptr;
    std::array<QRadioButton*, 3> Option1{};
    QScrollArea* ZonePages = nullptr;  // scrolls the pages when the window is low
    QGroupBox* FRAME_ListePoints = nullptr;
    VueArbre* TreeView1 = nullptr;
    VueArbre* TreeView2 = nullptr;
    std::array<QRadioButton*, 2> Option_DI{};
    QPushButton* CB_Depart = nullptr;
    QPushButton* CB_Position = nullptr;
    QPushButton* CB_Goto = nullptr;
    QPushButton* CB_Supprimer_Point = nullptr;
    QPushButton* CB_Origine = nullptr;
    QHBoxLayout* BoutonsPoint = nullptr;  // the row of the five buttons above
    QGroupBox* Frame_Position = nullptr;
    QListWidget* List_Position = nullptr;
    QPushButton* CB_PositionOK = nullptr;
    QGroupBox* FRAME1_OUTIL = nullptr;
    QLineEdit* TB_RayonFraise = nullptr;
    QLineEdit* TB_LargeurEncoche = nullptr;
    QLineEdit* TB_PCPoche = nullptr;
    QLineEdit* TB_HautDeg = nullptr;
    QLineEdit* TB_ProfPasse = nullptr;
    QLineEdit* TB_MiniEncoche = nullptr;
    QGroupBox* FRAME1_GESTION = nullptr;
    QGroupBox* FRAME1_FRAISAGE = nullptr;
    QGroupBox* FRAME1_GEOMETRIE = nullptr;
    QGroupBox* FRAME1_DIMENSIONS = nullptr;
    QGroupBox* FRAME1_DEPLACEMENT = nullptr;
    QGroupBox* Frame_Recalage = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TB_X = nullptr;
    QLineEdit* TB_Y = nullptr;
    QScrollBar* HScroll_Sequence = nullptr;
    QScrollBar* VScroll_Sequence = nullptr;
    QLineEdit* TB_DecalageX = nullptr;
    QLineEdit* TB_DecalageY = nullptr;

    // Menus, toolbar, status bar.
    QToolBar* TB1 = nullptr;
    QComboBox* CB_BD = nullptr;     // material presets
    QComboBox* Combo_Zoom = nullptr;
    QStatusBar* SB1 = nullptr;      // ten panels, "Panneau" property 1 to 10
    QMenu* mnu_Fichier = nullptr;
    QMenu* mnu_Outils = nullptr;
    QMenu* mnu_Zoom = nullptr;
    QMenu* mnu_Parametre = nullptr;
    QMenu* mnu_Aide = nullptr;

    // Progress display.
    QProgressBar* PB_Avancement = nullptr;
    QGroupBox* Frame_Avancement = nullptr;
    QProgressBar* ProgressBar_Avancement = nullptr;
    QTimer* Timer_Avancement = nullptr;
    QTimer* Timer_Decalage = nullptr;
    QPixmap picStanding;
    std::array<QPixmap, 4> picWalking;

    // Machine.
    QPushButton* CB_STOP = nullptr;
    QPushButton* Command1 = nullptr;

    // ============================ Window state ============================

    // "CB_SAV_13" of the current machine table, read once at load: the
    // machine's axes are drawn turned.
    bool OrientationMachine = false;
    // Remembered values of the move scroll bars.
    int ValeurDefilementH = 0;
    int ValeurDefilementV = 0;

    // ========================= Trees and side panel =========================
    // F_Representation_Arbres.cpp      the two trees of the points page
    // F_Representation_Panneau.cpp     the page controls, the refresh from the
    //                                  selection, previous / next sequence
    // F_Representation_Parametres.cpp  machining parameters, attributes of the
    //                                  selected sequences, offsets of the selection
    // F_Representation_Materiaux.cpp   the material presets of CB_BD
    // The texts, keys and readings of the trees are Module_Arbres (Arbres.h);
    // the trees are VueArbre views over a ModeleArbre each (ModeleArbre.h).

    // Rebuild TreeView1 from TraceInitial and TreeView2 from TraceDecale.
    void Remplissage_Trace_Initial();
    void Remplissage_Trace_Decale();
    // Both trees, the drawing's first.
    void Remplissage_Arbres();
    void Remplissage_Trace_Decale(Module_Arbres::Arbre arbre);
    // The side panel from the selected sequences (sizes, attributes, trees).
    void InitSeq();
    // Shows the drawing tree (0) or the offset tree (any other index).
    void Option_DI_Click(int16_t index);
    // Tree events: a click on a node, the label edit of a point node.
    void TreeView1_NodeClick(const QModelIndex& noeud);
    void TreeView1_BeforeLabelEdit(bool& annuler);
    void TreeView1_AfterLabelEdit(bool& annuler, const QString& nouveau);
    void TreeView2_NodeClick(const QModelIndex& noeud);
    // Key and tag of a tree node (empty and invalid for none).
    static QString CleNoeud(const QModelIndex& noeud);
    static QVariant TagNoeud(const QModelIndex& noeud);
    // The selection one sequence back / forward, then the offsets of the selection.
    void CB_Prec_Click();
    void CB_Suiv_Click();
    // Offset paths of the selected sequences to machine, status texts, redraw.
    // False when the user stopped the computation: the offsets are as they
    // were, and the caller puts back what it changed.
    bool Recalcul_Decalage();
    // Moves the selection along X (axe 1) or Y (axe 3) by delta (axe 0: no
    // move), then rebuilds both trees, recomputes the offsets of the
    // selection and marks the document modified.
    void Deplacement_MiseAJour(int16_t& axe, float& delta);

    // Validation of the parameter boxes (run on leaving the box and on Enter);
    // annuler set: the focus stays in the box.
    void TB_RayonFraise_Validate(bool& annuler);
    void TB_LargeurEncoche_Validate(bool& annuler);
    void TB_PCPoche_Validate(bool& annuler);
    void TB_HautDeg_Validate(bool& annuler);
    void TB_ProfPasse_Validate(bool& annuler);
    void TB_MiniEncoche_Validate(bool& annuler);
    // Depth of the selected sequences.
    void TB_Profondeur_GotFocus();
    void TB_Profondeur_LostFocus();
    // Attribute controls, run when the user releases the mouse on them (a
    // value set by the program runs nothing).
    void Option_Decal_MouseUp(int16_t index);
    void CB_Fraiser_MouseUp();
    void CB_Poche_MouseUp();
    // Puts back the attributes and the tick of a box whose offsets were stopped.
    void RevenirCase(QCheckBox* c, const std::vector<AttributsSequence>& attributs);
    // A material preset chosen in CB_BD (entry 0 applies nothing).
    void CB_BD_Click();

    // Controls of the sequence page (names as designed; arrays by index).
    std::array<QLineEdit*, 2> TB_Initial{};   // size of the selection, mm (0 = X, 1 = Y)
    std::array<QLineEdit*, 2> TB_Rapport{};   // scale ratio
    std::array<QLineEdit*, 2> TB_Resultat{};  // size after scaling, mm
    QCheckBox* CB_Poche = nullptr;
    QCheckBox* CB_Fraiser = nullptr;
    QLineEdit* TB_Profondeur = nullptr;
    std::array<QAbstractButton*, 4> Option_Decal{};  // elements 1 to 3; there is no element 0
    QPushButton* CB_Prec = nullptr;
    QPushButton* CB_Suiv = nullptr;

    // The node of TreeView1 last clicked or edited; invalid after every
    // rebuild of that tree.
    QPersistentModelIndex NoeudPoint;
    // Text of TB_Profondeur when it last got the focus.
    QString MemoProfondeur;
    // Set while the open fills the side panel: the attribute controls ignore
    // the mouse.
    bool RemplissageEnCours = false;
    // Move already applied through TB_X / TB_Y since the last refresh, mm.
    float DeplacementSaisiX = 0.0f;
    float DeplacementSaisiY = 0.0f;

    // ============== Editing commands, move and size, start points, machine ==============
    // F_Representation_Edition.cpp      selection, delete, cutting order, reverse,
    //                                   smooth, mirror, close, rotate (logic: Edition.h)
    // F_Representation_Deplacement.cpp the move and size panel (logic: Dimensions.h)
    // F_Representation_Departs.cpp      start points and re-registration (logic: Edition.h)
    // F_Representation_Machine.cpp      go to a point, stop, origin, machine position
    //                                   (logic: CommandesMachine.h)
    // While a job runs none of these changes anything (CB_STOP aside).

    void CB_Tout_Click();
    void CB_InverseSelection_Click();
    void CB_Supprimer_Click();
    void CB_Supprimer_Point_Click();
    // 0: one place earlier in the cutting order; 1: one place later.
    void CB_Ordre_Click(int16_t index);
    void CB_Inversion_Click();
    void CB_Lissage_Click();
    // 0: mirror the X coordinates; 1: the Y coordinates.
    void CB_Miroir_Click(int16_t index);
    void CB_FermerSeq_Click();
    // By TB_Angle degrees: 0 anticlockwise, 1 clockwise.
    void CB_Rotation_Click(int16_t index);

    // Move panel: 0.1 mm steps, the scroll bars (one unit = 0.1 mm), the typed total.
    void CB_Droite_Click();
    void CB_Gauche_Click();
    void CB_Haut_Click();
    void CB_Bas_Click();
    void HScroll_Sequence_Change();
    void VScroll_Sequence_Change();
    void TB_X_LostFocus();
    void TB_Y_LostFocus();
    // Size panel: a ratio or a wanted size typed for element 0 (X) or 1 (Y),
    // and the scaling itself, within the machine's travel.
    void TB_Rapport_Validate(int16_t index);
    void TB_Resultat_Validate(int16_t index);
    void CB_OK_Dimension_Click();

    // Start points and re-registration.
    void CB_Depart_Click();
    // The start-point optimisation (Tools menu, toolbar, the open of an
    // import, text tool).
    void mnu_Optimisation_Click();
    void CB_00_Click();
    void CB_OKRecalage_Click();

    // The point of the trees and the machine.
    void CB_Goto_Click();
    void CB_STOP_Click();
    void CB_Origine_Click();
    void CB_Position_Click();
    void CB_PositionOK_Click();

    QPushButton* CB_Tout = nullptr;
    QPushButton* CB_InverseSelection = nullptr;
    QPushButton* CB_Supprimer = nullptr;
    std::array<QPushButton*, 2> CB_Ordre{};
    QPushButton* CB_Inversion = nullptr;
    QPushButton* CB_Lissage = nullptr;
    std::array<QPushButton*, 2> CB_Miroir{};
    QPushButton* CB_FermerSeq = nullptr;
    std::array<QPushButton*, 2> CB_Rotation{};
    QLineEdit* TB_Angle = nullptr;  // degrees
    QPushButton* CB_Droite = nullptr;
    QPushButton* CB_Gauche = nullptr;
    QPushButton* CB_Haut = nullptr;
    QPushButton* CB_Bas = nullptr;
    QAbstractButton* CB_Prop = nullptr;  // pressed: the two ratios are independent
    QPushButton* CB_OK_Dimension = nullptr;
    QPushButton* CB_00 = nullptr;        // shows Frame_Recalage
    QPushButton* CB_OKRecalage = nullptr;

    // While set, the scroll bars move nothing (their values are being put
    // back by the program). The load counts as set until it has ended.
    bool DefilementSuspendu = false;

private:
    // Creates the controls of these commands and connects them (once, from CreerControles).
    void CreerCommandesEdition();
    void CreerCommandesDeplacement();
    // True while a job runs: the commands that change the drawing or the
    // card's position then do nothing.
    static bool TravailEnCours();
    // The size boxes from the extents Xmin .. Ymax (sizes, ratios 1, results).
    void TaillesDepuisEncombrement();
    // A move of the selection by an arrow button (axe 1 or 3).
    void DeplacementFleche(int16_t axe, double pas);
    void DeplacementDefilement(int16_t axe);
    void DeplacementSaisi(int16_t axe);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    // ---- Design (F_Representation.cpp) ----
    void CreerControles();
    void CreerPanneauLateral();
    void CreerBarreEtat();
    void CreerAvancement();

    // ---- Menus (F_Representation_Menus.cpp) ----
    void CreerMenus();
    void CreerBarreOutils();
    // Connects the menu entries whose command is in the program.
    void BrancherCommandes();
    QAction* AjouterEntree(QMenu* menu, const QString& nom, const QString& cle, bool actif = true);
    QAction* AjouterBouton(const QString& cle, const QString& bulle, bool deuxEtats = false);
    void mnu_Quitter_Click();
    void mnu_Defaut_Click();
    void mnu_Help_Click();
    void mnu_Lever_Click();
    void mnu_ZoomSelection_Click();

    // ---- Life cycle (F_Representation_Vie.cpp) ----
    void Form_Activate();
    // Closing: false keeps the application running.
    bool Form_QueryUnload();
    void Form_Unload();
    void PlacerFenetre();
    void RemplirMateriaux();
    void OuvrirLigneDeCommande();
    void AfficherParametres();
    void DisposerPanneau();
    void CentrerCadres();
    void MemoriserPlacement();

    // ---- Progress display (F_Representation_Avancement.cpp) ----
    void Timer_Avancement_Timer();
    void Timer_Decalage_Timer();
    void DessinerImagesAvancement();
    // Repaints the progress display now, without taking user input.
    void RafraichirAvancement();
    void MontrerSauvegarde(bool visible);

    // ---- Canvas (F_Representation_Canevas.cpp) ----
    Module_Vue::Redessin redessin_;
    struct EtatCanevas;  // the gestures and what they ask of the window
    struct FinEtatCanevas {
        void operator()(EtatCanevas* e) const;
    };
    std::unique_ptr<EtatCanevas, FinEtatCanevas> canevas_;
    // Connects the canvas's mouse, the zoom commands and the legend (once).
    void InitialiserCanevas();
    void RedessinerCanevas(bool avecInstantane);
    Module_Vue::OptionsDessin OptionsCanevas() const;
    void Legende();
    void mnu_ZoomPlus_Click();
    void mnu_ZoomMoins_Click();
    void Combo_Zoom_Click(int index);
    void PB1_MouseDown(int bouton, int maj, float x, float y);
    void PB1_MouseMove(int boutons, int maj, float x, float y);
    void PB1_MouseUp(int bouton, int maj, float x, float y);
    void PB1_DblClick();

    QLabel* Panneau(int n) const;

    std::unique_ptr<Module1::AffichageCalcul> affichage_;
    bool charge_ = false;       // Form_Load has run
    bool decharge_ = false;     // Form_Unload has run
    bool miseEnPageEnCours_ = false;
    int imageAnimation_ = 0;    // frame of the walking figure, 0 to 3
    qint64 derniereImage_ = 0;  // ms, last animation frame shown during a computation
    qint64 dernierAffichage_ = 0;  // ms, last repaint of the step progress
    QString fichierSansEtendue_;  // drawing whose missing extent was already reported

    // ---- Trees and side panel ----
    // Creates the controls of the sequence page and connects the trees, the
    // pages and the parameter boxes (once, from CreerControles).
    void CreerPanneauSequence();
    void ConnecterArbres();
    void ConnecterParametres();
    // Attribute values the panel last showed: for one selected sequence, for
    // a merged selection, and the depth and offset side of both.
    struct AttributsPanneau {
        int16_t pocheSeule = 0, fraiserSeule = -1;
        int16_t pocheFusion = 0, fraiserFusion = -1;
        double profondeur = 0;
        int16_t decal = 1;
    } panneau_;
    bool validationEnCours_ = false;  // a box's validation is running
    bool etiquetteEnCours_ = false;   // a label edit is being applied
    // The tree the selected point was clicked in (0 the drawing, 1 the
    // offset paths), -1 when no point is selected. A rebuild of that tree
    // takes the point away, with the commands that act on it.
    int arbrePoint_ = -1;
    void OublierPoint();
    QWidget* central_ = nullptr;

    // ---- Job runner ----
    // What the job runner shows in this window (the moves done on PB1, the
    // redraw at the end, CB_STOP hidden); installed while the window lives.
    VueDecoupeRepresentation vueDecoupe_{this};
};
