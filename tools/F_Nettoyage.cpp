/*
 * Offers the machine's resolution as a starting value and hands the user's choice over through the
 * global ResolutionNettoyage. Commande opens the window, reads that global once the window has
 * closed, and refreshes everything that depends on the points if it is not 0. Loading the window
 * resets the global, and OK is the handler that puts a number in it.
 */
#include "tools/F_Nettoyage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "main_window/F_Representation.h"
#include "tools/ExecutionModale.h"

namespace {
const QString kSection = QStringLiteral("F_Nettoyage");
using Execution = ExecutionModale<F_Nettoyage>;
}  // namespace

namespace Module_Nettoyage {

float ResolutionMachine() {
    // The same quantity as the smallest step the open uses; that routine
    // leaves it in ResolutionNettoyage, which is not ours to keep here.
    const float avant = ResolutionNettoyage;
    Module1::PasMini();
    const float r = ResolutionNettoyage;
    ResolutionNettoyage = avant;
    return r;
}

QString TexteResolution(float r) {
    // The value is rounded before it is formatted, so the half-to-even rule decides ties: 0.0625
    // becomes 0.062. The locale supplies the decimal separator.
    return Nombres::Format(Nombres::Round(double(r), 3), QStringLiteral("0.000"), QLocale());
}

void Commande(F_Representation& f) {
    F_Nettoyage::Montrer(&f);
    if (ResolutionNettoyage != 0.0f) {
        // The order matters: the offsets are computed from the cleaned points, and the trees,
        // panel and drawing are refreshed after both. Refreshing earlier would show points or
        // paths that are about to change.
        Module1::NettoyerPoints(ResolutionNettoyage);
        Module1::CalculDecalages();
        // This hook and ActualiserPanneau may be unset, hence the test before each call.
        if (f.RemplirArbres) f.RemplirArbres();
        PointSelX = 0;
        PointSelY = 0;
        if (f.ActualiserPanneau) f.ActualiserPanneau();
        f.Dessin();
        f.TexteStatut(2, Module_INI::Traduction(QStringLiteral("F_Representation"), QStringLiteral("lib200")) +
                             QLatin1Char(' ') + QString::number(TraceInitial.size()) + QLatin1Char(' '));
    }
    Modifie = -1;
}

}  // namespace Module_Nettoyage

F_Nettoyage::F_Nettoyage(QWidget* parent) : QDialog(parent) {
    CreerControles();
    Form_Load();
}

void F_Nettoyage::CreerControles() {
    setObjectName(QStringLiteral("F_Nettoyage"));
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("Nettoyage"));
    setModal(true);

    auto etiquette = [this](const char* nom, const char* cle, const char* texte) {
        auto* l = new QLabel(QString::fromUtf8(texte), this);
        l->setObjectName(QLatin1String(nom));
        // A null key leaves the label untagged. Lbl_Resolution needs this because it shows a
        // number, not a text to translate.
        if (cle) l->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        return l;
    };
    Label1 = etiquette("Label1", "2", "Résolution de la machine");
    Lbl_Resolution = etiquette("Lbl_Resolution", nullptr, "");
    Lbl_Resolution->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Lbl_Resolution->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.0000")));
    Label2 = etiquette("Label2", "3", "Résolution choisie");
    TB_Resolution = new QLineEdit(this);
    TB_Resolution->setObjectName(QStringLiteral("TB_Resolution"));
    TB_Resolution->setAlignment(Qt::AlignRight);
    TB_Resolution->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000.00000")) + 12);
    Module1::InstallerFiltreNumerique(TB_Resolution);

    auto bouton = [this](const char* nom, const char* cle, const char* texte) {
        auto* b = new QPushButton(QString::fromUtf8(texte), this);
        b->setObjectName(QLatin1String(nom));
        b->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        // With automatic defaults off, Enter keeps going to OK even when Annuler has the focus.
        b->setAutoDefault(false);
        return b;
    };
    Btn_OK = bouton("Btn_OK", "5", "OK");
    Btn_Annuler = bouton("Btn_Annuler", "6", "Annuler");
    Btn_OK->setDefault(true);

    auto* grille = new QGridLayout;
    grille->addWidget(Label1, 0, 0);
    grille->addWidget(Lbl_Resolution, 0, 1);
    grille->addWidget(new QLabel(QStringLiteral("mm"), this), 0, 2);
    grille->addWidget(Label2, 1, 0);
    grille->addWidget(TB_Resolution, 1, 1);
    grille->addWidget(new QLabel(QStringLiteral("mm"), this), 1, 2);
    grille->setColumnStretch(0, 1);
    grille->setHorizontalSpacing(10);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Btn_OK);
    boutons->addWidget(Btn_Annuler);

    auto* tout = new QVBoxLayout(this);
    tout->addLayout(grille);
    tout->addSpacing(8);
    tout->addLayout(boutons);
    // The window keeps to the size its layout asks for, so it follows the length of the translated
    // texts and cannot be resized by hand.
    tout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Btn_OK, &QPushButton::clicked, this, &F_Nettoyage::Btn_OK_Click);
    connect(Btn_Annuler, &QPushButton::clicked, this, &F_Nettoyage::Btn_Annuler_Click);
    // Qt also emits this signal on Enter, before the default button is clicked, so Btn_OK_Click
    // then reads the text already rewritten.
    connect(TB_Resolution, &QLineEdit::editingFinished, this, &F_Nettoyage::TB_Resolution_LostFocus);
}

void F_Nettoyage::Form_Load() {
    Module1::Traduire(this);
    const QString texte = Module_Nettoyage::TexteResolution(Module_Nettoyage::ResolutionMachine());
    Lbl_Resolution->setText(texte);
    TB_Resolution->setText(texte);
    TB_Resolution->selectAll();
    // Preset for the exits that run no handler of this class, such as the close box or Escape:
    // they leave 0 and not the value of an earlier clean-up.
    ResolutionNettoyage = 0.0f;
}

void F_Nettoyage::Montrer(QWidget* parent) {
    F_Nettoyage fenetre(parent);
    Execution::Executer(fenetre);
}

void F_Nettoyage::DefinirExecution(std::function<void(F_Nettoyage&)> execution) {
    Execution::Definir(std::move(execution));
}

void F_Nettoyage::Btn_OK_Click() {
    double v = 0;
    const bool nombre = Nombres::LireNombre(TB_Resolution->text(), &v);
    const float r = float(v);
    // The test is made on the float because that is what gets stored: 1e39 is a finite double but
    // too large for a float, so it is refused like a text.
    if (!nombre || !std::isfinite(r)) {
        // A blank or a text that is not a number would otherwise pass as 0
        // (no clean-up) without the user knowing why nothing happened.
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib001")), ku::MsgButtons::Ok,
                   ku::MsgIcon::Critical, QStringLiteral("KU-DVK"));
        TB_Resolution->setFocus();
        TB_Resolution->selectAll();
        return;
    }
    ResolutionNettoyage = r;
    accept();
}

void F_Nettoyage::Btn_Annuler_Click() {
    // The window may be cancelled after a value was typed; only the global counts for Commande, so
    // it is cleared before closing.
    ResolutionNettoyage = 0.0f;
    reject();
}

// Rewrites a readable number in the locale's form. An empty or unreadable text is left as typed,
// without a message, and it is Btn_OK_Click that refuses it.
void F_Nettoyage::TB_Resolution_LostFocus() {
    if (TB_Resolution->text().isEmpty()) return;
    double v = 0;
    if (Nombres::LireNombre(TB_Resolution->text(), &v)) TB_Resolution->setText(Nombres::TexteDouble(v, QLocale()));
}
