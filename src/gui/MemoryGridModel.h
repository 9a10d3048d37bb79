#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "machine/HoleMemory.h"

namespace sekiran {

// The memory grid's data cells: row r is hole r + 1. The memory does not
// tell when its cells change, so the window calls Refresh, which compares
// each hole with what was last shown and reports only the cells that differ
// (RefreshChangedRows).
class MemoryGridModel : public QAbstractTableModel {
public:
    explicit MemoryGridModel(const HoleMemory& memory, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void Refresh();

private:
    struct Shown {
        bool Typed = false;
        std::uint32_t Count = 0;
        std::string TypedText;
        QString Text;
    };

    bool Differs(int hole) const;

    const HoleMemory& memory_;
    std::array<Shown, HoleMemory::HoleCount> shown_;
};

}  // namespace sekiran
