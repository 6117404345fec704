// The main window's editing commands: select all, invert the selection,
// delete the selected sequences or one point, move the selected sequences in
// the cutting order, reverse, smooth, mirror, close and rotate them. The
// geometry is Module_Sequence's and Module_Edition's; this file gives the
// order of the steps, the questions and what is refreshed afterwards.
//
// It also makes the controls of the side panel's command frames and connects
// the commands of the move and size panel, the start points and the machine.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceEdits.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/ModuleDecoupe.h"
#include "main_window/Edition.h"
#include "main_window/F_Representation.h"
#include "main_window/Vue.h"

namespace {

const QString kSection = QStringLiteral("F_Representation");

QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }

// A command button of the side panel: its name is its caption key, "tt_" and
// its name its tooltip key.
QPushButton* BoutonCommande(QWidget* parent, const QString& nom, const QString& texte, int index = -1) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setProperty(Module1::PROP_TAG, nom);
    b->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt_") + nom);
    if (index >= 0) b->setProperty("Index", index);
    b->setAutoDefault(false);
    // The side panel has a fixed width: the buttons share it, whatever their texts.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setMinimumWidth(24);
    return b;
}

QVBoxLayout* Colonne(QGroupBox* g) {
    if (auto* v = qobject_cast<QVBoxLayout*>(g->layout())) return v;
    return new QVBoxLayout(g);
}

}  // namespace

// ============================== Controls ==============================

