#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "files/FileError.h"

namespace sekiran {

// Writes all of `bytes` at the descriptor's offset. Throws FileError.
inline void WriteAll(int fd, std::string_view bytes, const std::string& shownPath)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileErrorFor(errno, shownPath);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

inline void FlushFile(int fd, const std::string& shownPath)
{
    if (fsync(fd) != 0)
        throw FileErrorFor(errno, shownPath);
}

}  // namespace sekiran
