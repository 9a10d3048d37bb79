#include "files/TemporaryName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <limits>

namespace sekiran {

namespace {

std::string HostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    std::string host = name;
    for (char& c : host)
        if (c == '/' || static_cast<unsigned char>(c) <= ' ')
            c = '_';
    return host.empty() ? "localhost" : host;
}

const std::string& ThisHostPrefix()
{
    static const std::string prefix = ".sekiran-" + HostName() + "-";
    return prefix;
}

// Reads the digits at the front of `text` into `value`; false when there are none or too many.
bool TakeNumber(std::string_view& text, unsigned long long& value)
{
    std::size_t length = 0;
    value = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9') {
        if (length == 18)
            return false;
        value = value * 10 + static_cast<unsigned>(text[length] - '0');
        ++length;
    }
    text.remove_prefix(length);
    return length > 0;
}

// The process that made `name`, or 0 when the name is not one of this host's temporary files.
pid_t MakerOf(std::string_view name)
{
    const std::string& prefix = ThisHostPrefix();
    if (name.substr(0, prefix.size()) != prefix)
        return 0;
    name.remove_prefix(prefix.size());
    unsigned long long pid = 0;
    unsigned long long serial = 0;
    if (!TakeNumber(name, pid) || name.empty() || name[0] != '-')
        return 0;
    name.remove_prefix(1);
    if (!TakeNumber(name, serial) || name != ".tmp")
        return 0;
    if (pid == 0 || pid > static_cast<unsigned long long>(std::numeric_limits<pid_t>::max()))
        return 0;
    return static_cast<pid_t>(pid);
}

}  // namespace

std::string TemporaryNamePrefix()
{
    return ThisHostPrefix() + std::to_string(getpid()) + "-";
}

void RemoveStaleTemporaryFiles(const Folder& folder)
{
    if (!folder.Readable)
        return;
    const int listed = openat(folder.Fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR* entries = fdopendir(listed);
    if (!entries) {
        close(listed);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const pid_t maker = MakerOf(entry->d_name);
        if (maker == 0 || maker == getpid())
            continue;
        // EPERM: the process runs, under another user.
        if (kill(maker, 0) == 0 || errno != ESRCH)
            continue;
        struct stat info;
        if (fstatat(folder.Fd.Get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != geteuid())
            continue;
        unlinkat(folder.Fd.Get(), entry->d_name, 0);
    }
    closedir(entries);
}

}  // namespace sekiran
