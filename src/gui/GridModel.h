#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "gui/ChangedRows.h"

namespace sekiran {

// What the models of the two grids share: a fixed number of rows, numbered
// "%6d" in the fixed column, data columns headed by fixed texts, cells that
// are shown and selected (edits reach the machine through the grid, never
// through the model), and a refresh that reports only the rows that changed.
class GridModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    GridModel(int rows, QStringList columnHeaders, QObject* parent);

    // Takes over every row 1..rows that `differs` from what is shown
    // (`take(row)`) and reports each run of such rows as changed. A template,
    // so the per-row calls of a refresh at every step stay inline.
    template <class Differs, class Take>
    void RefreshRows(Differs differs, Take take)
    {
        RefreshChangedRows(rows_, differs, take, [this](int first, int last) { ReportRows(first, last); });
    }

private:
    void ReportRows(int first, int last);

    int rows_;
    QStringList columnHeaders_;
};

}  // namespace sekiran
