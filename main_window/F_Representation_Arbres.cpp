// The two trees of the main window's points page: the drawing (TreeView1)
// and the offset paths (TreeView2). They are rebuilt from scratch after every
// change of the drawing or of the offset paths; a click on a sequence or path
// node selects that sequence alone, a click on a point node makes it the
// selected point, and the label of a point of the drawing can be edited in
// place to move it.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>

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
#include "main_window/Vue.h"

namespace {

const QString kSection = QStringLiteral("F_Representation");

// Set on a tree while the program unfolds many of its nodes.
constexpr const char* kDepliage = "DepliageEnCours";

// Where a node keeps its key and its tag.
constexpr int kRoleCle = Qt::UserRole;
constexpr int kRoleTag = Qt::UserRole + 1;

QColor Couleur(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The pictures of the nodes: "Open" for every node, "Closed" when selected.
QPixmap Puce(bool pleine) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(16, 16) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 80, 110), 1.3));
    g.setBrush(pleine ? QColor(60, 110, 190) : QColor(235, 242, 250));
    g.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 2, 2);
    return pm;
}

const QIcon& IconeNoeud() {
    static const QIcon icone = [] {
        QIcon i;
        i.addPixmap(Puce(false), QIcon::Normal);
        i.addPixmap(Puce(true), QIcon::Selected);
        return i;
    }();
    return icone;
}

QTreeWidgetItem* Item(const QString& cle, const QString& texte, int32_t couleur, bool fond) {
    auto* it = new QTreeWidgetItem(QStringList{texte});
    it->setData(0, kRoleCle, cle);
    it->setIcon(0, IconeNoeud());
    it->setForeground(0, Couleur(couleur));
    if (fond) it->setBackground(0, QColor(255, 255, 255));
    return it;
}

QTreeWidgetItem* Racine(QTreeWidget* t, const QString& cleTexte, int32_t couleur, bool colorer) {
    auto* racine = new QTreeWidgetItem(QStringList{Module_INI::Traduction(kSection, cleTexte)});
    racine->setData(0, kRoleCle, Module_INI::Traduction(kSection, QStringLiteral("lib403")));
    racine->setIcon(0, IconeNoeud());
    if (colorer) racine->setForeground(0, Couleur(couleur));
    t->addTopLevelItem(racine);
    return racine;
}

// Depth of a node below its root (the root itself is 0).
int Niveau(const QTreeWidgetItem* n) {
    int k = 0;
    for (const QTreeWidgetItem* p = n ? n->parent() : nullptr; p; p = p->parent()) ++k;
    return k;
}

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
    DelegueEtiquette(F_Representation& f, QTreeWidget* arbre) : QStyledItemDelegate(arbre), f_(f), arbre_(arbre) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // The label being edited is the point the edit changes.
        f_.NoeudPoint = arbre_->itemFromIndex(index);
        bool annuler = false;
        f_.TreeView1_BeforeLabelEdit(annuler);
        if (annuler) return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget* editeur, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* e = qobject_cast<QLineEdit*>(editeur);
        if (!e) return;
        QTreeWidgetItem* it = arbre_->itemFromIndex(index);
        if (!it || e->text() == it->text(0)) return;  // nothing typed
        f_.NoeudPoint = it;
        bool annuler = false;
        f_.TreeView1_AfterLabelEdit(annuler, e->text());
    }

private:
    F_Representation& f_;
    QTreeWidget* arbre_;
};

}  // namespace

void F_Representation::DeplierNoeuds(QTreeWidget* arbre, const std::function<void()>& travail) {
    arbre->setProperty(kDepliage, true);
    travail();
    arbre->setProperty(kDepliage, false);
    arbre->resizeColumnToContents(0);
}

QString F_Representation::CleNoeud(const QTreeWidgetItem* noeud) {
    return noeud ? noeud->data(0, kRoleCle).toString() : QString();
}

QVariant F_Representation::TagNoeud(const QTreeWidgetItem* noeud) {
    return noeud ? noeud->data(0, kRoleTag) : QVariant();
}

