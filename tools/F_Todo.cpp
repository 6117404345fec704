/*
 * Builds a modal dialog of one label and an OK button, with their texts left to the translation
 * pass, and runs it through a replaceable step so that tests can do without exec().
 */
#include "tools/F_Todo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Traduction.h"
#include "tools/ExecutionModale.h"

namespace {
using Execution = ExecutionModale<F_Todo>;
}

F_Todo::F_Todo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Todo"));
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setModal(true);

    Lbl_Todo = new QLabel(this);
    Lbl_Todo->setObjectName(QStringLiteral("Lbl_Todo"));
    Lbl_Todo->setProperty(Module1::PROP_TAG, QStringLiteral("2"));
    Lbl_Todo->setWordWrap(true);
    Lbl_Todo->setMinimumWidth(420);
    Lbl_Todo->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setProperty(Module1::PROP_TAG, QStringLiteral("3"));
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Btn_OK);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Lbl_Todo);
    l->addLayout(boutons);

    // Comes last because the label and button, which have no text yet, must already exist with
    // their tags.
    Module1::Traduire(this);
}

void F_Todo::Montrer(QWidget* parent) {
    // Lives on the stack: a replacement execution must not keep the reference after it returns.
    F_Todo f(parent);
    Execution::Executer(f);
}

void F_Todo::DefinirExecution(std::function<void(F_Todo&)> execution) { Execution::Definir(std::move(execution)); }
