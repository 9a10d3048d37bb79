#include "files/CopyContent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/AlignedBuffer.h"
#include "files/FileError.h"

namespace sekiran {

namespace {

constexpr std::size_t ChunkSize = 1 << 20;

void CopyRange(int from, const std::string& fromPath, int to, const std::string& toPath, off_t start, off_t end,
               AlignedBuffer& buffer)
{
    while (start < end) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<off_t>(end - start, buffer.size()));
        const ssize_t count = pread(from, buffer.data(), wanted, start);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw FileErrorFor(errno, fromPath);
        if (count == 0)
            return;  // cut short while it was copied
        for (ssize_t done = 0; done < count;) {
            const ssize_t written =
                pwrite(to, buffer.data() + done, static_cast<std::size_t>(count - done), start + done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                throw FileErrorFor(errno, toPath);
            done += written;
        }
        start += count;
    }
}

// lseek's SEEK_DATA and SEEK_HOLE, where the system has them; elsewhere
// (emscripten's file system) they fail, and all of a file is data.
off_t Seek(int fd, off_t offset, [[maybe_unused]] bool toData)
{
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
    return lseek(fd, offset, toData ? SEEK_DATA : SEEK_HOLE);
#else
    (void)fd;
    (void)offset;
    errno = EINVAL;
    return -1;
#endif
}

}  // namespace

void CopyContent(int from, const std::string& fromPath, int to, const std::string& toPath)
{
    struct stat info;
    if (fstat(from, &info) != 0)
        throw FileErrorFor(errno, fromPath);
    AlignedBuffer buffer(ChunkSize);
    for (off_t offset = 0; offset < info.st_size;) {
        off_t data = Seek(from, offset, true);
        if (data < 0 && errno == ENXIO)
            break;  // only a hole from here to the end
        off_t hole = data < 0 ? info.st_size : Seek(from, data, false);
        if (data < 0)
            data = offset;  // a file system that cannot tell: all of it is data
        if (hole < 0 || hole > info.st_size)
            hole = info.st_size;
        CopyRange(from, fromPath, to, toPath, data, hole, buffer);
        offset = hole;
    }
    if (ftruncate(to, info.st_size) != 0)
        throw FileErrorFor(errno, toPath);
}

}  // namespace sekiran
