#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "files/Descriptor.h"
#include "files/Folder.h"

namespace sekiran {

// What a write to a path reaches: the file a chain of links ends at, as a
// name in its open folder, and the file open for writing when it exists.
struct WriteTarget {
    Folder folder;
    std::string name;
    Descriptor existing;
    // What the file was when it was looked at; nothing when it does not exist.
    std::optional<struct stat> info;

    std::string ShownPath() const { return folder.PathOf(name); }
};

// Follows the links at `path` by hand, each from the folder it stands in, to
// the file they end at, and opens it for writing without waiting (a pipe
// without a reader fails with ENXIO); a link may name a file that does not
// exist yet, which the writer then creates. A link is followed only where
// MayFollowLink allows it; a pipe or a regular file that stands in a sticky
// folder anyone may write is opened only when it belongs to the caller or
// to the folder's owner, as the kernel's fs.protected_fifos and
// fs.protected_regular would allow, whatever the kernel is set to. The
// links of /proc that name an open file (/proc/self/fd/1) lead to it.
// Throws FileError.
WriteTarget OpenWriteTarget(const std::string& path);

// The same, looking only: the target's folder, name and `info`, with
// nothing opened. Throws FileError.
WriteTarget LookUpWriteTarget(const std::string& path);

}  // namespace sekiran
