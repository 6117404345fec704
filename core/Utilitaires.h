#pragma once
// Small routines every window uses: file dialogs, special folders, path parts,
// Mini/Maxi, file test, the numeric key filter, loaded-window test, placing a
// control in a status-bar panel, and the TrueType test of a font.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QStatusBar;
class QWidget;

// The locale's decimal separator and the characters numeric fields accept
// ("0123456789-.," and backspace); set at start-up.
extern QString SeparateurDecimal;
extern QString CaracteresNumeriques;

namespace Module1 {

// ---- Paths. "/" and "\" both separate folders. ----

// Folder part up to and including the last separator; empty when none.
QString Repertoire(const QString& chemin);
// Text after the last separator; the whole path when there is none.
QString NomFichier(const QString& chemin);
// Text after the last "." of the file name (a dot that begins the name does
// not count); empty when none. Dots in folder names are not looked at.
QString Extension(const QString& chemin);
// The path up to and including the last "." of the file name; empty when the
// file name has no dot.
QString SansExtension(const QString& chemin);

// a when a < b (a > b), else b: on a tie the second argument.
template <typename T>
T Mini(const T& a, const T& b) { return a < b ? a : b; }
template <typename T>
T Maxi(const T& a, const T& b) { return a > b ? a : b; }

// True for an existing path that is not a folder.
bool FichierExiste(const QString& chemin);

// True when a top-level window whose objectName equals the trimmed name
// (letter case significant) exists.
bool FormChargee(const QString& nom);

// Special folders by their platform number: 16 (or 0) the desktop, 5 the
// documents folder; empty for any other number or when the system has none.
QString DossierSpecial(int numero);

// ---- Numeric fields ----

// The key to keep for a character typed into a numeric field whose text is
// `texte`: "." and "," become the locale's separator (0 when the text already
// holds it; codeTouche is then left as it was); anything outside
// CaracteresNumeriques becomes 0.
int FiltreNumerique(int& codeTouche, const QString& texte);

// Event filter of numeric fields: acts on character keys only (navigation,
// Enter, Tab and shortcuts pass untouched); a suppressed key is eaten, a
// converted separator is inserted in its place. Paste is suppressed in every
// form (Ctrl+V, Shift+Insert, the context menu's entry, the middle button, a
// drop): the filter sees typed keys only, so a pasted text would get past it.
class FiltreNumeriqueClavier : public QObject {
public:
    explicit FiltreNumeriqueClavier(QObject* parent = nullptr) : QObject(parent) {}
    bool eventFilter(QObject* objet, QEvent* evenement) override;
};
// Installs one filter on the field (owned by the field).
void InstallerFiltreNumerique(QLineEdit* champ);
// Suppresses paste alone, for a numeric field whose window filters the keys
// itself.
void InterdireCollage(QLineEdit* champ);

// ---- File dialogs ----

// What a dialog is asked for; tests replace the dialog by a handler.
struct DemandeFichier {
    bool enregistrer = false;
    QString titre;
    QString dossier;      // starting folder
    QString nomPropose;   // file name box, save mode
    QString filtreQt;     // "Description (*.DAT *.DXF);;..."
    bool confirmerEcrasement = false;
    QWidget* proprietaire = nullptr;
};
using DialogueFichierHandler = std::function<QString(const DemandeFichier&)>;
// Replaces the handler; an empty one restores the real dialog. Returns the old one.
DialogueFichierHandler SetDialogueFichierHandler(DialogueFichierHandler h);

// A filter in the platform's form (description, NUL, "*.DAT; *.PLT", NUL, ...)
// in Qt's form. Patterns match in any letter case in the dialog.
QString FiltreQt(const QString& filtre);

// Open (enregistrer false) or save dialog; starts at the initial path, or the
// desktop when it is blank. Title "erreurs" 320 (save) or 321 (open). Returns
// the chosen path trimmed, or empty on cancel.
QString DialogueFichier(QWidget* proprietaire, const QString& cheminInitial, const QString& filtre,
                        bool enregistrer);
// Save dialog for one file type ("erreurs" 72 filter text, 73 title); "." and
// the extension are added when the chosen name has none. On cancel shows
// "erreurs" 74 and returns empty.
QString DialogueEnregistrer(QWidget* proprietaire, const QString& dossierInitial, const QString& extension,
                            const QString& nomPropose);

// ---- Status bar ----

// Puts the control inside panel `numero` (from 1) of the status bar: the panel
// is the child widget of the status bar whose "Panneau" property is the
// number. The control fills the panel and follows it.
void InsererDansPanneau(QStatusBar* barre, QWidget* controle, int numero);

}  // namespace Module1

namespace Module_TTF {

// True when the font of that face exists and has TrueType outlines.
bool EstTrueType(const QString& police, QWidget* fenetre = nullptr);

}  // namespace Module_TTF
