#pragma once
// The machine settings window: the choice of the current machine table, the
// copy, renaming and deletion of tables, and every value of a table (the
// record of TableMachine) in four tabs: interfaces, motors and transmissions,
// speeds and acceleration, dimensions.
//
// The controls form the indexed arrays of the record (TB_SAV, Combo_SAV,
// CB_SAV, Option_SAV, Sld_SAV); each is reached by its index. The window
// saves the shown table when another one is chosen, before a copy or a
// renaming, and when it closes; closing then checks the table against the
// card (TableVerif).
//
// The logic of the text boxes lives in Module_ParamMachine, testable without
// the window. The speed test and the acceleration display keep their controls
// in F_ParamMachine_Vitesses.cpp; the lost-steps test window is opened
// through OuvrirPasPerdus once it exists.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <map>

#include "machine/TableMachine.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace Module_ParamMachine {

// The partner box of a linked pair (steps per revolution and step angle of
// one axis): 360 divided by the number of the text, rounded half to even to
// 2 decimals, as the locale writes it. Empty when the text is no number, or
// 0, or the result is not finite: the partner then stays as it is.
QString TextePartenaire(const QString& texte);
// The same quotient with every digit kept (15 significant digits): the value
// the partner box stands for and is saved with.
QString PartenaireExact(const QString& texte);

// The motor time-out box: the smaller of its number and 127 as text; empty
// when the text is no number.
QString TexteTempsMoteurs(const QString& texte);

// The text a box of that index shows once it loses the focus: the number
// written with its pattern ("#0.0000" for 0 to 2, "#0.00" for 6 to 8, "#0.0"
// for 12 to 21, "#0" for 3 to 5), or with all its digits when the pattern
// would cut one off; rounded half to even to a whole number for 9 to 11,
// and at most 100 for 31 and 32; the number as typed for 30. False when the
// text is not a number (either decimal separator is accepted).
bool TexteFormate(int index, const QString& texte, QString* resultat);

// A table name as the window makes it (upper case), or a reason to refuse
// it: 1 when it has 9 characters or more, 2 when it holds a character that a
// settings section or a card slot cannot keep ("[", "]", "=", ";", a control
// character, or one outside Windows-1252), 0 when it is accepted.
int RefusNomTable(const QString& nom);

// The speed limits the window gives the program while its boxes are edited:
// the number of the text; false when the text is no number (the limit then
// stays as it was).
bool VitesseLimite(const QString& texte, float* vitesse);

}  // namespace Module_ParamMachine

class F_ParamMachine : public QDialog {
public:
    explicit F_ParamMachine(QWidget* parent = nullptr);
    ~F_ParamMachine() override;

