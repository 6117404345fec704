#pragma once
// The card slot choice window: when the card does not hold the current
// machine table and its slots 0 to 2 all hold other tables, TableVerif shows
// it modally. Each of the three buttons shows the table of its slot; a click
// writes the current table (TableCourante) into that slot. The user closes
// the window with its close box; TableVerif then looks for the table again.
#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QPushButton;

class F_ChangtTable : public QDialog {
    Q_OBJECT

public:
    explicit F_ChangtTable(QWidget* parent = nullptr);

    // Translates the window and shows the name held by each slot.
    void Form_Load();
    // Writes the current table into slot Index (0 to 2).
    void CB_Table_Click(int Index);
    QPushButton* CB_Table(int Index) const { return boutons_.at(size_t(Index)); }

    // Loads the window and runs it modally over the active window.
    static void Montrer();
    // Tests: what Montrer does with the loaded window instead of running it
    // modally (an empty function restores the modal run).
    static void DefinirExecution(std::function<void(F_ChangtTable&)> execution);

private:
    QLabel* label_ = nullptr;
    std::array<QPushButton*, 3> boutons_{};
};
