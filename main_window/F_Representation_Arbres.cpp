// The two trees of the main window's points page: the drawing (TreeView1)
// and the offset paths (TreeView2). They are rebuilt from scratch after every
// change of the drawing or of the offset paths; a click on a sequence or path
// node selects that sequence alone, a click on a point node makes it the
// selected point, and the label of a point of the drawing can be edited in
// place to move it.
#include <future>
#include <system_error>
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "main_window/Arbres.h"
#include "main_window/F_Representation.h"
#include "main_window/ModeleArbre.h"
#include "main_window/Vue.h"

namespace {

const QString kSection = QStringLiteral("F_Representation");

void MontrerBoutonsPoint(F_Representation& f, bool depart, bool goto_, bool position, bool supprimer, bool origine) {
    f.CB_Depart->setVisible(depart);
    f.CB_Goto->setVisible(goto_);
    f.CB_Position->setVisible(position);
    f.CB_Supprimer_Point->setVisible(supprimer);
    f.CB_Origine->setVisible(origine);
}

// The label edit of the drawing tree: only point nodes open an editor, and
// what is typed goes through the window's handler, which writes the label
// itself or keeps the old one.
class DelegueEtiquette : public QStyledItemDelegate {
public:
    explicit DelegueEtiquette(F_Representation& f) : QStyledItemDelegate(f.TreeView1), f_(f) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // The label being edited is the point the edit changes.
        f_.NoeudPoint = index;
        bool annuler = false;
        f_.TreeView1_BeforeLabelEdit(annuler);
        if (annuler) return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget* editeur, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* e = qobject_cast<QLineEdit*>(editeur);
        if (!e || !index.isValid() || e->text() == index.data().toString()) return;  // nothing typed
        f_.NoeudPoint = index;
        bool annuler = false;
        f_.TreeView1_AfterLabelEdit(annuler, e->text());
    }

private:
    F_Representation& f_;
};

}  // namespace

QString F_Representation::CleNoeud(const QModelIndex& noeud) {
    return noeud.data(ModeleArbre::RoleCle).toString();
}

QVariant F_Representation::TagNoeud(const QModelIndex& noeud) { return noeud.data(ModeleArbre::RoleTag); }

