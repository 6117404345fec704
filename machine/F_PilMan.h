#pragma once
// The manual control window: a narrow window showing a keypad, opened beside
// the main window at start-up and open for the whole run. It shows the jog
// speed, the jog mode, the machine position and the card's switches; it jogs
// the machine from the keyboard, the mouse and the card's buttons; it sets
// the origin, returns to it, and switches the motors and the spindle/heater
// output. While no job runs it polls the card every 50 ms.
//
// One class whose methods are spread over files by concern:
//   F_PilMan.cpp          the controls and the drawing of the keypad
//   F_PilMan_Vie.cpp      load, unload, display, timers and the poll
//   F_PilMan_Jog.cpp      keys, mouse, squares, arrows, typed values: jogging
//   F_PilMan_Origine.cpp  origin, return to origin, motor and spindle switches
// The logic that needs no widget is Module_PilMan (machine/PilMan.h).
//
// Lengths of the window are in twips (its design coordinates); key codes are
// Windows virtual-key codes (see Module_PilMan::Touche).
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

#include "machine/F_PilMan_Controles.h"
#include "machine/ModuleDecoupe.h"
#include "machine/PilMan.h"

class ClsCdeTOR8M;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QStatusBar;
class F_PilMan;

// What the job runner does to this window: its height and its poll.
class VueDecoupePilMan : public Module_Decoupe::VuePilMan {
public:
    explicit VueDecoupePilMan(F_PilMan* fenetre);
    ~VueDecoupePilMan() override;
    VueDecoupePilMan(const VueDecoupePilMan&) = delete;
    VueDecoupePilMan& operator=(const VueDecoupePilMan&) = delete;
    void Hauteur(int twips) override;
    void TimerPosition(bool actif) override;

private:
    F_PilMan* fenetre_;
};

class F_PilMan : public QWidget {
    Q_OBJECT

public:
    explicit F_PilMan(QWidget* parent = nullptr);
    ~F_PilMan() override;

    // The main window's load: creates the window, runs its load and shows it
    // modeless, without owner, beside `aCote` (its saved place when it has
    // one). Returns the window (the existing one when it is already open).
    static F_PilMan* Ouvrir(QWidget* aCote = nullptr);
    // The window while it is loaded (null otherwise).
    static F_PilMan* Instance();

    // Design size of the client area, twips.
    static constexpr int LARGEUR = 3930;
    static constexpr int HAUTEUR_CLIENT = 7440;
    static constexpr int HAUTEUR_CARRE = 795;

    // ---- Life cycle (F_PilMan_Vie.cpp) ----
    void Form_Load();
    // Stops every timer; never refuses.
    bool Form_QueryUnload();
    // Saves the window's state and the machine position.
    void Form_Unload();
    void Form_Activate();
    // Speed read-out, mode squares and status text from the window state.
    void MajAffichage();
    // The window's outer height in twips (2900 during a job started from
    // another window, 7800 otherwise).
    void DefinirHauteur(int twips);
    int HauteurTwips() const { return hauteurTwips_; }

    // ---- Timers (F_PilMan_Vie.cpp) ----
    void TimerPosition_Timer();
    void TimerCarre_Timer();
    void TimerFlash_Timer();
    // While a message is shown and a job holds the poll: the card's status,
    // so that the read-outs and the tool marker follow the machine.
    void TimerMessage_Timer();

    // ---- Jogging (F_PilMan_Jog.cpp) ----
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_KeyUp(int KeyCode, int Shift);
    // Mouse on the keypad picture, in window twips.
    void Form_MouseDown(int Button, int Shift, float X, float Y);
    void Form_MouseUp(int Button, int Shift, float X, float Y);
    void Carre_Click(int Index);
    void Img_Fleche_MouseDown(int Index);
    void Img_Fleche_MouseUp(int Index);
    void TimerFleche_Timer();
    void Lbl_Stop_Click();
    void TB_ValeurX_Validate();
    void TB_ValeurY_Validate();
    void TB_ValeurZ_Validate();
    void Btn_OK_Click();

    // ---- Origin and switches (F_PilMan_Origine.cpp) ----
    void Lbl_RAZ_Click();
    void Btn_OKOrigine_Click();
    void Lbl_Origine_Click();
    void Btn_OKR_Origine_Click(int Index);
    void Lbl_Broche_Click();
    // The spindle/heater switch shows the output on or off.
    void AfficherBroche(bool allumee);
    void Lbl_Motor_Click();
    void TimerMotorOn_Timer();
    void Lbl_Palpeur_Click();

    // ======================= Window state =======================
    double DistX = 0, DistY = 0, DistZ = 0;  // distance of the next jog per axis, mm
    int16_t ModePas = 1;                     // jog mode (Module_PilMan::MODE_*)
    int16_t ModePasAffiche = -1;             // the mode whose squares were last drawn
    std::array<float, 20> HauteurCarre{};    // target height of each square (1 to 19), twips
    float ValeurX = 0, ValeurY = 0, ValeurZ = 0;  // typed values of mode 0, mm
    float VitesseManuelle = 4;                    // jog speed, mm/s
    int16_t CtrlAppuye = 0, ShiftAppuye = 0;      // the modifier key is held
    int16_t FlechePlus = 0;                       // the speed arrow held is "+"
    int16_t BrocheDemandee = 0;                   // the user asked for the spindle/heater output