void F_Representation::CreerCommandesEdition() {
    // ---- Sequence management: selection, delete, cutting order ----
    auto* gestion = new QGridLayout;
    gestion->setSpacing(3);
    CB_Tout = BoutonCommande(FRAME1_GESTION, QStringLiteral("CB_Tout"), QStringLiteral("Tout"));
    CB_InverseSelection = BoutonCommande(FRAME1_GESTION, QStringLiteral("CB_InverseSelection"), QStringLiteral("Inverser"));
    CB_Supprimer = BoutonCommande(FRAME1_GESTION, QStringLiteral("CB_Supprimer"), QStringLiteral("Supprimer"));
    CB_Ordre[0] = BoutonCommande(FRAME1_GESTION, QStringLiteral("CB_Ordre_0"), QStringLiteral("Avant"), 0);
    CB_Ordre[1] = BoutonCommande(FRAME1_GESTION, QStringLiteral("CB_Ordre_1"), QStringLiteral("Après"), 1);
    gestion->addWidget(CB_Tout, 0, 0);
    gestion->addWidget(CB_InverseSelection, 0, 1);
    gestion->addWidget(CB_Supprimer, 1, 0, 1, 2);
    gestion->addWidget(CB_Ordre[0], 2, 0);
    gestion->addWidget(CB_Ordre[1], 2, 1);
    Colonne(FRAME1_GESTION)->insertLayout(0, gestion);

    // ---- Geometry: reverse, smooth, mirror, close ----
    auto* geometrie = new QGridLayout;
    geometrie->setSpacing(3);
    CB_Inversion = BoutonCommande(FRAME1_GEOMETRIE, QStringLiteral("CB_Inversion"), QStringLiteral("Inverser le sens"));
    CB_Lissage = BoutonCommande(FRAME1_GEOMETRIE, QStringLiteral("CB_Lissage"), QStringLiteral("Lisser"));
    CB_Miroir[0] = BoutonCommande(FRAME1_GEOMETRIE, QStringLiteral("CB_Miroir_0"), QStringLiteral("Miroir X"), 0);
    CB_Miroir[1] = BoutonCommande(FRAME1_GEOMETRIE, QStringLiteral("CB_Miroir_1"), QStringLiteral("Miroir Y"), 1);
    CB_FermerSeq = BoutonCommande(FRAME1_GEOMETRIE, QStringLiteral("CB_FermerSeq"), QStringLiteral("Fermer"));
    geometrie->addWidget(CB_Inversion, 0, 0, 1, 2);
    geometrie->addWidget(CB_Miroir[0], 1, 0);
    geometrie->addWidget(CB_Miroir[1], 1, 1);
    geometrie->addWidget(CB_Lissage, 2, 0);
    geometrie->addWidget(CB_FermerSeq, 2, 1);
    Colonne(FRAME1_GEOMETRIE)->addLayout(geometrie);

    // ---- Rotation, under the move controls ----
    if (auto* fd = qobject_cast<QGridLayout*>(FRAME1_DEPLACEMENT->layout())) {
        auto* rotation = new QHBoxLayout;
        rotation->setSpacing(3);
        auto* etiquette = new QLabel(QStringLiteral("Angle (°)"), FRAME1_DEPLACEMENT);
        etiquette->setObjectName(QStringLiteral("Lbl_Angle"));
        etiquette->setProperty(Module1::PROP_TAG, QStringLiteral("Lbl_Angle"));
        TB_Angle = new QLineEdit(QStringLiteral("90"), FRAME1_DEPLACEMENT);
        TB_Angle->setObjectName(QStringLiteral("TB_Angle"));
        TB_Angle->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt_TB_Angle"));
        TB_Angle->setAlignment(Qt::AlignRight);
        TB_Angle->setMaximumWidth(52);
        Module1::InstallerFiltreNumerique(TB_Angle);
        CB_Rotation[0] = BoutonCommande(FRAME1_DEPLACEMENT, QStringLiteral("CB_Rotation_0"), QStringLiteral("+"), 0);
        CB_Rotation[1] = BoutonCommande(FRAME1_DEPLACEMENT, QStringLiteral("CB_Rotation_1"), QStringLiteral("-"), 1);
        rotation->addWidget(etiquette);
        rotation->addWidget(TB_Angle);
        rotation->addWidget(CB_Rotation[0]);
        rotation->addWidget(CB_Rotation[1]);
        fd->addLayout(rotation, fd->rowCount(), 0, 1, fd->columnCount());
    }

    for (int i = 0; i < 2; ++i) {
        connect(CB_Ordre[size_t(i)], &QPushButton::clicked, this, [this, i] { CB_Ordre_Click(int16_t(i)); });
        connect(CB_Miroir[size_t(i)], &QPushButton::clicked, this, [this, i] { CB_Miroir_Click(int16_t(i)); });
        if (CB_Rotation[size_t(i)])
            connect(CB_Rotation[size_t(i)], &QPushButton::clicked, this, [this, i] { CB_Rotation_Click(int16_t(i)); });
    }
    connect(CB_Tout, &QPushButton::clicked, this, [this] { CB_Tout_Click(); });
    connect(CB_InverseSelection, &QPushButton::clicked, this, [this] { CB_InverseSelection_Click(); });
    connect(CB_Supprimer, &QPushButton::clicked, this, [this] { CB_Supprimer_Click(); });
    connect(CB_Supprimer_Point, &QPushButton::clicked, this, [this] { CB_Supprimer_Point_Click(); });
    connect(CB_Inversion, &QPushButton::clicked, this, [this] { CB_Inversion_Click(); });
    connect(CB_Lissage, &QPushButton::clicked, this, [this] { CB_Lissage_Click(); });
    connect(CB_FermerSeq, &QPushButton::clicked, this, [this] { CB_FermerSeq_Click(); });

    // ---- Move and size panel, re-registration ----
    CreerCommandesDeplacement();

    // ---- Start points ----
    connect(CB_Depart, &QPushButton::clicked, this, [this] { CB_Depart_Click(); });
    if (QAction* a = Menu(QStringLiteral("mnu_Optimisation"))) {
        connect(a, &QAction::triggered, this, [this] { mnu_Optimisation_Click(); });
        // Switched on by the open of a drawing.
        a->setProperty("Branchee", true);
    }
    // The open of an import runs the optimisation itself; it refreshes the
    // offsets, the trees and the view just after, from the shifted drawing.
    OptimisationOuverture = [] {
        if (Module_Edition::ContientPattes() &&
            ku::MsgBox(T("lib320"), ku::MsgButtons::OkCancel, ku::MsgIcon::Critical) != ku::MsgResult::Ok)
            return;
        Module_Edition::OptimiserDeparts();
    };

    // ---- Machine ----
    connect(CB_Goto, &QPushButton::clicked, this, [this] { CB_Goto_Click(); });
    connect(CB_STOP, &QPushButton::clicked, this, [this] { CB_STOP_Click(); });
    connect(CB_Origine, &QPushButton::clicked, this, [this] { CB_Origine_Click(); });
    connect(CB_Position, &QPushButton::clicked, this, [this] { CB_Position_Click(); });
    connect(CB_PositionOK, &QPushButton::clicked, this, [this] { CB_PositionOK_Click(); });
}

