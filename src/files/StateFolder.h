#pragma once

#include <optional>
#include <string>

#include "files/FileError.h"
#include "files/Folder.h"

namespace sekiran {

// The user's own folder for copies of programs: $XDG_STATE_HOME/sekiran when
// that is an absolute path, else ~/.local/state/sekiran.
std::string StateFolderPath();

// Opens the state folder, to write a copy into it. Missing folders on the
// way are made, readable by the user alone, and only inside folders of the
// user's own or of the system's (root's): a process started as another user
// with the user's HOME makes nothing that the user could not use. It is used
// only when it is a real folder (not a link) of the user that no one else
// may write; one of the user's own that others may write is made private
// first, as ssh and gpg treat their folders. Throws FileError, with
// StateFolderError's message.
Folder OpenStateFolder();
// The same without making anything: nothing when the folder does not exist.
std::optional<Folder> OpenExistingStateFolder();

// Whether the folder of `path` is the state folder. Makes nothing.
bool InStateFolder(const std::string& path);

// The failure `error` of a file in the state folder, as a message that names
// the folder and the system's reason.
FileError StateFolderError(const FileError& error);

// `path` made absolute against the working folder.
std::string AbsolutePath(const std::string& path);

// The start of a file name for a copy of `path` in that folder, which tells
// the path: the path made absolute, with each "%" written "%25" and each "/"
// written "%2F". Where the whole name, with a number and `suffix` after it,
// would be too long for the file system, it is a digest of the whole path,
// a "-" and the end of that text: one path's name is never another's.
std::string NameTellingPath(const std::string& path, const std::string& suffix);
// The path that a name NameTellingPath made of a path whole tells; nothing
// for a cut name or any other.
std::optional<std::string> PathToldBy(const std::string& stem);

// Records in the new copy `fd` the absolute path of the file it was made
// of, where the file system keeps extended attributes.
void RecordPathOf(int fd, const std::string& path);
// What `name` in the open folder `folderFd` records as the path it was made
// of; nothing when it records none or the file system keeps no records.
std::optional<std::string> RecordedPath(int folderFd, const std::string& name);

}  // namespace sekiran
