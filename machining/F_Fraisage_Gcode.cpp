// The machining window's G-code export: the job planned as for a run,
// written as an "NC" program. No card is needed.
#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <climits>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/MessageErreur.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/SequenceDecalee.h"
#include "core/Utilitaires.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/TableDeplacements.h"
#include "machining/F_Fraisage.h"
#include "machining/GcodeFraisage.h"

namespace {

QString T(const char* cle) { return Module_INI::Traduction(QStringLiteral("F_Fraisage"), QLatin1String(cle)); }

void Erreur(const QString& texte) {
    ku::MsgBox(texte, ku::MsgButtons::Ok, ku::MsgIcon::Critical, QStringLiteral("KU-DVK"));
}

}  // namespace

void F_Fraisage::Btn_Gener_GCODE_Click() {
    // 1.
    if (Module1::TableauVide(TraceDecale)) {
        Erreur(T("lib040"));
        return;
    }
    // The export rebuilds the motion table, which a running job reads.
    if (travail_ || Module_Decoupe::DecoupeEnCours()) {
        ku::MsgBox(T("lib074"), ku::MsgButtons::Ok, ku::MsgIcon::Warning, QStringLiteral("KU-DVK"));
        return;
    }
    // 2. A speed that is not a number, 0 or below makes no program.
    bool luH = false, luV = false;
    const double h = NombreBoite(TB_Vit_Mat_H, &luH);
    const double v = NombreBoite(TB_Vit_Mat_V, &luV);
    if (!luH || !luV || !(h > 0) || !(v > 0) || !(VitesseMaxX > 0) || !(VitesseMaxY > 0) || !(VitesseMaxZ > 0)) {
        Erreur(T("lib041") + QStringLiteral("\r\n") + T("lib042"));
        return;
    }
    // A sequence whose offset path failed is missing from the program as it
    // would be from a run: the user says whether to write it without them.
    if (!Module1::ConfirmerDecalagesEnEchec()) return;

    // 4. Planned in whole millimetres per step, from the card's last known
    // position; the card keeps the step sizes of its machine table.
    if (CarteTOR8M) {
        ClsCdeTOR8M& c = *CarteTOR8M;
        const double x = c.X_Demult, y = c.Y_Demult, z = c.Z_demult;
        c.X_Demult = c.Y_Demult = c.Z_demult = 1.0;
        Tableau_Decoupe();
        c.X_Demult = x;
        c.Y_Demult = y;
        c.Z_demult = z;
    } else {
        Tableau_Decoupe();
    }

    // 5-6.
    const QString chemin = Module1::DialogueEnregistrer(this, Module1::Repertoire(FichierNC), QStringLiteral("NC"),
                                                        Module1::SansExtension(FichierNC) + QStringLiteral("nc"));
    if (chemin.isEmpty()) return;
    FichierNC = chemin;
    if (Module1::Extension(chemin).toUpper() != QLatin1String("NC")) {
        Erreur(T("lib037"));
        return;
    }

    // 7. Built in memory with the main window's progress display, which
    // Escape stops, then written whole: a stopped export writes nothing and a
    // failed write leaves any earlier file as it was.
    Module1::AffichageCalcul& affichage = Module1::Affichage();
    const size_t mouvements = TableDeplacements.empty() ? 0 : TableDeplacements.size() - 1;
    const auto etape = [](size_t i) { return int32_t(std::min<size_t>(i, INT32_MAX)); };
    affichage.PointeurAttente();
    affichage.DebutAvancement(etape(mouvements));
    Module_Fraisage::ProgrammeGcode p = Module_Fraisage::Programme(
        TableDeplacements, TB_Vit_Mat_H->text(), TB_Vit_Mat_V->text(), TravailDeplacements,
        [&](size_t faits) {
            affichage.EtapeAvancement(etape(faits));
            return !affichage.ArretDemande();
        });
    const bool arrete = p.interrompu || affichage.ArretDemande();
    bool ecrit = false;
    Fichiers::Echec echec;
    if (!arrete) {
        affichage.EtapeAvancement(etape(mouvements));
        ecrit = Module_Fraisage::EcrireFichierGcode(chemin, p.octets, &echec);
    }
    affichage.FinAvancement();
    affichage.PointeurNormal();
    if (arrete) return;
    if (!ecrit) {
        Erreur(Module1::MessageEcriture(T("lib073"), echec));
        return;
    }
    LongueurParcoursNC = p.LongueurParcoursNC;
    TempsFraisageNC = p.TempsFraisageNC;
    const QLocale locale;
    TB_LongueurParcours_NC->setText(Nombres::Format(LongueurParcoursNC, QStringLiteral("####0.0"), locale));
    TB_TempsFraisage_NC->setText(Nombres::Format(TempsFraisageNC, QStringLiteral("####0.0"), locale));
}
