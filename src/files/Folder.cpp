#include "files/Folder.h"

#include <fcntl.h>

namespace sekiran {

std::string Folder::PathOf(const std::string& name) const
{
    return (Path == "/" ? "" : Path) + "/" + name;
}

void Folder::Flush() const
{
    if (Readable && fsync(Fd.Get()) != 0)
        throw FileErrorFor(errno, Path + "/");
}

Folder OpenFolder(int at, const std::string& path, const std::string& shownPath)
{
    Folder folder;
    folder.Path = shownPath;
    folder.Fd.Reset(openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Fd.Get() < 0 && errno == EACCES) {
        // Write and search without read: files can still be made in it.
        folder.Fd.Reset(openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        folder.Readable = false;
    }
    if (folder.Fd.Get() < 0)
        throw FileErrorFor(errno, shownPath + "/");
    return folder;
}

}  // namespace sekiran
