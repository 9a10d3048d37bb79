#include "files/LineReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/FileError.h"

namespace sekiran {

namespace {

constexpr char EndOfFile = '\x1a';

}  // namespace

LineReader::LineReader(const std::string& path, std::size_t bufferSize) : path_(path), buffer_(bufferSize)
{
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        throw FileErrorFor(errno, path_);
}

LineReader::~LineReader()
{
    // Only failure paths get here with the file open; their error is already on its way.
    if (fd_ >= 0)
        close(fd_);
}

bool LineReader::Fill()
{
    if (physicalEnd_)
        return false;
    ssize_t count;
    do
        count = read(fd_, buffer_.data(), buffer_.size());
    while (count < 0 && errno == EINTR);
    if (count < 0)
        throw FileErrorFor(errno, path_);
    position_ = 0;
    end_ = static_cast<std::size_t>(count);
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
        char* stop = std::find_if(begin, buffer_.data() + end_,
                                        [](char c) { return c == '\r' || c == EndOfFile; });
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
    int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close fails, so it is never retried.
    if (close(fd) != 0)
        throw FileErrorFor(errno, path_);
}

}  // namespace sekiran
