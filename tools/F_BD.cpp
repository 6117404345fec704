/*
 * Edits the material and tool presets in a grid, one preset per row, and stores them as
 * TAB-separated values under numbered keys. Opening the window reads the keys into the grid and
 * adds a blank last row, so the presets are the first rowCount() - 1 rows. The grid and the
 * editor's event filter turn keys and clicks into calls to the window's handlers, which move the
 * current cell or open one floating text field over it. Changes stay in the grid until OK has
 * checked every preset row; it then rewrites the keys and refills the main window's list. Cancel
 * writes nothing.
 */
#include "tools/F_BD.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Traduction.h"
#include "main_window/F_Representation.h"
#include "main_window/Materiaux.h"
#include "main_window/Sortie.h"
#include "platform/desktop/Ecran.h"
#include "tools/ExecutionModale.h"

namespace {

const QString kSection = QStringLiteral("F_BD");
// Default returned for a missing key, which tells it apart from a key that exists but is empty.
const QString kAbsent = QStringLiteral("$$");
using Execution = ExecutionModale<F_BD>;

QString Cle(int n) { return QStringLiteral("DB") + QString::number(n); }

// Light orange behind the current cell.
const QColor kCouleurCourante(255, 224, 192);

}  // namespace

namespace Module_BD {

// Reads DB1, DB2 and so on up to the first missing key. A gap ends the list: with DB1, DB2 and DB4
// stored, two presets are returned. An empty value still counts as a preset.
QStringList LirePresets() {
    Module_INI::ContexteSuspendu horsProjet;
    QStringList presets;
    for (int n = 1;; ++n) {
        const QString v = Module_INI::INI_Lire(Cle(n), kAbsent);
        if (v == kAbsent) break;
        presets << v;
    }
    return presets;
}

// Gives exactly NB_CHAMPS fields whatever was stored: missing ones are added as empty strings,
// surplus ones are cut off. Callers can then index any field.
QStringList Champs(const QString& valeur) {
    QStringList c = valeur.split(QLatin1Char('\t'));
    while (c.size() < NB_CHAMPS) c << QString();
    return c.mid(0, NB_CHAMPS);
}

// Line breaks at the end are dropped, those inside become blanks, one per character: "a\r\nb\r\n"
// becomes "a", two blanks, "b". A TAB left in a field would shift all the fields after it.
QString ChampPropre(const QString& champ) {
    QString c = champ;
    while (c.endsWith(QLatin1Char('\n')) || c.endsWith(QLatin1Char('\r'))) c.chop(1);
    for (QChar& ch : c)
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) ch = QLatin1Char(' ');
    return c;
}

// A final "&" is accepted in the last field alone, because no separator follows it there. "A&B"
// passes everywhere; "A&" is refused in field 0 and accepted in field 8.
bool ChampRefuse(int champ, const QString& texte) {
    return texte.contains(QLatin1String("&&")) || (champ < NB_CHAMPS - 1 && texte.endsWith(QLatin1Char('&')));
}

// Fields count from 0. This decides where a typed dot becomes a comma; it covers fields 7 and 8,
// which ChampValide accepts without a check.
bool ChampNumerique(int champ) { return champ == 1 || (champ >= 3 && champ <= 8); }

// Field 1 must be zero or more, fields 3 and 4 zero or less, fields 5 and 6 above zero; the others
// pass unread. The sign is tested after rounding to float, so 1e-50 becomes 0 and is refused in
// field 5.
bool ChampValide(int champ, const QString& texte) {
    if (champ != 1 && (champ < 3 || champ > 6)) return true;
    double v = 0;
    if (!Nombres::LireNombre(texte, &v)) return false;
    const float f = float(v);
    if (champ == 1) return f >= 0.0f;
    if (champ <= 4) return f <= 0.0f;
    return f > 0.0f;
}

