// The machine settings window's tables: the list, the choice of a table,
// copy, renaming and deletion, the record read from and written into the
// controls, and the interface presets.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include "core/Dossiers.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/F_ParamMachine.h"
#include "machine/PreParametrage.h"

using TableMachine::Genre;

namespace {
const QString kSection = QStringLiteral("F_ParamMachine");
const QString kPrefixe = QStringLiteral("table_");
}  // namespace

// ---- Record and controls ----

void F_ParamMachine::LireControles(TableMachine::EnregistrementTable& e) const {
    for (const TableMachine::DefinitionCle& d : TableMachine::Cles()) {
        switch (d.genre) {
            case Genre::TB: e.DefinirTexte(d.index, ValeurTB(d.index)); break;
            case Genre::Combo: {
                const QComboBox* c = Combo_SAV(d.index);
                e.DefinirNbElements(d.index, c->count());
                e.DefinirValeur(d.genre, d.index, c->currentIndex());
                break;
            }
            case Genre::CB: e.DefinirValeur(d.genre, d.index, CB_SAV(d.index)->isChecked() ? 1 : 0); break;
            case Genre::Option: e.DefinirValeur(d.genre, d.index, Option_SAV(d.index)->isChecked() ? 1 : 0); break;
            case Genre::Sld: e.DefinirValeur(d.genre, d.index, Sld_SAV(d.index)->value()); break;
        }
    }
}

QString F_ParamMachine::ValeurTB(int Index) const {
    auto deduite = valeurDeduite_.find(Index);
    return deduite != valeurDeduite_.end() ? deduite->second : TB_SAV(Index)->text();
}

TableMachine::EnregistrementTable F_ParamMachine::LireControles() const {
    TableMachine::EnregistrementTable e;
    LireControles(e);
    return e;
}

void F_ParamMachine::AppliquerControle(const TableMachine::EnregistrementTable& e, Genre genre, int index) {
    // Each value raises the control's own change handling, as an edit does.
    switch (genre) {
        case Genre::TB: {
            QLineEdit* b = TB_SAV(index);
            const QString t = e.Texte(index);
            if (b->text() != t) b->setText(t);
            else TB_SAV_Change(index);
            break;
        }
        case Genre::Combo: {
            QComboBox* c = Combo_SAV(index);
            {
                const QSignalBlocker bloque(c);
                c->setCurrentIndex(e.Valeur(genre, index));
            }
            Combo_SAV_Click(index);
            break;
        }
        case Genre::CB:
            CB_SAV(index)->setChecked(e.Valeur(genre, index) == 1);
            if (index == 13) MontrerImageMachine();
            break;
        case Genre::Option: {
            // Neither option may be selected: the pair is exclusive only
            // for the user's clicks.
            for (QRadioButton* o : option_) o->setAutoExclusive(false);
            Option_SAV(index)->setChecked(e.Valeur(genre, index) == 1);
            for (QRadioButton* o : option_) o->setAutoExclusive(true);
            break;
        }
        case Genre::Sld: {
            QSlider* s = Sld_SAV(index);
            if (s->value() != e.Valeur(genre, index)) s->setValue(e.Valeur(genre, index));
            else Sld_SAV_Change(index);
            break;
        }
    }
}

bool F_ParamMachine::Sauvegarde_Table(const QString& nomTable) {
    if (nomTable.trimmed().isEmpty()) return false;
    // A box left without a number (emptied, or a lone minus sign) gets its
    // last number back before it is written, so the table never holds a
    // value that is not one.
    for (const auto& [index, b] : tb_) {
        double v = 0;
        if (!Nombres::LireNombre(b->text(), &v)) {
            auto it = dernierNombre_.find(index);
            if (it != dernierNombre_.end()) b->setText(it->second);
        }
    }
    return TableMachine::Sauvegarde_Table(LireControles(), nomTable);
}

void F_ParamMachine::Chargt_Table() {
    TableMachine::EnregistrementTable e = LireControles();
    // The next key's fallback is the control's value as the previous keys
    // left it (a step angle rewrites its steps per revolution).
    e.SurChangement = [this, &e](Genre genre, int index) {
        AppliquerControle(e, genre, index);
        LireControles(e);
    };
    TableMachine::Chargt_Table(e, Combo_Table->currentIndex() >= 0 ? Combo_Table->currentText() : QString());
}

void F_ParamMachine::MontrerImageMachine() {
    const bool inverse = CB_SAV(13)->isChecked();
    Img_Machine->setVisible(!inverse);
    Img_MachineInv->setVisible(inverse);
}

