#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/Sweep.h"

namespace sekiran {

// What the plot of a sweep can show, gathered run by run in the sweep's
// order without keeping the runs: at most MaxLines lines (counts of the
// second hole, evenly spread, the first and last among them), and of each
// line in each of Columns columns of the first hole's counts (narrower than
// a pixel of the plot) only the first, lowest, highest and last step count,
// which is all a pixel column shows of it. A grid of at most Columns counts
// keeps every run.
class SweepPlotPoints {
public:
    static constexpr std::uint64_t Columns = 512;
    static constexpr std::uint64_t MaxLines = 64;

    explicit SweepPlotPoints(const std::vector<VaryRange>& vary);

    // The next run of the sweep.
    void Add(const SweepRun& run);
    // Once every run is given: the last column's points join their lines.
    void Finish();

    struct Vertex {
        std::uint32_t X;  // the first hole's count
        std::uint32_t Steps;
        bool Move;  // starts a new piece of the line: a run left out comes before it
    };
    struct Line {
        std::uint32_t Count = 0;  // the second hole's count
        std::vector<Vertex> Vertices;
    };

    const std::vector<VaryRange>& Vary() const { return vary_; }
    const std::vector<Line>& Lines() const { return lines_; }
    // The first count of the first hole, per column, at which a run was left out.
    const std::vector<std::uint32_t>& LeftOutAt() const { return leftOutAt_; }
    std::uint64_t LeftOut() const { return leftOut_; }
    std::uint64_t MostSteps() const { return mostSteps_; }

private:
    // The runs of one line within one column so far, in the order they are drawn.
    struct Cell {
        std::uint64_t Column = UINT64_MAX;
        Vertex First, Lowest, Highest, Last;
    };
    // The line of a count of the second hole, or none.
    std::optional<std::size_t> LineOf(std::uint64_t count) const;
    std::uint64_t ColumnOf(std::uint64_t x) const;
    void Close(std::size_t line);

    std::vector<VaryRange> vary_;
    std::uint64_t columns_;  // counts of the second hole
    std::uint64_t given_ = 0;
    std::vector<Line> lines_;
    std::vector<Cell> cells_;   // per line
    std::vector<bool> broken_;  // per line: a run left out since its last point
    std::vector<std::uint32_t> leftOutAt_;
    std::uint64_t leftOutColumn_ = UINT64_MAX;
    std::uint64_t leftOut_ = 0;
    std::uint64_t mostSteps_ = 0;
};

// A plain SVG document: the step counts that finished `points` keeps against the
// stones of the first varied hole, one line per count of the second, axes
// with numbers, and `caption` above. The same points give the same bytes.
std::string SweepPlot(const SweepPlotPoints& points, const std::string& caption);

}  // namespace sekiran