// Numbers the presets from DB1 without gaps, as LirePresets needs. The final loop then deletes the
// keys left from a longer list: saving 3 presets over 5 removes DB4 and DB5, which would otherwise
// come back at the next reading.
void EcrirePresets(const std::vector<QStringList>& presets) {
    Module_INI::ContexteSuspendu horsProjet;
    Module_INI::LotIni lot;
    int n = 1;
    for (const QStringList& p : presets) {
        QStringList champs;
        for (int i = 0; i < NB_CHAMPS; ++i) champs << ChampPropre(p.value(i));
        Module_INI::INI_Ecrire(Cle(n++), champs.join(QLatin1Char('\t')));
    }
    while (Module_INI::INI_Lire(Cle(n), kAbsent) != kAbsent) Module_INI::INI_Supprimer(Cle(n++));
}

// Signals are blocked so that emptying and refilling the list does not look like a choice made by
// the user. Entry 0 is a translated text, so the name at position i lands at index i + 1; nothing
// is selected afterwards.
void RemplirListe(QComboBox* liste) {
    if (!liste) return;
    const QSignalBlocker bloque(liste);
    liste->clear();
    liste->addItem(Module_INI::Traduction(QStringLiteral("F_Representation"), QStringLiteral("50")));
    liste->addItems(Module_Materiaux::Noms());
    liste->setCurrentIndex(-1);
}

}  // namespace Module_BD

// The grid: its keys and mouse go to the window's handlers.
class GrilleBD : public QTableWidget {
public:
    GrilleBD(F_BD* f, QWidget* parent) : QTableWidget(parent), f_(f) {}

protected:
    // Tab has to be caught at this level: QWidget::event uses it to change the focus before
    // keyPressEvent would see it.
    bool event(QEvent* e) override {
        // Tab moves from cell to cell here, never out of the grid.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                // Qt usually reports Shift+Tab as Backtab. It is turned back into Tab with Shift,
                // the one form MSFlexGrid1_KeyDown knows.
                const Qt::KeyboardModifiers maj =
                    k->key() == Qt::Key_Backtab ? (k->modifiers() | Qt::ShiftModifier) : k->modifiers();
                f_->MSFlexGrid1_KeyDown(Qt::Key_Tab, maj);
                return true;
            }
        }
        return QTableWidget::event(e);
    }
    // A key is offered first to the key handler, then as a character code to the character
    // handler, and last to the table. Code 0 means no character: Ctrl+Z, for instance, goes on to
    // the table.
    void keyPressEvent(QKeyEvent* k) override {
        if (f_->MSFlexGrid1_KeyDown(k->key(), k->modifiers())) return;
        const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
        int code = 0;
        if (m == Qt::ControlModifier && k->key() == Qt::Key_C) code = 3;
        else if (m == Qt::ControlModifier && k->key() == Qt::Key_V) code = 22;
        else if (k->key() == Qt::Key_Backspace) code = 8;
        else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) code = 13;
        else if (k->key() == Qt::Key_Escape) code = 27;
        else if (!(m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && k->text().size() == 1 &&
                 k->text().at(0).isPrint())
            code = k->text().at(0).unicode();
        if (code != 0) {
            // Escape too stops here: it must not close the window and lose the edits.
            f_->MSFlexGrid1_KeyPress(code);
            return;
        }
        // Arrows, page keys and the like move as usual.
        QTableWidget::keyPressEvent(k);
    }
    // A right click does not reach the table, so it leaves the current cell where it is. Below the
    // last row rowAt gives -1, which the handler rejects.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) {
            f_->MSFlexGrid1_MouseDown(Qt::RightButton, rowAt(e->position().toPoint().y()),
                                      e->globalPosition().toPoint());
            return;
        }
        QTableWidget::mousePressEvent(e);
    }
    // Accepting the event keeps it from travelling up to the window; the menu is opened by the
    // mouse press instead.
    void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }

private:
    F_BD* f_;
};

namespace {

// Enter and Escape of the cell editor; leaving it elsewhere confirms it.
class FiltreEditeur : public QObject {
public:
    FiltreEditeur(F_BD* f, QObject* parent) : QObject(parent), f_(f) {}
    // Returning true keeps the event from the text field. The loss of focus returns false, so the
    // field still does its own work for it.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                f_->txtSaisie_KeyPress(13);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                f_->txtSaisie_KeyPress(27);
                return true;
            }
            // Tab is swallowed while editing; let through, it would move the focus away and so
            // confirm the text.
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return true;
        } else if (e->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Accepting the override makes Escape arrive as an ordinary key press in the field,
            // rather than trigger a shortcut bound to it.
            if (k->key() == Qt::Key_Escape) {
                e->accept();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Another control took the focus (not another window, nor a menu).
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) f_->txtSaisie_KeyPress(0);
        }
        return false;
    }

