/*
 * Serves a tree of three fixed levels from one stored Arbre. An index holds all it takes to find
 * its node again: its row, and an internal id that is either a level marker or, for a point, the
 * row of its group. Niveau reads the level from that id, and most of the model switches on it.
 * Remplacer exchanges the content inside a model reset, after which the view refits its column, as
 * it does when a label outgrows the longest one. While hidden, the view puts off scrolling and
 * geometry work, and showEvent catches up.
 */
#include "main_window/ModeleArbre.h"
#include "platform/desktop/Icones.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace {

// Red is in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
// Higher bits are ignored.
QColor Couleur(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The pictures of the nodes: "Open" for every node, "Closed" when selected.
QPixmap Puce(bool pleine) {
    QPixmap pm = Bureau::PixmapVierge(QSize(16, 16), Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 80, 110), 1.3));
    g.setBrush(pleine ? QColor(60, 110, 190) : QColor(235, 242, 250));
    g.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 2, 2);
    return pm;
}

const QIcon& IconeNoeud() {
    // Built on the first call, because a pixmap needs the application object to exist, then shared
    // by all nodes and by the width measurement.
    static const QIcon icone = [] {
        QIcon i;
        i.addPixmap(Puce(false), QIcon::Normal);
        i.addPixmap(Puce(true), QIcon::Selected);
        return i;
    }();
    return icone;
}

// Length is counted in characters, not in pixels. The record only grows: shortening the longest
// label later leaves it as it was until the next rebuild.
bool GarderPlusLong(QString& plusLong, const QString& texte) {
    if (texte.size() <= plusLong.size()) return false;
    plusLong = texte;
    return true;
}

}  // namespace

// ============================== Model ==============================

ModeleArbre::ModeleArbre(QObject* parent) : QAbstractItemModel(parent) {}

void ModeleArbre::Remplacer(const QString& cleRacine, const QString& texteRacine,
                            std::optional<int32_t> couleurRacine, Module_Arbres::Arbre arbre) {
    beginResetModel();
    aRacine_ = true;
    cleRacine_ = cleRacine;
    texteRacine_ = texteRacine;
    couleurRacine_ = couleurRacine;
    arbre_ = std::move(arbre);
    // The edited labels are keyed by point number, so left in place they would show up on
    // unrelated points of the new tree.
    textesPoints_.clear();
    // Must be ready before endResetModel, whose signal makes the view measure these labels at
    // once.
    groupeLong_ = arbre_.TexteGroupeLong();
    pointLong_ = arbre_.TextePointLong();
    endResetModel();
}

QModelIndex ModeleArbre::Racine() const { return aRacine_ ? createIndex(0, 0, kRacine) : QModelIndex(); }

QModelIndex ModeleArbre::index(int ligne, int colonne, const QModelIndex& parent) const {
    if (colonne != 0 || ligne < 0) return {};
    switch (Niveau(parent)) {
        case -1: return aRacine_ && ligne == 0 ? Racine() : QModelIndex();
        case 0: return ligne < int(arbre_.groupes.size()) ? createIndex(ligne, 0, kGroupe) : QModelIndex();
        case 1: {
            // The row of the parent group becomes the id of its points: the third point of the
            // second group has row 2 and id 1.
            const size_t g = size_t(parent.row());
            if (g >= arbre_.groupes.size() || ligne >= arbre_.groupes[g].nombre) return {};
            return createIndex(ligne, 0, quintptr(g));
        }
        default: return {};
    }
}

// The reverse of index(): a point's id is its group's row, so no search is needed. The indexes
// built here must equal those index() gives, since Qt compares row, column and id.
QModelIndex ModeleArbre::parent(const QModelIndex& noeud) const {
    switch (Niveau(noeud)) {
        case 1: return Racine();
        case 2: return createIndex(int(noeud.internalId()), 0, kGroupe);
        default: return {};
    }
}

int ModeleArbre::rowCount(const QModelIndex& parent) const {
    switch (Niveau(parent)) {
        case -1: return aRacine_ ? 1 : 0;
        case 0: return int(arbre_.groupes.size());
        case 1: return size_t(parent.row()) < arbre_.groupes.size() ? arbre_.groupes[size_t(parent.row())].nombre : 0;
        default: return 0;
    }
}

int ModeleArbre::columnCount(const QModelIndex&) const { return 1; }

bool ModeleArbre::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QString ModeleArbre::Texte(const QModelIndex& noeud) const {
    switch (Niveau(noeud)) {
        case 0: return texteRacine_;
        case 1: return arbre_.TexteGroupe(arbre_.groupes[size_t(noeud.row())]);
        case 2: {
            const auto& g = arbre_.groupes[noeud.internalId()];
            // Edited labels are stored under the point's overall number: with premier = 10, row 3
            // is looked up as 13. A point without an entry gets its label from the tree data.
            const auto edite = textesPoints_.constFind(g.premier + noeud.row());
            return edite != textesPoints_.cend() ? *edite : arbre_.TexteDuPoint(g, noeud.row());
        }
        default: return {};
    }
}

