// The machine settings window's editing: the rules of the text boxes
// (linked pairs, motor time-out, speeds without the card's acceleration,
// the program's speed limits, formatting when the focus leaves), the layout
// that follows the interface kind, and the check boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <cmath>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "machine/F_ParamMachine.h"
#include "machine/ModuleDecoupe.h"
#include "platform/ini/Cp1252.h"

namespace {
const QString kSection = QStringLiteral("F_ParamMachine");

// Nesting of the change handling: a linked pair settles within a few
// rounds; this only guards against two boxes rewriting each other forever.
int profondeurChangement = 0;
}  // namespace

namespace Module_ParamMachine {

QString TextePartenaire(const QString& texte) {
    double v = 0;
    if (!Nombres::LireNombre(texte, &v) || v == 0.0) return QString();
    const double r = Nombres::Round(360.0 / v, 2);
    if (!std::isfinite(r)) return QString();
    return Nombres::TexteDouble(r, QLocale());
}

QString PartenaireExact(const QString& texte) {
    double v = 0;
    if (!Nombres::LireNombre(texte, &v) || v == 0.0) return QString();
    const double r = 360.0 / v;
    if (!std::isfinite(r)) return QString();
    return Nombres::TexteDouble(r, QLocale());
}

QString TexteTempsMoteurs(const QString& texte) {
    double v = 0;
    if (!Nombres::LireNombre(texte, &v)) return QString();
    return Nombres::TexteDouble(std::min(v, 127.0), QLocale());
}

bool TexteFormate(int index, const QString& texte, QString* resultat) {
    double v = 0;
    if (!Nombres::LireNombre(texte, &v)) return false;
    const QLocale loc;
    QString r;
    // A pattern pads the number the user typed, it never cuts a digit off:
    // the machine runs with what was typed.
    auto motif = [&](const char* m) { return Nombres::FormatSansPerte(v, QString::fromLatin1(m), loc); };
    if (index >= 0 && index <= 2) r = motif("#0.0000");
    else if (index >= 6 && index <= 8) r = motif("#0.00");
    else if (index >= 12 && index <= 21) r = motif("#0.0");
    else if (index >= 3 && index <= 5) r = motif("#0");
    else if (index >= 9 && index <= 11)
        r = Nombres::Format(Nombres::Round(v), QStringLiteral("#0"), loc);
    else if (index == 31 || index == 32)
        r = Nombres::Format(std::min(Nombres::Round(v), 100.0), QStringLiteral("#0"), loc);
    else
        r = Nombres::TexteDouble(v, loc);
    if (resultat) *resultat = r;
    return true;
}

int RefusNomTable(const QString& nom) {
    if (nom.toUpper().size() >= 9) return 1;
    if (!Cp1252::Representable(nom)) return 2;
    for (QChar c : nom)
        if (c.unicode() < 32 || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('=') ||
            c == QLatin1Char(';') || c.unicode() == 127)
            return 2;
    return 0;
}

bool VitesseLimite(const QString& texte, float* vitesse) {
    double v = 0;
    if (!Nombres::LireNombre(texte, &v)) return false;
    // The number typed, as the table saves it and the program reads it back.
    if (!std::isfinite(float(v))) return false;
    *vitesse = float(v);
    return true;
}

}  // namespace Module_ParamMachine

// ---- Text boxes ----