private:
    F_BD* f_;
};

}  // namespace

F_BD::F_BD(QWidget* parent) : QDialog(parent) {
    CreerControles();
    Form_Load();
}

void F_BD::CreerControles() {
    setObjectName(QStringLiteral("F_BD"));
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("Base de données matières/outils"));
    setModal(true);

    auto* grille = new GrilleBD(this, this);
    MSFlexGrid1 = grille;
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setColumnCount(Module_BD::NB_CHAMPS);
    QStringList titres;
    // Gives the title keys lib010, lib011 and so on, one per column.
    for (int i = 0; i < Module_BD::NB_CHAMPS; ++i) titres << QStringLiteral("lib0%1").arg(10 + i);
    MSFlexGrid1->setProperty(Module1::PROP_COLONNES, titres);
    // Cells are edited by the window's own editor only.
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    MSFlexGrid1->setWordWrap(true);
    MSFlexGrid1->setTabKeyNavigation(false);
    MSFlexGrid1->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: #FFE0C0; color: black; }"));
    QHeaderView* titresVue = MSFlexGrid1->horizontalHeader();
    titresVue->setDefaultAlignment(Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop | int(Qt::TextWordWrap)));
    // Titles over up to three lines in the narrow columns.
    titresVue->setMinimumHeight(std::max(2 * MSFlexGrid1->verticalHeader()->defaultSectionSize(),
                                         3 * titresVue->fontMetrics().lineSpacing() + 8));
    titresVue->setSectionsClickable(false);
    // The number column, then the nine fields, as wide as designed (twips).
    static const int largeurs[1 + Module_BD::NB_CHAMPS] = {285, 1545, 945, 840, 1500, 900, 1600, 1600, 1500, 1500};
    MSFlexGrid1->verticalHeader()->setMinimumWidth(Ecran::TwipsVersPixelsX(largeurs[0], this));
    MSFlexGrid1->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    MSFlexGrid1->verticalHeader()->setSectionsClickable(false);
    int total = MSFlexGrid1->verticalHeader()->minimumWidth();
    for (int i = 0; i < Module_BD::NB_CHAMPS; ++i) {
        // Shifted by one, because entry 0 of the table of widths is the number column.
        MSFlexGrid1->setColumnWidth(i, Ecran::TwipsVersPixelsX(largeurs[i + 1], this));
        total += MSFlexGrid1->columnWidth(i);
    }
    // The cap of 1100 pixels keeps the window's minimum width bounded; columns beyond it are
    // reached by scrolling.
    MSFlexGrid1->setMinimumSize(std::min(total + 24, 1100), 260);

    // As a child of the viewport, the field can take the rectangle of a cell as its geometry
    // without converting coordinates.
    txtSaisie = new QLineEdit(MSFlexGrid1->viewport());
    txtSaisie->setObjectName(QStringLiteral("txtSaisie"));
    txtSaisie->setAlignment(Qt::AlignCenter);
    txtSaisie->hide();
    txtSaisie->installEventFilter(new FiltreEditeur(this, txtSaisie));

    auto bouton = [this](const char* nom, const char* cle, const char* bulle, const char* texte) {
        auto* b = new QPushButton(QString::fromUtf8(texte), this);
        b->setObjectName(QLatin1String(nom));
        b->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        b->setProperty(Module1::PROP_TOOLTIP, QLatin1String(bulle));
        // Enter confirms cells in this window, so a button must not become the default one when it
        // gets the focus.
        b->setAutoDefault(false);
        return b;
    };
    Btn_OK = bouton("Btn_OK", "6", "tt6", "OK");
    Btn_Annuler = bouton("Btn_Annuler", "5", "tt5", "Annuler");

    static const char* const cles[4] = {"2", "3", "4", "8"};
    static const char* const textes[4] = {"F2 ou clic pour modifier une cellule", "CTRL+C / CTRL+V pour copier/coller",
                                          "Clic droit pour supprimer/insérer", "Entrée pour Valider une cellule"};
    auto* aides = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString::fromUtf8(textes[i]), this);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        l->setProperty(Module1::PROP_TAG, QLatin1String(cles[i]));
        Label1[size_t(i)] = l;
        aides->addWidget(l, i / 2, i % 2);
    }

    mnu_DB = new QMenu(QStringLiteral("Base de données"), this);
    mnu_DB->setObjectName(QStringLiteral("mnu_DB"));
    mnu_DB->setProperty(Module1::PROP_TAG, QStringLiteral("mnu_DB"));
    mnu_DB_Insert = mnu_DB->addAction(QStringLiteral("Insérer"));
    mnu_DB_Insert->setObjectName(QStringLiteral("mnu_DB_Insert"));
    mnu_DB_Insert->setProperty(Module1::PROP_TAG, QStringLiteral("mnu_DB_Insert"));
    mnu_DB_Delete = mnu_DB->addAction(QStringLiteral("Supprimer"));
    mnu_DB_Delete->setObjectName(QStringLiteral("mnu_DB_Delete"));
    mnu_DB_Delete->setProperty(Module1::PROP_TAG, QStringLiteral("mnu_DB_Delete"));

    auto* bas = new QHBoxLayout;
    bas->addLayout(aides, 1);
    bas->addWidget(Btn_OK, 0, Qt::AlignBottom);
    bas->addWidget(Btn_Annuler, 0, Qt::AlignBottom);
    auto* tout = new QVBoxLayout(this);
    tout->addWidget(MSFlexGrid1, 1);
    tout->addLayout(bas);

    connect(Btn_OK, &QPushButton::clicked, this, &F_BD::Btn_OK_Click);
    connect(Btn_Annuler, &QPushButton::clicked, this, &F_BD::Btn_Annuler_Click);
    connect(mnu_DB_Insert, &QAction::triggered, this, &F_BD::mnu_DB_Insert_Click);
    connect(mnu_DB_Delete, &QAction::triggered, this, &F_BD::mnu_DB_Delete_Click);
    // Moves by mouse, arrows or code all pass through here, except while the grid's signals are
    // blocked; code that blocks them must restore colours and numbers itself.
    connect(MSFlexGrid1, &QTableWidget::currentCellChanged, this, &F_BD::CelluleQuittee);
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { OuvrirEditeur(Cellule(MSFlexGrid1->currentRow(), MSFlexGrid1->currentColumn())); });
}

