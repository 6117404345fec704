#pragma once
// The rows of the G-code window's list LV1: one per line of the loaded file,
// in file order. Columns: 0 "#" (empty; bold for a line outside the
// dialect), 1 "Num" (the row number, from 1), 2 "Commandes" (the line as
// read), 3 "Segment" (the number of the move the run sent for the line).
// Refused lines show columns 1 and 2 in red, comments in grey.
//
// Rows are counted from 0 here; the window's row n is index n - 1.
#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "machining/Gcode.h"

class ModeleLignesGcode : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeleLignesGcode(QObject* parent = nullptr);

    // Replaces every row by the program's lines (column 3 empty).
    void Remplir(const Module_Gcode::ProgrammeGcode& programme);
    void Vider();

    int NombreLignes() const { return int(lignes_.size()); }
    const QString& Texte(int ligne) const { return lignes_[ligne]; }
    Module_Gcode::EtatLigne Etat(int ligne) const { return etats_[size_t(ligne)]; }
    // Column 3.
    QString Segment(int ligne) const { return segments_[size_t(ligne)]; }
    void DefinirSegment(int ligne, const QString& texte);
    // Every line's text, for the analysis.
    const QStringList& Lignes() const { return lignes_; }

    // Header texts of the four columns.
    void DefinirEntetes(const QStringList& entetes);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList lignes_;
    std::vector<Module_Gcode::EtatLigne> etats_;
    std::vector<QString> segments_;
    QStringList entetes_;
};
