#include "files/WriteTarget.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>

#include "files/FileError.h"
#include "files/PathName.h"

namespace sekiran {

namespace {

constexpr int LongestLinkChain = 40;
// The f_type of /proc.
constexpr long ProcFileSystem = 0x9fa0;
// O_NONBLOCK keeps a pipe without a reader from hanging the write.
constexpr int WriteFlags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// A pipe or a regular file that another user planted in a shared folder
// would hand them what is written.
bool MayWriteInto(int folderFd, const struct stat& file)
{
    return !(S_ISFIFO(file.st_mode) || S_ISREG(file.st_mode)) || TrustedInFolder(folderFd, file.st_uid);
}

bool InProc(int folderFd)
{
    struct statfs system;
    return fstatfs(folderFd, &system) == 0 && static_cast<long>(system.f_type) == ProcFileSystem;
}

WriteTarget Resolve(const std::string& path, bool open)
{
    WriteTarget target;
    target.name = NameOf(path);
    target.folder = OpenFolder(AT_FDCWD, FolderOf(path), FolderOf(path));
    for (int hops = 0;; ++hops) {
        if (target.name.empty())
            throw FileErrorFor(path.empty() ? ENOENT : EISDIR, path);
        if (hops > LongestLinkChain)
            throw FileErrorFor(ELOOP, path);
        const int folder = target.folder.Fd.Get();
        struct stat info;
        if (fstatat(folder, target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                return target;
            throw FileErrorFor(errno, target.ShownPath());
        }
        if (S_ISLNK(info.st_mode)) {
            if (!MayFollowLink(folder, info))
                throw FileErrorFor(EACCES, target.ShownPath());
            // A link of /proc to a pipe or a device names no path: the kernel
            // follows it to the open file, which no other link stands between.
            struct stat reached;
            if (InProc(folder) && fstatat(folder, target.name.c_str(), &reached, 0) == 0 && !S_ISREG(reached.st_mode) &&
                !S_ISDIR(reached.st_mode)) {
                if (open) {
                    target.existing.Reset(openat(folder, target.name.c_str(), WriteFlags));
                    if (target.existing.Get() < 0 || fstat(target.existing.Get(), &reached) != 0)
                        throw FileErrorFor(errno, target.ShownPath());
                }
                target.info = reached;
                return target;
            }
            const std::string to =
                ReadLinkAt(folder, target.name, static_cast<std::size_t>(info.st_size), target.ShownPath());
            if (to.find('/') != std::string::npos) {
                const std::string linkedFolder = FolderOf(to);
                const bool absolute = to[0] == '/';
                target.folder = OpenFolder(absolute ? AT_FDCWD : folder, linkedFolder,
                                           absolute ? linkedFolder : target.folder.PathOf(linkedFolder));
            }
            target.name = NameOf(to);
            continue;
        }
        if (!MayWriteInto(folder, info))
            throw FileErrorFor(EACCES, target.ShownPath());
        if (!open) {
            target.info = info;
            return target;
        }
        // Opening for writing is the test of writability; a link put there
        // since it was looked at fails with ELOOP and is looked at again.
        const int fd = openat(folder, target.name.c_str(), WriteFlags | O_NOFOLLOW);
        if (fd < 0 && (errno == ELOOP || errno == ENOENT))
            continue;
        if (fd < 0)
            throw FileErrorFor(errno, target.ShownPath());
        target.existing.Reset(fd);
        if (fstat(fd, &info) != 0)
            throw FileErrorFor(errno, target.ShownPath());
        // Another file put there since: nothing has been written to it.
        if (!MayWriteInto(folder, info)) {
            target.existing.CloseUnchecked();
            throw FileErrorFor(EACCES, target.ShownPath());
        }
        target.info = info;
        return target;
    }
}

}  // namespace

WriteTarget OpenWriteTarget(const std::string& path)
{
    return Resolve(path, true);
}

WriteTarget LookUpWriteTarget(const std::string& path)
{
    return Resolve(path, false);
}

}  // namespace sekiran
