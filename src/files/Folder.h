#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "files/Descriptor.h"

namespace sekiran {

// An open folder that files are made, named and renamed in by descriptor, so
// that no path longer than the one given is ever passed to the system.
struct Folder {
    Descriptor Fd;
    // The path it was opened by, for messages and names; not used to reach it.
    std::string Path;
    // False when the folder may be searched but not read: it cannot be flushed
    // or listed then.
    bool Readable = true;

    // "Path/name", for messages.
    std::string PathOf(const std::string& name) const;
    // Flushes the folder's names to disk, where it may be read.
    void Flush() const;
};

// Opens the folder `path`, relative to the folder `at` (AT_FDCWD for the
// working folder). Every link on the way is followed by hand, and only where
// MayFollowLink allows it. Throws FileError.
Folder OpenFolder(int at, const std::string& path, const std::string& shownPath);

// Whether the kernel's protection of shared folders (fs.protected_symlinks)
// lets the caller follow `link`, which stands in the open folder `folderFd`:
// in a sticky folder that anyone may write, only a link of the caller or of
// the folder's owner is followed. Applied whatever the kernel is set to.
bool MayFollowLink(int folderFd, const struct stat& link);

// The rule behind it, for any file of `owner` in the open folder `folderFd`:
// true unless the folder is sticky and anyone may write it, and `owner` is
// neither the caller nor the folder's owner.
bool TrustedInFolder(int folderFd, uid_t owner);

// The text of the link `name` in the open folder `folderFd`. Throws FileError.
std::string ReadLinkAt(int folderFd, const std::string& name, std::size_t sizeHint, const std::string& shownPath);

}  // namespace sekiran