    // ======================= Controls (names as designed) =======================
    std::array<Module_PilMan::Fleche*, 2> Img_Fleche{};
    QLineEdit* TB_Vitesse_Manuel = nullptr;
    // Mode squares 1 to 4, 9, 11 to 14, 19 (the other elements are null).
    std::array<Module_PilMan::Carre*, 20> Carre{};
    QLabel* Lbl_PosX = nullptr;
    QLabel* Lbl_PosY = nullptr;
    QLabel* Lbl_PosZ = nullptr;
    Module_PilMan::Etiquette* Lbl_Stop = nullptr;
    Module_PilMan::Etiquette* Lbl_Origine = nullptr;
    Module_PilMan::Etiquette* Lbl_Palpeur = nullptr;
    Module_PilMan::Etiquette* Lbl_RAZ = nullptr;
    Module_PilMan::Etiquette* Lbl_Motor = nullptr;
    Module_PilMan::Etiquette* Lbl_Broche = nullptr;
    QGroupBox* FrameValeur = nullptr;
    QLineEdit* TB_ValeurX = nullptr;
    QLineEdit* TB_ValeurY = nullptr;
    QLineEdit* TB_ValeurZ = nullptr;
    QPushButton* Btn_OK = nullptr;
    QGroupBox* FrameR_Origine = nullptr;
    QListWidget* List_R_Origine = nullptr;
    std::array<QPushButton*, 2> Btn_OKR_Origine{};
    QGroupBox* FrameOrigine = nullptr;
    QListWidget* List_Origine = nullptr;
    QPushButton* Btn_OKOrigine = nullptr;
    QGroupBox* FrameAide = nullptr;
    std::array<QLabel*, 9> LabelAide{};
    QStatusBar* SB = nullptr;
    QLabel* SB_Panneau = nullptr;  // the status bar's one panel
    Module_PilMan::Minuterie* TimerPosition = nullptr;
    Module_PilMan::Minuterie* TimerCarre = nullptr;
    Module_PilMan::Minuterie* TimerFlash = nullptr;
    Module_PilMan::Minuterie* TimerFleche = nullptr;
    Module_PilMan::Minuterie* TimerMotorOn = nullptr;
    Module_PilMan::Minuterie* TimerMessage = nullptr;

    // The status text.
    QString TexteStatut() const;
    // A point of the window in twips, from pixels, and back.
    QPointF VersTwips(QPointF pixels) const;
    QPointF VersPixels(QPointF twips) const;
    // Current height of a square, twips.
    float HauteurCarreAffichee(int index) const;
    // After every status decode of the card: the read-outs and the main
    // window's tool marker follow the machine.
    void PositionCarte();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    // ---- Design (F_PilMan.cpp) ----
    void CreerControles();
    void Disposer();
    QRect Rect(double gauche, double haut, double largeur, double hauteur) const;
    void PlacerCarre(int index);
    void DessinerClavier(QPainter& p) const;

    // ---- Life cycle ----
    void PlacerFenetre();
    // Beside the main window without covering it: at the first start the
    // main window makes room; a saved place that covers it is moved aside.
    void PlacerACote(QWidget* principale, bool placeSauvee);
    // The open frames, then the flash layer, above the squares.
    void RemonterCouches();
    // The position read-outs from the card object's position.
    void AfficherPosition();
    // Follows the card's status decodes (read-outs, the main window's tool
    // marker) while the window lives.
    void BrancherCarte();
    void DebrancherCarte();
    // The key flash of a key area.
    void Flash(int zone);
    void Valider(QLineEdit* boite, float& valeur);
    bool ToucheDansBoite(QObject* objet, QKeyEvent* e);
    // The keyboard focus is in a value box.
    bool DansBoite() const;
    // A job of this window is running or the card is executing moves.
    bool Occupe() const;

    inline static QPointer<F_PilMan> instance_;
    VueDecoupePilMan vueDecoupe_{this};
    Module_PilMan::Voile* voile_ = nullptr;
    double tppX_ = 15, tppY_ = 15;  // twips per pixel
    int hauteurTwips_ = 7800;
    bool charge_ = false;
    bool decharge_ = false;
    bool pollEnCours_ = false;
    // Messages shown now (they may nest), and the message tick running.
    int messagesOuverts_ = 0;
    bool suiviEnCours_ = false;
    void MessageOuvert(bool ouvert);
    // The continuous jog running now was started by a key of the keyboard.
    bool jogClavier_ = false;
    // The card object whose status decodes this window follows.
    ClsCdeTOR8M* carteBranchee_ = nullptr;
};
