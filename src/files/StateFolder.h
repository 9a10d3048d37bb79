#pragma once

#include <string>

#include "files/Folder.h"

namespace sekiran {

// The user's own folder for copies of programs: $XDG_STATE_HOME/sekiran when
// that is an absolute path, else ~/.local/state/sekiran. Missing folders on
// the way are made, readable by the user alone. Throws FileError.
Folder OpenStateFolder();

// The start of a file name for a copy of `path` in that folder, which tells
// the path: the path made absolute, with each "%" written "%25" and each "/"
// written "%2F". It keeps its end where the whole name, with a number and
// `suffix` after it, would be too long for the file system.
std::string NameTellingPath(const std::string& path, const std::string& suffix);

}  // namespace sekiran
