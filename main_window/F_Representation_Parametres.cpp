// The machining parameters of the side panel: the six boxes of the tool page
// (validated when the box is left or on Enter, stored, written to their
// settings group and followed by the recomputation they need), and the
// attributes of the selected sequences on the sequence page (offset side,
// depth, machine-it and pocket flags), with the recomputation of the offset
// paths of the selection.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "core/Utilitaires.h"
#include "main_window/Arbres.h"
#include "main_window/ModeleArbre.h"
#include "main_window/F_Representation.h"
#include "main_window/FiltreChamps.h"
#include "main_window/Parametres.h"

namespace {

const QString kSection = QStringLiteral("F_Representation");

using Module_Parametres::Champ;
using Module_Parametres::Verdict;

void MessageNegatif() { ku::MsgBox(QStringLiteral("< 0 !")); }

}  // namespace

void F_Representation::ConnecterParametres() {
    auto* filtre = new FiltreChamps(this);
    // Every key in the tool radius writes the material group, so that the
    // settings (and an open project) hold the material values shown beside it.
    const std::function<void()> ecrireMateriau = [] { Module1::EcrireMateriau(); };
    const struct {
        QLineEdit* champ;
        void (F_Representation::*valider)(bool&);
        std::function<void()> apresTouche;
    } boites[] = {
        {TB_RayonFraise, &F_Representation::TB_RayonFraise_Validate, ecrireMateriau},
        {TB_LargeurEncoche, &F_Representation::TB_LargeurEncoche_Validate, {}},
        {TB_PCPoche, &F_Representation::TB_PCPoche_Validate, {}},
        {TB_HautDeg, &F_Representation::TB_HautDeg_Validate, {}},
        {TB_ProfPasse, &F_Representation::TB_ProfPasse_Validate, {}},
        {TB_MiniEncoche, &F_Representation::TB_MiniEncoche_Validate, {}},
    };
    for (const auto& b : boites) {
        auto valider = b.valider;
        filtre->Surveiller(b.champ, {.valider = [this, valider](bool& annuler) { (this->*valider)(annuler); },
                                     .apres_touche = b.apresTouche});
    }
    filtre->Surveiller(TB_Profondeur, {.touche_entree = [this] { TB_Profondeur_LostFocus(); },
                                       .prise = [this] { TB_Profondeur_GotFocus(); },
                                       .perte = [this] { TB_Profondeur_LostFocus(); }});

    for (int i = 1; i <= 3; ++i)
        connect(Option_Decal[size_t(i)], &QAbstractButton::clicked, this, [this, i] { Option_Decal_MouseUp(int16_t(i)); });
    connect(CB_Fraiser, &QCheckBox::clicked, this, [this] { CB_Fraiser_MouseUp(); });
    connect(CB_Poche, &QCheckBox::clicked, this, [this] { CB_Poche_MouseUp(); });
    // A preset chosen by the user (not one shown by the program).
    connect(CB_BD, &QComboBox::activated, this, [this] { CB_BD_Click(); });
}

// ============================== Parameter boxes ==============================

namespace {

// Normalises the box's text (shown back in the box) and gives the verdict.
// The messages are shown here; a refusal keeps the focus in the box.
Verdict Valider(QLineEdit* champ, Champ c, bool& annuler, double* valeur) {
    const QLocale l;
    const QString texte = Module_Parametres::Normaliser(c, champ->text(), l);
    if (texte != champ->text()) champ->setText(texte);
    const Verdict v = Module_Parametres::Examiner(c, texte, l, valeur);
    switch (v) {
    case Verdict::Rien:
    case Verdict::Accepter: break;
    case Verdict::Annuler: annuler = true; break;
    case Verdict::Negatif:
        MessageNegatif();
        annuler = true;
        break;
    case Verdict::NegatifPris: MessageNegatif(); break;
    case Verdict::PasNegatif:
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib361")));
        annuler = true;
        break;
    case Verdict::HorsPlage:
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib362")));
        annuler = true;
        break;
    }
    return v;
}

// One validation at a time: a message box must not start another.
struct Garde {
    bool& drapeau;
    bool libre;
    explicit Garde(bool& d) : drapeau(d), libre(!d) {
        if (libre) drapeau = true;
    }
    ~Garde() {
        if (libre) drapeau = false;
    }
};

// After offsets computed for a new tool setting: when the user stopped them
// with Escape, the setting takes its value back (it is written to the
// settings only once its offsets are whole) and true is returned.
template <typename T>
bool RemisSiArrete(T& reglage, T avant) {
    if (!Module1::CalculArretable::Arrete()) return false;
    reglage = avant;
    return true;
}

}  // namespace

