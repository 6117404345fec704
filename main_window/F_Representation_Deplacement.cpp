// The move and size panel of the main window: the selection moved by arrow
// buttons (0.1 mm), by the two scroll bars (one unit = 0.1 mm) and by the
// total typed in TB_X / TB_Y, and scaled by a ratio or a wanted size per
// axis within the machine's travel. Every move goes through
// Deplacement_MiseAJour. The arithmetic of the size boxes is Module_Dimensions.
#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Decalages.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/SequenceEdits.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "main_window/Dimensions.h"
#include "main_window/Edition.h"
#include "main_window/F_Representation.h"
#include "main_window/FiltreChamps.h"

namespace {

const QString kSection = QStringLiteral("F_Representation");

QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }

constexpr double kPas = 0.1;  // mm, one arrow click

// The picture of CB_Prop: two chain links, joined while the ratios are
// linked, apart when they are independent.
QIcon IconeProportions() {
    auto dessiner = [](bool lies) {
        // The pixmap has 44 pixels a side with a ratio of 2, so the painter works in 22 by 22
        // units, the icon size given to CB_Prop, and stays sharp on dense screens.
        QPixmap pm(QSize(22, 22) * 2);
        pm.setDevicePixelRatio(2);
        pm.fill(Qt::transparent);
        QPainter g(&pm);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(60, 70, 90), 2.0));
        g.setBrush(Qt::NoBrush);
        // The joined links span 3 to 13 and 9 to 19 and so overlap by 4 units. The separate ones
        // span 1 to 9 and 13 to 21, which leaves a gap of 4 with the red stroke in its middle, at
        // 11.
        if (lies) {
            g.drawRoundedRect(QRectF(3, 7, 10, 8), 4, 4);
            g.drawRoundedRect(QRectF(9, 7, 10, 8), 4, 4);
        } else {
            g.drawRoundedRect(QRectF(1, 7, 8, 8), 4, 4);
            g.drawRoundedRect(QRectF(13, 7, 8, 8), 4, 4);
            g.setPen(QPen(QColor(200, 40, 40), 1.6));
            g.drawLine(QPointF(11, 4), QPointF(11, 18));
        }
        return pm;
    };
    QIcon i;
    // Off is the unchecked state, in which the ratios are linked; checking CB_Prop makes them
    // independent. The two pictures must keep this order to agree with the isChecked tests below.
    i.addPixmap(dessiner(true), QIcon::Normal, QIcon::Off);
    i.addPixmap(dessiner(false), QIcon::Normal, QIcon::On);
    return i;
}

QPushButton* Fleche(QWidget* parent, const char* nom, QStyle::StandardPixmap image) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(nom));
    b->setProperty(Module1::PROP_TAG, QStringLiteral("0"));
    b->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt_") + QLatin1String(nom));
    b->setIcon(parent->style()->standardIcon(image));
    b->setAutoDefault(false);
    // Holding an arrow down repeats its clicked signal, so the selection goes on moving by one
    // step at each repeat.
    b->setAutoRepeat(true);
    // The width of the text or icon is ignored, and the layout chooses between the 20 and 26
    // pixels set below; four arrows and CB_00 have to fit on one row.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setMinimumWidth(20);
    b->setMaximumWidth(26);
    return b;
}

QPushButton* BoutonCommande(QWidget* parent, const char* nom, const QString& texte) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QLatin1String(nom));
    // Unlike the arrows, which carry the tag "0", these buttons carry their own name as tag.
    // CB_00, for example, gets the tag "CB_00" and the tooltip key "tt_CB_00".
    b->setProperty(Module1::PROP_TAG, QLatin1String(nom));
    b->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt_") + QLatin1String(nom));
    b->setAutoDefault(false);
    // The side panel has a fixed width: the buttons share it, whatever their texts.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setMinimumWidth(24);
    return b;
}

}  // namespace

// ============================== Controls ==============================

