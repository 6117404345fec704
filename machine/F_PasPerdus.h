#pragma once
// The lost-steps test: how many motor steps an axis loses when it reverses
// (the play between screw and nut). The user moves the chosen axis forward
// by 10 mm at the test speed, then back one motor step per click, counting
// the clicks until the axis moves back (a dial gauge against the carriage);
// the count less one goes into the machine settings window, whose unsaved
// boxes the window reads (step size, speeds, orientation) and writes (lost
// steps of X, Y, Z). Shown modally over that window.
//
// The moves go through Module_EssaiCarte: one move on its own, followed
// until the card has run it, the position kept; closing the window during a
// move halts the card.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class F_ParamMachine;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Module_PasPerdus {

// The length of one whole motor step of an axis, mm: mm per revolution
// divided by steps per revolution (the settings window's texts, either
// decimal separator; the microstep factor not included). None when either
// text is no number or not above 0.
std::optional<double> PasMoteur(const QString& mmParTour, const QString& pasParTour);

// The move of a click, mm (X, Y, Z): Index 0 forward 10 mm, Index 1 back one
// motor step `pas`, on the axis (0 X, 1 Y, 2 Z); X is reversed when the
// machine's orientation is (its X runs the other way on the screen).
std::array<float, 3> Distance(int Index, int axe, double pas, bool orientationInversee);

// The test speed box once typed: its number (either separator) rounded half
// to even to 2 decimals, as the locale writes it; none when it is no number.
std::optional<QString> TexteVitesse(const QString& texte);

// The lost steps a count of clicks gives: the click that moved the axis took
// no play, so the count less one, never below 0.
int PasPerdus(int compteur);

}  // namespace Module_PasPerdus

class F_PasPerdus : public QDialog {
public:
    // `reglages`: the machine settings window that opens this one.
    explicit F_PasPerdus(F_ParamMachine& reglages, QWidget* parent = nullptr);
    ~F_PasPerdus() override;

    // Loads the window and runs it modally over the settings window.
    static void Montrer(F_ParamMachine& reglages);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_PasPerdus&)> execution);

    // ---- Event handlers ----
    void Form_Load();
    void Cmd_Depl_Click(int Index);  // 0 "+ 10 mm", 1 "- 1 pas"
    void Cmd_RAZ_Click();
    void CMD_Memoriser_Click();
    // Waits for the card to stand still before the window goes.
    void Form_Unload();
    // Leaving the speed box (focus or Enter): its number rounded.
    void TB_Vitesse_LostFocus();

    // The chosen axis: the first checked option, X when none is.
    int Axe() const;
    // The counter (the caption of Label_Compteur).
    int Compteur() const;
    // A move is under way (the move buttons are disabled).
    bool Occupe() const { return occupe_; }

    // ---- Controls ----
    QGroupBox* Frame_Axe = nullptr;
    std::array<QRadioButton*, 3> Option_Axe{};
    QLineEdit* TB_Vitesse = nullptr;
    std::array<QPushButton*, 2> Cmd_Depl{};
    QLabel* Label_Compteur = nullptr;
    QPushButton* Cmd_RAZ = nullptr;
    QPushButton* CMD_Memoriser = nullptr;
    QLabel* Label_Aide = nullptr;

protected:
    void reject() override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void CreerControles();
    void PlacerFenetre();
    void DefinirCompteur(int n);

    F_ParamMachine& reglages_;
    bool occupe_ = false;
    bool fermerApres_ = false;
    bool decharge_ = false;
};