void F_BD::Form_Load() {
    // Translation must precede the widening, which measures the titles as shown.
    Module1::Traduire(this);
    ElargirColonnes();
    const QStringList presets = Module_BD::LirePresets();
    // Filling the grid must not be taken for a move of the current cell, which could add further
    // blank rows.
    const QSignalBlocker bloque(MSFlexGrid1);
    MSFlexGrid1->setRowCount(0);
    QStringList endommages;
    for (int i = 0; i < presets.size(); ++i) {
        AjouterLigne(i, Module_BD::Champs(presets[i]));
        if (Module_Materiaux::Endommage(presets[i])) endommages << QString::number(i + 1);
    }
    // The blank row in which a new preset is typed.
    AjouterLigne(int(presets.size()), QStringList());
    Numeroter();
    // Their fields are shifted: the user mends them before they are saved.
    if (!endommages.isEmpty())
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib003")).arg(endommages.join(QStringLiteral(", "))),
                   ku::MsgButtons::Ok, ku::MsgIcon::Warning, QStringLiteral("KU-DVK"));
}

void F_BD::ElargirColonnes() {
    // A title wraps at its blanks, never inside a word: a column narrower
    // than the longest word of its title (in the language shown) would cut
    // it on both sides.
    QHeaderView* titresVue = MSFlexGrid1->horizontalHeader();
    const QFontMetrics fm(titresVue->font());
    // Room for the header's margin on both sides, plus 6 pixels. A longest word of 80 pixels with
    // margins of 4 needs 80 + 8 + 6 = 94.
    const int marge = 2 * titresVue->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titresVue) + 6;
    for (int c = 0; c < MSFlexGrid1->columnCount(); ++c) {
        const QTableWidgetItem* titre = MSFlexGrid1->horizontalHeaderItem(c);
        if (!titre) continue;
        int mot = 0;
        for (const QString& m : titre->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            mot = std::max(mot, fm.horizontalAdvance(m));
        if (MSFlexGrid1->columnWidth(c) < mot + marge) MSFlexGrid1->setColumnWidth(c, mot + marge);
    }
}