void F_Representation::ConnecterArbres() {
    for (QTreeWidget* t : {TreeView1, TreeView2}) {
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setUniformRowHeights(true);
        t->setIconSize(QSize(16, 16));
        t->setIndentation(14);
        // Long labels scroll sideways rather than being cut short.
        t->setTextElideMode(Qt::ElideNone);
        t->header()->setStretchLastSection(false);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The column takes the width of its labels when a node is unfolded by
        // hand; rebuilds and refreshes fit it once when they end.
        connect(t, &QTreeWidget::itemExpanded, t, [t] {
            if (!t->property(kDepliage).toBool()) t->resizeColumnToContents(0);
        });
    }
    TreeView1->setItemDelegate(new DelegueEtiquette(*this, TreeView1));
    TreeView1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    TreeView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { TreeView2_NodeClick(n); });
    connect(TreeView2, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { TreeView2_NodeClick(n); });
    for (int i = 0; i < 2; ++i)
        connect(Option_DI[i], &QRadioButton::clicked, this, [this, i] { Option_DI_Click(int16_t(i)); });

    // What the other parts of the window call once the trees exist.
    RemplirArbres = [this] {
        Remplissage_Trace_Initial();
        Remplissage_Trace_Decale();
    };
    MontrerPointArbre = [this](const Code2&, bool decale, int32_t index, int32_t indexPoint) {
        Option_DI_Click(decale ? 1 : 0);
        QTreeWidget* t = decale ? TreeView2 : TreeView1;
        const QVariant cherche = decale ? QVariant(QString::number(index) + QLatin1Char('/') + QString::number(indexPoint))
                                        : QVariant(index);
        if (t->topLevelItemCount() == 0) return;
        QTreeWidgetItem* racine = t->topLevelItem(0);
        for (int s = 0; s < racine->childCount(); ++s) {
            QTreeWidgetItem* seq = racine->child(s);
            for (int p = 0; p < seq->childCount(); ++p) {
                QTreeWidgetItem* n = seq->child(p);
                if (TagNoeud(n) != cherche) continue;
                t->setCurrentItem(n);
                t->scrollToItem(n);
                if (decale) TreeView2_NodeClick(n);
                else TreeView1_NodeClick(n);
                return;
            }
        }
    };
}

// ============================== Rebuilds ==============================

void F_Representation::Remplissage_Trace_Initial() {
    const QLocale l;
    TreeView1->setUpdatesEnabled(false);
    NoeudPoint = nullptr;
    TreeView1->clear();
    QTreeWidgetItem* racine = Racine(TreeView1, QStringLiteral("lib401"), CouleurInitial, true);
    QList<QTreeWidgetItem*> sequences;
    for (Module_Arbres::Noeud& s : Module_Arbres::ArbreInitial(l)) {
        QTreeWidgetItem* seq = Item(s.cle, s.texte, s.couleur, false);
        QList<QTreeWidgetItem*> points;
        points.reserve(qsizetype(s.enfants.size()));
        for (Module_Arbres::Noeud& p : s.enfants) {
            QTreeWidgetItem* it = Item(p.cle, p.texte, p.couleur, false);
            it->setData(0, kRoleTag, p.tag);
            it->setFlags(it->flags() | Qt::ItemIsEditable);
            points.append(it);
        }
        seq->addChildren(points);
        sequences.append(seq);
    }
    racine->addChildren(sequences);
    F_Representation::DeplierNoeuds(TreeView1, [&] {
        racine->setExpanded(true);
        for (QTreeWidgetItem* s : sequences) s->setExpanded(true);
    });
    TreeView1->setUpdatesEnabled(true);
}

