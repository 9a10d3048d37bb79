#pragma once

#include <string>
#include <string_view>

namespace sekiran {

// Makes `content` the whole content of the file `path` names, following
// symbolic links to the file they name, so that a failure leaves the old file
// as it was. The content goes to a new file in the same folder, is flushed to
// disk and renamed over the target, when that keeps what the target is: its
// owner, group and permissions, and its single link. Otherwise (a hard link,
// another owner's file, a folder that may not be written) the target is
// written in place, and when that fails its old bytes are written back. A
// target that is not a regular file (a pipe, a device) is written in place.
// An existing target that may not be written fails before anything is
// written. Throws FileError.
void ReplaceFile(const std::string& path, std::string_view content);

}  // namespace sekiran
