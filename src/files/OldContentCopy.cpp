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

// The regular files in `folder` whose names are copies for one of `stems`,
// with their times of writing.
void AddCopies(const std::string& folder, const std::vector<std::string>& stems,
               std::vector<std::pair<timespec, std::string>>& found)
{
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (std::none_of(stems.begin(), stems.end(), [&](const std::string& stem) { return IsCopyName(name, stem); }))
            continue;
        struct stat info;
        if (fstatat(dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            found.emplace_back(info.st_mtim, (folder == "/" ? "" : folder) + "/" + name);
    }
    closedir(listing);
}

}  // namespace

std::vector<std::string> LeftCopiesOf(const std::string& path)
{
    std::vector<std::string> paths{path};
    if (char* resolved = realpath(path.c_str(), nullptr)) {
        if (resolved != path)
            paths.emplace_back(resolved);
        std::free(resolved);
    }
    std::vector<std::pair<timespec, std::string>> found;
    std::vector<std::string> inState;
    for (const std::string& each : paths) {
        AddCopies(FolderOf(each), {"." + NameOf(each)}, found);
        inState.push_back(NameTellingPath(each, CopySuffix));
    }
    const std::string state = StateFolderPath();
    struct stat info;
    if (lstat(state.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid())
        AddCopies(state, inState, found);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(b.first.tv_sec, b.first.tv_nsec, b.second) <
               std::tie(a.first.tv_sec, a.first.tv_nsec, a.second);
    });
    std::vector<std::string> copies;
    for (auto& [time, copy] : found) {
        if (std::find(copies.begin(), copies.end(), copy) == copies.end())
            copies.push_back(std::move(copy));
    }
    return copies;
}

OldContentCopy::OldContentCopy(const Folder& folder, const std::string& name, int source)
{
    const std::string besideStem = "." + name;
    const std::string sourcePath = folder.PathOf(name);
    if (besideStem.size() + std::string_view(CopySuffix).size() + NumberSuffixRoom <= LongestName &&
        faccessat(folder.Fd.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0) {
        try {
            WriteInto(folder, besideStem, source, sourcePath);
            return;
        } catch (const FileError&) {
            // A full disk or a quota beside the file: the user's own folder may still take it.
        }
    }
    stateFolder_.emplace(OpenStateFolder());
    try {
        WriteInto(*stateFolder_, NameTellingPath(sourcePath, CopySuffix), source, sourcePath);
    } catch (const FileError& error) {
        throw StateFolderError(error);
    }
}

void OldContentCopy::WriteInto(const Folder& folder, const std::string& stem, int source, const std::string& sourcePath)
{
    // Readable by the saver alone, whoever may read the file itself.
    NewFile file(folder, 0600);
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
