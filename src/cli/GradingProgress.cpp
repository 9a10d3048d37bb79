#include "cli/GradingProgress.h"

#include <string>

namespace sekiran {

namespace {

constexpr auto Quiet = std::chrono::seconds(1);
// Often enough to look alive, seldom enough to cost nothing.
constexpr auto Interval = std::chrono::milliseconds(100);

// Back to the line's start and erase it.
constexpr const char* ClearLine = "\r\x1B[K";

}  // namespace

void GradingProgress::Add(const FileOutcome&)
{
    ++graded_;
    if (!shown_)
        return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < Quiet || (written_ && now - last_ < Interval))
        return;
    last_ = now;
    written_ = true;
    err_ << ClearLine
         << text_.FromMessage("採点中: " + std::to_string(graded_) + " / " + std::to_string(files_) + " ファイル")
         << std::flush;
}

void GradingProgress::Finish()
{
    if (written_)
        err_ << ClearLine << std::flush;
}

}  // namespace sekiran
