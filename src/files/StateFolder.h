#pragma once

#include <string>

#include "files/Folder.h"

namespace sekiran {

// The user's own folder for copies of programs: $XDG_STATE_HOME/sekiran when
// that is an absolute path, else ~/.local/state/sekiran. Missing folders on
// the way are made, readable by the user alone. Throws FileError.
Folder OpenStateFolder();

// A file name for a copy of `path` in that folder, which tells the path: the
// path made absolute, with each "%" written "%25" and each "/" written "%2F",
// then `suffix`. A name too long for the file system keeps its end.
std::string NameTellingPath(const std::string& path, const std::string& suffix);

}  // namespace sekiran
