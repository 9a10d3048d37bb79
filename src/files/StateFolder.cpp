#include "files/StateFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace sekiran {

namespace {

// The longest name of a file that common file systems take.
constexpr std::size_t LongestName = 255;

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* user = getpwuid(geteuid()); user && user->pw_dir)
        return user->pw_dir;
    return "/";
}

std::string StateFolderPath()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/sekiran";
    return HomeFolder() + "/.local/state/sekiran";
}

}  // namespace

Folder OpenStateFolder()
{
    const std::string path = StateFolderPath();
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw FileErrorFor(errno, part + "/");
        if (slash == std::string::npos)
            break;
    }
    return OpenFolder(AT_FDCWD, path, path);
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
    const std::size_t room = LongestName - std::min(LongestName, suffix.size() + 8);
    if (name.size() > room)
        name.erase(0, name.size() - room);
    return name;
}

}  // namespace sekiran