void F_Representation::TB_RayonFraise_Validate(bool& annuler) {
    Garde g(validationEnCours_);
    if (!g.libre) return;
    double v = 0;
    if (Valider(TB_RayonFraise, Champ::RayonFraise, annuler, &v) != Verdict::Accepter) return;
    // Leaving the box without changing the value changes nothing: on a large
    // drawing every offset would be recomputed for nothing.
    if (v == RayonFraise) return;
    const double avant = RayonFraise;
    const Module1::CalculArretable arretable;
    RayonFraise = v;
    Module1::CalculDecalages();
    if (RemisSiArrete(RayonFraise, avant)) {
        AfficherParametres();
        return;
    }
    Module1::EcrireOutil();
    Remplissage_Trace_Decale();
    Dessin();
    Modifie = -1;
}

void F_Representation::TB_LargeurEncoche_Validate(bool& annuler) {
    Garde g(validationEnCours_);
    if (!g.libre) return;
    double v = 0;
    if (Valider(TB_LargeurEncoche, Champ::LargeurEncoche, annuler, &v) != Verdict::Accepter) return;
    if (v == LargeurEncoche) return;
    const double avant = LargeurEncoche;
    const Module1::CalculArretable arretable;
    LargeurEncoche = v;
    Module1::CalculDecalages();
    if (RemisSiArrete(LargeurEncoche, avant)) {
        AfficherParametres();
        return;
    }
    Module1::EcrireOutil();
    Remplissage_Arbres();
    Dessin();
    Modifie = -1;
}

void F_Representation::TB_PCPoche_Validate(bool& annuler) {
    Garde g(validationEnCours_);
    if (!g.libre) return;
    double v = 0;
    if (Valider(TB_PCPoche, Champ::PCPoche, annuler, &v) != Verdict::Accepter) return;
    TB_PCPoche->setText(QString::number(int16_t(v)));
    if (int16_t(v) == PCPoche) return;
    const int16_t avant = PCPoche;
    const Module1::CalculArretable arretable;
    PCPoche = int16_t(v);
    Module1::CalculDecalages();
    if (RemisSiArrete(PCPoche, avant)) {
        AfficherParametres();
        return;
    }
    Module1::EcrireOptions();
    Remplissage_Arbres();
    Form_Resize();
    Modifie = -1;
}

void F_Representation::TB_HautDeg_Validate(bool& annuler) {
    Garde g(validationEnCours_);
    if (!g.libre) return;
    double v = 0;
    if (Valider(TB_HautDeg, Champ::HautDeg, annuler, &v) != Verdict::Accepter) return;
    HautDeg = float(v);
    Modifie = -1;
    Module1::EcrireMateriau();
}

void F_Representation::TB_ProfPasse_Validate(bool& annuler) {
    Garde g(validationEnCours_);
    if (!g.libre) return;
    double v = 0;
    if (Valider(TB_ProfPasse, Champ::ProfPasse, annuler, &v) != Verdict::Accepter) return;
    ProfPasse = v;
    Modifie = -1;
    Module1::EcrireMateriau();
}

void F_Representation::TB_MiniEncoche_Validate(bool& annuler) {
    Garde g(validationEnCours_);
    if (!g.libre) return;
    double v = 0;
    const Verdict verdict = Valider(TB_MiniEncoche, Champ::MiniEncoche, annuler, &v);
    if (verdict == Verdict::NegatifPris) {
        // In effect for this run, but never written: the settings keep the
        // last height that made sense.
        MiniEncoche = v;
        return;
    }
    if (verdict != Verdict::Accepter) return;
    MiniEncoche = v;
    Modifie = -1;
    Module1::EcrireMateriau();
}

// ============================== Depth of the selection ==============================

void F_Representation::TB_Profondeur_GotFocus() { MemoProfondeur = TB_Profondeur->text(); }