void F_Representation::CreerCommandesDeplacement() {
    // ---- Arrows and re-registration, under the move boxes ----
    CB_Gauche = Fleche(FRAME1_DEPLACEMENT, "CB_Gauche", QStyle::SP_ArrowLeft);
    CB_Droite = Fleche(FRAME1_DEPLACEMENT, "CB_Droite", QStyle::SP_ArrowRight);
    CB_Haut = Fleche(FRAME1_DEPLACEMENT, "CB_Haut", QStyle::SP_ArrowUp);
    CB_Bas = Fleche(FRAME1_DEPLACEMENT, "CB_Bas", QStyle::SP_ArrowDown);
    CB_00 = BoutonCommande(FRAME1_DEPLACEMENT, "CB_00", QStringLiteral("Recaler"));
    if (auto* fd = qobject_cast<QGridLayout*>(FRAME1_DEPLACEMENT->layout())) {
        auto* fleches = new QHBoxLayout;
        fleches->setSpacing(2);
        for (QPushButton* b : {CB_Gauche, CB_Droite, CB_Haut, CB_Bas}) fleches->addWidget(b);
        fleches->addWidget(CB_00);
        // The row count is the index of the first free row, so the arrows go below whatever the
        // grid already holds and span its full width.
        fd->addLayout(fleches, fd->rowCount(), 0, 1, fd->columnCount());
    }
    connect(CB_Droite, &QPushButton::clicked, this, [this] { CB_Droite_Click(); });
    connect(CB_Gauche, &QPushButton::clicked, this, [this] { CB_Gauche_Click(); });
    connect(CB_Haut, &QPushButton::clicked, this, [this] { CB_Haut_Click(); });
    connect(CB_Bas, &QPushButton::clicked, this, [this] { CB_Bas_Click(); });
    connect(CB_00, &QPushButton::clicked, this, [this] { CB_00_Click(); });

    // The bars move the selection when the user lets go of them (or clicks
    // their arrows), not at every position the thumb passes while dragged.
    for (QScrollBar* b : {HScroll_Sequence, VScroll_Sequence}) b->setTracking(false);
    // This signal also fires when the code sets a bar's value. Code that moves a bar without
    // wanting a move must raise DefilementSuspendu or block the signals.
    connect(HScroll_Sequence, &QScrollBar::valueChanged, this, [this] { HScroll_Sequence_Change(); });
    connect(VScroll_Sequence, &QScrollBar::valueChanged, this, [this] { VScroll_Sequence_Change(); });

    // ---- Size panel: linked ratios, scaling ----
    auto* prop = new QToolButton(FRAME1_DIMENSIONS);
    prop->setObjectName(QStringLiteral("CB_Prop"));
    prop->setProperty(Module1::PROP_TAG, QStringLiteral("0"));
    prop->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt_CB_Prop"));
    prop->setCheckable(true);
    prop->setIcon(IconeProportions());
    prop->setIconSize(QSize(22, 22));
    CB_Prop = prop;
    CB_OK_Dimension = BoutonCommande(FRAME1_DIMENSIONS, "CB_OK_Dimension", QStringLiteral("Appliquer"));
    auto* ligne = new QHBoxLayout;
    ligne->addWidget(CB_Prop);
    ligne->addWidget(CB_OK_Dimension);
    if (auto* v = qobject_cast<QVBoxLayout*>(FRAME1_DIMENSIONS->layout())) v->addLayout(ligne);
    connect(CB_OK_Dimension, &QPushButton::clicked, this, [this] { CB_OK_Dimension_Click(); });

    // ---- Re-registration frame ----
    CB_OKRecalage = BoutonCommande(Frame_Recalage, "CB_OKRecalage", QStringLiteral("OK"));
    if (auto* fr = qobject_cast<QFormLayout*>(Frame_Recalage->layout())) fr->addRow(QString(), CB_OKRecalage);
    connect(CB_OKRecalage, &QPushButton::clicked, this, [this] { CB_OKRecalage_Click(); });

    // ---- Boxes ----
    auto* filtre = new FiltreChamps(this);
    // Enter and loss of focus run the same handler, so one entry can be handled twice. This does
    // not double the move: after the first pass the total is stored, and the second finds a
    // difference of practically zero.
    filtre->Surveiller(TB_X, {.touche_entree = [this] { TB_X_LostFocus(); }, .perte = [this] { TB_X_LostFocus(); }});
    filtre->Surveiller(TB_Y, {.touche_entree = [this] { TB_Y_LostFocus(); }, .perte = [this] { TB_Y_LostFocus(); }});
    for (int i = 0; i < 2; ++i) {
        const auto idx = int16_t(i);
        filtre->Surveiller(TB_Rapport[size_t(i)], {.touche_entree =
                                                       [this, idx] {
                                                           TB_Rapport_Validate(idx);
                                                           // While the ratios are linked, the other box already
                                                           // holds the typed text, but its resulting size is
                                                           // still the old one. Enter brings both sizes up to
                                                           // date.
                                                           if (!CB_Prop->isChecked()) TB_Rapport_Validate(int16_t(1 - idx));
                                                       },
                                                   .perte = [this, idx] { TB_Rapport_Validate(idx); }});
        filtre->Surveiller(TB_Resultat[size_t(i)], {.touche_entree = [this, idx] { TB_Resultat_Validate(idx); },
                                                    .perte = [this, idx] { TB_Resultat_Validate(idx); }});
        // Linked ratios: what is typed in one box shows in the other.
        connect(TB_Rapport[size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& t) {
            if (!CB_Prop->isChecked()) TB_Rapport[size_t(1 - i)]->setText(t);
        });
    }
}

