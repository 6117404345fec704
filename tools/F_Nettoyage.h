#pragma once
// The clean-up dialog: shows the machine's resolution (the smallest distance
// one motor step moves the tool in X or Y, from the current machine table)
// and lets the user choose the resolution of the point clean-up. It leaves
// the choice in ResolutionNettoyage: the number typed when left with OK, 0
// (no clean-up) when cancelled or closed. A text that is not a number is
// refused with a message and the window stays open.
#include <QDialog>
#include <functional>

class F_Representation;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Module_Nettoyage {

// The machine's resolution of the current table, mm (see Module1::PasMini).
float ResolutionMachine();
// Its text in the window: rounded half to even to 3 decimals, pattern "0.000".
QString TexteResolution(float r);

// The main window's clean-up command: the dialog, then, when a resolution was
// chosen, the clean-up of every sequence, every offset path, both trees, the
// selected point cleared, the side panel, a redraw and the new point count in
// status-bar panel 2. The document is marked modified in either case.
void Commande(F_Representation& f);

}  // namespace Module_Nettoyage

class F_Nettoyage : public QDialog {
public:
    explicit F_Nettoyage(QWidget* parent = nullptr);

    // Loads the window and runs it modally; ResolutionNettoyage holds the
    // outcome afterwards.
    static void Montrer(QWidget* parent = nullptr);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_Nettoyage&)> execution);

    // ---- Handlers ----
    void Btn_OK_Click();
    void Btn_Annuler_Click();
    void TB_Resolution_LostFocus();

    // ---- Controls ----
    QLabel* Label1 = nullptr;
    QLabel* Lbl_Resolution = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TB_Resolution = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Annuler = nullptr;

private:
    void CreerControles();
    void Form_Load();
};
