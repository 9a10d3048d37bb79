#pragma once

#include <string>

#include "files/FileError.h"
#include "files/Folder.h"

namespace sekiran {

// The user's own folder for copies of programs: $XDG_STATE_HOME/sekiran when
// that is an absolute path, else ~/.local/state/sekiran.
std::string StateFolderPath();

// Opens the state folder. Missing folders on the way are made, readable by
// the user alone. It is used only when it is a real folder (not a link) of
// the user that no one else may write; one of the user's own that others may
// write is made private first, as ssh and gpg treat their folders. Throws
// FileError, with StateFolderError's message.
Folder OpenStateFolder();

// The failure `error` of a file in the state folder, as a message that names
// the folder and the system's reason.
FileError StateFolderError(const FileError& error);

// The start of a file name for a copy of `path` in that folder, which tells
// the path: the path made absolute, with each "%" written "%25" and each "/"
// written "%2F". It keeps its end where the whole name, with a number and
// `suffix` after it, would be too long for the file system.
std::string NameTellingPath(const std::string& path, const std::string& suffix);

}  // namespace sekiran
