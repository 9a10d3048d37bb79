#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace sekiran {

// What tells one state of a file from another: the file itself (device and
// inode), its size, when it was last written and when its status last
// changed. A file that another program replaced or rewrote has another
// identity, also when that program put the time of writing back (as
// `cp -p` and `rsync -t` do): no program can set the status change time.
struct FileIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    long ModifiedSeconds = 0;
    long ModifiedNanoseconds = 0;
    long ChangedSeconds = 0;
    long ChangedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
    // Whether both are of one file, whatever was written to it in between.
    bool SameFile(const FileIdentity& other) const { return Device == other.Device && Inode == other.Inode; }
};

// The identity of the file that `info` describes.
FileIdentity IdentityOf(const struct stat& info);

// The identity of the file `path` names, through links; nothing when it
// cannot be told (a folder on the way that may not be searched, for one).
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace sekiran
