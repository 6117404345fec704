// Where the drawing and its sequences start: the start point of one closed
// sequence (the point selected in the drawing tree), the start-point
// optimisation of the whole drawing, and the re-registration that puts the
// lower-left corner of the drawing on typed coordinates. The point work is
// Module_Edition's.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "main_window/CanevasWidget.h"
#include "main_window/Edition.h"
#include "main_window/F_Representation.h"
#include "main_window/ModeleArbre.h"

namespace {

const QString kSection = QStringLiteral("F_Representation");

QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }

}  // namespace

// ============================== Start point of one sequence ==============================

void F_Representation::CB_Depart_Click() {
    if (TravailEnCours()) return;
    // The point of the node last clicked; none after a rebuild of the tree.
    bool ok = false;
    const int32_t i = TagNoeud(NoeudPoint).toInt(&ok);
    if (!NoeudPoint.isValid() || !ok) return;
    TexteStatut(1, T("lib003"));
    Code2 code;
    switch (Module_Edition::ChangerDepart(i, &code)) {
        case Module_Edition::Depart::Invalide:
            TexteStatut(1, QString());
            return;
        case Module_Edition::Depart::DejaPremier: return;  // the status text stays
        case Module_Edition::Depart::Ouverte:
            ku::MsgBox(T("lib370"), ku::MsgButtons::Ok, ku::MsgIcon::Critical, QStringLiteral("KU-DVK"));
            QApplication::beep();
            return;
        case Module_Edition::Depart::Change: break;
    }
    TexteStatut(1, T("lib001_statut"));
    Module1::CalculDecalage(code);
    TexteStatut(1, T("lib004_statut"));
    Remplissage_Arbres();
    InitSeq();
    // The new start point is shown selected: the first point of its own
    // sequence, to which the point buttons stay bound.
    {
        const ModeleArbre* m = TreeView1->Modele();
        const QModelIndex racine = m->Racine();
        for (int s = 0; s < m->rowCount(racine); ++s) {
            const QModelIndex seq = m->index(s, 0, racine);
            if (m->CodeGroupe(s) != code || m->rowCount(seq) == 0) continue;
            const QModelIndex premier = m->index(0, 0, seq);
            TreeView1->expand(seq);
            TreeView1->setCurrentIndex(premier);
            TreeView1->scrollTo(premier);
            TreeView1_NodeClick(premier);
            break;
        }
    }
    TexteStatut(1, T("lib002"));
    PB1->Persistant = true;
    Form_Resize();
    TexteStatut(1, QString());
    Modifie = -1;
}

// ============================== Optimisation ==============================

void F_Representation::mnu_Optimisation_Click() {
    if (TravailEnCours()) return;
    if (Module_Edition::ContientPattes() &&
        ku::MsgBox(T("lib320"), ku::MsgButtons::OkCancel, ku::MsgIcon::Critical, QStringLiteral("KU-DVK")) !=
            ku::MsgResult::Ok)
        return;
    if (Module_Edition::OptimiserDeparts() > 0) TexteStatut(1, T("lib300"));
    TexteStatut(1, T("lib301"));
    Module1::CalculDecalages();
    Remplissage_Arbres();
    Modifie = -1;
    Dessin();
    TexteStatut(1, QString());
}

// ============================== Re-registration ==============================

void F_Representation::CB_00_Click() { Frame_Recalage->setVisible(true); }

void F_Representation::CB_OKRecalage_Click() {
    if (TravailEnCours()) return;
    double x = 0, y = 0;
    QLineEdit* faux = !Module_Edition::ValeurBoite(TB_DecalageX->text(), x)   ? TB_DecalageX
                      : !Module_Edition::ValeurBoite(TB_DecalageY->text(), y) ? TB_DecalageY
                                                                              : nullptr;
    if (faux) {
        // The frame stays open on the box to correct; nothing moves.
        ku::MsgBox(T("nombre_invalide"), ku::MsgButtons::Ok, ku::MsgIcon::Critical);
        faux->setFocus();
        faux->selectAll();
        return;
    }
    Frame_Recalage->setVisible(false);
    if (NbPoints <= 0) return;
    Module_Edition::Recaler(x, y);
    Module_Sequence::TraceModifiee();
    TB_X->setText(QStringLiteral("0"));
    TB_Y->setText(QStringLiteral("0"));
    DeplacementSaisiX = 0.0f;
    DeplacementSaisiY = 0.0f;
    PointSelX = 0.0f;
    PointSelY = 0.0f;
    // The bars go back to 0 without moving anything.
    DefilementSuspendu = true;
    HScroll_Sequence->setValue(0);
    VScroll_Sequence->setValue(0);
    ValeurDefilementH = 0;
    ValeurDefilementV = 0;
    DefilementSuspendu = false;
    Module1::CalculDecalages();
    Remplissage_Arbres();
    Module1::CalculEncombrement(true);
    Dessin();
    Modifie = -1;
}
