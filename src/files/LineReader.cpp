#include "files/LineReader.h"

#include <algorithm>
#include <cstring>

namespace sekiran {

namespace {

constexpr char EndOfFile = '\x1a';

// The first CR or 0x1A in [begin, end), or end. Two memchr passes run at
// memory speed, where a loop over the bytes would not: the part of a long
// line that the table cannot hold is only searched, never kept.
char* FindLineEnd(char* begin, char* end)
{
    char* stop = static_cast<char*>(std::memchr(begin, '\r', static_cast<std::size_t>(end - begin)));
    if (!stop)
        stop = end;
    char* endOfFile = static_cast<char*>(std::memchr(begin, EndOfFile, static_cast<std::size_t>(stop - begin)));
    return endOfFile ? endOfFile : stop;
}

}  // namespace

LineReader::LineReader(const std::string& path, std::size_t bufferSize) : file_(path), buffer_(bufferSize)
{
}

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
    if (position_ == end_ && !Fill())
        return true;
    return buffer_[position_] == EndOfFile;
}

std::string LineReader::ReadLine(std::size_t keep)
{
    std::string line;
    for (;;) {
        if (position_ == end_ && !Fill())
            return line;  // a last line without CR
        char* begin = buffer_.data() + position_;
        char* stop = FindLineEnd(begin, buffer_.data() + end_);
        std::size_t room = keep - line.size();
        line.append(begin, std::min(static_cast<std::size_t>(stop - begin), room));
        position_ = static_cast<std::size_t>(stop - buffer_.data());
        if (position_ == end_)
            continue;
        if (buffer_[position_] == EndOfFile)
            return line;  // left in place: AtEnd sees it
        ++position_;
        if (position_ == end_ && !Fill())
            return line;
        if (buffer_[position_] == '\n')
            ++position_;
        return line;
    }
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