void F_BD::Montrer(QWidget* parent) {
    F_BD fenetre(parent);
    Execution::Executer(fenetre);
}

void F_BD::DefinirExecution(std::function<void(F_BD&)> execution) { Execution::Definir(std::move(execution)); }

// Counts the number column as well: with 9 columns, row 2 and column 3 give 2 * 10 + 3 = 23.
int F_BD::faIndex(int row, int col) const { return row * (MSFlexGrid1->columnCount() + 1) + col; }

// Puts an item in every cell, even an empty one, because DefinirCellule and Colorer skip cells
// without an item and OuvrirEditeur uses it unchecked. The row numbers are left to the caller,
// which must run Numeroter.
void F_BD::AjouterLigne(int ligne, const QStringList& champs) {
    MSFlexGrid1->insertRow(ligne);
    for (int c = 0; c < MSFlexGrid1->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(champs.value(c));
        item->setTextAlignment(Qt::Alignment(Qt::AlignCenter));
        MSFlexGrid1->setItem(ligne, c, item);
    }
}

// Must run after each insertion or removal. With 4 rows the headers read 1, 2, 3 and nothing,
// since the last row is no preset yet. Existing header items are reused.
void F_BD::Numeroter() {
    const int n = MSFlexGrid1->rowCount();
    for (int r = 0; r < n; ++r) {
        QTableWidgetItem* h = MSFlexGrid1->verticalHeaderItem(r);
        if (!h) {
            h = new QTableWidgetItem;
            MSFlexGrid1->setVerticalHeaderItem(r, h);
        }
        h->setText(r < n - 1 ? QString::number(r + 1) : QString());
    }
}

// A row or column outside the grid, such as -1 when no cell is current, gives an empty string.
QString F_BD::Cellule(int ligne, int colonne) const {
    const QTableWidgetItem* i = MSFlexGrid1->item(ligne, colonne);
    return i ? i->text() : QString();
}

void F_BD::DefinirCellule(int ligne, int colonne, const QString& texte) {
    if (QTableWidgetItem* i = MSFlexGrid1->item(ligne, colonne)) i->setText(texte);
}

QString F_BD::NumeroLigne(int ligne) const {
    const QTableWidgetItem* h = MSFlexGrid1->verticalHeaderItem(ligne);
    return h ? h->text() : QString();
}

// Qt counts a widget as visible only if its window is shown too, so no edit is in progress in a
// window that is not on screen.
bool F_BD::EditionEnCours() const { return txtSaisie->isVisible(); }

// An invalid QVariant removes the cell's own background, so it falls back to the grid's normal
// look instead of a fixed colour.
void F_BD::Colorer(int ligne, int colonne, bool courante) {
    if (QTableWidgetItem* i = MSFlexGrid1->item(ligne, colonne)) {
        if (courante) i->setBackground(kCouleurCourante);
        else i->setData(Qt::BackgroundRole, QVariant());
    }
}

// The open edit is settled first, while its row and column still designate the right cell; colours
// follow, and the possible new row comes last.
void F_BD::CelluleQuittee(int ligne, int colonne, int ancienneLigne, int ancienneColonne) {
    // An edit left open on the cell being left is confirmed there; a text
    // that cannot be stored is dropped, the cell keeps what it held.
    if (EditionEnCours() && (ligneEditee_ != ligne || colonneEditee_ != colonne) && !ValiderEditeur())
        FermerEditeur();
    // The old position is -1 when there was no current cell before.
    if (ancienneLigne >= 0 && ancienneColonne >= 0) Colorer(ancienneLigne, ancienneColonne, false);
    if (ligne >= 0 && colonne >= 0) Colorer(ligne, colonne, true);
    if (ligne >= 0) MSFlexGrid1_SelChange(ligne, colonne);
}

