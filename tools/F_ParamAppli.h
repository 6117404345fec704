#pragma once
// The application settings window: the six colours of the main window's
// drawing, the confirmation before deleting points, the arrow repeat
// interval, the length of the recent-files list and the interface language.
//
// Changes act on the program-wide values at once (colours also on the main
// window); OK writes them to the settings, Cancel (or Escape) reads them back
// from the settings, the close box leaves them as they are, unsaved. The
// language and the restored default colours are written the moment they are
// chosen.
#include <QColor>
#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTabWidget;

namespace Module_ParamAppli {

// The colour of a stored value (red + 256 green + 65536 blue) and back.
QColor VersQColor(int32_t couleur);
int32_t DepuisQColor(const QColor& c);

// The list entry of a language code: the code, a TAB and the language's name
// for the codes known here; the code and the TAB alone for any other.
QString EntreeLangue(const QString& code);

// Codes of the translation files "KU-DVK" + two letters + ".trad" found in
// these folders (each code once, first folder first).
QStringList CodesLangues(const QStringList& dossiers);
// The folders looked in: the program's folder, then where the shipped
// translation files live.
QStringList DossiersTraduction();

// The recent-files count typed in the box: its leading number ("." or ","
// as the decimal separator), 0 for none, kept between 0 and 9.
double NombreMRU(const QString& texte);

}  // namespace Module_ParamAppli

class F_ParamAppli : public QDialog {
public:
    explicit F_ParamAppli(QWidget* parent = nullptr);

    // Loads the window and runs it modally.
    static void Montrer(QWidget* parent = nullptr);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_ParamAppli&)> execution);
    // The colour choice: true with the chosen colour, false when cancelled.
    // Tests replace it; an empty function restores the system's dialog.
    using ChoixCouleur = std::function<bool(QColor& couleur, QWidget* parent)>;
    static void DefinirChoixCouleur(ChoixCouleur choix);

    // ---- Handlers ----
    void Btn_OK_Click();
    void Btn_Annuler_Click();
    void Btn_Couleur_Click(int Index);
    void Btn_Valeurs_Defaut_Click();
    void CB_Confirm_Suppr_Click();
    void VScroll_MRU_Change();
    void HScroll_TimerInterval_Change();
    void TB_MRU_Validate();
    void LB_Langues_Click();

    // ---- Controls ----
    QTabWidget* SSTab1 = nullptr;
    QGroupBox* Frame_Couleur = nullptr;
    std::array<QLabel*, 6> LB_Couleur{};
    std::array<QPushButton*, 6> Btn_Couleur{};
    QPushButton* Btn_Valeurs_Defaut = nullptr;
    QGroupBox* Frame_Affichage = nullptr;
    QCheckBox* CB_Confirm_Suppr = nullptr;
    QLabel* Label9 = nullptr;
    QScrollBar* HScroll_TimerInterval = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* Frame17 = nullptr;
    QScrollBar* VScroll_MRU = nullptr;
    QLineEdit* TB_MRU = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* LB_Langues = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Annuler = nullptr;

    // What the two bars show: the recent-files count, the repeat interval (ms).
    int PositionMRU() const;
    int PositionIntervalle() const;
    // The colour of swatch i.
    int32_t CouleurPastille(int i) const { return pastilles_.at(size_t(i)); }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CreerControles();
    void Form_Load();
    void Peindre(int i, int32_t couleur);
    void RemplirLangues();
    static void RedessinerPrincipale();

    std::array<int32_t, 6> pastilles_{};
};