// ============================== Arrows ==============================

void F_Representation::DeplacementFleche(int16_t axe, double pas) {
    if (TravailEnCours()) return;
    QLineEdit* boite = axe == 1 ? TB_X : TB_Y;
    // Axis 1 is X and the handlers pass 3 for Y. The reference picks the running total of that
    // axis, which must follow each move, because a typed value is later compared with it.
    float& saisi = axe == 1 ? DeplacementSaisiX : DeplacementSaisiY;
    // A box that does not hold a number counts as the move made so far.
    double v = saisi;
    Module_Edition::ValeurBoite(boite->text(), v);
    // The box shows the total and not the step: with "2" in it, one click to the right shows 2.1
    // in the locale's notation while the selection moves by 0.1 mm.
    boite->setText(Nombres::TexteDouble(v + pas, QLocale()));
    float d = float(pas);
    Deplacement_MiseAJour(axe, d);
    saisi += float(pas);
    Modifie = -1;
}

void F_Representation::CB_Droite_Click() { DeplacementFleche(1, kPas); }
void F_Representation::CB_Gauche_Click() { DeplacementFleche(1, -kPas); }
// Up is the positive direction on axis 3, as right is on axis 1.
void F_Representation::CB_Haut_Click() { DeplacementFleche(3, kPas); }
void F_Representation::CB_Bas_Click() { DeplacementFleche(3, -kPas); }

// ============================== Scroll bars ==============================

void F_Representation::DeplacementDefilement(int16_t axe) {
    // The load puts the bars in place before it ends: nothing moves then.
    if (DefilementSuspendu || !charge_) return;
    QScrollBar* barre = axe == 1 ? HScroll_Sequence : VScroll_Sequence;
    // The memo holds the bar's position at the last move. A bar reports only its new value, so the
    // distance has to be measured from there.
    int& memo = axe == 1 ? ValeurDefilementH : ValeurDefilementV;
    if (TravailEnCours()) {
        // Nothing moves during a job: the bar goes back where it was.
        const QSignalBlocker bloque(barre);
        barre->setValue(memo);
        return;
    }
    QLineEdit* boite = axe == 1 ? TB_X : TB_Y;
    float& saisi = axe == 1 ? DeplacementSaisiX : DeplacementSaisiY;
    // One unit is a tenth of a millimetre: a bar going from 20 to 35 moves the selection by 1.5
    // mm, and one going back to 20 by -1.5 mm.
    float d = float(barre->value() - memo) / 10.0f;
    double v = saisi;
    Module_Edition::ValeurBoite(boite->text(), v);
    boite->setText(Nombres::Format(v + double(d), QStringLiteral("0.0"), QLocale()));
    Deplacement_MiseAJour(axe, d);
    saisi += d;
    // The memo is updated after the move, since the distance above needs the old value. If it were
    // left out, the next change would count this distance again.
    memo = barre->value();
    Modifie = -1;
}

void F_Representation::HScroll_Sequence_Change() { DeplacementDefilement(1); }
void F_Representation::VScroll_Sequence_Change() { DeplacementDefilement(3); }

// ============================== Typed move ==============================

void F_Representation::DeplacementSaisi(int16_t axe) {
    QLineEdit* boite = axe == 1 ? TB_X : TB_Y;
    float& saisi = axe == 1 ? DeplacementSaisiX : DeplacementSaisiY;
    const QLocale l;
    QString texte = boite->text();
    // A point is accepted as decimal separator in any locale: where the comma is used, "2.5"
    // becomes "2,5" before it is read.
    texte.replace(QLatin1Char('.'), l.decimalPoint());
    if (texte != boite->text()) boite->setText(texte);
    double v = 0;
    if (!Module_Edition::ValeurBoite(texte, v, l)) {
        // Nothing moves; the box shows the move made so far again.
        ku::MsgBox(T("nombre_invalide"), ku::MsgButtons::Ok, ku::MsgIcon::Critical);
        boite->setText(Nombres::TexteSimple(saisi, l));
        return;
    }
    // The box was edited but nothing may move during a job, so it shows the stored total again.
    // Otherwise the next loss of focus would take the refused value for a new move.
    if (TravailEnCours()) {
        boite->setText(Nombres::TexteSimple(saisi, l));
        return;
    }
    // The typed value is the total wanted, and only the difference is moved. With 3.5 mm already
    // made, typing 5 moves by 1.5 and typing 0 moves back by 3.5.
    float d = float(v - double(saisi));
    Deplacement_MiseAJour(axe, d);
    // The total is assigned rather than added up, so it matches the typed value and rounding
    // errors do not build up.
    saisi = float(v);
}

void F_Representation::TB_X_LostFocus() { DeplacementSaisi(1); }
void F_Representation::TB_Y_LostFocus() { DeplacementSaisi(3); }

