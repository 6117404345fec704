#pragma once
// The text tool: a line of text typed by the user becomes a drawing. The
// geometry library renders it in an installed TrueType font, with a letter
// spacing and optional italic and bold, and returns the outlines of the
// glyphs; they go into the document as new sequences, after the drawing or in
// its place (AjouterTexte), and then pass through the chain that follows an
// import: the resize dialog, the point clean-up, the start points, the offset
// paths, a fit of the view and the commands that need a drawing.
//
// The window shows a preview of the text in the chosen font and style and a
// sample of the font's characters; it remembers the text and the spacing
// (when generating), the style boxes, the font and its position (when
// closing) in the settings.
#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "platform/geometry/PointTrace.h"

class F_Representation;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QToolButton;

namespace Module_Texte {

// The main window's text command: with a document open, asks whether the
// text is added to the drawing ("lib360", Yes) or replaces it (No) into
// AjouterTexte, or nothing is done (Cancel, Escape, the close box); then the
// window. Refused (a beep) while a job runs.
void Commande(F_Representation& f);

// What follows a successful rendering, on the main window: the first `nb`
// points into the document, then the resize dialog, the clean-up, the start
// points, the offsets, the trees and the side panel, the fit of the view, the
// commands that need a drawing, the caption, FichierCourant := the text, and
// a redraw. The resize dialog, the clean-up and the start points work on the
// text alone: a drawing the text is added to keeps every point as it was.
// False (document unchanged) when no sequence code is left.
// `proprietaire`: the owner of the resize dialog.
bool Integrer(F_Representation& f, const std::vector<PointTrace>& points, int32_t nb, const QString& texte,
              QWidget* proprietaire);

}  // namespace Module_Texte

// The preview PB1: the text printed from the top-left corner in 24 points,
// with the spacing value as extra pixels between the characters.
class ApercuTexte : public QWidget {
public:
    explicit ApercuTexte(QWidget* parent = nullptr);
    void Effacer();
    void Imprimer(const QString& texte, const QString& police, bool italique, bool gras, int espacementPixels);
    // What is printed now (empty after Effacer).
    const QString& Texte() const { return texte_; }
    // The font it prints with.
    QFont Police() const;
    int EspacementPixels() const { return espacement_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString texte_, police_;
    bool italique_ = false, gras_ = false;
    int espacement_ = 0;
};

class F_Texte : public QDialog {
public:
    // `principal`: the main window the text goes to (may be null: the
    // window then only previews and remembers its settings).
    explicit F_Texte(F_Representation* principal, QWidget* parent = nullptr);
    ~F_Texte() override;

    // Loads the window and runs it modally.
    static void Montrer(F_Representation* principal);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_Texte&)> execution);
    // The library's text function (tests: a fake); empty: the library's own.
    using FonctionTexte = std::function<int32_t(std::vector<PointTrace>& points, const QString& texte,
                                                const QString& police, float espacement, int32_t style)>;
    static void DefinirBibliotheque(FonctionTexte f);

    // ---- Handlers ----
    // Activation: the first one scans the fonts and restores the text, the
    // style and the font; every one puts the spacing on the scroll bar.
    void Form_Activate();
    void TB_Texte_Change();  // the preview
    void HScroll1_Change();
    void List1_Click();
    void CB_Flag_Click(int index);
    void CB_Generer_Click();
    void CB_Cancel_Click();

    // The spacing value (-10 to 10) and the first-activation flag.
    int32_t Espacement() const { return espacement_; }
    bool PremiereActivation() const { return premiereActivation_; }
    // The text of List1: the selected font, empty when none is selected.
    QString TexteListe() const;

    // ---- Controls ----
    QLineEdit* TB_Texte = nullptr;
    QListWidget* List1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLabel* Lbl_Espacement = nullptr;
    std::array<QToolButton*, 2> CB_Flag{};  // 0 italic, 1 bold
    ApercuTexte* PB1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* CB_Generer = nullptr;
    QPushButton* CB_Cancel = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Panneau(int n) const;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void CreerControles();
    void Form_Load();
    void Form_Unload();

    F_Representation* principal_;
    int32_t espacement_ = 0;
    bool premiereActivation_ = true;
    bool decharge_ = false;
};
