#pragma once
// The machining window: where the user turns the drawing into a job and runs
// it. It shows the tool and material values the job uses, the cutting
// speeds (changeable while a job runs), the estimated and then the remaining
// time, the run mode (stream over USB, store in the card's flash, or both),
// and three commands: the run button (start, stop, resume), the abandon of a
// stopped job and the G-code export.
//
// Modeless and without owner, so that it stays beside the main window while
// that one remains usable; one at a time. It refuses to close while a job
// runs. While it lives it is the job runner's view of the machining window.
//
// One class whose methods are spread over files by concern:
//   F_Fraisage.cpp            the controls, load, closing, unload
//   F_Fraisage_Travail.cpp    run button, resume, abandon, speeds, keys
//   F_Fraisage_Gcode.cpp      the G-code export
//   F_Fraisage_Vue.cpp        what the job runner shows here
// The logic sits in CommandesFraisage.h, GcodeFraisage.h and PlanFraisage.h.
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

#include "machine/ModuleDecoupe.h"
#include "machining/PlanFraisage.h"

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;

// The screen saver was on when the last job started: it is switched back on
// after the job (flag -1/0).
extern int16_t EconomiseurEtaitActif;

class F_Fraisage : public QWidget, public Module_Decoupe::VueFraisage {
public:
    F_Fraisage();
    ~F_Fraisage() override;

    // The machining command of the main window: loads the window when it is
    // not there, then shows it and brings it to the front.
    static F_Fraisage* Montrer();
    // The window while it exists.
    static F_Fraisage* Instance();

    // ---- The cut planner (see Module_Fraisage) ----
    void Tableau_Decoupe();
    void Vitesse_Decoupe_H(double& LimiteSans, double& LimiteAvec);

    // ---- Event handlers ----
    void Form_Load();
    // False: the window stays open (a job runs).
    bool Form_QueryUnload();
    void Form_Unload();
    // Every character key typed in the window, before its control: a key
    // that a numeric field refuses is a keyboard stop. Set to 0 when eaten;
    // "." and "," become the locale's decimal separator.
    void Form_KeyPress(int& KeyAscii);
    void Btn_Fraiser_Serie_Click();
    void Btn_Abandon_Click();
    void Btn_Gener_GCODE_Click();
    void CB_VitMat_Click(int Index);  // 1 to 4: -1, -0.1, +0.1, +1 mm/s
    void TB_Vit_Mat_H_Change();
    void TB_Vit_Mat_V_Change();
    // Enter (13) runs the box's validation; other keys go through the
    // numeric filter with the box's text. Set to 0 when eaten.
    void TB_Vit_Mat_H_KeyPress(int& KeyAscii);
    void TB_Vit_Mat_V_KeyPress(int& KeyAscii);
    void TB_Vit_Mat_H_Validate();
    void TB_Vit_Mat_V_Validate();
    void Timer_Pic_Timer();

    // ---- State ----
    // The run button's state, which its caption shows.
    enum class Etat { Repos, EnCours, Interrompu };
    Etat EtatBouton() const { return etat_; }
    // The run button takes Enter (from the first click that passes the
    // checks until the abandon or the normal end of a job).
    bool BoutonParDefaut() const { return parDefaut_; }
    // Window background, red + 256 green + 65536 blue.
    int32_t CouleurFond() const { return fond_; }
    // This window's call of the job runner is in progress.
    bool TravailEnCours() const { return travail_; }

    // ---- Window variables ----
    QString FichierNC;                 // path of the G-code file
    double VitesseH_SansAccel = 0.0;   // highest horizontal speed of the job without a ramp
    double VitesseH_AvecAccel = 0.0;   // and with the axes' maximum speeds
    double LongueurParcoursNC = 0.0;   // totals of the last G-code export
    double TempsFraisageNC = 0.0;
    Module_Fraisage::VitessesAxes Vitesses;  // the machine table's axis speeds
    int16_t ImageAnimation = 0;

    // ---- Controls (names as designed) ----
    QPushButton* Btn_Fraiser_Serie = nullptr;
    QPushButton* Btn_Abandon = nullptr;
    QPushButton* Btn_Gener_GCODE = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 3> Option_Mode{};
    QGroupBox* Frame_Vitesse = nullptr;
    QLineEdit* TB_Vit_Mat_H = nullptr;
    QLineEdit* TB_Vit_Mat_V = nullptr;
    std::array<QPushButton*, 5> CB_VitMat{};  // 1 to 4
    QLineEdit* TB_TempsRestant = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* FRAME1_OUTIL = nullptr;
    QLineEdit* TB_RayonFraise = nullptr;
    QLineEdit* TB_LargeurEncoche = nullptr;
    QLineEdit* TB_PCPoche = nullptr;
    QLineEdit* TB_HautDeg = nullptr;
    QLineEdit* TB_ProfPasse = nullptr;
    QGroupBox* Frame19 = nullptr;
    QLineEdit* TB_TempsFraisage_NC = nullptr;
    QLineEdit* TB_LongueurParcours_NC = nullptr;
    QStatusBar* SB = nullptr;
    QGroupBox* Frame_Avancement = nullptr;
    QProgressBar* ProgressBar_Avancement = nullptr;
    QLabel* picStanding = nullptr;
    std::array<QLabel*, 4> picWalking{};
    QTimer* Timer_Pic = nullptr;

    // ---- What the job runner shows (Module_Decoupe::VueFraisage) ----
    void Fond(int32_t couleur) override;
    void TempsRestant(const QString& texte) override;
    void TempsRestantVisible(bool visible) override;
    void PlageProgression(double maximum) override;
    void ValeurProgression(double valeur) override;
    void ProgressionVisible(bool visible) override;
    void Statut(const QString& texte) override;
    void BoutonActif(bool actif) override;
    void BoutonInterrompu(const QString& legende, const QString& bulle) override;
    void BoutonRepos(const QString& legende) override;
    void AbandonVisible(bool visible) override;
    void Animation(bool marche) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // ---- Design and life (F_Fraisage.cpp) ----
    void CreerControles();
    void CentrerAvancement();
    void SurveillerClavier(QWidget* controle);
    // A key typed into a control (or into the window): true when eaten.
    bool Touche(QObject* objet, QKeyEvent* k);

    // ---- Jobs (F_Fraisage_Travail.cpp) ----
    // Plans the job and shows its estimated duration in TB_TempsRestant.
    void Calcul_Temps();
    // Calcul_Temps may run: no job of any window plays the motion table.
    bool EstimationPossible() const;
    // The checks every click of the run button makes first; false ends the click.
    bool ControlesCommuns();
    void Demarrer();
    void Arreter();
    void Reprendre();
    void Executer(float V);
    void BoutonRouge();
    // The remaining-time box greyed: the estimate no longer holds.
    void TempsRestantPerime();
    // The number in a speed box; `lu` false when the text is not a number.
    static double NombreBoite(const QLineEdit* boite, bool* lu = nullptr);
    void CliquerBouton();

    Etat etat_ = Etat::Repos;
    bool parDefaut_ = false;
    int32_t fond_ = 0;
    bool travail_ = false;
    bool decharge_ = false;
    QWidget* cadre_ = nullptr;  // the controls, on the window's usual background
};