void F_BD::MSFlexGrid1_SelChange(int ligne, int colonne) {
    // Reaching the blank last row makes it a preset row and adds a new blank one.
    if (ligne != MSFlexGrid1->rowCount() - 1) return;
    {
        const QSignalBlocker bloque(MSFlexGrid1);
        AjouterLigne(MSFlexGrid1->rowCount(), QStringList());
        Numeroter();
    }
    // This call comes back here through CelluleQuittee, but the row is no longer the last one, so
    // the second pass returns at once.
    if (MSFlexGrid1->currentRow() != ligne || MSFlexGrid1->currentColumn() != colonne)
        MSFlexGrid1->setCurrentCell(ligne, colonne);
}

// The given text is what the field starts with: the cell's content for F2, the typed character for
// a key, nothing for Backspace. The cell itself keeps its value until ValiderEditeur stores the
// new one, so Escape can drop the edit.
void F_BD::OuvrirEditeur(const QString& texte) {
    const int r = MSFlexGrid1->currentRow(), c = MSFlexGrid1->currentColumn();
    if (r < 0 || c < 0) return;
    // The edited cell is remembered apart from the current one, which has already moved when
    // CelluleQuittee confirms the edit.
    ligneEditee_ = r;
    colonneEditee_ = c;
    // Scrolling comes before the measuring: the cell's rectangle depends on the scroll position.
    MSFlexGrid1->scrollToItem(MSFlexGrid1->item(r, c));
    txtSaisie->setGeometry(MSFlexGrid1->visualItemRect(MSFlexGrid1->item(r, c)));
    txtSaisie->setText(texte);
    txtSaisie->setCursorPosition(int(texte.size()));
    txtSaisie->show();
    txtSaisie->setFocus();
}

// Hiding the field or moving the focus makes it lose the focus, which calls txtSaisie_KeyPress(0).
// Without the fermeture_ flag that call would store the text just emptied into the cell. The
// remembered position goes back to -1, meaning no edit.
void F_BD::FermerEditeur() {
    fermeture_ = true;
    txtSaisie->setText(QString());
    txtSaisie->hide();
    if (isVisible()) MSFlexGrid1->setFocus();
    fermeture_ = false;
    ligneEditee_ = colonneEditee_ = -1;
}

// True means that no edit is left open, including when there was none. On false the field stays
// open and the cell is unchanged, so the caller chooses between mending and dropping. "0.5" is
// stored as "0,5" in column 3 but unchanged in column 0.
bool F_BD::ValiderEditeur() {
    if (ligneEditee_ < 0) return true;
    QString texte = txtSaisie->text();
    if (Module_BD::ChampRefuse(colonneEditee_, texte)) {
        RefuserCellule(ligneEditee_, colonneEditee_);
        return false;
    }
    // Numbers are written with a decimal comma; names and tools keep their dots.
    if (Module_BD::ChampNumerique(colonneEditee_)) texte.replace(QLatin1Char('.'), QLatin1Char(','));
    DefinirCellule(ligneEditee_, colonneEditee_, texte);
    FermerEditeur();
    return true;
}

// Row and column are shown counted from 1. Line breaks and repeated blanks in the title are
// reduced to single blanks for the message.
void F_BD::RefuserCellule(int ligne, int colonne) {
    const QTableWidgetItem* titre = MSFlexGrid1->horizontalHeaderItem(colonne);
    ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib002"))
                   .arg(ligne + 1)
                   .arg(titre ? titre->text().simplified() : QString::number(colonne + 1)),
               ku::MsgButtons::Ok, ku::MsgIcon::Warning, QStringLiteral("KU-DVK"));
}

// Takes 13 to confirm and move on, 27 to drop the text, and 0 for a lost focus. It ignores calls
// made while the field is closing or already closed.
void F_BD::txtSaisie_KeyPress(int caractere) {
    if (fermeture_ || !EditionEnCours()) return;
    if (caractere == 13) {
        // A text refused keeps the editor open on its cell, to be mended.
        if (!ValiderEditeur()) {
            txtSaisie->setFocus();
            return;
        }
        // The field is closed by now, so the move does not try to confirm the edit a second time.
        Suivante();
    } else if (caractere == 27) {
        FermerEditeur();
    } else if (caractere == 0) {
        // The editor lost the focus to another control: what was typed
        // counts, or, refused, is dropped and the cell keeps what it held.
        if (!ValiderEditeur()) FermerEditeur();
    }
}

