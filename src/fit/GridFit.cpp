#include "fit/GridFit.h"

#include <algorithm>
#include <stdexcept>

namespace sekiran {

GridFit::GridFit(std::vector<int> holes, std::array<std::uint32_t, 2> first, std::array<std::uint64_t, 2> size,
                 Rerun rerun, std::size_t keptCounts)
    : first_(first), rows_(size[0]), columns_(holes.size() == 2 ? size[1] : 1), rerun_(std::move(rerun)),
      keptCounts_(keptCounts), steps_(holes, {size[0], columns_}), zero_(holes, {size[0], columns_})
{
    // A kept run's index and place among the kept holes are 32 bits.
    if (rows_ * columns_ > UINT32_MAX || keptCounts_ > UINT32_MAX)
        throw std::length_error("GridFit: too many runs");
}

std::span<const HoleValue> GridFit::HeldOf(std::uint64_t index, const Kept& kept, std::vector<HoleValue>& scratch)
{
    scratch.clear();
    if (kept.Whole) {
        for (std::uint32_t i = kept.HeldAt; i < kept.HeldAt + kept.HeldSize; ++i)
            scratch.push_back({keptHoles_[i], keptHeld_[i]});
        return scratch;
    }
    std::uint32_t steps = 0;
    rerun_(index, steps, scratch);
    return scratch;
}

std::array<std::uint32_t, 2> GridFit::At(std::uint64_t index) const
{
    return {static_cast<std::uint32_t>(first_[0] + index / columns_),
            static_cast<std::uint32_t>(first_[1] + index % columns_)};
}

template <typename Use>
void GridFit::ForEachNumber(std::uint64_t index, std::uint64_t steps, std::span<const HoleValue> held, Use use)
{
    const std::array<std::uint32_t, 2> at = At(index);
    use(steps_, FitPoint{at, steps});
    use(zero_, FitPoint{at, 0});
    auto h = held.begin();
    for (auto& [hole, trials] : holes_) {
        while (h != held.end() && h->Hole < hole)
            ++h;
        use(trials, FitPoint{at, h != held.end() && h->Hole == hole ? h->Count : 0});
    }
}

void GridFit::Add(bool ended, std::uint32_t steps, std::span<const HoleValue> held)
{
    const std::uint64_t index = given_++;
    if (ended) {
        ++ended_;
        // Every run before this one that ended left the new hole empty.
        for (const HoleValue& h : held)
            if (!holes_.contains(h.Hole))
                holes_.emplace(h.Hole, zero_);
    }
    if (walking_) {
        const bool whole = ended && keptHeld_.size() + held.size() <= keptCounts_;
        kept_.push_back({steps, static_cast<std::uint32_t>(keptHeld_.size()), static_cast<std::uint8_t>(held.size()),
                         ended, whole});
        if (whole)
            for (const HoleValue& h : held) {
                keptHoles_.push_back(static_cast<std::uint8_t>(h.Hole));
                keptHeld_.push_back(h.Count);
            }
    } else if (ended) {
        ForEachNumber(index, steps, held, [](FitTrials& trials, const FitPoint& p) { trials.Check(p); });
    }
    Advance();
    // The last run: where runs left out keep some degree from being determined, every run has been walked.
    if (given_ == rows_ * columns_ && walking_)
        CheckKept();
}

void GridFit::Finish()
{
    given_ = rows_ * columns_;
    Advance();
    if (walking_)
        CheckKept();
}

void GridFit::CheckKept()
{
    std::vector<HoleValue> scratch;
    for (std::uint64_t index = 0; index < kept_.size(); ++index)
        if (const Kept& kept = kept_[index]; kept.Ended)
            ForEachNumber(index, kept.Steps, HeldOf(index, kept, scratch),
                          [](FitTrials& trials, const FitPoint& p) { trials.Check(p); });
    walking_ = false;
    kept_ = {};
    keptHoles_ = {};
    keptHeld_ = {};
}

// Walks the runs from the smallest corner (by row + column, then row) as far
// as they are given.
void GridFit::Advance()
{
    while (walking_ && diagonal_ <= rows_ - 1 + columns_ - 1) {
        const std::uint64_t index = row_ * columns_ + (diagonal_ - row_);
        if (index >= given_)
            return;
        // Runs given after Finish were never made: left out.
        if (index < kept_.size() && kept_[index].Ended) {
            std::vector<HoleValue> scratch;
            ForEachNumber(index, kept_[index].Steps, HeldOf(index, kept_[index], scratch),
                          [&](FitTrials& trials, const FitPoint& p) { trials.Walk(p); });
        }
        if (row_ < std::min(diagonal_, rows_ - 1)) {
            ++row_;
        } else {
            ++diagonal_;
            row_ = diagonal_ >= columns_ ? diagonal_ - (columns_ - 1) : 0;
        }
        // The zero never breaks, so it says when no degree takes runs any more.
        if (!zero_.AnyDetermining())
            CheckKept();
    }
}

std::vector<std::pair<int, FitResult>> GridFit::Holes() const
{
    std::vector<std::pair<int, FitResult>> results;
    for (const auto& [hole, trials] : holes_)
        results.emplace_back(hole, trials.Result(ended_));
    return results;
}

}  // namespace sekiran
