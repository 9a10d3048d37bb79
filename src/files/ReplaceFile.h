#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sekiran {

// Makes `content` the whole content of the file `path` names, so that a
// failure or a crash leaves the old content whole. Symbolic links are
// followed to the file they name, except where the kernel's protection of
// shared folders would refuse to follow them (a link in a sticky folder that
// anyone may write, owned neither by the caller nor by the folder's owner).
// The content goes to a new file in the same folder, is flushed to disk and
// renamed over the target, when that keeps what the target is: its owner,
// group and permissions, and its single link. Otherwise (a hard link,
// another owner's file, a folder that may not be written) the target is
// written in place, with a whole copy of its old content kept on disk until
// the new content is there (see OldContentCopy), and when the write fails
// its old content is written back. Two saves that write one file in place
// take turns (the second waits a while, see LockForWriting).
// Where the file may be written but not read, no copy can be kept:
// `mayWriteWithoutCopy`, when given, is asked first with the file's path,
// and when it says no nothing is written and ReplaceFile returns false. The
// new file of a rename takes the old one's access ACL and extended
// attributes too; where they cannot be given to it, the file is written in
// place instead, so that no one gains or loses access. A target that is not a regular file (a
// pipe, a device) is written in place. An existing target that may not be
// written fails before anything is written. Every file is reached from its
// folder's descriptor, so any path that can be opened can be saved. Throws
// FileError.
using WithoutCopyCheck = std::function<bool(const std::string& path)>;
bool ReplaceFile(const std::string& path, std::string_view content, const WithoutCopyCheck& mayWriteWithoutCopy = {});


}  // namespace sekiran
