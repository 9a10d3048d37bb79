#include "files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/FileError.h"

namespace sekiran {

namespace {

// Refused as access is; a folder keeps its cause, so that a message may say what it is.
FileError NotRegularFile(const struct stat& info, const std::string& path)
{
    return FileErrorFor(S_ISDIR(info.st_mode) ? EISDIR : EACCES, path);
}

}  // namespace

RegularFile::RegularFile(const std::string& path) : path_(path)
{
    // The check before the open keeps a device from being opened at all;
    // O_NONBLOCK and the check after it cover a node that changes in between.
    // A regular file ignores O_NONBLOCK.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        throw FileErrorFor(errno, path_);
    if (!S_ISREG(info.st_mode))
        throw NotRegularFile(info, path_);
    fd_.Reset(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd_.Get() < 0)
        throw FileErrorFor(errno, path_);
    if (fstat(fd_.Get(), &info) != 0)
        throw FileErrorFor(errno, path_);
    if (!S_ISREG(info.st_mode))
        throw NotRegularFile(info, path_);
}

std::size_t RegularFile::Read(char* buffer, std::size_t size)
{
    ssize_t count;
    do
        count = read(fd_.Get(), buffer, size);
    while (count < 0 && errno == EINTR);
    if (count < 0)
        throw FileErrorFor(errno, path_);
    return static_cast<std::size_t>(count);
}

void RegularFile::Seek(off_t offset)
{
    if (lseek(fd_.Get(), offset, SEEK_SET) < 0)
        throw FileErrorFor(errno, path_);
}

void RegularFile::Close()
{
    // Linux releases the descriptor even when close fails, so it is never retried.
    fd_.Close(path_);
}

}  // namespace sekiran
