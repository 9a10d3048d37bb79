#pragma once

#include <QString>
#include <array>
#include <string>

#include "gui/GridModel.h"
#include "machine/ProgramTable.h"

namespace sekiran {

// The program grid's data cells: row r is line r + 1, column c is field
// c + 1. The table does not tell when its texts change, so the window calls
// Refresh, which compares each cell with what was last shown and reports
// only the rows that differ. Texts are decoded from Shift-JIS when first
// shown after a change; the bytes themselves are never rewritten.
class ProgramGridModel : public GridModel {
public:
    explicit ProgramGridModel(const ProgramTable& program, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void Refresh();

private:
    static constexpr int FieldCount = 3;
    struct Cell {
        std::string Shown;  // the table's bytes when last refreshed
        QString Text;       // Shown decoded, once Valid
        bool Valid = false;
    };

    bool Differs(int line) const;
    void Take(int line);

    const ProgramTable& program_;
    mutable std::array<std::array<Cell, FieldCount>, ProgramTable::LineCount> cells_;
};

}  // namespace sekiran
