// The side panel of the main window: the controls of the sequence page
// (sizes, machining attributes, sequence management), the refresh of the
// panel from the selected sequences, and the buttons that step the selection
// to the previous or next sequence.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <unordered_set>
#include <vector>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceEdits.h"
#include "core/Traduction.h"
#include "main_window/Arbres.h"
#include "main_window/F_Representation.h"
#include "main_window/ModeleArbre.h"

namespace {

template <typename W>
W* Nommer(W* w, const QString& nom, const QString& tag = QString(), const QString& bulle = QString()) {
    w->setObjectName(nom);
    if (!tag.isEmpty()) w->setProperty(Module1::PROP_TAG, tag);
    if (!bulle.isEmpty()) w->setProperty(Module1::PROP_TOOLTIP, bulle);
    return w;
}

QLineEdit* Champ(QWidget* parent, const QString& nom) {
    auto* e = Nommer(new QLineEdit(parent), nom);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(72);
    return e;
}

QLabel* Etiquette(QWidget* parent, const QString& nom, const QString& texte) {
    return Nommer(new QLabel(texte, parent), nom, nom);
}

// The box layout every frame of the page was given at design.
QVBoxLayout* Colonne(QGroupBox* g) {
    if (auto* v = qobject_cast<QVBoxLayout*>(g->layout())) return v;
    return new QVBoxLayout(g);
}

// Pictures of the offset side: the drawn contour in grey, the tool's path in
// orange outside it (1), on it (2) or inside it (3).
QIcon IconeDecalage(int cote) {
    QPixmap pm(QSize(28, 28) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 90, 90), 1.6));
    g.setBrush(QColor(220, 220, 220));
    g.drawRoundedRect(QRectF(7, 7, 14, 14), 1.5, 1.5);
    const double d = cote == 1 ? 4.5 : cote == 2 ? 0.0 : -3.5;
    QPen outil(QColor(224, 112, 24), 1.8, cote == 2 ? Qt::DashLine : Qt::SolidLine);
    g.setPen(outil);
    g.setBrush(Qt::NoBrush);
    g.drawRoundedRect(QRectF(7 - d, 7 - d, 14 + 2 * d, 14 + 2 * d), 2.5, 2.5);
    // The tool itself on the path.
    g.setPen(QPen(QColor(150, 60, 10), 1.0));
    g.setBrush(QColor(250, 170, 80));
    g.drawEllipse(QPointF(14, 7 - d), 2.6, 2.6);
    return QIcon(pm);
}

}  // namespace

// ============================== Controls ==============================

