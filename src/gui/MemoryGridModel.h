#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "gui/GridModel.h"
#include "machine/HoleMemory.h"

namespace sekiran {

// The memory grid's data cells: row r is hole r + 1. The memory does not
// tell when its cells change, so the window calls Refresh, which compares
// each hole with what was last shown and reports only the cells that differ.
class MemoryGridModel : public GridModel {
public:
    explicit MemoryGridModel(const HoleMemory& memory, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void Refresh();

private:
    struct Shown {
        bool Typed = false;
        std::uint32_t Count = 0;
        std::string TypedText;
        QString Text;
    };

    bool Differs(int hole) const;
    void Take(int hole);

    const HoleMemory& memory_;
    std::array<Shown, HoleMemory::HoleCount> shown_;
};

}  // namespace sekiran
