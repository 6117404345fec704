// The material presets of the toolbar's list CB_BD: choosing one copies its
// tool radius, depths, speeds and tab sizes into the machining parameters
// and the tool page, re-reads the machine table, may give every sequence the
// new milling depth, and recomputes and redraws the offset paths.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "main_window/F_Representation.h"
#include "main_window/Materiaux.h"
#include "main_window/Parametres.h"

namespace {
const QString kSection = QStringLiteral("F_Representation");
}  // namespace

void F_Representation::CB_BD_Click() {
    // Entry 0 is the heading: no preset.
    const int n = CB_BD->currentIndex();
    if (n <= 0) return;
    Module_Materiaux::FicheMatiere fiche;
    // A preset removed from the settings since the list was filled: nothing
    // of it is applied.
    if (!Module_Materiaux::LireFiche(n, &fiche)) return;
    // A damaged preset's fields are shifted: applied, it would give a tool
    // radius or a depth nobody typed.
    if (fiche.endommagee) {
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib364")), ku::MsgButtons::Ok, ku::MsgIcon::Warning);
        const QSignalBlocker bloque(CB_BD);
        CB_BD->setCurrentIndex(0);
        return;
    }

    const QLocale l;
    RayonFraise = fiche.rayon;
    TB_RayonFraise->setText(Nombres::TexteDouble(RayonFraise, l));
    ProfFraisage = fiche.profondeur;
    if (fiche.passe < 0) {
        ProfPasse = fiche.passe;
        TB_ProfPasse->setText(Nombres::TexteDouble(ProfPasse, l));
    } else {
        // A pass that does not go down would never reach the bottom: the
        // current depth per pass stays.
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib361")));
    }
    Vitesse_Mat_H = float(fiche.vitesseH);
    Vitesse_Mat_V = float(fiche.vitesseV);
    LargeurEncoche = fiche.largeurEncoche > 0 ? fiche.largeurEncoche : 1.0;
    TB_LargeurEncoche->setText(Nombres::TexteDouble(LargeurEncoche, l));
    MiniEncoche = fiche.miniEncoche;
    TB_MiniEncoche->setText(Nombres::TexteDouble(MiniEncoche, l));

    Module1::LireTable(TableCourante);

    if (Module1::TableauVide(TableSequences)) return;
    if (Module_Parametres::ProfondeursDifferentes() &&
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib106")), ku::MsgButtons::YesNo,
                   ku::MsgIcon::Question) != ku::MsgResult::Yes) {
        TB_Profondeur->setText(MemoProfondeur);
        return;
    }
    Module_Sequence::ProfondeurDefaut();
    // The depths of the drawing changed: closing must not lose them.
    Modifie = -1;
    InitSeq();
    if (!Module1::TableauVide(TraceDecale)) {
        Module1::CalculDecalages();
        Remplissage_Trace_Decale();
        Dessin();
    }
}
