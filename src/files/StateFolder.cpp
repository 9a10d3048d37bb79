#include "files/StateFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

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
    const std::string path = StateFolderPath();
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            Refuse(errno);
        if (slash == std::string::npos)
            break;
    }
    const std::string name = NameOf(path);
    Folder parent;
    try {
        parent = OpenFolder(AT_FDCWD, FolderOf(path), FolderOf(path));
    } catch (const FileError& error) {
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

std::string NameTellingPath(const std::string& path, const std::string& suffix)
{
    std::string absolute = path;
    if (path.empty() || path[0] != '/') {
        char working[PATH_MAX];
        if (getcwd(working, sizeof working))
            absolute = std::string(working) + "/" + path;
    }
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
    if (name.size() > room)
        name.erase(0, name.size() - room);
    return name;
}

}  // namespace sekiran