// Goes right, then to the start of the next row: with 9 columns, row 0 column 8 leads to row 1
// column 0. Columns of zero width are skipped, but the search stops at the last column even if
// that one is hidden.
void F_BD::Suivante() {
    const int n = MSFlexGrid1->columnCount();
    int r = MSFlexGrid1->currentRow(), c = MSFlexGrid1->currentColumn();
    if (r < 0 || c < 0) return;
    do {
        if (c == n - 1) {
            // Reaching the last row normally adds another one below it, but a deletion can leave
            // the current cell on the last row with signals blocked. The row is then added here,
            // before r moves onto it.
            if (r == MSFlexGrid1->rowCount() - 1) AjouterLigne(MSFlexGrid1->rowCount(), QStringList());
            ++r;
            c = 0;
        } else {
            ++c;
        }
    } while (MSFlexGrid1->columnWidth(c) < 1 && c < n - 1);
    MSFlexGrid1->setCurrentCell(r, c);
    Numeroter();
}

// Mirror of Suivante, without adding rows: the first cell of the grid has nothing before it and
// keeps the current position. The search for a visible column stops at column 0.
void F_BD::Precedente() {
    const int n = MSFlexGrid1->columnCount();
    int r = MSFlexGrid1->currentRow(), c = MSFlexGrid1->currentColumn();
    if (r < 0 || c < 0) return;
    do {
        if (c == 0) {
            if (r == 0) return;
            --r;
            c = n - 1;
        } else {
            --c;
        }
    } while (MSFlexGrid1->columnWidth(c) < 1 && c > 0);
    MSFlexGrid1->setCurrentCell(r, c);
}

// Returns true when the key is dealt with, even if no cell is current, so that the grid does not
// handle it again.
bool F_BD::MSFlexGrid1_KeyDown(int touche, Qt::KeyboardModifiers maj) {
    const int r = MSFlexGrid1->currentRow(), c = MSFlexGrid1->currentColumn();
    switch (touche) {
        case Qt::Key_Delete:
            if (r >= 0 && c >= 0) DefinirCellule(r, c, QString());
            return true;
        case Qt::Key_F2:
            OuvrirEditeur(Cellule(r, c));
            return true;
        case Qt::Key_Tab:
            // Shift must be the sole modifier, keypad aside; Tab with any other combination goes
            // forward.
            if ((maj & ~Qt::KeypadModifier) == Qt::ShiftModifier) Precedente();
            else Suivante();
            return true;
        default:
            return false;
    }
}

// Receives the codes built by the grid's keyPressEvent. Pasting writes straight into the cell
// without the editor, so dots are not turned into commas at that point.
void F_BD::MSFlexGrid1_KeyPress(int caractere) {
    const int r = MSFlexGrid1->currentRow(), c = MSFlexGrid1->currentColumn();
    switch (caractere) {
        case 3:
            QApplication::clipboard()->setText(Cellule(r, c));
            break;
        case 22:
            // Pasted as it is, but a TAB or a line break would split the preset.
            if (r >= 0 && c >= 0) {
                const QString texte = Module_BD::ChampPropre(QApplication::clipboard()->text());
                if (Module_BD::ChampRefuse(c, texte)) RefuserCellule(r, c);
                else DefinirCellule(r, c, texte);
            }
            break;
        // Opens an empty field; the old content is lost only if the edit is confirmed.
        case 8:
            OuvrirEditeur(QString());
            txtSaisie->setCursorPosition(0);
            break;
        case 13:
            Suivante();
            break;
        case 9:
        case 27:
            break;
        // A typed character replaces the cell's content: it becomes the first character of the new
        // text.
        default:
            OuvrirEditeur(QString(QChar(char16_t(caractere))));
            break;
    }
}

void F_BD::MSFlexGrid1_MouseDown(Qt::MouseButton bouton, int ligne, const QPoint& global) {
    if (bouton != Qt::RightButton) return;
    // Preset rows only: neither the titles nor the blank last row.
    if (ligne < 0 || ligne >= MSFlexGrid1->rowCount() - 1) return;
    // popup returns at once, before a choice is made, so the row is kept for the menu's handlers.
    ligneRetenue_ = ligne;
    mnu_DB->popup(global);
}

