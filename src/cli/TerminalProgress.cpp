#include "cli/TerminalProgress.h"

namespace sekiran {

namespace {

constexpr auto FirstShown = std::chrono::seconds(1);
constexpr auto Interval = std::chrono::milliseconds(250);
// Back to the line's start, then clear to its end.
constexpr const char* EraseLine = "\r\x1b[K";

}  // namespace

TerminalProgress::TerminalProgress(std::ostream& err, const TerminalText& terminal, bool shown)
    : err_(err), terminal_(terminal), shown_(shown), next_(std::chrono::steady_clock::now() + FirstShown)
{}

void TerminalProgress::Show(const std::string& message)
{
    next_ = std::chrono::steady_clock::now() + Interval;
    err_ << '\r' << terminal_.FromMessage(message) << "\x1b[K" << std::flush;
    onScreen_ = true;
}

void TerminalProgress::Erase()
{
    if (onScreen_)
        err_ << EraseLine << std::flush;
    onScreen_ = false;
}

}  // namespace sekiran
