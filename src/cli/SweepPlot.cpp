#include "cli/SweepPlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "cli/XmlText.h"

namespace sekiran {

namespace {

constexpr int Width = 720, Right = 130, Bottom = 60;
// The plot's height without the caption's extra lines.
constexpr int BaseHeight = 450, BaseTop = 50;
constexpr int NumberSize = 13, CaptionSize = 16, CaptionLineHeight = 20;
constexpr const char* Font = "IPAGothic, IPAPGothic, 'Noto Sans CJK JP', 'Noto Sans JP', sans-serif";

// Coordinates with one decimal, formatted the same way everywhere.
std::string Fixed(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// A generous guess at the width of UTF-8 text in pixels: the font is not
// known here, so an ASCII character counts as 0.62 em and any other as a
// full em (the Japanese texts).
double TextWidth(const std::string& text, int size)
{
    double em = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            em += 0.62;
        else if (c >= 0xc0)
            em += 1.0;
    }
    return em * size;
}

// A tick spacing of 1, 2 or 5 times a power of ten, giving at most `most` intervals.
std::uint64_t TickStep(std::uint64_t span, std::uint64_t most)
{
    for (std::uint64_t power = 1;; power *= 10)
        for (const std::uint64_t f : {1ull, 2ull, 5ull})
            if (span <= f * power * most)
                return f * power;
}

// From light to dark blue across the lines.
std::string Colour(std::size_t i, std::size_t n)
{
    const int t = n <= 1 ? 255 : static_cast<int>(i * 255 / (n - 1));
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", 150 - t * 130 / 255, 190 - t * 150 / 255, 240 - t * 100 / 255);
    return text;
}

// The caption in lines that each fit the picture's width: broken before a
// " + " or " - " between terms, or after a "*" inside a term too long for a line.
std::vector<std::string> CaptionLines(const std::string& caption)
{
    const double room = Width - 20;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 1; i + 2 < caption.size(); ++i)
        if (caption[i] == ' ' && (caption[i + 1] == '+' || caption[i + 1] == '-') && caption[i + 2] == ' ') {
            pieces.push_back(caption.substr(start, i - start));
            start = i;
        }
    pieces.push_back(caption.substr(start));
    std::vector<std::string> lines{""};
    const auto add = [&](const std::string& piece) {
        if (!lines.back().empty() && TextWidth(lines.back() + piece, CaptionSize) > room)
            lines.emplace_back();
        // A line does not start with the blank before its sign.
        lines.back() += lines.back().empty() && piece.front() == ' ' ? piece.substr(1) : piece;
    };
    for (const std::string& piece : pieces) {
        if (TextWidth(piece, CaptionSize) <= room) {
            add(piece);
            continue;
        }
        for (std::size_t from = 0; from < piece.size();) {
            const std::size_t star = piece.find('*', from);
            const std::size_t to = star == std::string::npos ? piece.size() : star + 1;
            add(piece.substr(from, to - from));
            from = to;
        }
    }
    return lines;
}

}  // namespace

SweepPlotPoints::SweepPlotPoints(const std::vector<VaryRange>& vary)
    : vary_(vary), columns_(vary.size() == 2 ? vary[1].Size() : 1)
{
    const std::uint64_t lines = std::min(columns_, MaxLines);
    for (std::uint64_t i = 0; i < lines; ++i) {
        const std::uint64_t count = lines == columns_ ? i : i * (columns_ - 1) / (lines - 1);
        lines_.push_back({static_cast<std::uint32_t>((vary.size() == 2 ? vary[1].First : 0) + count), {}});
    }
    cells_.resize(lines_.size());
    broken_.resize(lines_.size());
}

std::optional<std::size_t> SweepPlotPoints::LineOf(std::uint64_t count) const
{
    const std::uint64_t lines = lines_.size();
    if (lines == columns_)
        return count;
    // The line whose count is the first at or above this one.
    const std::uint64_t line = (count * (lines - 1) + columns_ - 2) / (columns_ - 1);
    if (line * (columns_ - 1) / (lines - 1) != count)
        return std::nullopt;
    return line;
}

std::uint64_t SweepPlotPoints::ColumnOf(std::uint64_t x) const
{
    return (x - vary_[0].First) * Columns / vary_[0].Size();
}

