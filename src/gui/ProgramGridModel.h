#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>

#include "machine/ProgramTable.h"

namespace sekiran {

// The program grid's data cells as a view of the program table: row r is
// line r + 1, column c is field c + 1. Texts are decoded from Shift-JIS
// when first shown after a change; the bytes themselves are never rewritten.
class ProgramGridModel : public QAbstractTableModel {
public:
    explicit ProgramGridModel(const ProgramTable& program, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table's lines first..last (1..255) have new texts.
    void LinesChanged(int firstLine, int lastLine);

private:
    static constexpr int FieldCount = 3;
    struct Cell {
        QString Text;
        bool Valid = false;
    };

    const ProgramTable& program_;
    mutable std::array<std::array<Cell, FieldCount>, ProgramTable::LineCount> cells_;
};

}  // namespace sekiran
