#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "fit/PolynomialFit.h"

namespace sekiran {

// The stones a hole held at the end of a run.
struct HoleValue {
    int Hole = 0;
    std::uint32_t Count = 0;
};

// The fits of a sweep's step count and of every hole's stones, fed the runs
// of a grid in the sweep's order (the first variable outermost) without
// keeping them: a run is held only until the walk from the smallest corner,
// which picks the runs that determine each degree, has found them all,
// which on a full grid is within the first five counts of the first
// variable (its first two, when it has two). Then every run held is checked
// once, in the sweep's order, and every later run as it comes. A run held
// takes 12 bytes, and the stones of at most `keptCounts` holes are kept in
// all, 5 bytes each; the runs beyond are made again when they are needed.
class GridFit {
public:
    // Makes the run at `index` of the sweep again: its step count and held holes.
    using Rerun = std::function<void(std::uint64_t index, std::uint32_t& steps, std::vector<HoleValue>& held)>;

    // `holes` names the variables; variable v runs over first[v] .. first[v]
    // + size[v] - 1, fewer than 2^32 runs in all.
    GridFit(std::vector<int> holes, std::array<std::uint32_t, 2> first, std::array<std::uint64_t, 2> size, Rerun rerun,
            std::size_t keptCounts = std::size_t{2} << 20);

    // The next run of the grid. `steps` and `held` (the holes that hold
    // stones, in hole order) count only for a run that ended.
    void Add(bool ended, std::uint32_t steps, std::span<const HoleValue> held);
    // No more runs come: those not given count as left out. Not needed after
    // the grid's last run.
    void Finish();

    FitResult Steps() const { return steps_.Result(ended_); }
    // Each hole that held stones at the end of a run that ended, in hole order.
    std::vector<std::pair<int, FitResult>> Holes() const;

private:
    // A run held while walking; the k-th is the run at index k.
    struct Kept {
        std::uint32_t Steps;
        std::uint32_t HeldAt;  // its holes in keptHeld_, when Whole
        std::uint8_t HeldSize;
        bool Ended;
        bool Whole;  // else its holes are made again
    };

    std::array<std::uint32_t, 2> At(std::uint64_t index) const;
    // Calls `use(trials, point)` for the step count, the zero and every hole.
    template <typename Use>
    void ForEachNumber(std::uint64_t index, std::uint64_t steps, std::span<const HoleValue> held, Use use);
    void Advance();
    // Checks every run held, once the walk is done, and lets them go.
    void CheckKept();
    // The held holes of a kept run, made again into `scratch` when they were not kept.
    std::span<const HoleValue> HeldOf(std::uint64_t index, const Kept& kept, std::vector<HoleValue>& scratch);

    std::array<std::uint32_t, 2> first_;
    std::uint64_t rows_, columns_;
    std::uint64_t given_ = 0;
    std::uint64_t ended_ = 0;
    // The walk's next run: on diagonal_ (row + column from the corner), in row_.
    std::uint64_t diagonal_ = 0, row_ = 0;
    bool walking_ = true;
    std::deque<Kept> kept_;  // every run given while walking
    // The holes of the kept runs that hold stones, 5 bytes each.
    std::deque<std::uint8_t> keptHoles_;
    std::deque<std::uint32_t> keptHeld_;
    Rerun rerun_;
    std::size_t keptCounts_;
    FitTrials steps_;
    // A hole that held nothing so far: every hole starts from a copy of it.
    FitTrials zero_;
    std::map<int, FitTrials> holes_;
};

}  // namespace sekiran
