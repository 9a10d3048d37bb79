#include "files/LeftEmergencyCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "files/NewFile.h"
#include "files/StateFolder.h"
#include "files/WriteAll.h"

namespace sekiran {

namespace {

// Names NUL-separated, the oldest first: a copy's name may hold any other
// byte, a line end too.
constexpr const char* AnnouncedName = ".announced-copies";
// The record is kept within this by dropping its oldest names, and a
// damaged one is read no further.
constexpr std::size_t LongestRecord = 1 << 20;

// A failure about `path` in the state folder, as a message that names it.
FileError Unusable(const std::string& path, const FileError& error)
{
    return FileError("「" + path + "」を使えません: " + SystemReason(error), 0, error.Cause());
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::set<std::string> RegularFileNames(const Folder& folder)
{
    std::set<std::string> names;
    const int fd = openat(folder.Fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw Unusable(folder.Path, FileErrorFor(errno, folder.Path + "/"));
    DIR* listing = fdopendir(fd);
    if (!listing) {
        const int error = errno;
        close(fd);
        throw Unusable(folder.Path, FileErrorFor(error, folder.Path + "/"));
    }
    while (const dirent* entry = readdir(listing)) {
        struct stat status {};
        // Links and anything else planted there are no copies of ours.
        if (IsEmergencyCopyName(entry->d_name) && fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            names.insert(entry->d_name);
    }
    closedir(listing);
    return names;
}

// The names the record holds, the oldest first; none when the record is not
// the user's own (planted while others could write the folder).
std::vector<std::string> AnnouncedNames(const Folder& folder)
{
    std::vector<std::string> names;
    // Non-blocking: a FIFO planted under the name must not stop the start-up.
    const int fd = openat(folder.Fd.Get(), AnnouncedName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return names;
    struct stat status {};
    std::string record;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid()) {
        char buffer[4096];
        ssize_t got;
        while (record.size() < LongestRecord && (got = read(fd, buffer, sizeof buffer)) != 0) {
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            record.append(buffer, std::size_t(got));
        }
    }
    close(fd);
    for (std::size_t start = 0; start < record.size();) {
        const std::size_t end = std::min(record.find('\0', start), record.size());
        names.push_back(record.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

}  // namespace

bool IsEmergencyCopyName(std::string_view name)
{
    return EmergencyCopyStem(name).has_value();
}

std::optional<std::string_view> EmergencyCopyStem(std::string_view name)
{
    constexpr std::string_view extension = ".sek";
    if (name.size() <= extension.size() || name.substr(name.size() - extension.size()) != extension)
        return std::nullopt;
    name.remove_suffix(extension.size());
    // "-N" where the name with the time alone was taken.
    if (const std::size_t dash = name.rfind('-'); dash != std::string_view::npos && name.size() - dash <= 5 &&
                                                  AllDigits(name.substr(dash + 1)) && dash >= 16 &&
                                                  name[dash - 16] == '.')
        name = name.substr(0, dash);
    // ".YYYYMMDD-HHMMSS" after a stem of at least one byte.
    constexpr std::size_t timeLength = 16;
    if (name.size() <= timeLength)
        return std::nullopt;
    const std::string_view time = name.substr(name.size() - timeLength);
    if (time[0] == '.' && AllDigits(time.substr(1, 8)) && time[9] == '-' && AllDigits(time.substr(10, 6)))
        return name.substr(0, name.size() - timeLength);
    return std::nullopt;
}

LeftEmergencyCopies UnannouncedEmergencyCopies()
{
    // At start-up: nothing is made, so that a process of another user with
    // the user's HOME leaves no folder the user could not use.
    const std::optional<Folder> folder = OpenExistingStateFolder();
    if (!folder)
        return {StateFolderPath(), {}};
    LeftEmergencyCopies left{folder->Path, {}};
    const std::vector<std::string> record = AnnouncedNames(*folder);
    const std::set<std::string> announced(record.begin(), record.end());
    for (const std::string& name : RegularFileNames(*folder))
        if (!announced.count(name))
            left.Names.push_back(name);
    return left;
}

void MarkEmergencyCopiesAnnounced(const std::vector<std::string>& names)
{
    const std::optional<Folder> folder = OpenExistingStateFolder();
    if (!folder)
        return;
    const std::string path = folder->PathOf(AnnouncedName);
    try {
        const std::set<std::string> present = RegularFileNames(*folder);
        // The names recorded before, then the new ones, each once and only while its copy is there.
        std::vector<std::string> record = AnnouncedNames(*folder);
        record.insert(record.end(), names.begin(), names.end());
        std::set<std::string> seen;
        std::erase_if(record,
                      [&](const std::string& name) { return !present.count(name) || !seen.insert(name).second; });
        std::size_t size = 0;
        for (const std::string& name : record)
            size += name.size() + 1;
        std::size_t dropped = 0;
        for (; size > LongestRecord; ++dropped)
            size -= record[dropped].size() + 1;
        std::string bytes;
        for (std::size_t i = dropped; i < record.size(); ++i)
            bytes += record[i] + '\0';
        // A whole new record replaces the old one: a kill leaves one or the other.
        NewFile file(*folder, 0600);
        WriteAll(file.Get(), bytes, file.ShownPath());
        file.Name();
        if (const int error = file.RenameTo(AnnouncedName))
            throw FileErrorFor(error, path);
        file.Close();
    } catch (const FileError& error) {
        throw Unusable(path, error);
    }
}

}  // namespace sekiran