// The new row goes above the one clicked: inserting at row 2 pushes the old row 2 to row 3. The
// clicked index is kept, so the command can be repeated.
void F_BD::mnu_DB_Insert_Click() {
    const int m = ligneRetenue_;
    if (m < 0 || m >= MSFlexGrid1->rowCount()) return;
    // The edit is settled before the insertion, which would shift the rows and make the remembered
    // position point at another cell.
    if (EditionEnCours() && !ValiderEditeur()) FermerEditeur();
    {
        const QSignalBlocker bloque(MSFlexGrid1);
        AjouterLigne(m, QStringList());
        Numeroter();
    }
    // Done with signals active again, so the new row becomes current through CelluleQuittee.
    MSFlexGrid1->setCurrentCell(m, 0);
    Recolorer();
}

// The last row is excluded, because the grid must keep its blank row. An open edit is dropped
// rather than confirmed, whichever row it is on.
void F_BD::mnu_DB_Delete_Click() {
    const int m = ligneRetenue_;
    if (m < 0 || m >= MSFlexGrid1->rowCount() - 1) return;
    if (EditionEnCours()) FermerEditeur();
    {
        // The current cell may slide onto the blank row: that is no new preset.
        const QSignalBlocker bloque(MSFlexGrid1);
        MSFlexGrid1->removeRow(m);
        Numeroter();
    }
    Recolorer();
    // A second deletion needs a new right click; the old index now designates another row.
    ligneRetenue_ = -1;
}

// Repaints every cell, since CelluleQuittee did not run while rows were shifted with signals
// blocked. With no current cell, the position -1 matches none and all colours are cleared.
void F_BD::Recolorer() {
    const int rc = MSFlexGrid1->currentRow(), cc = MSFlexGrid1->currentColumn();
    for (int r = 0; r < MSFlexGrid1->rowCount(); ++r)
        for (int c = 0; c < MSFlexGrid1->columnCount(); ++c) Colorer(r, c, r == rc && c == cc);
}

// Settles the open edit, checks all texts, then all numbers, and writes last. The first failure
// returns with the window still open and the stored presets untouched.
void F_BD::Btn_OK_Click() {
    if (EditionEnCours() && !ValiderEditeur()) return;
    const QString separateur = QLocale().decimalPoint();
    const int lignes = MSFlexGrid1->rowCount() - 1;  // the blank last row is never saved
    // No cell may hold what the settings file would read back as a break
    // between fields.
    for (int r = 0; r < lignes; ++r)
        for (int c = 0; c < Module_BD::NB_CHAMPS; ++c)
            if (Module_BD::ChampRefuse(c, Cellule(r, c))) {
                MSFlexGrid1->setCurrentCell(r, c);
                RefuserCellule(r, c);
                MSFlexGrid1->setFocus();
                return;
            }
    for (int r = 0; r < lignes; ++r) {
        // These are the columns that ChampValide really checks. The converted text goes back into
        // the grid before the test, so it remains visible there even if the saving stops: with a
        // decimal comma, "0.5" becomes "0,5".
        for (int champ : {1, 3, 4, 5, 6}) {
            QString t = Cellule(r, champ);
            t.replace(QLatin1Char('.'), separateur);
            DefinirCellule(r, champ, t);
            if (!Module_BD::ChampValide(champ, t)) {
                ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib001")), ku::MsgButtons::Ok,
                           ku::MsgIcon::None, QStringLiteral("KU-DVK"));
                MSFlexGrid1->setFocus();
                return;
            }
        }
    }
    std::vector<QStringList> presets;
    for (int r = 0; r < lignes; ++r) {
        QStringList champs;
        for (int c = 0; c < Module_BD::NB_CHAMPS; ++c) champs << Cellule(r, c);
        presets.push_back(champs);
    }
    Module_BD::EcrirePresets(presets);
    accept();
    // The list is refilled after the presets are written, and only when the main window exists.
    if (F_Representation* f = F_Representation::Instance()) Module_BD::RemplirListe(f->CB_BD);
}

// The edit is closed first, so that hiding the window does not confirm it through the loss of
// focus.
void F_BD::Btn_Annuler_Click() {
    if (EditionEnCours()) FermerEditeur();
    reject();
}