void F_Representation::Remplissage_Trace_Decale() {
    const QLocale l;
    TreeView2->setUpdatesEnabled(false);
    TreeView2->clear();
    QTreeWidgetItem* racine = Racine(TreeView2, QStringLiteral("lib402"), CouleurDecalage, false);
    QList<QTreeWidgetItem*> chemins;
    for (Module_Arbres::Noeud& c : Module_Arbres::ArbreDecale(l)) {
        QTreeWidgetItem* chemin = Item(c.cle, c.texte, c.couleur, true);
        QList<QTreeWidgetItem*> points;
        points.reserve(qsizetype(c.enfants.size()));
        for (Module_Arbres::Noeud& p : c.enfants) {
            QTreeWidgetItem* it = Item(p.cle, p.texte, p.couleur, true);
            it->setData(0, kRoleTag, p.tag);
            points.append(it);
        }
        chemin->addChildren(points);
        chemins.append(chemin);
    }
    racine->addChildren(chemins);
    F_Representation::DeplierNoeuds(TreeView2, [&] {
        racine->setExpanded(true);
        for (QTreeWidgetItem* c : chemins) c->setExpanded(true);
    });
    TreeView2->setUpdatesEnabled(true);
}

// ============================== Choice of the tree ==============================

void F_Representation::Option_DI_Click(int16_t index) {
    TreeView1->setVisible(index == 0);
    TreeView2->setVisible(index != 0);
    Option_DI[index == 0 ? 0 : 1]->setChecked(true);
}

// ============================== Clicks ==============================

void F_Representation::TreeView1_NodeClick(QTreeWidgetItem* noeud) {
    if (!noeud) return;
    NoeudPoint = noeud;
    if (Niveau(noeud) < 2) {
        // The root selects nothing, a sequence node that sequence alone.
        PointSelX = 0.0f;
        PointSelY = 0.0f;
        MontrerBoutonsPoint(*this, false, false, false, false, false);
        Module_Sequence::SelectionAucune();
        Module_Sequence::InverseSelectionCode(Code2(CleNoeud(noeud)));
        InitSeq();
        Dessin();
        return;
    }
    float x = 0, y = 0;
    if (!Module_Arbres::LireTextePoint(noeud->text(0), QStringLiteral("|"), QLocale(), x, y)) return;
    PointSelX = Module_Arbres::CoordonneeSelection(x);
    PointSelY = Module_Arbres::CoordonneeSelection(y);
    PointSelectionne = true;
    MontrerBoutonsPoint(*this, true, true, true, true, true);
}

void F_Representation::TreeView2_NodeClick(QTreeWidgetItem* noeud) {
    if (!noeud) return;
    MontrerBoutonsPoint(*this, false, false, false, false, false);
    const int niveau = Niveau(noeud);
    if (niveau == 0) {
        // The root, whatever its translated key: nothing selected. The canvas
        // follows, as it does for the root of the drawing tree.
        Module_Sequence::SelectionAucune();
        InitSeq();
        Dessin();
        return;
    }
    if (noeud->background(0).color() != QColor(255, 255, 255)) return;
    if (niveau >= 2) {
        float x = 0, y = 0;
        if (!Module_Arbres::LireTextePoint(noeud->text(0), QStringLiteral(" | "), QLocale(), x, y)) return;
        PointSelX = Module_Arbres::CoordonneeSelection(x);
        PointSelY = Module_Arbres::CoordonneeSelection(y);
        PointSelectionne = true;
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
    if (!NoeudPoint || Niveau(NoeudPoint) < 2) annuler = true;
}

void F_Representation::TreeView1_AfterLabelEdit(bool& annuler, const QString& nouveau) {
    if (etiquetteEnCours_) {
        annuler = true;
        return;
    }
    QTreeWidgetItem* noeud = NoeudPoint;
    bool okIndex = false;
    const int32_t i = TagNoeud(noeud).toInt(&okIndex);
    if (!noeud || !okIndex || i < 0 || i >= NbPoints || size_t(i) >= TraceInitial.size()) {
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
    noeud->setText(0, Module_Arbres::TextePoint(x, y, l));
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
    if (QTreeWidgetItem* seq = noeud->parent()) {
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        Module_Sequence::EncombrementSequence(Module_Sequence::DebutSequence(code), x0, x1, y0, y1);
        const QString t = seq->text(0);
        const int fin = t.indexOf(QLatin1String("pts"));
        seq->setText(0, (fin < 0 ? t : t.left(fin)) + Module_Arbres::TexteEncombrement(x1 - x0, y1 - y0, l));
    }
    etiquetteEnCours_ = false;
}