QVariant ModeleArbre::data(const QModelIndex& noeud, int role) const {
    const int niveau = Niveau(noeud);
    if (niveau < 0) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return Texte(noeud);
        case Qt::DecorationRole: return IconeNoeud();
        case Qt::ForegroundRole:
            // An empty value leaves the choice of colour to the view's palette.
            if (niveau == 0) return couleurRacine_ ? QVariant(Couleur(*couleurRacine_)) : QVariant();
            if (niveau == 1) return Couleur(arbre_.couleur);
            return Couleur(arbre_.CouleurPoint(arbre_.groupes[noeud.internalId()], noeud.row()));
        case Qt::BackgroundRole:
            // The offset tree paints its paths and points on white; a click
            // on a node of another background is ignored.
            return arbre_.decale && niveau > 0 ? QVariant(QColor(255, 255, 255)) : QVariant();
        case RoleCle:
            if (niveau == 0) return cleRacine_;
            if (niveau == 1) return arbre_.CleGroupe(arbre_.groupes[size_t(noeud.row())]);
            return arbre_.ClePoint(arbre_.groupes[noeud.internalId()], noeud.row());
        case RoleTag:
            if (niveau < 2) return {};
            return arbre_.TagPoint(arbre_.groupes[noeud.internalId()], noeud.row());
        default: return {};
    }
}

Qt::ItemFlags ModeleArbre::flags(const QModelIndex& noeud) const {
    const int niveau = Niveau(noeud);
    if (niveau < 0) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (niveau == 2) {
        f |= Qt::ItemNeverHasChildren;
        // Only the points of the drawing can be moved by their label.
        if (!arbre_.decale) f |= Qt::ItemIsEditable;
    }
    return f;
}

QModelIndex ModeleArbre::NoeudDuPoint(int32_t i, int32_t j) const {
    const auto& gs = arbre_.groupes;
    // Groups are in the order of their points, and of their records.
    const auto apres = arbre_.decale
                           ? std::upper_bound(gs.begin(), gs.end(), i,
                                              [](int32_t v, const auto& g) { return v < g.enregistrement; })
                           : std::upper_bound(gs.begin(), gs.end(), i,
                                              [](int32_t v, const auto& g) { return v < g.premier; });
    // The search gives the first group that starts after i, so the candidate is the one before it.
    // With groups starting at 0, 5 and 9, i = 6 stops at 9 and leaves the group at 5, row 1.
    // Stopping at the very first group means there is no candidate.
    if (apres == gs.begin()) return {};
    const auto& g = *(apres - 1);
    // An offset record may have no group, and the search then lands on an earlier record, hence
    // the test for equality. The drawing needs none, because the range check below rejects a point
    // beyond the group's end.
    const int32_t ligne = arbre_.decale ? (g.enregistrement == i ? j : -1) : i - g.premier;
    if (ligne < 0 || ligne >= g.nombre) return {};
    return createIndex(ligne, 0, quintptr(apres - 1 - gs.begin()));
}

void ModeleArbre::DefinirTexte(const QModelIndex& noeud, const QString& texte) {
    bool plusLong = false;
    switch (Niveau(noeud)) {
        case 0:
            // Compared before the assignment, which would make the sizes equal. The root needs no
            // separate record, as its current text is the only one of its level.
            plusLong = texte.size() > texteRacine_.size();
            texteRacine_ = texte;
            break;
        case 1:
            arbre_.groupes[size_t(noeud.row())].texte = texte;
            plusLong = GarderPlusLong(groupeLong_, texte);
            break;
        case 2:
            textesPoints_.insert(arbre_.groupes[noeud.internalId()].premier + noeud.row(), texte);
            plusLong = GarderPlusLong(pointLong_, texte);
            break;
        default: return;
    }
    // The new text is announced first; only then is the column refitted, if the label set a new
    // record.
    emit dataChanged(noeud, noeud, {Qt::DisplayRole, Qt::EditRole});
    if (plusLong) emit LibelleLongChange();
}

std::vector<std::pair<int, QString>> ModeleArbre::LibellesLongs() const {
    std::vector<std::pair<int, QString>> l;
    if (!aRacine_) return l;
    // The root is listed even with an empty text, as its icon still takes up room.
    l.emplace_back(0, texteRacine_);
    if (!groupeLong_.isEmpty()) l.emplace_back(1, groupeLong_);
    if (!pointLong_.isEmpty()) l.emplace_back(2, pointLong_);
    return l;
}

// ============================== View ==============================

