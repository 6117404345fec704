#pragma once
// The resize dialog: every drawing that comes in from outside passes through
// it. It shows the drawing's width and height, lets the user choose a scale
// ratio or a target size per axis (optionally keeping the proportions),
// refuses a zero ratio, a text that is not a number and a size above the
// machine's travel, previews the drawing, and on "Valider" scales every point
// in place. "Annuler" discards the import (the point count becomes 0); the
// window's close box keeps the drawing as it is. Enter is "Annuler" (the
// default button); Escape does nothing.
//
// The dialog works on the drawing it is given, so that the open can pass the
// drawing it is still reading and keep the program's own until it succeeds.
#include <QDialog>
#include <cstdint>
#include <vector>

#include "platform/geometry/PointTrace.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace Module_Dimension {

// Every k-th point of the preview: 1 up to 1000 points, else the count / 1000
// rounded half to even.
size_t PasApercu(size_t nbPoints);
// The thinned copy of the drawing that the preview draws.
std::vector<PointTrace> CopieApercu(const std::vector<PointTrace>& trace);

// Scales in place: X := ratio x X rounded to 3 decimals, Y likewise; an axis
// whose ratio is exactly 1 is not touched.
void Echelle(std::vector<PointTrace>& trace, double rapportH, double rapportV);

// The drawing area of the preview (mm): the copy's bounds with 5 % margins.
// A copy without height (or width, or both) gets the missing span from the
// box's proportions, so that a line or a single point still shows centred.
struct CadreApercu {
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
};
CadreApercu Cadre(const std::vector<PointTrace>& copie, double largeurRef, double hauteurRef);
// Size of the preview box for that area: the reference width for a
// relatively wide drawing, the reference height for a tall one.
void TailleApercu(const CadreApercu& c, double largeurRef, double hauteurRef, double& largeur, double& hauteur);

}  // namespace Module_Dimension

// The preview box PB1: the thinned drawing in its own user scale, each jump
// from one sequence to the next dotted.
class ApercuDimension : public QWidget {
    Q_OBJECT
public:
    explicit ApercuDimension(QWidget* parent = nullptr);
    void Definir(const std::vector<PointTrace>& copie, const Module_Dimension::CadreApercu& cadre, int32_t couleur);
    const std::vector<PointTrace>& Copie() const { return copie_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<PointTrace> copie_;
    Module_Dimension::CadreApercu cadre_;
    int32_t couleur_ = 0;
};

class F_Dimension : public QDialog {
    Q_OBJECT
public:
    enum class Issue { Ferme, Valide, Annule };

    // Works on that drawing, whose extents are given (they are never changed).
    F_Dimension(std::vector<PointTrace>& trace, int32_t& nbPoints, float xmin, float xmax, float ymin, float ymax,
                QWidget* parent = nullptr);
    // Works on the program's drawing (TraceInitial, NbPoints, Xmin .. Ymax).
    explicit F_Dimension(QWidget* parent = nullptr);

    // How the window ended: by "Valider" (scaled), "Annuler" (point count 0)
    // or its close box (nothing changed).
    Issue Resultat() const { return issue_; }
    float CourseX() const { return courseX_; }
    float CourseY() const { return courseY_; }
    // Opened by the text tool: its Cancel keeps the text at its generated
    // size, so the explanation must not speak of abandoning an import.
    void ExplicationTexte();

    // ---- Handlers ----
    void TB_H_Rapport_LostFocus();
    void TB_V_Rapport_LostFocus();
    void TB_H_Resultat_LostFocus();
    void TB_V_Resultat_LostFocus();
    void CB_Proportions_Click();
    void Btn_OK_Click();
    void Btn_Appliquer_Click();
    void Btn_Annuler_Click();

    // ---- Controls ----
    QLineEdit* TB_H_Initial = nullptr;
    QLineEdit* TB_V_Initial = nullptr;
    QLineEdit* TB_H_Rapport = nullptr;
    QLineEdit* TB_V_Rapport = nullptr;
    QLineEdit* TB_H_Resultat = nullptr;
    QLineEdit* TB_V_Resultat = nullptr;
    QCheckBox* CB_Proportions = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Appliquer = nullptr;
    QPushButton* Btn_Annuler = nullptr;
    QLabel* Label1 = nullptr;
    ApercuDimension* PB1 = nullptr;
    QStatusBar* SB1 = nullptr;
    QLabel* Panneau(int n) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void CreerControles();
    void Form_Load();
    void CopieApercu();
    void DessinApercu();
    // The checks shared by "Valider" and "Appliquer"; false after a message.
    bool Verifier(double& rapportH, double& rapportV);
    // Runs the handler of the box that has the focus, so that a value typed
    // and confirmed with Enter counts.
    void ValiderSaisie();

    std::vector<PointTrace>& trace_;
    int32_t& nbPoints_;
    float xmin_, xmax_, ymin_, ymax_;
    float courseX_ = 600.0f, courseY_ = 400.0f;
    double largeurRef_ = 0, hauteurRef_ = 0;
    std::vector<PointTrace> copie_;
    Issue issue_ = Issue::Ferme;
    QWidget* zoneApercu_ = nullptr;
};
