#include "fit/GridFit.h"

#include <algorithm>

namespace sekiran {

GridFit::GridFit(std::vector<int> holes, std::array<std::uint32_t, 2> first, std::array<std::uint64_t, 2> size,
                 Rerun rerun, std::size_t keptCounts)
    : first_(first), rows_(size[0]), columns_(holes.size() == 2 ? size[1] : 1), rerun_(std::move(rerun)),
      keptCounts_(keptCounts), steps_(holes), zero_(holes)
{}

std::span<const HoleValue> GridFit::HeldOf(std::uint64_t index, const Kept& kept, std::vector<HoleValue>& scratch)
{
    if (kept.Whole)
        return kept.Held;
    std::uint64_t steps = 0;
    scratch.clear();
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

void GridFit::Add(bool ended, std::uint64_t steps, std::span<const HoleValue> held)
{
    const std::uint64_t index = given_++;
    if (ended) {
        ++ended_;
        // Every run before this one that ended left the new hole empty.
        for (const HoleValue& h : held)
            if (!holes_.contains(h.Hole))
                holes_.emplace(h.Hole, zero_);
        ForEachNumber(index, steps, held, [](FitTrials& trials, const FitPoint& p) { trials.Check(p); });
        if (walking_) {
            if (countsKept_ + held.size() <= keptCounts_) {
                kept_.emplace(index, Kept{steps, {held.begin(), held.end()}, true});
                countsKept_ += held.size();
            } else {
                kept_.emplace(index, Kept{steps, {}, false});
            }
        }
    }
    Advance();
}

void GridFit::Finish()
{
    given_ = rows_ * columns_;
    Advance();
}

// Walks the runs from the smallest corner (by row + column, then row) as far
// as they are given; a degree determined on the way checks the runs kept.
void GridFit::Advance()
{
    while (walking_ && diagonal_ <= rows_ - 1 + columns_ - 1) {
        const std::uint64_t index = row_ * columns_ + (diagonal_ - row_);
        if (index >= given_)
            return;
        if (const auto kept = kept_.find(index); kept != kept_.end()) {
            // The zero never breaks, so its degrees say which ones the runs determine.
            unsigned determined = 0;
            std::vector<HoleValue> scratch;
            ForEachNumber(index, kept->second.Steps, HeldOf(index, kept->second, scratch),
                          [&](FitTrials& trials, const FitPoint& p) {
                              const unsigned now = trials.Walk(p);
                              if (&trials == &zero_)
                                  determined = now;
                          });
            if (kept->second.Whole)
                countsKept_ -= kept->second.Held.size();
            kept_.erase(kept);
            if (determined != 0)
                for (const auto& [at, run] : kept_)
                    ForEachNumber(at, run.Steps, HeldOf(at, run, scratch),
                                  [&](FitTrials& trials, const FitPoint& p) { trials.Check(p, determined); });
        }
        if (row_ < std::min(diagonal_, rows_ - 1)) {
            ++row_;
        } else {
            ++diagonal_;
            row_ = diagonal_ >= columns_ ? diagonal_ - (columns_ - 1) : 0;
        }
        if (!zero_.AnyDetermining()) {
            walking_ = false;
            kept_.clear();
            countsKept_ = 0;
        }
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
