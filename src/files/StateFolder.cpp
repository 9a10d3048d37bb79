#include "files/StateFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/PathName.h"

namespace sekiran {

namespace {

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* user = getpwuid(geteuid()); user && user->pw_dir)
        return user->pw_dir;
    return "/";
}

FileError RefusedFolder(const std::string& reason)
{
    return FileError("状態フォルダ「" + StateFolderPath() + "」を使えません: " + reason);
}

[[noreturn]] void Refuse(int errorNumber)
{
    throw StateFolderError(FileErrorFor(errorNumber, StateFolderPath()));
}

// Where the path a copy was made of is recorded.
[[maybe_unused]] constexpr const char* PathAttribute = "user.sekiran.path";

// Makes the missing folders of `path`, each only inside a folder of the
// user's own or of root's.
void MakeMissingFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        struct stat info;
        if (lstat(part.c_str(), &info) != 0) {
            if (errno != ENOENT)
                Refuse(errno);
            struct stat parent;
            if (stat(FolderOf(part).c_str(), &parent) != 0)
                Refuse(errno);
            if (parent.st_uid != geteuid() && parent.st_uid != 0)
                throw RefusedFolder("ほかのユーザーのフォルダの中には作りません");
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                Refuse(errno);
        }
        if (slash == std::string::npos)
            break;
    }
}

std::optional<Folder> Open(bool make)
{
    const std::string path = StateFolderPath();
    if (make)
        MakeMissingFolders(path);
    const std::string name = NameOf(path);
    Folder parent;
    try {
        parent = OpenFolder(AT_FDCWD, FolderOf(path), FolderOf(path));
    } catch (const FileError& error) {
        if (!make && error.Cause() == ENOENT)
            return std::nullopt;
        throw StateFolderError(error);
    }
    // Everything is checked on the folder once it is open, so that nothing
    // put in its place afterwards is used.
    Descriptor found(openat(parent.Fd.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (found.Get() < 0) {
        const int error = errno;
        if (fstatat(parent.Fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            throw RefusedFolder("シンボリックリンクです");
        if (error == ENOTDIR)
            throw RefusedFolder("フォルダではありません");
        if (!make && error == ENOENT)
            return std::nullopt;
        Refuse(error);
    }
    if (fstat(found.Get(), &info) != 0)
        Refuse(errno);
    if (info.st_uid != geteuid())
        throw RefusedFolder("ほかのユーザーのフォルダです");
    const mode_t wanted = ((info.st_mode & 07777) & ~mode_t{022}) | 0700;
    if ((info.st_mode & 07777) != wanted &&
        fchmodat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(found.Get())).c_str(), wanted, 0) != 0)
        Refuse(errno);
    Folder folder;
    folder.Path = path;
    folder.Fd.Reset(openat(found.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Fd.Get() < 0)
        Refuse(errno);
    return folder;
}

// FNV-1a: a digest against accidents, not against a forger (no one else
// may write the state folder, and the path is recorded in the copy).
std::string Digest(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[static_cast<std::size_t>(i)] = digits[hash & 0xF];
    return hex;
}

}  // namespace

std::string StateFolderPath()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/sekiran";
    return HomeFolder() + "/.local/state/sekiran";
}

FileError StateFolderError(const FileError& error)
{
    return RefusedFolder(SystemReason(error));
}

Folder OpenStateFolder()
{
    return *Open(true);
}

std::optional<Folder> OpenExistingStateFolder()
{
    return Open(false);
}

bool InStateFolder(const std::string& path)
{
    struct stat folder, state;
    return stat(FolderOf(path).c_str(), &folder) == 0 && stat(StateFolderPath().c_str(), &state) == 0 &&
           folder.st_dev == state.st_dev && folder.st_ino == state.st_ino;
}

std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char working[PATH_MAX];
    if (!getcwd(working, sizeof working))
        return path;
    return std::string(working) + "/" + path;
}

std::string NameTellingPath(const std::string& path, const std::string& suffix)
{
    const std::string absolute = AbsolutePath(path);
    std::string name;
    for (char c : absolute) {
        if (c == '%')
            name += "%25";
        else if (c == '/')
            name += "%2F";
        else
            name += c;
    }
    // Room for the suffix and a number that tells copies of one path apart.
    const std::size_t room = LongestName - std::min(LongestName, suffix.size() + NumberSuffixRoom);
    if (name.size() <= room)
        return name;
    // A whole name starts with "%2F", a cut one with the digest's hex digit.
    const std::string digest = Digest(absolute) + "-";
    std::size_t start = name.size() - (room - std::min(room, digest.size()));
    // Not in the middle of a character: a file dialog lists only whole ones.
    while (start < name.size() && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80)
        ++start;
    return digest + name.substr(start);
}

std::optional<std::string> PathToldBy(const std::string& stem)
{
    if (stem.rfind("%2F", 0) != 0)
        return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        if (stem[i] != '%') {
            path += stem[i];
            continue;
        }
        const std::string escape = stem.substr(i, 3);
        if (escape == "%2F")
            path += '/';
        else if (escape == "%25")
            path += '%';
        else
            return std::nullopt;
        i += 2;
    }
    return path;
}

void RecordPathOf(int fd, const std::string& path)
{
    // Without the record the name alone tells the path, where it is whole.
#ifndef __EMSCRIPTEN__
    const std::string absolute = AbsolutePath(path);
    fsetxattr(fd, PathAttribute, absolute.data(), absolute.size(), 0);
#else
    // The browser's in-memory files keep no attributes.
    (void)fd;
    (void)path;
#endif
}

std::optional<std::string> RecordedPath(int folderFd, const std::string& name)
{
    Descriptor file(openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        return std::nullopt;
#ifndef __EMSCRIPTEN__
    std::vector<char> value(PATH_MAX);
    const ssize_t size = fgetxattr(file.Get(), PathAttribute, value.data(), value.size());
    if (size < 0)
        return std::nullopt;
    return std::string(value.data(), static_cast<std::size_t>(size));
#else
    return std::nullopt;
#endif
}

}  // namespace sekiran