void F_Representation::CreerPanneauSequence() {
    // ---- Dimensions: size of the selection, ratios, resulting size ----
    auto* grille = new QGridLayout;
    grille->setHorizontalSpacing(4);
    grille->addWidget(Etiquette(FRAME1_DIMENSIONS, QStringLiteral("Lbl_DimX"), QStringLiteral("X")), 0, 1,
                      Qt::AlignHCenter);
    grille->addWidget(Etiquette(FRAME1_DIMENSIONS, QStringLiteral("Lbl_DimY"), QStringLiteral("Y")), 0, 2,
                      Qt::AlignHCenter);
    const struct {
        std::array<QLineEdit*, 2>* champs;
        const char* nom;
        const char* etiquette;
        const char* texte;
    } lignes[] = {
        {&TB_Initial, "TB_Initial", "Lbl_Initial", "Taille (mm)"},
        {&TB_Rapport, "TB_Rapport", "Lbl_Rapport", "Rapport"},
        {&TB_Resultat, "TB_Resultat", "Lbl_Resultat", "Résultat (mm)"},
    };
    for (int r = 0; r < 3; ++r) {
        grille->addWidget(Etiquette(FRAME1_DIMENSIONS, QLatin1String(lignes[r].etiquette),
                                    QString::fromUtf8(lignes[r].texte)),
                          r + 1, 0);
        for (int i = 0; i < 2; ++i) {
            QLineEdit* e = Champ(FRAME1_DIMENSIONS, QStringLiteral("%1_%2").arg(QLatin1String(lignes[r].nom)).arg(i));
            e->setProperty("Index", i);
            (*lignes[r].champs)[size_t(i)] = e;
            grille->addWidget(e, r + 1, i + 1);
        }
    }
    // The size of the selection is measured, not typed.
    for (QLineEdit* e : TB_Initial) e->setReadOnly(true);
    for (auto* champs : {&TB_Initial, &TB_Resultat})
        for (QLineEdit* e : *champs) e->setText(QStringLiteral("0"));
    for (QLineEdit* e : TB_Rapport) e->setText(QStringLiteral("1"));
    Colonne(FRAME1_DIMENSIONS)->addLayout(grille);

    // ---- Machining of the selected sequences ----
    auto* cotes = new QHBoxLayout;
    cotes->setSpacing(3);
    cotes->addWidget(Etiquette(FRAME1_FRAISAGE, QStringLiteral("Lbl_Decal"), QStringLiteral("Outil")));
    auto* groupeDecal = new QButtonGroup(this);
    groupeDecal->setObjectName(QStringLiteral("Groupe_Option_Decal"));
    const char* bulles[4] = {nullptr, "tt42", "tt43", "tt44"};
    for (int i = 1; i <= 3; ++i) {
        auto* b = Nommer(new QToolButton(FRAME1_FRAISAGE), QStringLiteral("Option_Decal_%1").arg(i), QStringLiteral("0"),
                         QLatin1String(bulles[i]));
        b->setProperty("Index", i);
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setIcon(IconeDecalage(i));
        b->setIconSize(QSize(28, 28));
        groupeDecal->addButton(b, i);
        Option_Decal[size_t(i)] = b;
        cotes->addWidget(b);
    }
    Option_Decal[1]->setChecked(true);
    cotes->addStretch();
    Colonne(FRAME1_FRAISAGE)->addLayout(cotes);

    auto* profondeur = new QHBoxLayout;
    profondeur->addWidget(Etiquette(FRAME1_FRAISAGE, QStringLiteral("Lbl_Profondeur"), QStringLiteral("Profondeur (mm)")));
    TB_Profondeur = Champ(FRAME1_FRAISAGE, QStringLiteral("TB_Profondeur"));
    profondeur->addWidget(TB_Profondeur);
    Colonne(FRAME1_FRAISAGE)->addLayout(profondeur);

    auto* cases = new QHBoxLayout;
    CB_Poche = Nommer(new QCheckBox(QStringLiteral("Poche"), FRAME1_FRAISAGE), QStringLiteral("CB_Poche"),
                      QStringLiteral("CB_Poche"), QStringLiteral("tt17"));
    CB_Fraiser = Nommer(new QCheckBox(QStringLiteral("Fraiser"), FRAME1_FRAISAGE), QStringLiteral("CB_Fraiser"),
                        QStringLiteral("CB_Fraiser"), QStringLiteral("tt18"));
    CB_Fraiser->setChecked(true);
    cases->addWidget(CB_Fraiser);
    cases->addWidget(CB_Poche);
    cases->addStretch();
    Colonne(FRAME1_FRAISAGE)->addLayout(cases);

    // ---- Sequence management: previous / next ----
    auto* pas = new QHBoxLayout;
    CB_Prec = Nommer(new QPushButton(QStringLiteral("< Précédente"), FRAME1_GESTION), QStringLiteral("CB_Prec"),
                     QStringLiteral("CB_Prec"), QStringLiteral("tt_CB_Prec"));
    CB_Suiv = Nommer(new QPushButton(QStringLiteral("Suivante >"), FRAME1_GESTION), QStringLiteral("CB_Suiv"),
                     QStringLiteral("CB_Suiv"), QStringLiteral("tt_CB_Suiv"));
    for (QPushButton* b : {CB_Prec, CB_Suiv}) {
        b->setAutoDefault(false);
        pas->addWidget(b);
    }
    Colonne(FRAME1_GESTION)->addLayout(pas);
    connect(CB_Prec, &QPushButton::clicked, this, [this] { CB_Prec_Click(); });
    connect(CB_Suiv, &QPushButton::clicked, this, [this] { CB_Suiv_Click(); });

    ConnecterArbres();
    ConnecterParametres();

    // The canvas and the open refresh the panel through this.
    ActualiserPanneau = [this] {
        const bool avant = RemplissageEnCours;
        RemplissageEnCours = true;
        InitSeq();
        RemplissageEnCours = avant;
    };
}

// ============================== Refresh ==============================

