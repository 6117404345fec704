#pragma once
// The trees of the points page as a Qt model and view of our own. The model
// shows one Module_Arbres::Arbre below a root and makes a node's key, text,
// colour and tag only when the view asks for them, so that a rebuild costs
// one pass over the points and no item per point. The view fits its one
// column to the longest label of the whole tree, folded nodes included.
#include <QAbstractItemModel>
#include <QHash>
#include <QTreeView>
#include <optional>
#include <vector>

#include "main_window/Arbres.h"

class ModeleArbre : public QAbstractItemModel {
    Q_OBJECT

    // Where a node of each level is: the root has no parent, a sequence or
    // path node has the root, a point has the group whose row its internal
    // id holds.
    static constexpr quintptr kRacine = ~quintptr(0);
    static constexpr quintptr kGroupe = ~quintptr(0) - 1;

public:
    // Where a node gives its key and its tag.
    static constexpr int RoleCle = Qt::UserRole;
    static constexpr int RoleTag = Qt::UserRole + 1;

    explicit ModeleArbre(QObject* parent = nullptr);

    // Every node replaced: the root (its key, its text and its foreground,
    // none for the default) and the nodes of `arbre` below it. Every index
    // of the former nodes becomes invalid.
    void Remplacer(const QString& cleRacine, const QString& texteRacine, std::optional<int32_t> couleurRacine,
                   Module_Arbres::Arbre arbre);
    // The root; invalid before the first rebuild.
    QModelIndex Racine() const;
    // The point node of a drawing point (its index in TraceInitial; `j`
    // unused) or of an offset point (record `i` of TraceDecale, point `j`);
    // invalid when the tree does not show it.
    QModelIndex NoeudDuPoint(int32_t i, int32_t j) const;
    // A node's new label.
    void DefinirTexte(const QModelIndex& noeud, const QString& texte);
    // The sequence code of the node of that row below the root.
    Code2 CodeGroupe(int ligne) const { return arbre_.groupes[size_t(ligne)].code; }
    // 0 for the root, 1 for a sequence or path node, 2 for a point; -1 for none.
    static int Niveau(const QModelIndex& noeud) {
        if (!noeud.isValid()) return -1;
        const quintptr id = noeud.internalId();
        return id == kRacine ? 0 : id == kGroupe ? 1 : 2;
    }
    // The longest label of each level (root, sequence or path, point), which
    // the column must hold.
    std::vector<std::pair<int, QString>> LibellesLongs() const;

    QModelIndex index(int ligne, int colonne, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& noeud) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& noeud, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& noeud) const override;

private:
signals:
    // A label set by the program became the longest of its level.
    void LibelleLongChange();

private:
    QString Texte(const QModelIndex& noeud) const;

    bool aRacine_ = false;
    QString cleRacine_, texteRacine_;
    std::optional<int32_t> couleurRacine_;
    Module_Arbres::Arbre arbre_;
    QHash<int32_t, QString> textesPoints_;  // point labels set since the rebuild, by point
    QString groupeLong_, pointLong_;        // the longest labels of levels 1 and 2
};

class VueArbre : public QTreeView {
    Q_OBJECT

public:
    explicit VueArbre(QWidget* parent = nullptr);
    ModeleArbre* Modele() const { return modele_; }
    QModelIndex Racine() const { return modele_->Racine(); }

    // The root and every node below it unfolded (after a rebuild).
    void ToutDeplier();
    // Of the nodes below the root, exactly those of rows `ouverts` unfolded,
    // the others folded; the whole change costs one layout.
    void DeplierSeulement(const std::vector<int>& ouverts);
    // The column as wide as the longest label of the tree.
    void AjusterColonne();
    // The width of the column that shows whole a node of that level (0 for
    // the root) with that label.
    int LargeurLibelle(int niveau, const QString& texte) const;

    // Hidden, the view only notes where to scroll and does it when it is
    // shown: a scroll lays out every unfolded row, which a hidden tree of a
    // big drawing would pay for nothing at every change.
    void scrollTo(const QModelIndex& noeud, ScrollHint hint = EnsureVisible) override;

protected:
    void showEvent(QShowEvent* e) override;
    // Hidden, the view puts this off until it is shown: it lays out every
    // unfolded row, which a column fitted after each rebuild would ask of
    // the hidden tree too.
    void updateGeometries() override;

private:
    ModeleArbre* modele_;
    bool geometriesEnAttente_ = false;
    std::vector<std::pair<QPersistentModelIndex, ScrollHint>> defilements_;
};
