/*
 * Builds a modal dialog with one button per card slot and writes the current table into the slot
 * whose button is clicked. Montrer creates the window, lets Form_Load fill the captions from the
 * card, then either runs it modally or hands it to the function stored by DefinirExecution. The
 * card and the name of the current table are globals, read at the moment of use.
 */
#include "machine/F_ChangtTable.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Reglages.h"
#include "core/Traduction.h"
#include "machine/ClsCdeTOR8M.h"

namespace {

// The static is built at the first call and starts empty, which Montrer reads as "run modally".
std::function<void(F_ChangtTable&)>& Execution() {
    static std::function<void(F_ChangtTable&)> f;
    return f;
}

}  // namespace

F_ChangtTable::F_ChangtTable(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_ChangtTable"));
    setProperty(Module1::PROP_TAG, QStringLiteral("B"));
    setWindowTitle(QStringLiteral("Mise à jour des tables TOR8M"));
    setModal(true);

    auto* disposition = new QVBoxLayout(this);
    label_ = new QLabel(QStringLiteral("Cliquer sur la table que vous voulez remplacer dans l'interface"), this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    label_->setWordWrap(true);
    disposition->addWidget(label_);

    // Table names line up in a fixed-pitch font; they are not translated.
    const QFont fixe = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("CB_Table_%1").arg(i));
        b->setProperty("Index", i);
        b->setProperty(Module1::PROP_TAG, QStringLiteral("0"));
        b->setFont(fixe);
        // In a dialog, Enter presses an auto-default button; here that would write a table to the
        // card.
        b->setAutoDefault(false);
        b->setMinimumWidth(QFontMetrics(fixe).horizontalAdvance(QLatin1Char('W')) * 14);
        connect(b, &QPushButton::clicked, this, [this, i]() { CB_Table_Click(i); });
        disposition->addWidget(b);
        boutons_[size_t(i)] = b;
    }
}

void F_ChangtTable::Form_Load() {
    Module1::Traduire(this);
    for (int i = 0; i < 3; ++i)
        boutons_[size_t(i)]->setText(CarteTOR8M ? CarteTOR8M->TableLectureNom(uint8_t(i)) : QString());
}

void F_ChangtTable::CB_Table_Click(int Index) {
    if (Index < 0 || Index > 2) return;
    boutons_[size_t(Index)]->setText(TableCourante);
    if (CarteTOR8M) CarteTOR8M->TableEcrire(TableCourante, uint8_t(Index));
}

void F_ChangtTable::Montrer() {
    // Widgets need a QApplication; with a plain QCoreApplication, or none, the window is skipped.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    F_ChangtTable fenetre(QApplication::activeWindow());
    fenetre.Form_Load();
    if (Execution()) Execution()(fenetre);
    else fenetre.exec();
}

void F_ChangtTable::DefinirExecution(std::function<void(F_ChangtTable&)> execution) {
    Execution() = std::move(execution);
}