void F_Representation::ConnecterArbres() {
    for (VueArbre* t : {TreeView1, TreeView2}) {
        t->setIconSize(QSize(16, 16));
        t->setIndentation(14);
    }
    TreeView1->setItemDelegate(new DelegueEtiquette(*this));
    TreeView1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    TreeView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(TreeView1, &QTreeView::clicked, this, [this](const QModelIndex& n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeView::activated, this, [this](const QModelIndex& n) { TreeView1_NodeClick(n); });
    connect(TreeView2, &QTreeView::clicked, this, [this](const QModelIndex& n) { TreeView2_NodeClick(n); });
    connect(TreeView2, &QTreeView::activated, this, [this](const QModelIndex& n) { TreeView2_NodeClick(n); });
    for (int i = 0; i < 2; ++i)
        connect(Option_DI[i], &QRadioButton::clicked, this, [this, i] { Option_DI_Click(int16_t(i)); });

    // What the other parts of the window call once the trees exist.
    RemplirArbres = [this] { Remplissage_Arbres(); };
    MontrerPointArbre = [this](const Code2&, bool decale, int32_t index, int32_t indexPoint) {
        Option_DI_Click(decale ? 1 : 0);
        VueArbre* t = decale ? TreeView2 : TreeView1;
        const QModelIndex n = t->Modele()->NoeudDuPoint(index, indexPoint);
        if (!n.isValid()) return;
        t->setCurrentIndex(n);
        t->scrollTo(n);
        if (decale) TreeView2_NodeClick(n);
        else TreeView1_NodeClick(n);
    };
}

// ============================== Rebuilds ==============================

void F_Representation::OublierPoint() {
    arbrePoint_ = -1;
    PointSelectionne = false;
    MontrerBoutonsPoint(*this, false, false, false, false, false);
    Frame_Position->hide();
}

void F_Representation::Remplissage_Trace_Initial() {
    // The buttons that act on the node last clicked go with it; a click on a
    // point shows them again.
    NoeudPoint = QPersistentModelIndex();
    CB_Depart->hide();
    CB_Supprimer_Point->hide();
    // The drawing changed: so did every offset path.
    if (arbrePoint_ >= 0) OublierPoint();
    TreeView1->Modele()->Remplacer(Module_INI::Traduction(kSection, QStringLiteral("lib403")),
                                   Module_INI::Traduction(kSection, QStringLiteral("lib401")), CouleurInitial,
                                   Module_Arbres::ArbreInitial(QLocale()));
    TreeView1->ToutDeplier();
}

void F_Representation::Remplissage_Arbres() {
    // The offsets' tree is built on a thread of its own while the drawing's
    // tree is built here: both only read the drawing, which nothing changes
    // until both are done.
    std::future<Module_Arbres::Arbre> decale;
    try {
        decale = std::async(std::launch::async, [l = QLocale()] { return Module_Arbres::ArbreDecale(l); });
    } catch (const std::system_error&) {
    }
    Remplissage_Trace_Initial();
    if (decale.valid()) Remplissage_Trace_Decale(decale.get());
    else Remplissage_Trace_Decale();
}

void F_Representation::Remplissage_Trace_Decale() { Remplissage_Trace_Decale(Module_Arbres::ArbreDecale(QLocale())); }

void F_Representation::Remplissage_Trace_Decale(Module_Arbres::Arbre arbre) {
    if (arbrePoint_ == 1) OublierPoint();
    TreeView2->Modele()->Remplacer(Module_INI::Traduction(kSection, QStringLiteral("lib403")),
                                   Module_INI::Traduction(kSection, QStringLiteral("lib402")), std::nullopt,
                                   std::move(arbre));
    TreeView2->ToutDeplier();
}

// ============================== Choice of the tree ==============================

void F_Representation::Option_DI_Click(int16_t index) {
    TreeView1->setVisible(index == 0);
    TreeView2->setVisible(index != 0);
    Option_DI[index == 0 ? 0 : 1]->setChecked(true);
}

// ============================== Clicks ==============================

void F_Representation::TreeView1_NodeClick(const QModelIndex& noeud) {
    if (!noeud.isValid()) return;
    NoeudPoint = noeud;
    if (ModeleArbre::Niveau(noeud) < 2) {
        // The root selects nothing, a sequence node that sequence alone.
        PointSelX = 0.0f;
        PointSelY = 0.0f;
        OublierPoint();
        Module_Sequence::SelectionAucune();
        Module_Sequence::InverseSelectionCode(Code2(CleNoeud(noeud)));
        InitSeq();
        Dessin();
        return;
    }
    float x = 0, y = 0;
    if (!Module_Arbres::LireTextePoint(noeud.data().toString(), QStringLiteral("|"), QLocale(), x, y)) return;
    PointSelX = Module_Arbres::CoordonneeSelection(x);
    PointSelY = Module_Arbres::CoordonneeSelection(y);
    PointSelectionne = true;
    arbrePoint_ = 0;
    MontrerBoutonsPoint(*this, true, true, true, true, true);
}

void F_Representation::TreeView2_NodeClick(const QModelIndex& noeud) {
    if (!noeud.isValid()) return;
    OublierPoint();
    const int niveau = ModeleArbre::Niveau(noeud);
    if (niveau == 0) {
        // The root, whatever its translated key: nothing selected. The canvas
        // follows, as it does for the root of the drawing tree.
        Module_Sequence::SelectionAucune();
        InitSeq();
        Dessin();
        return;
    }
    if (noeud.data(Qt::BackgroundRole).value<QColor>() != QColor(255, 255, 255)) return;
    if (niveau >= 2) {
        float x = 0, y = 0;
        if (!Module_Arbres::LireTextePoint(noeud.data().toString(), QStringLiteral(" | "), QLocale(), x, y)) return;
        PointSelX = Module_Arbres::CoordonneeSelection(x);
        PointSelY = Module_Arbres::CoordonneeSelection(y);
        PointSelectionne = true;
        arbrePoint_ = 1;
        MontrerBoutonsPoint(*this, false, true, true, false, true);
        return;
    }
    PointSelX = 0.0f;
    PointSelY = 0.0f;
    Module_Sequence::SelectionAucune();
    Module_Sequence::InverseSelectionCode(Module_Arbres::CodeDeCleChemin(CleNoeud(noeud)));
    InitSeq();
    Dessin();
}

// ============================== Label edit ==============================

void F_Representation::TreeView1_BeforeLabelEdit(bool& annuler) {
    // Only the label of a point can be edited.
    if (ModeleArbre::Niveau(NoeudPoint) < 2) annuler = true;
}

void F_Representation::TreeView1_AfterLabelEdit(bool& annuler, const QString& nouveau) {
    if (etiquetteEnCours_) {
        annuler = true;
        return;
    }
    // Kept through the redraw below, which a rebuild of the tree would make it leave.
    const QPersistentModelIndex noeud = NoeudPoint;
    bool okIndex = false;
    const int32_t i = TagNoeud(noeud).toInt(&okIndex);
    if (!noeud.isValid() || !okIndex || i < 0 || i >= NbPoints || size_t(i) >= TraceInitial.size()) {
        annuler = true;
        return;
    }
    const QLocale l;
    float x = 0, y = 0;
    if (!Module_Arbres::LireEtiquette(nouveau, l, x, y)) {
        etiquetteEnCours_ = true;
        ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib404")));
        etiquetteEnCours_ = false;
        annuler = true;
        return;
    }
    etiquetteEnCours_ = true;
    TreeView1->Modele()->DefinirTexte(noeud, Module_Arbres::TextePoint(x, y, l));
    PointTrace& p = TraceInitial[size_t(i)];
    p.X = x;
    p.Y = y;
    Module_Sequence::TraceModifiee();
    const Code2 code = p.CodeSequence;
    PointSelX = Module_Arbres::CoordonneeSelection(x);
    PointSelY = Module_Arbres::CoordonneeSelection(y);
    // A moved point is a change of the drawing that closing must not lose.
    Modifie = -1;
    TexteStatut(1, Module_INI::Traduction(kSection, QStringLiteral("lib002")));
    Module1::CalculDecalage(code);
    Form_Resize();
    TexteStatut(1, QString());
    // The offset tree shows the path just recomputed.
    Remplissage_Trace_Decale();
    if (const QModelIndex seq = noeud.parent(); noeud.isValid() && seq.isValid()) {
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        Module_Sequence::EncombrementSequence(Module_Sequence::DebutSequence(code), x0, x1, y0, y1);
        const QString t = seq.data().toString();
        const int fin = t.indexOf(QLatin1String("pts"));
        TreeView1->Modele()->DefinirTexte(
            seq, (fin < 0 ? t : t.left(fin)) + Module_Arbres::TexteEncombrement(x1 - x0, y1 - y0, l));
    }
    etiquetteEnCours_ = false;
}
