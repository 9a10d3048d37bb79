#include "files/LineReader.h"

#include <algorithm>
#include <cstring>

namespace sekiran {

namespace {

constexpr char EndOfFile = '\x1a';

// The first `lineEnd` or 0x1A in [begin, end), or end. Two memchr passes
// run at memory speed, where a loop over the bytes would not: the part of a
// long line that the table cannot hold is only searched, never kept.
char* FindLineEnd(char* begin, char* end, char lineEnd)
{
    char* stop = static_cast<char*>(std::memchr(begin, lineEnd, static_cast<std::size_t>(end - begin)));
    if (!stop)
        stop = end;
    char* endOfFile = static_cast<char*>(std::memchr(begin, EndOfFile, static_cast<std::size_t>(stop - begin)));
    return endOfFile ? endOfFile : stop;
}

void AppendKept(std::string& line, const char* begin, const char* end, std::size_t keep)
{
    line.append(begin, std::min(static_cast<std::size_t>(end - begin), keep - line.size()));
}

}  // namespace

LineReader::LineReader(const std::string& path, std::size_t bufferSize) : file_(path), buffer_(bufferSize) {}

bool LineReader::Fill()
{
    if (physicalEnd_)
        return false;
    const std::size_t count = file_.Read(buffer_.data(), buffer_.size());
    position_ = 0;
    end_ = count;
    physicalEnd_ = count == 0;
    return !physicalEnd_;
}

bool LineReader::AtEnd()
{
    if (!held_.empty())
        return false;
    ResumeAfterHeldLines();
    if (position_ == end_ && !Fill())
        return true;
    return buffer_[position_] == EndOfFile;
}

std::string LineReader::ReadLine(std::size_t keep)
{
    if (!lineEnd_)
        FindLineEndByte(keep);
    if (!held_.empty()) {
        std::string line = std::move(held_.front());
        held_.pop_front();
        return line;
    }
    ResumeAfterHeldLines();
    std::string line;
    for (;;) {
        if (position_ == end_ && !Fill())
            return line;  // a last line without its line end
        char* begin = buffer_.data() + position_;
        char* stop = FindLineEnd(begin, buffer_.data() + end_, lineEnd_);
        AppendKept(line, begin, stop, keep);
        position_ = static_cast<std::size_t>(stop - buffer_.data());
        if (position_ == end_)
            continue;
        if (buffer_[position_] == EndOfFile)
            return line;  // left in place: AtEnd sees it
        SkipLineEnd();
        return line;
    }
}

void LineReader::FindLineEndByte(std::size_t keep)
{
    // Nothing has been taken from the file yet: the buffer holds its start.
    std::size_t bufferOffset = 0;
    // The first line should a CR come: everything before that CR.
    std::string untilReturn;
    bool lineOpen = false;
    for (;;) {
        if (position_ == end_) {
            bufferOffset += end_;
            if (!Fill())
                break;
        }
        char* const data = buffer_.data();
        char* const begin = data + position_;
        char* const stop = FindLineEnd(begin, data + end_, '\r');
        AppendKept(untilReturn, begin, stop, keep);
        // The same bytes cut at each LF. A line opens with its first byte,
        // so an LF just before the end adds no empty line.
        for (char* piece = begin; resumeOffset_ < 0 && piece < stop;) {
            if (!lineOpen) {
                if (held_.size() == HeldLines) {
                    resumeOffset_ = static_cast<off_t>(bufferOffset + static_cast<std::size_t>(piece - data));
                    break;
                }
                held_.emplace_back();
                lineOpen = true;
            }
            auto* lineFeed = static_cast<char*>(std::memchr(piece, '\n', static_cast<std::size_t>(stop - piece)));
            AppendKept(held_.back(), piece, lineFeed ? lineFeed : stop, keep);
            if (!lineFeed)
                break;
            lineOpen = false;
            piece = lineFeed + 1;
        }
        position_ = static_cast<std::size_t>(stop - data);
        if (position_ == end_)
            continue;
        if (buffer_[position_] == '\r') {
            lineEnd_ = '\r';
            held_.assign(1, std::move(untilReturn));
            resumeOffset_ = -1;
            SkipLineEnd();
            return;
        }
        break;  // 0x1A, left in place
    }
    lineEnd_ = '\n';
}

void LineReader::SkipLineEnd()
{
    const bool carriageReturn = buffer_[position_] == '\r';
    ++position_;
    if (carriageReturn && (position_ < end_ || Fill()) && buffer_[position_] == '\n')
        ++position_;
}

void LineReader::ResumeAfterHeldLines()
{
    if (resumeOffset_ < 0)
        return;
    file_.Seek(resumeOffset_);
    resumeOffset_ = -1;
    position_ = end_ = 0;
    physicalEnd_ = false;
}

bool LineReader::BytesAfterEnd()
{
    if (position_ == end_)
        return false;  // the physical end
    return position_ + 1 < end_ || Fill();
}

void LineReader::Close()
{
    file_.Close();
}

}  // namespace sekiran