void F_ParamMachine::TB_SAV_Change(int Index) {
    QLineEdit* b = TB_SAV(Index);
    if (!b || b->text().isEmpty()) return;
    if (profondeurChangement > 8) return;
    ++profondeurChangement;
    const QString texte = b->text();
    double v = 0;
    if (Nombres::LireNombre(texte, &v)) dernierNombre_[Index] = texte;

    // Steps per revolution and step angle of one axis: the box the user
    // types in is the pair's value; its partner is derived from it, shown
    // rounded and kept exact. The partner's own change derives nothing back,
    // so the typed box is never rewritten.
    if (Index >= 3 && Index <= 8 && !deductionEnCours_) {
        valeurDeduite_.erase(Index);
        const int p = Index <= 5 ? Index + 3 : Index - 3;
        const QString exact = Module_ParamMachine::PartenaireExact(texte);
        const QString affiche = Module_ParamMachine::TextePartenaire(texte);
        if (!exact.isEmpty() && !affiche.isEmpty()) {
            valeurDeduite_[p] = exact;
            QLineEdit* autre = TB_SAV(p);
            if (autre->text() != affiche) {
                deductionEnCours_ = true;
                autre->setText(affiche);
                deductionEnCours_ = false;
            }
        }
    }
    // The card holds the motor time-out in 127 seconds at most.
    if (Index == 30) {
        double t = 0;
        if (Nombres::LireNombre(texte, &t) && t > 127.0) b->setText(Module_ParamMachine::TexteTempsMoteurs(texte));
    }
    // Without the card's acceleration the speed limits are the speeds
    // without acceleration.
    if (!Frame_Accel->isEnabled() && Index >= 12 && Index <= 14) {
        QLineEdit* acc = TB_SAV(Index + 3);
        if (acc->text() != b->text()) acc->setText(b->text());
    }
    // The program's limits follow the boxes at once.
    float f = 0;
    if (Module_ParamMachine::VitesseLimite(TB_SAV(15)->text(), &f)) VitesseMaxX = f;
    if (Module_ParamMachine::VitesseLimite(TB_SAV(16)->text(), &f)) VitesseMaxY = f;
    if (Module_ParamMachine::VitesseLimite(TB_SAV(17)->text(), &f)) VitesseMaxZ = f;
    --profondeurChangement;
}

void F_ParamMachine::TB_SAV_LostFocus(int Index) {
    QLineEdit* b = TB_SAV(Index);
    if (!b || b->text().isEmpty()) return;
    // A box derived from its partner shows a rounded number and keeps the
    // exact one; formatting it would make the rounded one the pair's value.
    if (valeurDeduite_.count(Index)) return;
    double v = 0;
    QString formate;
    if (!Nombres::LireNombre(b->text(), &v) || !Module_ParamMachine::TexteFormate(Index, b->text(), &formate)) {
        // A text that is no number (a lone minus sign, or one between the
        // digits) is refused: the box gets its last number back.
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib010")), ku::MsgButtons::Ok,
                   ku::MsgIcon::Warning);
        auto it = dernierNombre_.find(Index);
        b->setText(it != dernierNombre_.end() ? it->second : QString());
        return;
    }
    // First the number as the locale writes it, then its pattern.
    b->setText(Nombres::TexteDouble(v, QLocale()));
    b->setText(formate);
}

// ---- Lists ----

void F_ParamMachine::Combo_SAV_Click(int Index) {
    if (Index != 0) return;
    const bool carte = Combo_SAV(0)->currentIndex() == 0;
    // Only the card inverts each output and ramps the speed; other
    // interfaces invert the direction of each axis.
    for (int i = 101; i <= 110; ++i) CB_SAV(i)->setVisible(carte);
    Lbl_InverSign->setVisible(carte);
    for (int i = 1; i <= 3; ++i) CB_SAV(i)->setVisible(!carte);
    Lbl_InversionSens->setVisible(!carte);
    Frame_Accel->setEnabled(carte);
    // Without the card the speed limits become the speeds without
    // acceleration. With the card they are left alone: the limits a table
    // holds for the card's ramps must survive its loading.
    if (!carte)
        for (int i = 12; i <= 14; ++i) TB_SAV_Change(i);
}

// ---- Check boxes ----

void F_ParamMachine::CB_SAV_MouseUp(int Index) {
    if (Index == 13) {
        MontrerImageMachine();
        // The orientation is written at once: the main window draws with it.
        if (!TableCourante.trimmed().isEmpty())
            Module_INI::INI_EcrireSection(QStringLiteral("table_") + TableCourante, QStringLiteral("CB_SAV_13"),
                                          CB_SAV(13)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        if (Module_Decoupe::VueRepresentation* vue = Module_Decoupe::VueRepresentationInstallee()) vue->Redessiner();
    }
    ClavierActif = CB_SAV(17)->isChecked() ? -1 : 0;
}
