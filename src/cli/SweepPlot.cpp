#include "cli/SweepPlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

namespace sekiran {

namespace {

struct Point {
    std::array<std::uint32_t, 2> At;
    RunResult Result;
    std::uint32_t Steps;
};

constexpr int Width = 720, Height = 450;
constexpr int Left = 80, Right = 130, Top = 50, Bottom = 60;
constexpr const char* Font = "IPAGothic, IPAPGothic, 'Noto Sans CJK JP', 'Noto Sans JP', sans-serif";

std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Coordinates with one decimal, formatted the same way everywhere.
std::string Fixed(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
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

}  // namespace

std::string SweepPlot(const std::vector<SweepRun>& runs, const std::vector<VaryRange>& vary,
                      const std::string& caption)
{
    const VaryRange& x = vary[0];
    const std::uint64_t columns = vary.size() == 2 ? vary[1].Size() : 1;
    const std::uint32_t firstColumn = vary.size() == 2 ? vary[1].First : 0;
    std::vector<Point> points;
    points.reserve(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        points.push_back({static_cast<std::uint32_t>(x.First + i / columns),
                          static_cast<std::uint32_t>(firstColumn + i % columns), runs[i].Result, runs[i].Steps});
    std::uint64_t yMax = 1;
    // One line per count of the second hole, in its order; a run that did not end breaks it.
    std::map<std::uint32_t, std::vector<const Point*>> lines;
    for (const Point& p : points) {
        lines[p.At[1]].push_back(&p);
        if (p.Result == RunResult::Ended)
            yMax = std::max<std::uint64_t>(yMax, p.Steps);
    }
    const std::uint64_t yStep = TickStep(yMax, 8);
    yMax = (yMax + yStep - 1) / yStep * yStep;
    const std::uint64_t xSpan = std::max<std::uint64_t>(x.Size() - 1, 1);
    const std::uint64_t xStep = TickStep(xSpan, 10);
    const double plotWidth = Width - Left - Right, plotHeight = Height - Top - Bottom;
    const auto px = [&](std::uint64_t v) { return Left + plotWidth * double(v - x.First) / double(xSpan); };
    const auto py = [&](std::uint64_t v) { return Top + plotHeight * (1 - double(v) / double(yMax)); };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(Width) +
                      "\" height=\"" + std::to_string(Height) + "\" viewBox=\"0 0 " + std::to_string(Width) + ' ' +
                      std::to_string(Height) + "\" font-family=\"" + Font + "\" font-size=\"13\">\n" +
                      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" +
                      "<text x=\"" + std::to_string(Width / 2) + "\" y=\"28\" text-anchor=\"middle\" font-size=\"16\">" +
                      Escaped(caption) + "</text>\n";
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
        numbers += "<text x=\"" + std::to_string(Left - 8) + "\" y=\"" + Fixed(py(v) + 4) +
                   "\" text-anchor=\"end\">" + std::to_string(v) + "</text>\n";
    }
    svg += "</g>\n" + numbers;
    svg += "<text x=\"" + Fixed(Left + plotWidth / 2) + "\" y=\"" + std::to_string(Height - 15) +
           "\" text-anchor=\"middle\">h" + std::to_string(x.Hole) + " (穴 " + std::to_string(x.Hole) + " の石)</text>\n";
    svg += "<text x=\"20\" y=\"" + Fixed(Top + plotHeight / 2) + "\" text-anchor=\"middle\" transform=\"rotate(-90 20 " +
           Fixed(Top + plotHeight / 2) + ")\">ステップ数</text>\n";

    std::size_t i = 0;
    for (const auto& [count, line] : lines) {
        const std::string colour = Colour(i++, lines.size());
        std::string path;
        bool drawing = false;
        for (const Point* p : line) {
            if (p->Result != RunResult::Ended) {
                drawing = false;
                continue;
            }
            path += (drawing ? " L" : (path.empty() ? "M" : " M")) + Fixed(px(p->At[0])) + ' ' + Fixed(py(p->Steps));
            drawing = true;
        }
        if (!path.empty())
            svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>\n";
        if (x.Size() <= 30)
            for (const Point* p : line)
                if (p->Result == RunResult::Ended)
                    svg += "<circle cx=\"" + Fixed(px(p->At[0])) + "\" cy=\"" + Fixed(py(p->Steps)) +
                           "\" r=\"2.5\" fill=\"" + colour + "\"/>\n";
    }
    if (vary.size() == 2) {
        // The lines' key: the first and last count of the second hole, in their colours.
        const VaryRange& y = vary[1];
        const int kx = Width - Right + 15;
        svg += "<text x=\"" + std::to_string(kx) + "\" y=\"" + std::to_string(Top + 10) + "\">h" +
               std::to_string(y.Hole) + " (穴 " + std::to_string(y.Hole) + ")</text>\n";
        const std::pair<std::uint32_t, std::size_t> ends[] = {{y.First, 0}, {y.Last, lines.size() - 1}};
        for (int e = 0; e < (y.First == y.Last ? 1 : 2); ++e) {
            const int ky = Top + 32 + e * 20;
            svg += "<path d=\"M" + std::to_string(kx) + ' ' + std::to_string(ky - 4) + " h20\" stroke=\"" +
                   Colour(ends[e].second, lines.size()) + "\" stroke-width=\"3\"/>\n<text x=\"" +
                   std::to_string(kx + 26) + "\" y=\"" + std::to_string(ky) + "\">" + std::to_string(ends[e].first) +
                   "</text>\n";
        }
    }
    return svg + "</svg>\n";
}

}  // namespace sekiran