VueArbre::VueArbre(QWidget* parent) : QTreeView(parent), modele_(new ModeleArbre(this)) {
    setModel(modele_);
    setHeaderHidden(true);
    // Lets the view take one row's height for all rows instead of measuring each, which counts
    // with many points.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Long labels scroll sideways rather than being cut short.
    setTextElideMode(Qt::ElideNone);
    // Without stretching and with a fixed mode, the column keeps the width AjusterColonne gives
    // it, even beyond the viewport, and the scroll bar can appear.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A rebuild and a longer label set by the program keep the column fitted.
    connect(modele_, &QAbstractItemModel::modelReset, this, &VueArbre::AjusterColonne);
    connect(modele_, &ModeleArbre::LibelleLongChange, this, &VueArbre::AjusterColonne);
}

void VueArbre::scrollTo(const QModelIndex& noeud, ScrollHint hint) {
    // isHidden tells of this widget's own state: a view that is not hidden itself but sits in a
    // hidden parent scrolls at once.
    if (!isHidden()) {
        // A scroll asked now comes after those noted while hidden.
        defilements_.clear();
        QTreeView::scrollTo(noeud, hint);
        return;
    }
    // The last few are enough: each one brings its node into view, so the
    // earlier ones only matter for a node near the later ones.
    constexpr size_t kGardes = 8;
    // The oldest request is dropped first. The entries are persistent indexes, which a model reset
    // turns invalid instead of leaving them dangling.
    if (defilements_.size() >= kGardes) defilements_.erase(defilements_.begin());
    defilements_.emplace_back(noeud, hint);
}

void VueArbre::updateGeometries() {
    if (isHidden()) {
        geometriesEnAttente_ = true;
        return;
    }
    geometriesEnAttente_ = false;
    QTreeView::updateGeometries();
}

void VueArbre::showEvent(QShowEvent* e) {
    QTreeView::showEvent(e);
    // The view no longer counts as hidden here, so this call does the work and clears the flag.
    if (geometriesEnAttente_) updateGeometries();
    if (defilements_.empty()) return;
    // Once the layouts have given the view its size: a scroll done now
    // would measure the view as it was while hidden.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Taken out of the member first, because scrollTo empties defilements_ when the view
            // is shown, which would break a loop over it. If the view was hidden again in the
            // meantime, scrollTo simply notes the requests anew.
            const auto defilements = std::move(defilements_);
            defilements_.clear();
            // A node gone with a rebuild is not scrolled to.
            for (const auto& [noeud, hint] : defilements)
                if (noeud.isValid()) scrollTo(noeud, hint);
        },
        Qt::QueuedConnection);
}

void VueArbre::ToutDeplier() {
    const QModelIndex racine = Racine();
    if (!racine.isValid()) return;
    // With a layout pending, unfolding only records the node: the view lays
    // every row out once, when it next needs to.
    scheduleDelayedItemsLayout();
    expand(racine);
    const int n = modele_->rowCount(racine);
    for (int i = 0; i < n; ++i) expand(modele_->index(i, 0, racine));
}

// Rows out of range are ignored and duplicates do no harm. The root's own state is left alone.
void VueArbre::DeplierSeulement(const std::vector<int>& ouverts) {
    const QModelIndex racine = Racine();
    if (!racine.isValid()) return;
    const int n = modele_->rowCount(racine);
    // One flag per row makes this a single pass, instead of a search through ouverts for each row.
    std::vector<char> ouvrir(size_t(std::max(n, 0)), 0);
    for (int i : ouverts)
        if (i >= 0 && i < n) ouvrir[size_t(i)] = 1;
    scheduleDelayedItemsLayout();
    for (int i = 0; i < n; ++i) {
        const QModelIndex g = modele_->index(i, 0, racine);
        if (ouvrir[size_t(i)]) expand(g);
        else if (isExpanded(g)) collapse(g);
    }
}

int VueArbre::LargeurLibelle(int niveau, const QString& texte) const {
    // What the item delegate asks of the style for a node's size hint.
    QStyleOptionViewItem o;
    // Fills in the view's font and other settings, so it has to come before the fields set by hand
    // below.
    initViewItemOption(&o);
    o.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    o.icon = IconeNoeud();
    o.decorationSize = iconSize().isValid() ? iconSize() : QSize(16, 16);
    o.text = texte;
    const QSize s = style()->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), this);
    // Each level adds one indentation, and the root's own expander, if shown, one more: a point
    // with an indentation of 20 gets 20 * (2 + 1) = 60 on top of its content.
    return s.width() + indentation() * (niveau + (rootIsDecorated() ? 1 : 0));
}

void VueArbre::AjusterColonne() {
    int largeur = 0;
    // All levels are measured, because a shorter point label can still reach further right than
    // the root through its indentation. Without labels the width is 0.
    for (const auto& [niveau, texte] : modele_->LibellesLongs()) largeur = std::max(largeur, LargeurLibelle(niveau, texte));
    header()->resizeSection(0, largeur);
}