bool F_Representation::TravailEnCours() { return DeplacementEnCours != 0 || Module_Decoupe::DecoupeEnCours(); }

void F_Representation::TaillesDepuisEncombrement() {
    const QLocale l;
    TB_Initial[0]->setText(Nombres::TexteDouble(Nombres::Round(double(Xmax - Xmin), 2), l));
    TB_Initial[1]->setText(Nombres::TexteDouble(Nombres::Round(double(Ymax - Ymin), 2), l));
    for (size_t i = 0; i < 2; ++i) {
        TB_Rapport[i]->setText(QStringLiteral("1"));
        TB_Resultat[i]->setText(TB_Initial[i]->text());
    }
}

// ============================== Selection ==============================

void F_Representation::CB_Tout_Click() {
    Module_Sequence::SelectionTout();
    // The bounds of the selection go into the drawing's extents themselves;
    // with nothing selected they keep their values.
    Module_Sequence::EncombrementTout(Xmin, Xmax, Ymin, Ymax, false);
    TaillesDepuisEncombrement();
    InitSeq();
    Dessin();
}

void F_Representation::CB_InverseSelection_Click() {
    Module_Sequence::InverseSelection();
    Module_Sequence::EncombrementTout(Xmin, Xmax, Ymin, Ymax, false);
    TaillesDepuisEncombrement();
    InitSeq();
    Dessin();
}

// ============================== Delete ==============================

void F_Representation::CB_Supprimer_Click() {
    if (TravailEnCours()) return;
    Code2 derniere;
    if (Module_Sequence::NbSelection(derniere) == 0) {
        ku::MsgBox(T("lib105"), ku::MsgButtons::Ok, ku::MsgIcon::None, QStringLiteral("KU-DVK"));
        return;
    }
    if (ConfirmSuppr && ku::MsgBox(T("lib101"), ku::MsgButtons::YesNo, ku::MsgIcon::None, QStringLiteral("KU-DVK")) !=
                            ku::MsgResult::Yes)
        return;
    Module_Sequence::SupprimerSelection();
    Zoom = Module_Vue::ZoomBorne(MemoCoeffInit, Zoom);
    Form_Resize();
    Remplissage_Arbres();
    // The panel shows the new selection (the first sequence left), so that
    // the size boxes never scale it with the sizes of the deleted ones.
    InitSeq();
    // The relayout draws nothing once every point is gone.
    if (NbPoints <= 0) Dessin();
    Modifie = -1;
}

void F_Representation::CB_Supprimer_Point_Click() {
    if (TravailEnCours()) return;
    // The point of the node last clicked; after a rebuild of the tree there
    // is none until the user clicks again.
    bool ok = false;
    const int32_t i = TagNoeud(NoeudPoint).toInt(&ok);
    if (!NoeudPoint.isValid() || !ok || i < 0 || i >= NbPoints) return;
    if (ConfirmSuppr && ku::MsgBox(T("lib101"), ku::MsgButtons::YesNo, ku::MsgIcon::None, QStringLiteral("KU-DVK")) !=
                            ku::MsgResult::Yes)
        return;
    Code2 code;
    int32_t n = 0;
    if (!Module_Edition::SupprimerPoint(i, code, n)) return;
    TexteStatut(1, T("lib101_statut"));
    if (n == 1) Module1::CalculDecalages();
    else Module1::CalculDecalage(code);
    PointSelX = 0.0f;
    PointSelY = 0.0f;
    Modifie = -1;
    TexteStatut(1, T("lib004_statut"));
    Remplissage_Arbres();
    TexteStatut(1, T("lib002"));
    Form_Resize();
    if (NbPoints <= 0) Dessin();
    TexteStatut(1, QString());
}

