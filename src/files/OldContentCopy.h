#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/Folder.h"

namespace sekiran {

// A whole copy of a file's old content, on disk before the file is written
// in place and removed once the new content is, so that a crash at any
// moment leaves the old content whole in the file or in the copy.
class OldContentCopy {
public:
    // Beside the file as ".NAME.sekiran-old" where its folder takes it, else
    // in the state folder under a name that tells the file's path. The copy
    // appears under its name only once it is whole. Throws FileError when
    // neither folder takes it.
    OldContentCopy(const Folder& folder, const std::string& name, std::string_view bytes);
    OldContentCopy(const OldContentCopy&) = delete;
    OldContentCopy& operator=(const OldContentCopy&) = delete;

    const std::string& Path() const { return path_; }
    // Once the file holds its new content, or its old one again; a copy
    // that cannot be removed stays.
    void Remove();

private:
    void WriteInto(const Folder& folder, const std::string& stem, std::string_view bytes);

    std::optional<Folder> stateFolder_;
    const Folder* folder_ = nullptr;
    std::string name_;
    std::string path_;
};

}  // namespace sekiran
