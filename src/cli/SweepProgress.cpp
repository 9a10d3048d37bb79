#include "cli/SweepProgress.h"

#include <string>

namespace sekiran {

namespace {

constexpr auto FirstShown = std::chrono::seconds(1);
constexpr auto Interval = std::chrono::milliseconds(250);
// Back to the line's start, then clear to its end.
constexpr const char* Erase = "\r\x1b[K";

}  // namespace

SweepProgress::SweepProgress(std::ostream& err, const TerminalText& terminal, bool shown, std::uint64_t runs)
    : err_(err), terminal_(terminal), shown_(shown), runs_(runs), next_(std::chrono::steady_clock::now() + FirstShown)
{}

SweepProgress::~SweepProgress()
{
    if (onScreen_)
        err_ << Erase << std::flush;
}

void SweepProgress::Show(std::uint64_t runs)
{
    const auto now = std::chrono::steady_clock::now();
    if (now < next_)
        return;
    next_ = now + Interval;
    const std::string text = "sekiran-run: 実行 " + std::to_string(runs) + " / " + std::to_string(runs_) + " 回 (" +
                             std::to_string(runs * 100 / runs_) + "%)";
    err_ << '\r' << terminal_.FromMessage(text) << "\x1b[K" << std::flush;
    onScreen_ = true;
}

}  // namespace sekiran