void SweepPlotPoints::Add(const SweepRun& run)
{
    const std::uint64_t index = given_++;
    const std::uint64_t x = vary_[0].First + index / columns_;
    const std::uint64_t column = ColumnOf(x);
    if (run.Result != RunResult::Ended) {
        ++leftOut_;
        if (column != leftOutColumn_) {
            leftOutColumn_ = column;
            leftOutAt_.push_back(static_cast<std::uint32_t>(x));
        }
    } else {
        mostSteps_ = std::max<std::uint64_t>(mostSteps_, run.Steps);
    }
    const auto line = LineOf(index % columns_);
    if (!line)
        return;
    if (run.Result != RunResult::Ended) {
        broken_[*line] = true;
        return;
    }
    const Vertex v{static_cast<std::uint32_t>(x), run.Steps, false};
    Cell& cell = cells_[*line];
    if (cell.Column != column) {
        Close(*line);
        cell = {column, v, v, v, v};
        cell.First.Move = broken_[*line] || lines_[*line].Vertices.empty();
    } else {
        // A run left out inside one column is narrower than the picture shows.
        if (v.Steps < cell.Lowest.Steps)
            cell.Lowest = v;
        if (v.Steps > cell.Highest.Steps)
            cell.Highest = v;
        cell.Last = v;
    }
    broken_[*line] = false;
}

void SweepPlotPoints::Close(std::size_t line)
{
    Cell& cell = cells_[line];
    if (cell.Column == UINT64_MAX)
        return;
    std::array<Vertex, 4> in{cell.First, cell.Lowest, cell.Highest, cell.Last};
    std::stable_sort(in.begin() + 1, in.end() - 1, [](const Vertex& a, const Vertex& b) { return a.X < b.X; });
    std::vector<Vertex>& out = lines_[line].Vertices;
    for (std::size_t i = 0; i < in.size(); ++i)
        if (i == 0 || in[i].X != out.back().X)
            out.push_back({in[i].X, in[i].Steps, i == 0 && cell.First.Move});
    cell.Column = UINT64_MAX;
}

void SweepPlotPoints::Finish()
{
    for (std::size_t l = 0; l < lines_.size(); ++l)
        Close(l);
}