// ============================== Size ==============================

void F_Representation::TB_Rapport_Validate(int16_t index) {
    if (index < 0 || index > 1) return;
    const auto i = size_t(index);
    double resultat = 0;
    // When no size can be worked out from the two texts, the result box keeps its content and the
    // document is not marked as changed.
    if (!Module_Dimensions::TaillePourRapport(TB_Initial[i]->text(), TB_Rapport[i]->text(), resultat)) return;
    TB_Resultat[i]->setText(Nombres::TexteDouble(resultat, QLocale()));
    Modifie = -1;
}

// This is the reverse of TB_Rapport_Validate: the ratio follows from the wanted size. With linked
// ratios and an initial 100 by 50, typing 150 for the first axis gives 1.5 for both and a second
// size of 75.
void F_Representation::TB_Resultat_Validate(int16_t index) {
    if (index < 0 || index > 1) return;
    const auto i = size_t(index), o = size_t(1 - index);
    const QLocale l;
    double rapport = 0;
    if (!Module_Dimensions::RapportPourTaille(TB_Initial[i]->text(), TB_Resultat[i]->text(), rapport, l)) return;
    TB_Rapport[i]->setText(Nombres::TexteDouble(rapport, l));
    if (!CB_Prop->isChecked()) {
        TB_Rapport[o]->setText(TB_Rapport[i]->text());
        double initial = 0;
        // An initial size that cannot be read counts as 0, and the other axis then shows a size of
        // 0.
        if (!Module_Edition::ValeurBoite(TB_Initial[o]->text(), initial, l)) initial = 0;
        TB_Resultat[o]->setText(Nombres::TexteDouble(
            Nombres::Round(initial * Module_Dimensions::Prefixe(TB_Rapport[o]->text()), 2), l));
    }
    Modifie = -1;
}

void F_Representation::CB_OK_Dimension_Click() {
    if (TravailEnCours()) return;
    const Module_Dimensions::Course course = Module_Dimensions::CourseMachine();
    Module_Dimensions::Saisie s;
    // The texts go to Verifier as typed, so all the checks on them are made in one place, and kx
    // and ky are used only after its Accepter verdict. The other verdicts return before the
    // drawing is touched and leave the boxes as they are, ready to be corrected.
    for (size_t i = 0; i < 2; ++i) {
        s.rapport[i] = TB_Rapport[i]->text();
        s.resultat[i] = TB_Resultat[i]->text();
    }
    s.independants = CB_Prop->isChecked();
    double kx = 1, ky = 1;
    switch (Module_Dimensions::Verifier(s, course, kx, ky)) {
        case Module_Dimensions::Verdict::RapportNul:
            ku::MsgBox(T("lib001"), ku::MsgButtons::Ok, ku::MsgIcon::Critical, QStringLiteral("KU-DVK"));
            return;
        case Module_Dimensions::Verdict::HorsCourse:
            ku::MsgBox(T("lib002_message"), ku::MsgButtons::Ok, ku::MsgIcon::Critical, QStringLiteral("KU-DVK"));
            return;
        case Module_Dimensions::Verdict::PasUnNombre:
            ku::MsgBox(T("nombre_invalide"), ku::MsgButtons::Ok, ku::MsgIcon::Critical, QStringLiteral("KU-DVK"));
            return;
        case Module_Dimensions::Verdict::Accepter: break;
    }
    Module_Sequence::DimensionSelection(float(kx), float(ky));
    const QLocale l;
    // The scaled size becomes the new initial size and the ratio goes back to 1: 100 scaled by 1.5
    // leaves 150, 150 and 1. The panel then describes the drawing as it now is, and the ratio just
    // applied is not left in the box for the next click.
    const double k[2] = {kx, ky};
    for (size_t i = 0; i < 2; ++i) {
        double initial = 0;
        if (!Module_Edition::ValeurBoite(TB_Initial[i]->text(), initial, l)) initial = 0;
        TB_Initial[i]->setText(Nombres::TexteDouble(initial * k[i], l));
        TB_Resultat[i]->setText(TB_Initial[i]->text());
        TB_Rapport[i]->setText(QStringLiteral("1"));
    }
    // The offset paths depend on the points just scaled, so they are computed again before the
    // trees are filled and the window is redrawn.
    Module1::CalculDecalages();
    Remplissage_Arbres();
    Module1::CalculEncombrement(false);
    Form_Resize();
    TexteStatut(1, T("lib102"));
    // Axis 0 is neither X nor Y and the distance is zero, so this call asks for no displacement.
    // The totals in DeplacementSaisiX and DeplacementSaisiY stay as they were.
    int16_t axe = 0;
    float delta = 0.0f;
    Deplacement_MiseAJour(axe, delta);
    Modifie = -1;
}
