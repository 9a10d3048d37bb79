#pragma once

#include <string>
#include <string_view>

#include "files/Folder.h"

namespace sekiran {

// Temporary files are named ".sekiran-HOST-PID-N.tmp": the host and the
// process tell whether the file's maker may still be running.
std::string TemporaryNamePrefix();

// Removes from `folder` the temporary files that this host's processes made
// and left behind when they died: only regular files of the caller with names
// of exactly that pattern whose process no longer runs. Quietly does less
// where the folder cannot be listed.
void RemoveStaleTemporaryFiles(const Folder& folder);

}  // namespace sekiran
