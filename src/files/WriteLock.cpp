#include "files/WriteLock.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "files/FileError.h"

namespace sekiran {

bool LockForWriting(int fd, const std::string& path, std::chrono::milliseconds wait,
                    const std::function<bool()>& whileWaiting)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            throw FileErrorFor(errno, path);
        if (std::chrono::steady_clock::now() >= deadline)
            throw FileError(FileBeingWritten, 0, EAGAIN);
        if (whileWaiting && !whileWaiting())
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace sekiran
