#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "files/Descriptor.h"
#include "files/Folder.h"

namespace sekiran {

// A whole copy of a file's old content, on disk before the file is written
// in place and removed once the new content is, so that a crash at any
// moment leaves the old content whole in the file or in the copy.
class OldContentCopy {
public:
    // Copies the file `name` in `folder`, open for reading as `source`:
    // beside it as ".NAME.sekiran-old" where its folder takes it, else in
    // the state folder under a name that tells the file's path. The copy
    // appears under its name only once it is whole. Throws FileError (one
    // that names the state folder when that fails too).
    OldContentCopy(const Folder& folder, const std::string& name, int source);
    OldContentCopy(const OldContentCopy&) = delete;
    OldContentCopy& operator=(const OldContentCopy&) = delete;

    const std::string& Path() const { return path_; }
    // Makes the open file `fd` hold the old content again. Throws FileError.
    void CopyBackTo(int fd, const std::string& shownPath) const;
    // Once the file holds its new content, or its old one again; a copy
    // that cannot be removed stays.
    void Remove();

private:
    // With `recordPath`, the copy records the path of its file (see RecordPathOf).
    void WriteInto(const Folder& folder, const std::string& stem, int source, const std::string& sourcePath,
                   bool recordPath);

    std::optional<Folder> stateFolder_;
    const Folder* folder_ = nullptr;
    std::string name_;
    std::string path_;
    // The copy, open for reading it back.
    Descriptor content_;
};

// A copy of a file's old content that an interrupted save left behind.
struct LeftCopy {
    std::string Path;
    // When the copy was made: just before the save that was interrupted.
    timespec Made{};
    // The file has been written since the copy was made, so it may hold that
    // save's content whole, which the copy is older than.
    bool OlderThanFile = false;
};

// The copies of the old content of the file `path` that interrupted saves
// left, beside it or in the state folder (under the path as given and under
// the path its links lead to), the newest first. Only copies that the user
// could have made are told: regular files of the user's own with a single
// link, made no later than now, in a folder where no one else may rename
// them (not writable by others, or sticky), and in the state folder only
// those whose recorded path, or whose whole name, is the file's. Nothing is
// made.
std::vector<LeftCopy> LeftCopiesOf(const std::string& path);

}  // namespace sekiran
