#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace sekiran {

// What tells one state of a file from another: the file itself (device and
// inode), its size and when it was last written. A file that another
// program replaced or rewrote has another identity.
struct FileIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    long ModifiedSeconds = 0;
    long ModifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `path` names, through links; nothing when it
// cannot be told (a folder on the way that may not be searched, for one).
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace sekiran