// ============================== Cutting order ==============================

void F_Representation::CB_Ordre_Click(int16_t index) {
    if (TravailEnCours()) return;
    if (!Module_Edition::DeplacerDansOrdre(index)) {
        // The first sequence cannot go earlier, nor the last later: nothing
        // moves, not even the other selected sequences.
        QApplication::beep();
        return;
    }
    Module1::CalculDecalages();
    Remplissage_Arbres();
    InitSeq();
    Recalcul_Decalage();
    InitSeq();
    Modifie = -1;
}

// ============================== Shape ==============================

void F_Representation::CB_Inversion_Click() {
    if (TravailEnCours()) return;
    std::vector<Code2> codes;
    for (const AttributsSequence& a : TableSequences)
        if (a.Selection != 0) codes.push_back(a.Code);
    for (const Code2& c : codes) Module_Sequence::InverserSequence(c);
    Module1::CalculDecalages();
    Remplissage_Arbres();
    int16_t axe = 0;
    float delta = 0.0f;
    Deplacement_MiseAJour(axe, delta);
    Modifie = -1;
}

void F_Representation::CB_Lissage_Click() {
    if (TravailEnCours()) return;
    std::vector<Code2> codes;
    for (const AttributsSequence& a : TableSequences)
        if (a.Selection != 0) codes.push_back(a.Code);
    for (const Code2& c : codes) {
        Module_Sequence::Lissage(c);
        Module1::CalculDecalage(c);
    }
    Recalcul_Decalage();
    // The smoothed sequences have new points: the drawing tree is rebuilt
    // too, so that no node points at a point that moved.
    Remplissage_Arbres();
    Modifie = -1;
}

void F_Representation::CB_Miroir_Click(int16_t index) {
    if (TravailEnCours()) return;
    Module_Sequence::MiroirSelection(index != 0);
    TexteStatut(1, T("lib102"));
    int16_t axe = 0;
    float delta = 0.0f;
    Deplacement_MiseAJour(axe, delta);
    Remplissage_Trace_Decale();
    Modifie = -1;
}

void F_Representation::CB_FermerSeq_Click() {
    if (TravailEnCours()) return;
    Module_Sequence::FermerSelection();
    Recalcul_Decalage();
    // A closed sequence has one point more: both trees follow.
    Remplissage_Arbres();
    Modifie = -1;
}

void F_Representation::CB_Rotation_Click(int16_t index) {
    if (index < 0 || index > 1 || TravailEnCours()) return;
    double angle = 0;
    if (!Module_Edition::AngleRotation(TB_Angle->text(), index, angle)) {
        ku::MsgBox(T("nombre_invalide"), ku::MsgButtons::Ok, ku::MsgIcon::Critical);
        TB_Angle->setFocus();
        TB_Angle->selectAll();
        return;
    }
    QPushButton* bouton = CB_Rotation[size_t(index)];
    bouton->setEnabled(false);
    Module_Sequence::RotationSelection(angle);
    TexteStatut(1, T("lib102"));
    int16_t axe = 0;
    float delta = 0.0f;
    Deplacement_MiseAJour(axe, delta);
    bouton->setEnabled(true);
    Module_Sequence::EncombrementTout(Xmin, Xmax, Ymin, Ymax, false);
    TaillesDepuisEncombrement();
    Module1::CalculEncombrement(true);
    Modifie = -1;
}
