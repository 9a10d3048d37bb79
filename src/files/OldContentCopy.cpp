#include "files/OldContentCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "files/CopyContent.h"
#include "files/NewFile.h"
#include "files/PathName.h"
#include "files/StateFolder.h"
#include "files/WriteAll.h"

namespace sekiran {

namespace {

constexpr const char* CopySuffix = ".sekiran-old";

// Whether `name` is `stem` + CopySuffix, or `stem` + "-N" + CopySuffix as
// NewFile::LinkAsFree numbers them.
bool IsCopyName(const std::string& name, const std::string& stem)
{
    const std::string_view suffix = CopySuffix;
    if (name.size() < stem.size() + suffix.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string number = name.substr(stem.size(), name.size() - stem.size() - suffix.size());
    return number.empty() ||
           (number.size() >= 2 && number[0] == '-' && number[1] != '0' &&
            std::all_of(number.begin() + 1, number.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// Whether no one but the user (and root) may rename or remove in the open
// folder `fd`: a copy there is the one the save made.
bool UserControls(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && (info.st_uid == geteuid() || info.st_uid == 0) &&
           ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0);
}

bool Later(const timespec& a, const timespec& b)
{
    return std::tie(a.tv_sec, a.tv_nsec) > std::tie(b.tv_sec, b.tv_nsec);
}

// The copies in `folder` whose names are copies for `stem` and that the
// user could have made; with `recorded`, the path a copy in the state
// folder must record, where it records one.
void AddCopies(const std::string& folder, const std::string& stem, const std::string* recorded,
               std::vector<LeftCopy>& found)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* listing = fdopendir(fd);
    if (!listing) {
        close(fd);
        return;
    }
    if (!UserControls(fd)) {
        closedir(listing);
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        struct stat info;
        if (!IsCopyName(name, stem) || fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_nlink != 1 || Later(info.st_mtim, now))
            continue;
        if (recorded) {
            // A cut name may be another path's: only its record tells.
            const std::optional<std::string> path = RecordedPath(fd, name);
            if (path ? *path != *recorded : !PathToldBy(stem))
                continue;
        }
        found.push_back({(folder == "/" ? "" : folder) + "/" + name, info.st_mtim});
    }
    closedir(listing);
}

}  // namespace

std::vector<LeftCopy> LeftCopiesOf(const std::string& path)
{
    std::vector<std::string> paths{path};
    if (char* resolved = realpath(path.c_str(), nullptr)) {
        if (resolved != path)
            paths.emplace_back(resolved);
        std::free(resolved);
    }
    std::vector<LeftCopy> found;
    const std::string state = StateFolderPath();
    struct stat stateInfo;
    const bool useState = lstat(state.c_str(), &stateInfo) == 0 && S_ISDIR(stateInfo.st_mode) &&
                          stateInfo.st_uid == geteuid() && (stateInfo.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    for (const std::string& each : paths) {
        AddCopies(FolderOf(each), "." + NameOf(each), nullptr, found);
        const std::string absolute = AbsolutePath(each);
        if (useState)
            AddCopies(state, NameTellingPath(each, CopySuffix), &absolute, found);
    }
    std::sort(found.begin(), found.end(), [](const LeftCopy& a, const LeftCopy& b) {
        return std::tie(b.Made.tv_sec, b.Made.tv_nsec, b.Path) < std::tie(a.Made.tv_sec, a.Made.tv_nsec, a.Path);
    });
    found.erase(
        std::unique(found.begin(), found.end(), [](const LeftCopy& a, const LeftCopy& b) { return a.Path == b.Path; }),
        found.end());
    struct stat file;
    const bool exists = stat(path.c_str(), &file) == 0;
    for (LeftCopy& copy : found)
        copy.OlderThanFile = exists && Later(file.st_mtim, copy.Made);
    return found;
}

OldContentCopy::OldContentCopy(const Folder& folder, const std::string& name, int source)
{
    const std::string besideStem = "." + name;
    const std::string sourcePath = folder.PathOf(name);
    if (besideStem.size() + std::string_view(CopySuffix).size() + NumberSuffixRoom <= LongestName &&
        faccessat(folder.Fd.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0) {
        try {
            WriteInto(folder, besideStem, source, sourcePath, false);
            return;
        } catch (const FileError&) {
            // A full disk or a quota beside the file: the user's own folder may still take it.
        }
    }
    stateFolder_.emplace(OpenStateFolder());
    try {
        WriteInto(*stateFolder_, NameTellingPath(sourcePath, CopySuffix), source, sourcePath, true);
    } catch (const FileError& error) {
        throw StateFolderError(error);
    }
}

void OldContentCopy::WriteInto(const Folder& folder, const std::string& stem, int source, const std::string& sourcePath,
                               bool recordPath)
{
    // Readable by the saver alone, whoever may read the file itself.
    NewFile file(folder, 0600);
    if (recordPath)
        RecordPathOf(file.Get(), sourcePath);
    CopyContent(source, sourcePath, file.Get(), file.ShownPath());
    FlushFile(file.Get(), file.ShownPath());
    Descriptor content(dup(file.Get()));
    if (content.Get() < 0)
        throw FileErrorFor(errno, file.ShownPath());
    name_ = file.LinkAsFree(stem, CopySuffix);
    file.Close();
    folder.Flush();
    folder_ = &folder;
    path_ = folder.PathOf(name_);
    content_ = std::move(content);
}

void OldContentCopy::CopyBackTo(int fd, const std::string& shownPath) const
{
    if (ftruncate(fd, 0) != 0)
        throw FileErrorFor(errno, shownPath);
    CopyContent(content_.Get(), path_, fd, shownPath);
    FlushFile(fd, shownPath);
}

void OldContentCopy::Remove()
{
    // A copy that stays behind costs room, not data: the save has succeeded.
    if (folder_)
        unlinkat(folder_->Fd.Get(), name_.c_str(), 0);
    folder_ = nullptr;
}

}  // namespace sekiran