void F_Representation::InitSeq() {
    // 1. No typed move yet.
    DeplacementSaisiX = 0.0f;
    DeplacementSaisiY = 0.0f;
    TB_X->setText(QStringLiteral("0"));
    TB_Y->setText(QStringLiteral("0"));

    // 2. Size of the selection (0 x 0 with nothing selected).
    const QLocale l;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    Module_Sequence::EncombrementTout(x0, x1, y0, y1, false);
    TB_Initial[0]->setText(Nombres::TexteDouble(Nombres::Round(double(x1 - x0), 2), l));
    TB_Initial[1]->setText(Nombres::TexteDouble(Nombres::Round(double(y1 - y0), 2), l));
    for (int i = 0; i < 2; ++i) {
        TB_Rapport[size_t(i)]->setText(QStringLiteral("1"));
        TB_Resultat[size_t(i)]->setText(TB_Initial[size_t(i)]->text());
    }

    // 3-4. Attributes: those of the one selected sequence, or merged.
    auto cocherCote = [this](int16_t cote) {
        auto* groupe = Option_Decal[1]->group();
        if (cote >= 1 && cote <= 3) {
            Option_Decal[size_t(cote)]->setChecked(true);
        } else if (groupe) {
            // A side the buttons do not know: none of them.
            groupe->setExclusive(false);
            for (int i = 1; i <= 3; ++i) Option_Decal[size_t(i)]->setChecked(false);
            groupe->setExclusive(true);
        }
    };
    Code2 code;
    if (Module_Sequence::NbSelection(code) == 1) {
        auto& p = panneau_;
        Module_Sequence::LireAttributs(code, p.pocheSeule, p.fraiserSeule, p.profondeur, p.decal);
        CB_Poche->setChecked(p.pocheSeule != 0);
        CB_Fraiser->setChecked(p.fraiserSeule != 0);
        TB_Profondeur->setText(Nombres::TexteDouble(p.profondeur == 0 ? ProfFraisage : p.profondeur, l));
        // A stored side 0 offsets by minus the radius, as side 3 does.
        cocherCote(p.decal == 0 ? int16_t(3) : p.decal);
    } else if (!Module1::TableauVide(TableSequences)) {
        auto& p = panneau_;
        Module_Sequence::AttributsSelection(p.pocheFusion, p.fraiserFusion, p.profondeur, p.decal);
        cocherCote(p.decal == 0 ? int16_t(1) : p.decal);
        // 1 is "mixed": only a pocket flag true for every selected sequence ticks the box.
        CB_Poche->setChecked(p.pocheFusion != 0 && p.pocheFusion != 1);
        CB_Fraiser->setChecked(p.fraiserFusion != 0);
        TB_Profondeur->setText(p.profondeur == 0 ? QString() : Nombres::TexteDouble(p.profondeur, l));
    }

    // 5-6. The nodes of the selected sequences unfolded, the others folded;
    // the last selected one is made visible and is the tree's current node
    // (with several selected, that is where showing each in turn ends).
    std::unordered_set<uint32_t> choisis;
    for (const AttributsSequence& a : TableSequences)
        if (a.Selection != 0) choisis.insert(a.Code.key());
    auto suivre = [&choisis](VueArbre* t) {
        const QModelIndex racine = t->Racine();
        const ModeleArbre* m = t->Modele();
        const int n = m->rowCount(racine);
        if (n == 0) return;
        std::vector<int> ouverts;
        for (int i = 0; i < n; ++i)
            if (choisis.count(m->CodeGroupe(i).key())) ouverts.push_back(i);
        t->DeplierSeulement(ouverts);
        if (ouverts.empty()) return;
        const QModelIndex dernier = m->index(ouverts.back(), 0, racine);
        if (m->rowCount(dernier) > 0) t->scrollTo(m->index(0, 0, dernier));
        t->scrollTo(dernier);
        t->setCurrentIndex(dernier);
    };
    suivre(TreeView1);
    suivre(TreeView2);
}

// ============================== Previous / next ==============================

void F_Representation::CB_Prec_Click() {
    Module_Sequence::SequencePrecedente();
    InitSeq();
    Recalcul_Decalage();
}

void F_Representation::CB_Suiv_Click() {
    Module_Sequence::SequenceSuivante();
    InitSeq();
    Recalcul_Decalage();
}

// ============================== Move and refresh ==============================

void F_Representation::Deplacement_MiseAJour(int16_t& axe, float& delta) {
    if (axe != 0) Module_Sequence::DeplacerSelection(axe, delta);
    Remplissage_Trace_Initial();
    Recalcul_Decalage();
    // Rebuilt once the offsets are recomputed, so that it shows the new paths.
    Remplissage_Trace_Decale();
    Modifie = -1;
}
