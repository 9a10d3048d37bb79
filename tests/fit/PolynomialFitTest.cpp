#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "fit/PolynomialFit.h"

using namespace sekiran;

namespace {

std::vector<FitPoint> Grid(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                           const std::function<std::uint64_t(std::uint64_t, std::uint64_t)>& f)
{
    std::vector<FitPoint> points;
    for (std::uint64_t x = a; x <= b; ++x)
        for (std::uint64_t y = c; y <= d; ++y)
            points.push_back({{std::uint32_t(x), std::uint32_t(y)}, f(x, y)});
    return points;
}

std::string Found(const std::vector<FitPoint>& points, const std::vector<int>& holes)
{
    const FitResult r = FitPolynomial(points, holes);
    return r.What == FitResult::Kind::Found ? r.Formula.Text() : "(not found)";
}

TEST(PolynomialFit, FindsTheLowestDegreeExactly)
{
    EXPECT_EQ(Found(Grid(0, 6, 0, 6, [](auto x, auto y) { return 7 * x * y + 5 * x + 6; }), {1, 2}),
              "7*h1*h2 + 5*h1 + 6");
    EXPECT_EQ(Found(Grid(0, 6, 0, 0, [](auto x, auto) { return 3 * x + 2; }), {1}), "3*h1 + 2");
    EXPECT_EQ(Found(Grid(0, 6, 0, 0, [](auto x, auto) { return x * (x + 1) / 2; }), {4}), "1/2*h4^2 + 1/2*h4");
    EXPECT_EQ(Found(Grid(2, 9, 0, 0, [](auto, auto) { return 17; }), {1}), "17");
    EXPECT_EQ(Found(Grid(0, 7, 3, 9, [](auto x, auto y) { return x * x * y * y + 9; }), {2, 1}), "h1^2*h2^2 + 9");
    EXPECT_EQ(Found(Grid(1, 7, 1, 7, [](auto x, auto y) { return x * x * x * x / 24 + 0 * y; }), {1, 2}),
              "(not found)");  // a floor: not a polynomial
    // A quartic with fractional coefficients: C(x + 3, 4).
    EXPECT_EQ(Found(Grid(0, 9, 0, 0, [](auto x, auto) { return (x + 3) * (x + 2) * (x + 1) * x / 24; }), {1}),
              "1/24*h1^4 + 1/4*h1^3 + 11/24*h1^2 + 1/4*h1");
}

TEST(PolynomialFit, PointsLeftOutOfAGridStillDetermineIt)
{
    auto points = Grid(0, 5, 0, 5, [](auto x, auto y) { return x * y + y; });
    // Runs that did not end are not points: the corner and a diagonal.
    std::erase_if(points, [](const FitPoint& p) { return p.At[0] == p.At[1] || p.At[0] + p.At[1] == 1; });
    EXPECT_EQ(Found(points, {1, 2}), "h1*h2 + h2");
}

TEST(PolynomialFit, NoneNamesTheFirstPointThatBreaksTheQuartic)
{
    // min(x, y) is linear on each side of the diagonal only.
    const auto points = Grid(0, 7, 0, 7, [](auto x, auto y) { return 3 * std::min(x, y) + 5; });
    const FitResult r = FitPolynomial(points, {1, 2});
    ASSERT_EQ(r.What, FitResult::Kind::None);
    // The quartic through the triangle x + y <= 4 is 3*h1... wrong first at a point beyond it.
    EXPECT_GT(r.BreakingAt[0] + r.BreakingAt[1], 4u);

    // Halving: floor(x / 2) on 0..9 breaks at the first point after the five that fix the quartic.
    const auto halves = Grid(0, 9, 0, 0, [](auto x, auto) { return x / 2; });
    const FitResult h = FitPolynomial(halves, {1});
    ASSERT_EQ(h.What, FitResult::Kind::None);
    EXPECT_EQ(h.BreakingAt[0], 5u);
}

TEST(PolynomialFit, TooFewPointsDecideNothing)
{
    // Three points: a quadratic always passes through them, so nothing is confirmed.
    EXPECT_EQ(FitPolynomial(Grid(0, 2, 0, 0, [](auto x, auto) { return x * x; }), {1}).What,
              FitResult::Kind::Undetermined);
    // Linear and one point more: found.
    EXPECT_EQ(Found(Grid(0, 2, 0, 0, [](auto x, auto) { return 2 * x; }), {1}), "2*h1");
    EXPECT_EQ(FitPolynomial({}, {1}).What, FitResult::Kind::Undetermined);
    EXPECT_EQ(FitPolynomial({{{3, 0}, 1}}, {1}).What, FitResult::Kind::Undetermined);
}

// A grid too narrow in one hole for some powers: they are left out, and the
// fit has the lowest power of each hole that gives every point.
TEST(PolynomialFit, NarrowGridsGiveTheLowestPowers)
{
    const struct {
        std::uint32_t Grid[4];
        std::function<std::uint64_t(std::uint64_t, std::uint64_t)> F;
        std::vector<int> Holes;
        std::string Want;
    } cases[] = {
        {{0, 20, 0, 1},
         [](auto x, auto y) { return 7 * x * y + 6 * x + 2; },
         {1, 2},
         "7*h1*h2 + 6*h1 + 2 confirmed 37"},
        {{0, 1, 0, 20},
         [](auto x, auto y) { return 7 * x * y + 6 * x + 2; },
         {1, 2},
         "7*h1*h2 + 6*h1 + 2 confirmed 37"},
        // On two counts y^2 is y.
        {{0, 9, 0, 1}, [](auto x, auto y) { return x * y * y + x * x; }, {1, 2}, "h1^2 + h1*h2 confirmed 15"},
        // On 0, 1, 2: y^3 = 3y^2 - 2y.
        {{0, 6, 0, 2}, [](auto x, auto y) { return y * y * y + x; }, {1, 2}, "3*h2^2 + h1 - 2*h2 confirmed 15"},
        // Named the other way round: the same text.
        {{0, 2, 0, 6}, [](auto y, auto x) { return y * y * y + x; }, {2, 1}, "3*h2^2 + h1 - 2*h2 confirmed 15"},
        // One count of the second hole: its part is in the constant.
        {{0, 9, 4, 4}, [](auto x, auto y) { return x + 3 * y; }, {1, 2}, "h1 + 12 confirmed 8"},
        {{5, 5, 0, 9}, [](auto x, auto y) { return x * y * y; }, {1, 2}, "5*h2^2 confirmed 7"},
        // Three counts fix a quadratic, with nothing left to confirm it.
        {{0, 2, 0, 0}, [](auto x, auto) { return x * x * x * x; }, {1}, "undetermined"},
        {{0, 1, 0, 1}, [](auto x, auto y) { return x * y; }, {1, 2}, "undetermined"},
        {{0, 2, 0, 1}, [](auto x, auto y) { return x * y; }, {1, 2}, "h1*h2 confirmed 1"},
    };
    for (const auto& c : cases) {
        const FitResult r = FitPolynomial(Grid(c.Grid[0], c.Grid[1], c.Grid[2], c.Grid[3], c.F), c.Holes);
        const std::string shown = r.What == FitResult::Kind::Found
                                      ? r.Formula.Text() + " confirmed " + std::to_string(r.Confirming)
                                  : r.What == FitResult::Kind::None ? "none"
                                                                    : "undetermined";
        EXPECT_EQ(shown, c.Want) << c.Grid[0] << ".." << c.Grid[1] << " x " << c.Grid[2] << ".." << c.Grid[3];
    }
}

// Where the polynomial of all points but one is confirmed, none names that point.
TEST(PolynomialFit, NoneNamesTheOnePointThatDisagrees)
{
    const struct {
        std::uint32_t Grid[4];
        std::function<std::uint64_t(std::uint64_t, std::uint64_t)> F;
        std::array<std::uint32_t, 2> Want;
    } cases[] = {
        {{0, 9, 0, 0}, [](auto x, auto) { return x == 2 ? 5 : 3; }, {2, 0}},
        {{0, 9, 0, 0}, [](auto x, auto) { return x == 0 ? 5 : 2 * x; }, {0, 0}},
        {{0, 9, 0, 0}, [](auto x, auto) { return x == 9 ? 0 : x * x; }, {9, 0}},
        {{3, 12, 0, 0}, [](auto x, auto) { return x == 5 ? 0 : x * x * x * x; }, {5, 0}},
        {{0, 6, 0, 6}, [](auto x, auto y) { return x == 1 && y == 1 ? 7 : x * y + 1; }, {1, 1}},
        {{0, 6, 0, 6}, [](auto x, auto y) { return x == 0 && y == 0 ? 9 : x + y; }, {0, 0}},
        {{0, 6, 0, 6}, [](auto x, auto y) { return x == 4 && y == 5 ? 9 : x * x * y; }, {4, 5}},
        // Two points off: the first that breaks the quartic.
        {{0, 9, 0, 0}, [](auto x, auto) { return x == 2 || x == 7 ? 5 : 3; }, {5, 0}},
        {{0, 9, 0, 0}, [](auto x, auto) { return x / 2; }, {5, 0}},
    };
    for (const auto& c : cases) {
        const std::vector<int> holes = c.Grid[2] == c.Grid[3] ? std::vector<int>{1} : std::vector<int>{1, 2};
        const FitResult r = FitPolynomial(Grid(c.Grid[0], c.Grid[1], c.Grid[2], c.Grid[3], c.F), holes);
        ASSERT_EQ(r.What, FitResult::Kind::None) << c.Want[0] << " " << c.Want[1];
        EXPECT_EQ(r.BreakingAt[0], c.Want[0]);
        if (holes.size() == 2) {
            EXPECT_EQ(r.BreakingAt[1], c.Want[1]);
        }
    }
}

// Near 2^32 the powers and coefficients leave 64 and 128 bits; the result is still exact.
TEST(PolynomialFit, HugeStonesStayExact)
{
    const std::uint32_t c = UINT32_MAX - 8;
    EXPECT_EQ(Found(Grid(c, UINT32_MAX, 0, 0, [&](auto x, auto) { return (x - c) * (x - c); }), {1}),
              "h1^2 - 8589934574*h1 + 18446743996400140369");
    auto quartic = Grid(c, UINT32_MAX, 0, 0, [&](auto x, auto) { return (x - c) * (x - c) * (x - c) * (x - c); });
    EXPECT_EQ(Found(quartic, {1}),
              "h1^4 - 17179869148*h1^3 + 110680463978400842214*h1^2 - 316912648064808994588252435612*h1 + "
              "340282364068724621914976061362903456161");
    quartic.back().Value += 1;
    EXPECT_EQ(FitPolynomial(quartic, {1}).What, FitResult::Kind::None);
}

}  // namespace
