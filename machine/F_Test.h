#pragma once
// The single-move test: one straight move typed in millimetres sent to the
// card, and what the card class made of it: the highest speed at which the
// move could start and stop without an acceleration ramp (from the default
// machine table's speeds without acceleration), its computed duration and
// the fields of its move frame. Opened modally by the main window's hidden
// button Command1. The window is not translated.
//
// The move goes through Module_EssaiCarte: sent on its own and followed
// until the card has run it (the send button stays disabled meanwhile);
// closing the window during the move halts the card.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Module_EssaiSimple {

// The highest speed along a move of axis lengths ax, ay, az (mm, taken as
// absolute values) at which no axis exceeds its speed without acceleration
// vx, vy, vz (mm/s): the length divided by the longest of the axis times.
// Axes that do not move do not count; 0 for a move of no length, and when a
// moving axis has no speed above 0.
double VitesseDebut(double ax, double ay, double az, double vx, double vy, double vz);

// The fields of a move frame, each as its bytes in frame order, two
// hexadecimal digits each, joined by single spaces: command letter,
// direction and ramp bits, ticks, X, Y and Z double steps, bytes 19-22 and
// 23-26, ramp start level, ramp end level, deceleration tick. Empty when the
// frame is no move frame (byte 1 not 'D').
QString ChampsTrame(const std::array<uint8_t, 37>& trame);

}  // namespace Module_EssaiSimple

class F_Test : public QDialog {
public:
    explicit F_Test(QWidget* parent = nullptr);
    ~F_Test() override;

    // Loads the window and runs it modally.
    static void Montrer(QWidget* parent = nullptr);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_Test&)> execution);

    void CB_Envoi_Click();
    // A move is under way (the send button is disabled).
    bool Occupe() const { return occupe_; }

    // ---- Controls ----
    QLineEdit* TB_X = nullptr;
    QLineEdit* TB_Y = nullptr;
    QLineEdit* TB_Z = nullptr;
    QLineEdit* TB_Vitesse = nullptr;
    QLineEdit* TB_VDeb = nullptr;
    QPushButton* CB_Envoi = nullptr;
    QLabel* Lbl_Temps = nullptr;
    QLabel* Lbl_Retour = nullptr;

protected:
    void reject() override;

private:
    bool occupe_ = false;
    bool fermerApres_ = false;
};
