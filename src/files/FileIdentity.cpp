#include "files/FileIdentity.h"

#include <sys/stat.h>

#include <cerrno>

namespace sekiran {

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return FileIdentity{};
        return std::nullopt;
    }
    return IdentityOf(info);
}

FileIdentity IdentityOf(const struct stat& info)
{
    return FileIdentity{true,
                        info.st_dev,
                        info.st_ino,
                        info.st_size,
                        static_cast<long>(info.st_mtim.tv_sec),
                        static_cast<long>(info.st_mtim.tv_nsec),
                        static_cast<long>(info.st_ctim.tv_sec),
                        static_cast<long>(info.st_ctim.tv_nsec)};
}

}  // namespace sekiran