    // The main window's command: the window loaded and run modally. Refused
    // with a beep while a job runs (the machine table is then locked):
    // false then, true once the window has been shown.
    static bool Montrer(QWidget* parent = nullptr);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_ParamMachine&)> execution);
    // The name box: answer of the user, or an empty text on Cancel. Tests
    // replace it; an empty function restores the system's input box.
    using SaisieTexte = std::function<QString(const QString& invite, const QString& titre, const QString& propose)>;
    static void DefinirSaisie(SaisieTexte saisie);
    // The lost-steps test window, shown modally over this one. Until it is
    // set the button that opens it stays disabled.
    static void DefinirPasPerdus(std::function<void(F_ParamMachine&)> ouvrir);

    // ---- Event handlers ----
    void Form_Load();
    // Cancel set to true keeps the window open.
    void Form_QueryUnload(bool& Cancel);
    void Combo_Table_Click();
    void Cmd_Gestion_Click(int Index);  // 1 copy, 2 rename, 3 delete
    void TB_SAV_Change(int Index);
    void TB_SAV_LostFocus(int Index);
    void Combo_SAV_Click(int Index);
    void CB_SAV_MouseUp(int Index);
    void Cmd_TestPasPerdus_Click();
    // Interface presets: the wiring of entry LB_Interf_Gener's list index.
    void LB_Interf_Gener_Click();

    // ---- The window's own routines ----
    // Writes every control into the section "table_" + nomTable; false when
    // the name is blank (nothing written).
    bool Sauvegarde_Table(const QString& nomTable);
    // Reads the table named by Combo_Table's text into the controls.
    void Chargt_Table();
    // The new name, upper case, at most 8 characters; empty on Cancel.
    QString Demande_NomTable();

    // ---- Speed test and acceleration display (their own file) ----
    void Sld_SAV_Change(int Index);
    void TB_Pente_Change();
    void Cmd_GO_Click();
    void Cmd_Stop_Click();
    void CB_Axe_MouseUp(int Index);
    void TB_Param_Change(int Index);
    // Cmd_GO enabled when the distance is a number other than 0 and an axis
    // is checked.
    void Valide_Test();
    // Redraws the ramp diagram PB_Accel for TempsDoublement.
    void Trace_Acceleration();

    // ---- Controls ----
    QGroupBox* Frame_Tables = nullptr;
    QComboBox* Combo_Table = nullptr;
    std::array<QPushButton*, 4> Cmd_Gestion{};  // 1 to 3
    QTabWidget* SSTab1 = nullptr;
    QGroupBox* Frame_Avancement = nullptr;
    QProgressBar* ProgressBar_Avancement = nullptr;

    QLineEdit* TB_SAV(int Index) const;
    // The number a text box stands for, as the table saves it: its text, or
    // for a box derived from its partner (steps per revolution, step angle)
    // the exact value it shows rounded.
    QString ValeurTB(int Index) const;
    QComboBox* Combo_SAV(int Index) const;
    QCheckBox* CB_SAV(int Index) const;
    QRadioButton* Option_SAV(int Index) const;
    QSlider* Sld_SAV(int Index) const;

    QLabel* Lbl_InverSign = nullptr;     // heading of CB_SAV(101..110)
    QLabel* Lbl_InversionSens = nullptr; // heading of CB_SAV(1..3)
    QListWidget* LB_Interf_Gener = nullptr;
    QPushButton* Cmd_TestPasPerdus = nullptr;
    QGroupBox* Frame_Accel = nullptr;
    QLabel* Img_Machine = nullptr;
    QLabel* Img_MachineInv = nullptr;

    // Speed test.
    QGroupBox* Frame_Test = nullptr;
    std::array<QLineEdit*, 5> TB_Param{};  // 1 to 4
    std::array<QCheckBox*, 3> CB_Axe{};
    QPushButton* Cmd_GO = nullptr;
    QPushButton* Cmd_Stop = nullptr;
    QLabel* Label_VitesseActuelle = nullptr;
    QLabel* Label_Vitesse = nullptr;
    // Acceleration display.
    QLineEdit* TB_Pente = nullptr;
    QLabel* Label_Accel = nullptr;
    QLabel* PB_Accel = nullptr;

    // ---- Window fields ----
    QString TableAffichee;  // the table the controls hold
    bool TestEnCours = false;
    float VitesseTest = 0.0f;
    std::array<float, 10> TempsPente{};  // 1 to 9
    float TempsDoublement = 0.0f;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void CreerControles();
    QWidget* CreerOngletInterfaces();
    QWidget* CreerOngletMoteurs();
    QWidget* CreerOngletVitesses();
    QWidget* CreerOngletDimensions();
    // The speed test's frame and the acceleration display's controls.
    QGroupBox* CreerOutilVitesses(QWidget* parent);
    void CreerAffichageAcceleration(QWidget* parent, class QGridLayout* grille, int ligne);
    void ChargerOutilVitesses();
    void SauverOutilVitesses();

    QLineEdit* NouveauTB(int index, QWidget* parent);
    QComboBox* NouveauCombo(int index, QWidget* parent, const char* cle);
    QCheckBox* NouveauCB(int index, QWidget* parent, const char* cle, const char* texte);

    // Record <-> controls.
    TableMachine::EnregistrementTable LireControles() const;
    void LireControles(TableMachine::EnregistrementTable& e) const;
    void AppliquerControle(const TableMachine::EnregistrementTable& e, TableMachine::Genre genre, int index);
    // After RemplirComboTable: the current table, else one spelt otherwise,
    // else the first of the list, becomes the choice.
    void ChoisirTable();
    void MontrerImageMachine();
    void MontrerAvancement(bool visible);
    void CentrerAvancement();
    void AttendreArretCarte();

    std::map<int, QLineEdit*> tb_;
    std::map<int, QComboBox*> combo_;
    std::map<int, QCheckBox*> cb_;
    std::array<QRadioButton*, 2> option_{};
    QSlider* sld_ = nullptr;
    std::map<int, QString> dernierNombre_;  // per box, the last text that was a number
    // Boxes 3 to 8 whose number is derived from their partner: the exact
    // value they stand for and are saved with (the box shows it rounded).
    std::map<int, QString> valeurDeduite_;
    bool deductionEnCours_ = false;
    bool fermetureAcceptee_ = false;
    bool dejaFerme_ = false;
};