std::string SweepPlot(const SweepPlotPoints& points, const std::string& caption)
{
    const std::vector<VaryRange>& vary = points.Vary();
    const VaryRange& x = vary[0];
    std::uint64_t yMax = std::max<std::uint64_t>(points.MostSteps(), 1);
    const std::uint64_t leftOut = points.LeftOut();
    const std::vector<std::string> captionLines = CaptionLines(caption);
    const int extra = static_cast<int>(captionLines.size() - 1) * CaptionLineHeight;
    const int Top = BaseTop + extra, Height = BaseHeight + extra;
    const double plotHeight = Height - Top - Bottom;

    // The numbers of an axis are at least one blank apart: fewer ticks for longer numbers.
    const std::uint64_t yStep =
        TickStep(yMax, std::min<std::uint64_t>(8, std::uint64_t(plotHeight / (NumberSize + 5))));
    yMax = (yMax + yStep - 1) / yStep * yStep;
    // Room for the longest number left of the axis and for the axis' title beside them.
    const int Left = std::max(80, 40 + static_cast<int>(std::ceil(TextWidth(std::to_string(yMax), NumberSize))));
    const double plotWidth = Width - Left - Right;
    const std::uint64_t xSpan = std::max<std::uint64_t>(x.Size() - 1, 1);
    const double xNumber = TextWidth(std::to_string(x.Last), NumberSize) + NumberSize;
    const std::uint64_t xStep = TickStep(xSpan, std::clamp<std::uint64_t>(std::uint64_t(plotWidth / xNumber), 1, 10));
    const auto px = [&](std::uint64_t v) { return Left + plotWidth * double(v - x.First) / double(xSpan); };
    const auto py = [&](std::uint64_t v) { return Top + plotHeight * (1 - double(v) / double(yMax)); };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(Width) + "\" height=\"" + std::to_string(Height) + "\" viewBox=\"0 0 " +
                      std::to_string(Width) + ' ' + std::to_string(Height) + "\" font-family=\"" + Font +
                      "\" font-size=\"13\">\n" + "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    for (std::size_t l = 0; l < captionLines.size(); ++l)
        svg += "<text x=\"" + std::to_string(Width / 2) + "\" y=\"" +
               std::to_string(28 + static_cast<int>(l) * CaptionLineHeight) +
               "\" text-anchor=\"middle\" font-size=\"16\">" + XmlText(captionLines[l]) + "</text>\n";
    // Axes, ticks and their numbers.
    svg += "<g stroke=\"black\" fill=\"none\">\n<path d=\"M" + std::to_string(Left) + ' ' + std::to_string(Top) + " V" +
           std::to_string(Height - Bottom) + " H" + std::to_string(Width - Right) + "\"/>\n";
    std::string numbers;
    for (std::uint64_t v = (x.First + xStep - 1) / xStep * xStep; v <= x.Last; v += xStep) {
        svg += "<path d=\"M" + Fixed(px(v)) + ' ' + std::to_string(Height - Bottom) + " v5\"/>\n";
        numbers += "<text x=\"" + Fixed(px(v)) + "\" y=\"" + std::to_string(Height - Bottom + 20) +
                   "\" text-anchor=\"middle\">" + std::to_string(v) + "</text>\n";
    }
    for (std::uint64_t v = 0; v <= yMax; v += yStep) {
        svg += "<path d=\"M" + std::to_string(Left) + ' ' + Fixed(py(v)) + " h-5\"/>\n";
        numbers += "<text x=\"" + std::to_string(Left - 8) + "\" y=\"" + Fixed(py(v) + 4) + "\" text-anchor=\"end\">" +
                   std::to_string(v) + "</text>\n";
    }
    svg += "</g>\n" + numbers;
    svg += "<text x=\"" + Fixed(Left + plotWidth / 2) + "\" y=\"" + std::to_string(Height - 15) +
           "\" text-anchor=\"middle\">h" + std::to_string(x.Hole) + " (穴 " + std::to_string(x.Hole) +
           " の石)</text>\n";
    svg += "<text x=\"20\" y=\"" + Fixed(Top + plotHeight / 2) +
           "\" text-anchor=\"middle\" transform=\"rotate(-90 20 " + Fixed(Top + plotHeight / 2) +
           ")\">ステップ数</text>\n";

    // The counts of the second hole whose line has a point, with their colours.
    std::vector<std::pair<std::uint32_t, std::string>> drawn;
    std::size_t i = 0;
    for (const SweepPlotPoints::Line& line : points.Lines()) {
        const std::string colour = Colour(i++, points.Lines().size());
        std::string path;
        for (const SweepPlotPoints::Vertex& v : line.Vertices)
            path += (v.Move ? (path.empty() ? "M" : " M") : " L") + Fixed(px(v.X)) + ' ' + Fixed(py(v.Steps));
        if (!path.empty()) {
            svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>\n";
            drawn.emplace_back(line.Count, colour);
        }
        if (x.Size() <= 30)
            for (const SweepPlotPoints::Vertex& v : line.Vertices)
                svg += "<circle cx=\"" + Fixed(px(v.X)) + "\" cy=\"" + Fixed(py(v.Steps)) + "\" r=\"2.5\" fill=\"" +
                       colour + "\"/>\n";
    }
    // A run left out has no step count to draw: a cross on the top edge at its count.
    if (leftOut != 0) {
        std::string crosses, last;
        for (const std::uint32_t count : points.LeftOutAt()) {
            const std::string at = Fixed(px(count));
            if (at == last)
                continue;
            last = at;
            crosses += " M" + Fixed(px(count) - 3) + ' ' + std::to_string(Top - 3) + " l6 6 m0 -6 l-6 6";
        }
        svg += "<path class=\"left-out\" d=\"" + crosses.substr(1) + "\" stroke=\"#c00000\" stroke-width=\"1.5\"/>\n";
    }
    const int kx = Width - Right + 15;
    int ky = Top + 10;
    if (vary.size() == 2) {
        // The lines' key: the first and last count of the second hole that have a line, in their colours.
        const VaryRange& y = vary[1];
        svg += "<text x=\"" + std::to_string(kx) + "\" y=\"" + std::to_string(ky) + "\">h" + std::to_string(y.Hole) +
               " (穴 " + std::to_string(y.Hole) + ")</text>\n";
        std::vector<std::pair<std::uint32_t, std::string>> ends;
        if (!drawn.empty())
            ends.push_back(drawn.front());
        if (drawn.size() > 1)
            ends.push_back(drawn.back());
        for (const auto& [count, colour] : ends) {
            ky += 20 + (ky == Top + 10 ? 2 : 0);
            svg += "<path d=\"M" + std::to_string(kx) + ' ' + std::to_string(ky - 4) + " h20\" stroke=\"" + colour +
                   "\" stroke-width=\"3\"/>\n<text x=\"" + std::to_string(kx + 26) + "\" y=\"" + std::to_string(ky) +
                   "\">" + std::to_string(count) + "</text>\n";
        }
        ky += 28;
    }
    if (leftOut != 0)
        svg += "<path d=\"M" + std::to_string(kx + 7) + ' ' + std::to_string(ky - 7) +
               " l6 6 m0 -6 l-6 6\" stroke=\"#c00000\" stroke-width=\"1.5\"/>\n<text x=\"" + std::to_string(kx + 26) +
               "\" y=\"" + std::to_string(ky) + "\">除外 " + std::to_string(leftOut) + " 回</text>\n";
    return svg + "</svg>\n";
}

}  // namespace sekiran
