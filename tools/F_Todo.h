#pragma once
// The "to do" window of the Help menu: what is planned and not yet in the
// program. It holds only translated texts; the user closes it.
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

class F_Todo : public QDialog {
public:
    explicit F_Todo(QWidget* parent = nullptr);

    // Loads the window and runs it modally.
    static void Montrer(QWidget* parent = nullptr);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_Todo&)> execution);

    QLabel* Lbl_Todo = nullptr;
    QPushButton* Btn_OK = nullptr;
};
