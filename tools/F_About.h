#pragma once
// The about box: the program's title, a description, its version, the
// credits, and a button that shows the system information of the running
// program (version, system, Qt, folders, screen) in a message box. No outside
// program is started.
#include <QDialog>
#include <array>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace Module_About {

// "major.minor.revision" of the program.
QString TexteVersion();
// The system information, one "label : value" line each,
// labels from the section "F_About".
QString InfosSysteme();

}  // namespace Module_About

class F_About : public QDialog {
public:
    explicit F_About(QWidget* parent = nullptr);

    // Loads the window and runs it modally.
    static void Montrer(QWidget* parent = nullptr);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_About&)> execution);

    // ---- Handlers ----
    void cmdOK_Click();
    void cmdSysInfo_Click();

    // ---- Controls ----
    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
    QGroupBox* Frame1 = nullptr;
    // Credits: Label1 .. Label8 (Label4 to Label8 inside Frame1), index = number.
    std::array<QLabel*, 9> Label{};
    QLabel* lblDisclaimer = nullptr;
    std::array<QFrame*, 2> Line1{};

private:
    void CreerControles();
    void Form_Load();
};
