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
    message_ = terminal_.FromMessage(message);
    err_ << '\r' << message_ << "\x1b[K" << std::flush;
    onScreen_ = true;
    cleared_ = false;
}

void TerminalProgress::Erase()
{
    if (onScreen_)
        err_ << EraseLine << std::flush;
    onScreen_ = false;
    cleared_ = false;
}

void TerminalProgress::Clear()
{
    const bool was = onScreen_;
    Erase();
    cleared_ = was;
}

void TerminalProgress::Restore()
{
    if (!cleared_)
        return;
    err_ << message_ << "\x1b[K" << std::flush;
    onScreen_ = true;
    cleared_ = false;
}

}  // namespace sekiran
