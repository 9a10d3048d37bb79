#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "cli/SweepPlot.h"

using namespace sekiran;

namespace {

// The widest characters of the fonts the picture asks for: digits and
// ASCII letters are under 0.64 em.
constexpr double AsciiEm = 0.64;

struct Text {
    double X, Y;
    std::string Anchor, Body;
};

std::vector<Text> Texts(const std::string& svg)
{
    static const std::regex text(R"re(<text x="([0-9.]+)" y="([0-9.]+)" text-anchor="(\w+)"[^>]*>([^<]*)</text>)re");
    std::vector<Text> texts;
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), text); m != std::sregex_iterator(); ++m)
        texts.push_back({std::stod((*m)[1]), std::stod((*m)[2]), (*m)[3], (*m)[4]});
    return texts;
}

std::string Plot(const std::vector<SweepRun>& runs, const std::vector<VaryRange>& vary, const std::string& caption)
{
    SweepPlotPoints points(vary);
    for (const SweepRun& run : runs)
        points.Add(run);
    points.Finish();
    return SweepPlot(points, caption);
}

// Ten-digit step counts: the numbers of the step axis stay clear of its title and of each other.
TEST(SweepPlot, LongStepCountsStayClearOfTheAxisTitle)
{
    const std::vector<SweepRun> runs = {
        {4294967295u, RunResult::Ended}, {1000000000u, RunResult::Ended}, {12, RunResult::Ended}};
    const std::string svg = Plot(runs, {{1, 0, 2}}, "steps: 4次までの多項式では表せません");
    std::vector<Text> numbers;
    for (const Text& t : Texts(svg))
        if (t.Anchor == "end")
            numbers.push_back(t);
    ASSERT_GE(numbers.size(), 2u);
    EXPECT_EQ(numbers.back().Body.size(), 10u);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The title is turned on its side at x = 20: 13 pixels high, so it ends by x = 27.
        EXPECT_GT(numbers[i].X - double(numbers[i].Body.size()) * AsciiEm * 13, 27.0) << numbers[i].Body;
        if (i != 0) {
            EXPECT_GE(numbers[i - 1].Y - numbers[i].Y, 13.0);
        }
    }
}

// A formula far wider than the picture is drawn whole, on lines of its width, above the plot.
TEST(SweepPlot, LongFormulaWrapsWhole)
{
    std::string formula;
    for (int i = 4; i >= 0; --i)
        for (int j = 4 - i; j >= 0; --j)
            formula += (formula.empty() ? "" : " - ") + std::to_string(123456789 + i * 10 + j) + "/987654321*h1^" +
                       std::to_string(i) + "*h2^" + std::to_string(j);
    const std::string caption = "steps = " + formula;
    ASSERT_GT(caption.size() * AsciiEm * 16, 3 * 720.0);
    const std::vector<SweepRun> runs(6, {10, RunResult::Ended});
    const std::string svg = Plot(runs, {{1, 0, 2}, {2, 0, 1}}, caption);
    std::string joined;
    double lastY = 0;
    int lines = 0;
    for (const Text& t : Texts(svg)) {
        if (svg.find("font-size=\"16\">" + t.Body + "</text>") == std::string::npos)
            continue;
        ++lines;
        EXPECT_LE(double(t.Body.size()) * AsciiEm * 16, 720.0) << t.Body;
        joined += (joined.empty() || t.Body[0] == '-' || t.Body[0] == '+' ? joined.empty() ? "" : " " : "") + t.Body;
        lastY = t.Y;
    }
    EXPECT_GE(lines, 4);
    EXPECT_EQ(joined, caption);
    // The plot's frame starts below the caption's last line.
    const std::smatch frame = [&] {
        std::smatch m;
        std::regex_search(svg, m, std::regex(R"(<path d="M(\d+) (\d+) V)"));
        return m;
    }();
    ASSERT_FALSE(frame.empty());
    EXPECT_GT(std::stod(frame[2]), lastY + 10);
}

// A million runs in any shape keep no more than the picture shows: at most
// 64 lines, the first and last count among them, and in each line's column
// the lowest and highest step count of the runs there.
TEST(SweepPlot, ThinsAMillionRunsToWhatThePictureShows)
{
    const struct {
        std::vector<VaryRange> Vary;
    } shapes[] = {
        {{{1, 0, 999999}}},
        {{{1, 0, 999}, {2, 0, 999}}},
        {{{1, 0, 9}, {2, 0, 99999}}},
        {{{1, 5, 100004}, {2, 0, 9}}},
        {{{1, 0, 1}, {2, 0, 499999}}},
        {{{1, 0, 0}, {2, 0, 999999}}},
    };
    for (const auto& shape : shapes) {
        const std::uint64_t columns = shape.Vary.size() == 2 ? shape.Vary[1].Size() : 1;
        const std::uint64_t runs = shape.Vary[0].Size() * columns;
        ASSERT_EQ(runs, 1000000u);
        const auto steps = [](std::uint64_t i) { return std::uint32_t(i * 7919 % 1009); };
        SweepPlotPoints points(shape.Vary);
        for (std::uint64_t i = 0; i < runs; ++i)
            points.Add({steps(i), i % 97 == 3 ? RunResult::MaxSteps : RunResult::Ended});
        points.Finish();
        const std::string where = std::to_string(shape.Vary[0].Size()) + " x " + std::to_string(columns);
        const auto& lines = points.Lines();
        ASSERT_LE(lines.size(), SweepPlotPoints::MaxLines) << where;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().Count, shape.Vary.size() == 2 ? shape.Vary[1].First : 0u) << where;
        EXPECT_EQ(lines.back().Count, shape.Vary.size() == 2 ? shape.Vary[1].Last : 0u) << where;
        const std::uint64_t first = shape.Vary[0].First, size = shape.Vary[0].Size();
        for (const auto& line : lines) {
            const std::uint64_t y = line.Count - (shape.Vary.size() == 2 ? shape.Vary[1].First : 0);
            EXPECT_LE(line.Vertices.size(), 4 * SweepPlotPoints::Columns) << where;
            // Every column's lowest and highest count, from the runs themselves.
            std::map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> want, got;
            for (std::uint64_t x = 0; x < size; ++x) {
                const std::uint64_t i = x * columns + y;
                if (i % 97 == 3)
                    continue;
                auto [at, added] = want.try_emplace(x * SweepPlotPoints::Columns / size, steps(i), steps(i));
                at->second = {std::min(at->second.first, steps(i)), std::max(at->second.second, steps(i))};
            }
            for (const auto& v : line.Vertices) {
                auto [at, added] = got.try_emplace((v.X - first) * SweepPlotPoints::Columns / size, v.Steps, v.Steps);
                at->second = {std::min(at->second.first, v.Steps), std::max(at->second.second, v.Steps)};
            }
            EXPECT_EQ(got, want) << where << ", line " << line.Count;
        }
        const std::string svg = SweepPlot(points, "steps = h1");
        EXPECT_LT(svg.size(), 3000000u) << where;
    }
}

}  // namespace
