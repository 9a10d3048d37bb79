#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "fit/GridFit.h"

using namespace sekiran;

namespace {

using Function = std::function<std::uint64_t(std::uint64_t, std::uint64_t)>;

std::string Shown(const FitResult& r)
{
    switch (r.What) {
    case FitResult::Kind::Found: return r.Formula.Text() + " confirmed " + std::to_string(r.Confirming);
    case FitResult::Kind::None:
        return "none " + std::to_string(r.BreakingAt[0]) + " " + std::to_string(r.BreakingAt[1]);
    case FitResult::Kind::Undetermined: return "undetermined";
    }
    return "";
}

// Fed run by run, the fit must say what the fit of all ended points at once
// says, whichever runs are left out: the runs it keeps for its walk from the
// corner are the only ones it sees twice, and those whose stones it does not
// keep it has made again.
TEST(GridFit, RunByRunAgreesWithTheFitOfAllPoints)
{
    const Function functions[] = {
        [](auto x, auto y) { return 7 * x * y + 5 * x + 6; },
        [](auto x, auto y) { return x * x * x * x + y * y * x + 3; },
        [](auto x, auto y) { return 3 * std::min(x, y) + 5; },
        [](auto x, auto) { return x / 2; },
        [](auto x, auto y) { return x >= 4 ? x * y : 0; },  // held only from x = 4 on
    };
    const std::function<bool(std::uint64_t, std::uint64_t)> endedWhen[] = {
        [](auto, auto) { return true; },
        [](auto x, auto) { return x != 2; },                      // the corner's row
        [](auto x, auto y) { return (x * 7 + y * 3) % 5 != 0; },  // scattered, the corner included
        [](auto x, auto) { return x < 4; },                       // two rows: too few for degree 2 and up
        [](auto x, auto y) { return x == y || x + y == 12; },     // on two lines only
        [](auto x, auto y) { return y > 7 || x > 9; },            // none near the corner
    };
    const struct {
        std::uint32_t First[2];
        std::uint64_t Size[2];
        std::vector<int> Holes;
    } grids[] = {
        {{2, 0}, {11, 1}, {1}},
        {{2, 3}, {11, 9}, {1, 2}},
        {{2, 5}, {3, 14}, {1, 2}},
        {{2, 0}, {14, 2}, {1, 2}},
        // Too narrow for some powers of one hole.
        {{2, 3}, {2, 12}, {1, 2}},
        {{2, 3}, {9, 1}, {2, 1}},
    };
    const auto heldAt = [&](std::uint32_t x, std::uint32_t y) {
        std::vector<HoleValue> held;
        for (std::size_t f = 1; f < std::size(functions); ++f)
            if (const std::uint64_t v = functions[f](x, y); v != 0)
                held.push_back({int(f) + 2, std::uint32_t(v)});
        return held;
    };
    for (const auto& g : grids)
        for (std::size_t e = 0; e < std::size(endedWhen); ++e)
            for (const std::size_t keptCounts : {std::size_t{1} << 20, std::size_t{0}, std::size_t{7}}) {
                const std::uint64_t columns = g.Holes.size() == 2 ? g.Size[1] : 1;
                std::uint64_t reruns = 0;
                const auto rerun = [&](std::uint64_t index, std::uint32_t& steps, std::vector<HoleValue>& held) {
                    const std::uint32_t x = g.First[0] + std::uint32_t(index / columns);
                    const std::uint32_t y = g.First[1] + std::uint32_t(index % columns);
                    EXPECT_TRUE(endedWhen[e](x, y)) << x << " " << y;
                    steps = std::uint32_t(functions[0](x, y));
                    held = heldAt(x, y);
                    ++reruns;
                };
                GridFit fit(g.Holes, {g.First[0], g.First[1]}, {g.Size[0], g.Size[1]}, rerun, keptCounts);
                std::vector<std::vector<FitPoint>> all(std::size(functions));
                for (std::uint64_t i = 0; i < g.Size[0]; ++i)
                    for (std::uint64_t j = 0; j < columns; ++j) {
                        const std::uint32_t x = g.First[0] + std::uint32_t(i), y = g.First[1] + std::uint32_t(j);
                        const bool ended = endedWhen[e](x, y);
                        if (ended)
                            for (std::size_t f = 0; f < std::size(functions); ++f)
                                all[f].push_back({{x, y}, functions[f](x, y)});
                        fit.Add(ended, std::uint32_t(functions[0](x, y)), heldAt(x, y));
                    }
                // After the last run Finish changes nothing.
                if (e % 2 == 1)
                    fit.Finish();
                // Small grids keep every run they need.
                if (keptCounts == std::size_t{1} << 20) {
                    EXPECT_EQ(reruns, 0u);
                }
                const std::string where = "grid " + std::to_string(g.First[0]) + "+" + std::to_string(g.Size[0]) +
                                          " x " + std::to_string(g.First[1]) + "+" + std::to_string(g.Size[1]) +
                                          ", pattern " + std::to_string(e) + ", " + std::to_string(keptCounts) +
                                          " counts kept";
                EXPECT_EQ(Shown(fit.Steps()), Shown(FitPolynomial(all[0], g.Holes))) << where;
                for (const auto& [hole, result] : fit.Holes())
                    EXPECT_EQ(Shown(result), Shown(FitPolynomial(all[std::size_t(hole - 2)], g.Holes)))
                        << where << ", hole " << hole;
            }
}

}  // namespace