// ---- Table list ----

void F_ParamMachine::ChoisirTable() {
    if (Combo_Table->currentIndex() >= 0 || Combo_Table->count() == 0) return;
    // "TableDefaut" names no table of the list as it is spelt: a table
    // spelt otherwise, else the first one, is shown and becomes current.
    int i = Combo_Table->findText(TableCourante, Qt::MatchFixedString);
    if (i < 0) i = 0;
    Combo_Table->setCurrentIndex(i);
}

void F_ParamMachine::Combo_Table_Click() {
    if (Combo_Table->currentIndex() < 0) return;
    const QString nom = Combo_Table->currentText();
    MontrerAvancement(true);
    if (!TableAffichee.isEmpty()) Sauvegarde_Table(TableAffichee);
    Chargt_Table();
    setWindowTitle(nom);
    TableAffichee = nom;
    TableCourante = nom;
    Module1::LireTable(TableCourante);
    // Where the table lacks a key, the loader's fallback is not what the
    // window shows and will save: the speed limits and the keypad follow the
    // controls, as they do while the boxes are edited.
    float v = 0;
    if (Module_ParamMachine::VitesseLimite(TB_SAV(15)->text(), &v)) VitesseMaxX = v;
    if (Module_ParamMachine::VitesseLimite(TB_SAV(16)->text(), &v)) VitesseMaxY = v;
    if (Module_ParamMachine::VitesseLimite(TB_SAV(17)->text(), &v)) VitesseMaxZ = v;
    ClavierActif = CB_SAV(17)->isChecked() ? -1 : 0;
    Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), TableCourante);
    // The card starts with this table when it holds it already.
    if (CarteTOR8M && CarteTOR8M->IsAvailable()) {
        const int16_t slot = CarteTOR8M->TableRecherche(nom);
        if (slot >= 0 && slot <= 3) CarteTOR8M->TableDefautEcrire(uint8_t(slot));
    }
    MontrerAvancement(false);
}

void F_ParamMachine::Cmd_Gestion_Click(int Index) {
    const QString fichier = Dossiers::FichierIni();
    const QString courant = Combo_Table->currentIndex() >= 0 ? Combo_Table->currentText() : QString();

    if (Index == 1 || Index == 2) {
        if (Index == 2 && courant.isEmpty()) return;  // nothing to rename
        const QString n = Demande_NomTable();
        if (n.isEmpty() || n == courant) return;
        // A copy onto the same table spelt otherwise would copy it onto itself.
        if (Index == 1 && n.compare(courant, Qt::CaseInsensitive) == 0) return;
        if (Index == 1) {
            if (courant.isEmpty()) {
                // No table yet: the values shown become the first one.
                Sauvegarde_Table(n);
                TableAffichee = n;
            } else {
                Sauvegarde_Table(courant);
                Module_INI::INI_CopierSection(kPrefixe + courant, kPrefixe + n, fichier);
            }
        } else {
            Sauvegarde_Table(courant);
            Module_INI::INI_RenommerSection(kPrefixe + courant, kPrefixe + n, fichier);
            TableAffichee = n;  // the old name is not written again
        }
        Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), n);
        Module_Interface::RemplirComboTable(this);
        ChoisirTable();
        return;
    }

    if (Index == 3) {
        if (courant.isEmpty()) return;
        if (Combo_Table->count() <= 1) {
            // The program always keeps one machine table to work with.
            ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib011")), ku::MsgButtons::Ok,
                       ku::MsgIcon::Warning);
            return;
        }
        const QString question = Module_INI::Traduction(kSection, QStringLiteral("lib002")) + QLatin1Char(' ') +
                                 courant + QStringLiteral(" ?");
        if (ku::MsgBox(question, ku::MsgButtons::OkCancel, ku::MsgIcon::Warning) != ku::MsgResult::Ok) return;
        Module_INI::INI_SupprimerSection(kPrefixe + courant, fichier);
        TableAffichee.clear();
        Module_Interface::RemplirComboTable(this);
        ChoisirTable();
    }
}

// ---- Interface presets ----

void F_ParamMachine::LB_Interf_Gener_Click() {
    const PreParametrage::Cablage* c = PreParametrage::CablageNumero(LB_Interf_Gener->currentRow());
    if (!c) return;
    for (int i = 1; i <= 10; ++i) Combo_SAV(i)->setCurrentIndex(c->signaux[size_t(i - 1)]);
    if (c->effacerInversions)
        for (int i = 101; i <= 110; ++i) CB_SAV(i)->setChecked(false);
}
