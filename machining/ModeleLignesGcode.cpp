/*
 * Serves a loaded G-code program to Qt views as a four-column table, with a separate text per row
 * for the last column. Remplir swaps the lines, states and segment texts inside one model reset
 * and gives all three the same length. That shared length lets data check a row once, against the
 * line count, and then index any of them.
 */
#include "machining/ModeleLignesGcode.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "core/Numbers.h"

namespace {
constexpr qsizetype kLongueurAffichee = 1000;
}

ModeleLignesGcode::ModeleLignesGcode(QObject* parent) : QAbstractTableModel(parent) {
    entetes_ = {QStringLiteral("#"), QStringLiteral("Num"), QStringLiteral("Commandes"), QStringLiteral("Segment")};
}

void ModeleLignesGcode::Remplir(const Module_Gcode::ProgrammeGcode& programme) {
    beginResetModel();
    lignes_ = programme.lignes;
    etats_ = programme.etats;
    // Pads missing states with Acceptee and drops surplus ones, since data reads etats_ by row
    // with no check of its own.
    etats_.resize(size_t(lignes_.size()), Module_Gcode::EtatLigne::Acceptee);
    segments_.assign(size_t(lignes_.size()), QString());
    endResetModel();
}

void ModeleLignesGcode::Vider() { Remplir(Module_Gcode::ProgrammeGcode()); }

void ModeleLignesGcode::DefinirSegment(int ligne, const QString& texte) {
    // A row outside the current list, such as one left from a longer program, is ignored.
    if (ligne < 0 || ligne >= NombreLignes()) return;
    segments_[size_t(ligne)] = texte;
    const QModelIndex i = index(ligne, 3);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void ModeleLignesGcode::DefinirEntetes(const QStringList& entetes) {
    entetes_ = entetes;
    emit headerDataChanged(Qt::Horizontal, 0, 3);
}

int ModeleLignesGcode::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : NombreLignes(); }

int ModeleLignesGcode::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant ModeleLignesGcode::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= NombreLignes()) return {};
    const int r = index.row(), c = index.column();
    const Module_Gcode::EtatLigne etat = etats_[size_t(r)];
    switch (role) {
    case Qt::DisplayRole:
        if (c == 1) return Nombres::Format(r + 1, QStringLiteral("#####"), QLocale::c());
        if (c == 2) {
            // A line longer than any screen shows its start only: laying
            // out megabytes of text would stall the list.
            const QString& t = lignes_[r];
            // 1000 characters show whole; 1001 show as the first 1000 plus an ellipsis. The stored
            // line stays complete for Texte and Lignes.
            return t.size() <= kLongueurAffichee ? t : t.left(kLongueurAffichee) + QChar(0x2026);
        }
        if (c == 3) return segments_[size_t(r)];
        return QString();
    case Qt::FontRole:
        if (c == 0 && etat != Module_Gcode::EtatLigne::Acceptee) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (c == 1 || c == 2) {
            if (etat == Module_Gcode::EtatLigne::Commentaire) return QBrush(QColor(150, 150, 150));
            if (etat == Module_Gcode::EtatLigne::Refusee) return QBrush(QColor(255, 0, 0));
        }
        // An empty value leaves accepted lines in the view's own text colour.
        return {};
    default:
        return {};
    }
}

QVariant ModeleLignesGcode::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < entetes_.size())
        return entetes_[section];
    // Sections past the end of entetes_ get Qt's default heading, the section number counted from
    // 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}
