#include "files/Folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace sekiran {

namespace {

constexpr int LongestLinkChain = 40;

// The parts of `path` between its slashes, in order.
std::deque<std::string> PartsOf(const std::string& path)
{
    std::deque<std::string> parts;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        const std::string::size_type slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            parts.emplace_back(path, start, slash - start);
        start = slash + 1;
    }
    return parts;
}

Descriptor OpenPathOnly(int at, const char* name)
{
    return Descriptor(openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

std::string Folder::PathOf(const std::string& name) const
{
    return (Path == "/" ? "" : Path) + "/" + name;
}

void Folder::Flush() const
{
    if (Readable && fsync(Fd.Get()) != 0)
        throw FileErrorFor(errno, Path + "/");
}

bool MayFollowLink(int folderFd, const struct stat& link)
{
    return TrustedInFolder(folderFd, link.st_uid);
}

bool TrustedInFolder(int folderFd, uid_t owner)
{
    struct stat info;
    if (fstat(folderFd, &info) != 0)
        return false;
    if ((info.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return owner == info.st_uid || owner == geteuid();
}

std::string ReadLinkAt(int folderFd, const std::string& name, std::size_t sizeHint, const std::string& shownPath)
{
    std::vector<char> buffer(sizeHint + 1);
    for (;;) {
        const ssize_t length = readlinkat(folderFd, name.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            throw FileErrorFor(errno, shownPath);
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);  // the link changed since it was looked at
    }
}

Folder OpenFolder(int at, const std::string& path, const std::string& shownPath)
{
    const std::string shownFolder = shownPath + "/";
    const bool absolute = !path.empty() && path[0] == '/';
    Descriptor current = OpenPathOnly(absolute ? AT_FDCWD : at, absolute ? "/" : ".");
    if (current.Get() < 0)
        throw FileErrorFor(errno, shownFolder);
    std::deque<std::string> parts = PartsOf(path);
    int hops = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        if (part == ".")
            continue;
        // A folder is opened only when it is not a link: a link put there
        // after it was looked at is refused, not followed.
        Descriptor next = OpenPathOnly(current.Get(), part.c_str());
        if (next.Get() >= 0) {
            current = std::move(next);
            continue;
        }
        const int error = errno;
        struct stat link;
        if ((error != ENOTDIR && error != ELOOP) ||
            fstatat(current.Get(), part.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode))
            throw FileErrorFor(error, shownFolder);
        if (++hops > LongestLinkChain)
            throw FileErrorFor(ELOOP, shownFolder);
        if (!MayFollowLink(current.Get(), link))
            throw FileErrorFor(EACCES, shownFolder);
        const std::string to = ReadLinkAt(current.Get(), part, static_cast<std::size_t>(link.st_size), shownFolder);
        if (to.empty())
            throw FileErrorFor(ENOENT, shownFolder);
        if (to[0] == '/') {
            current = OpenPathOnly(AT_FDCWD, "/");
            if (current.Get() < 0)
                throw FileErrorFor(errno, shownFolder);
        }
        std::deque<std::string> linked = PartsOf(to);
        parts.insert(parts.begin(), linked.begin(), linked.end());
    }
    Folder folder;
    folder.Path = shownPath;
    folder.Fd.Reset(openat(current.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Fd.Get() < 0 && errno == EACCES) {
        // Write and search without read: files can still be made in it.
        folder.Fd = std::move(current);
        folder.Readable = false;
    }
    if (folder.Fd.Get() < 0)
        throw FileErrorFor(errno, shownFolder);
    return folder;
}

}  // namespace sekiran
