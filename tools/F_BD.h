#pragma once
// The materials and tools database editor: every preset "DB1", "DB2", ... of
// the settings (nine TAB-separated fields: name, tool radius, tool, milling
// depth, depth per pass, horizontal and vertical speeds, tab width, tab
// height) in a grid, one row each, and a blank last row in which a new one is
// typed. Cells are edited in place (F2, double click or typing; Enter
// confirms, Escape gives up), copied and pasted, rows inserted and deleted
// from the right-click menu. OK checks the numeric columns, rewrites every
// preset in grid order, deletes those that no longer exist and rebuilds the
// main window's material list; Cancel keeps the settings as they were.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTableWidget;
class QComboBox;
class QKeyEvent;

namespace Module_BD {

inline constexpr int NB_CHAMPS = 9;

// The stored presets "DB1", "DB2", ... up to the first missing number, read
// from the settings file (never from a project).
QStringList LirePresets();
// The nine fields of a preset value (missing ones empty, extra ones dropped).
QStringList Champs(const QString& valeur);
// A pasted field as it can be stored: a TAB or a line break would split the
// preset into the wrong fields, so each becomes a space.
QString ChampPropre(const QString& champ);
// True when a field's text cannot be stored as it is: the settings file
// writes the TAB between two fields as "&&", so a field holding "&&", or
// ending with "&" when another field follows it, would come back split
// elsewhere. The text is refused, never changed.
bool ChampRefuse(int champ, const QString& texte);
// True for the fields that hold numbers (radius, depths, speeds, tab sizes).
bool ChampNumerique(int champ);
// The check of OK for one field: fields 1 (radius, >= 0), 3 and 4 (depths,
// <= 0), 5 and 6 (speeds, > 0) must hold such a number; the others pass.
bool ChampValide(int champ, const QString& texte);
// Writes the presets in that order as "DB1", "DB2", ... and deletes the
// stored ones that follow; the settings file only.
void EcrirePresets(const std::vector<QStringList>& presets);
// Refills a material list as the main window shows it: its heading entry,
// then the name of every preset; no entry chosen; no choice signalled.
void RemplirListe(QComboBox* liste);

}  // namespace Module_BD

class F_BD : public QDialog {
public:
    explicit F_BD(QWidget* parent = nullptr);

    // Loads the window and runs it modally.
    static void Montrer(QWidget* parent = nullptr);
    // Tests: what Montrer does with the loaded window instead of exec().
    static void DefinirExecution(std::function<void(F_BD&)> execution);

    // Linear index of a cell (row x number of columns + column), the grid's
    // rows and columns counted with the title row and the number column.
    int faIndex(int row, int col) const;

    // ---- Handlers (rows and columns of the table widget: row 0 is the first
    // preset, column 0 the first field) ----
    void Btn_OK_Click();
    void Btn_Annuler_Click();
    void mnu_DB_Insert_Click();
    void mnu_DB_Delete_Click();
    // Key-down handling (Delete, F2, Tab, Shift+Tab); true when taken.
    bool MSFlexGrid1_KeyDown(int touche, Qt::KeyboardModifiers maj);
    // Character handling: 3 Ctrl+C, 22 Ctrl+V, 8 Backspace, 13 Enter,
    // 9 Tab and 27 Escape (nothing), anything else starts an edit.
    void MSFlexGrid1_KeyPress(int caractere);
    // A press of the right button over a row shows the row menu on a preset row.
    void MSFlexGrid1_MouseDown(Qt::MouseButton bouton, int ligne, const QPoint& global);
    void MSFlexGrid1_SelChange(int ligne, int colonne);
    // Enter or Escape typed in the cell editor.
    void txtSaisie_KeyPress(int caractere);

    // ---- Controls ----
    QTableWidget* MSFlexGrid1 = nullptr;
    QLineEdit* txtSaisie = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Annuler = nullptr;
    std::array<QLabel*, 4> Label1{};
    QMenu* mnu_DB = nullptr;
    QAction* mnu_DB_Insert = nullptr;
    QAction* mnu_DB_Delete = nullptr;

    // The text of a cell, and the number shown for a row ("" on the blank row).
    QString Cellule(int ligne, int colonne) const;
    void DefinirCellule(int ligne, int colonne, const QString& texte);
    QString NumeroLigne(int ligne) const;
    // Whether the cell editor is open, and on which cell.
    bool EditionEnCours() const;
    int LigneRetenue() const { return ligneRetenue_; }

private:
    friend class GrilleBD;
    void CreerControles();
    void Form_Load();
    void ElargirColonnes();
    void AjouterLigne(int ligne, const QStringList& champs);
    void Numeroter();
    void OuvrirEditeur(const QString& texte);
    // Writes the editor's text into the cell it was opened on and closes it;
    // a text that cannot be stored is refused with a message naming the cell
    // (false), the editor then stays open.
    bool ValiderEditeur();
    // The message that names a cell whose text cannot be stored.
    void RefuserCellule(int ligne, int colonne);
    void FermerEditeur();
    void Suivante();
    void Precedente();
    void Colorer(int ligne, int colonne, bool courante);
    void Recolorer();
    void CelluleQuittee(int ligne, int colonne, int ancienneLigne, int ancienneColonne);

    int ligneRetenue_ = -1;
    int ligneEditee_ = -1, colonneEditee_ = -1;
    bool fermeture_ = false;  // the editor is being closed: its focus loss is not a confirmation
};
