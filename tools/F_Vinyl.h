#pragma once
// The vinyl tool: prepares a drawing for a vinyl cutter, in one of two ways.
// Either every offset path gets the cut extension (a lead-in stroke in the
// margin and an overrun past the start, see Module1::ProlongerDecoupe), or one
// of eight arrow boxes chooses a corner or a side of the drawing and every
// closed sequence is made to start and end at its point lying farthest that
// way. Each click acts at once on the document; there is no OK or Cancel, the
// window is closed with its close box.
#include <QDialog>
#include <array>
#include <functional>

class F_Representation;
class QCheckBox;
class QFrame;
class QLabel;
class QRadioButton;
class QToolButton;

namespace Module_Vinyl {

// The main window's vinyl command: the window, then the document is marked
// modified and the menu entry's check mark shows whether the cut extension
// is on. Refused (a beep) while a job runs.
void Commande(F_Representation& f);

}  // namespace Module_Vinyl

class F_Vinyl : public QDialog {
public:
    // `principal`: the main window whose status bar and canvas the tool
    // updates (may be null: the document alone changes).
    explicit F_Vinyl(F_Representation* principal, QWidget* parent = nullptr);

    // Loads the window and runs it modally.
    static void Montrer(F_Representation* principal);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_Vinyl&)> execution);

    // ---- Handlers ----
    // An option chosen: 0 the cut extension, 1 the corner choice.
    void Option1_Click(int index);
    // The cut extension follows the box.
    void CB_Prolongement_Click();
    // A mouse button released over an arrow box: the start points move.
    void CB_Fleche_MouseUp(int index);

    // ---- Controls ----
    std::array<QRadioButton*, 2> Option1{};
    QCheckBox* CB_Prolongement = nullptr;
    // Arrow boxes by direction (Module_Vinyl::Direction).
    std::array<QToolButton*, 8> CB_Fleche{};
    QLabel* Image1 = nullptr;  // the cut extension pictured
    QLabel* Image2 = nullptr;  // the drawing the arrows point around
    std::array<QFrame*, 2> Line1{};

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void CreerControles();
    void Form_Load();
    // Every offset path again, then the main window's layout and redraw.
    void RecalculerTout();
    void Statut(const QString& texte);

    F_Representation* principal_;
};
