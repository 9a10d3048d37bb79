#pragma once

#include <string>
#include <string_view>

namespace sekiran {

// Makes `content` the whole content of the file `path` names, following
// symbolic links to the file they name, so that a failure leaves the old file
// as it was: the content goes to a new file in the same folder, is flushed to
// disk and renamed over the target, with the target's permissions. A target
// that is not a regular file (a pipe, a device) is written in place. An
// existing target that may not be written fails before anything is written.
// Throws FileError; on failure the new file is removed.
void ReplaceFile(const std::string& path, std::string_view content);

}  // namespace sekiran