void F_Representation::TB_Profondeur_LostFocus() {
    Garde g(validationEnCours_);
    if (!g.libre) return;
    const QLocale l;
    double v = 0;
    if (!Nombres::LireNombreLocale(TB_Profondeur->text(), l, &v)) return;
    // Leaving the box without changing it changes nothing.
    if (TB_Profondeur->text() == MemoProfondeur && !TB_Profondeur->isModified()) return;
    if (Module_Parametres::ProfondeursSelectionDifferentes() &&
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib106")), ku::MsgButtons::YesNo,
                   ku::MsgIcon::Question) != ku::MsgResult::Yes) {
        TB_Profondeur->setText(MemoProfondeur);
        return;
    }
    panneau_.profondeur = v;
    if (v >= 0) {
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib361")));
        return;
    }
    TB_Profondeur->setText(Nombres::FormatSansPerte(v, QStringLiteral("0.00"), l));
    MemoProfondeur = TB_Profondeur->text();
    TB_Profondeur->setModified(false);
    Module_Parametres::ProfondeurSelection(v);
    // The offset tree shows the new depth of the selected paths.
    {
        ModeleArbre* m = TreeView2->Modele();
        const QModelIndex racine = m->Racine();
        const QString profondeur = Nombres::TexteDouble(v, l);
        for (int i = 0; i < m->rowCount(racine); ++i) {
            const QModelIndex n = m->index(i, 0, racine);
            if (!Module_Sequence::EstSelectionne(Module_Arbres::CodeDeCleChemin(CleNoeud(n)))) continue;
            const QString t = n.data().toString();
            const int pf = t.indexOf(QLatin1String("PF:"));
            if (pf >= 0) m->DefinirTexte(n, t.left(pf + 3) + profondeur);
        }
    }
    Modifie = -1;
}

// ============================== Attributes of the selection ==============================

void F_Representation::Option_Decal_MouseUp(int16_t index) {
    if (RemplissageEnCours) return;
    Module_Parametres::CoteSelection(index);
    TexteStatut(1, Module_INI::Traduction(kSection, QStringLiteral("lib102")));
    int16_t axe = 0;
    float delta = 0.0f;
    Deplacement_MiseAJour(axe, delta);
    Modifie = -1;
}

void F_Representation::CB_Fraiser_MouseUp() {
    if (RemplissageEnCours) return;
    // Offsets that the user stops with Escape leave the flags as they were.
    const std::vector<AttributsSequence> avant = TableSequences;
    const Module1::CalculArretable arretable;
    Module_Parametres::FraiserSelection(CB_Fraiser->isChecked());
    if (!Recalcul_Decalage()) {
        RevenirCase(CB_Fraiser, avant);
        return;
    }
    Remplissage_Trace_Decale();
    Modifie = -1;
}

void F_Representation::CB_Poche_MouseUp() {
    const std::vector<AttributsSequence> avant = TableSequences;
    const int16_t pocheAvant = panneau_.pocheSeule;
    const Module1::CalculArretable arretable;
    panneau_.pocheSeule = CB_Poche->isChecked() ? -1 : 0;
    Module_Parametres::PocheSelection(panneau_.pocheSeule != 0);
    if (!Recalcul_Decalage()) {
        panneau_.pocheSeule = pocheAvant;
        RevenirCase(CB_Poche, avant);
        return;
    }
    Remplissage_Trace_Decale();
    Modifie = -1;
}

void F_Representation::RevenirCase(QCheckBox* c, const std::vector<AttributsSequence>& attributs) {
    TableSequences = attributs;
    const QSignalBlocker b(c);
    c->setChecked(!c->isChecked());
}

// ============================== Offsets of the selection ==============================

bool F_Representation::Recalcul_Decalage() {
    TexteStatut(1, Module_INI::Traduction(kSection, QStringLiteral("lib102")));
    SB_Avancement(1);
    std::vector<Code2> codes;
    for (const AttributsSequence& a : TableSequences)
        if (a.Selection != 0 && Module_Sequence::LireFraiserI(a.Code) != 0) codes.push_back(a.Code);
    if (!codes.empty()) Module1::CalculDecalage(codes);
    if (Module1::CalculArretable::Arrete()) {
        // Stopped: nothing was computed, nothing is redrawn.
        TexteStatut(1, QString());
        SB_AvancementFin();
        return false;
    }
    TexteStatut(1, Module_INI::Traduction(kSection, QStringLiteral("lib103")));
    TexteStatut(2, Module_INI::Traduction(QStringLiteral("f_Representation"), QStringLiteral("lib200")) +
                       QLatin1Char(' ') + QString::number(NbPoints) + QLatin1Char(' '));
    Dessin();
    TexteStatut(1, QString());
    SB_AvancementFin();
    return true;
}
