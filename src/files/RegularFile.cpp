#include "files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/FileError.h"

namespace sekiran {

RegularFile::RegularFile(const std::string& path) : path_(path)
{
    // The check before the open keeps a device from being opened at all;
    // O_NONBLOCK and the check after it cover a node that changes in between.
    // A regular file ignores O_NONBLOCK.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        throw FileErrorFor(errno, path_);
    if (!S_ISREG(info.st_mode))
        throw FileErrorFor(EACCES, path_);
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        throw FileErrorFor(errno, path_);
    const bool described = fstat(fd_, &info) == 0;
    if (!described || !S_ISREG(info.st_mode)) {
        // A constructor that throws runs no destructor: the file is closed here.
        const int error = described ? EACCES : errno;
        close(fd_);
        throw FileErrorFor(error, path_);
    }
}

RegularFile::~RegularFile()
{
    // Only failure paths get here with the file open; their error is already on its way.
    if (fd_ >= 0)
        close(fd_);
}

std::size_t RegularFile::Read(char* buffer, std::size_t size)
{
    ssize_t count;
    do
        count = read(fd_, buffer, size);
    while (count < 0 && errno == EINTR);
    if (count < 0)
        throw FileErrorFor(errno, path_);
    return static_cast<std::size_t>(count);
}

void RegularFile::Seek(off_t offset)
{
    if (lseek(fd_, offset, SEEK_SET) < 0)
        throw FileErrorFor(errno, path_);
}

void RegularFile::Close()
{
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close fails, so it is never retried.
    if (close(fd) != 0)
        throw FileErrorFor(errno, path_);
}

}  // namespace sekiran
