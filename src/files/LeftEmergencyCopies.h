#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sekiran {

// Emergency copies that windows which could not ask left in the state folder
// (see EmergencyCopy.h), and which of them a starting window has told the
// user of. What has been told is kept in a file of the state folder, so each
// copy is announced once, whichever window starts next.
struct LeftEmergencyCopies {
    std::string Folder;              // the state folder's path
    std::vector<std::string> Names;  // sorted
};

// Whether `name` is one an emergency copy gets: STEM.YYYYMMDD-HHMMSS.sek,
// or with -N before ".sek" where that name was taken.
bool IsEmergencyCopyName(std::string_view name);
// The STEM of such a name; nothing for any other name.
std::optional<std::string_view> EmergencyCopyStem(std::string_view name);

// The emergency copies in the state folder that have not been announced:
// regular files with such names. Throws FileError.
LeftEmergencyCopies UnannouncedEmergencyCopies();

// Records `names` as announced, with those recorded before that are still
// in the folder; a copy removed since is forgotten. Throws FileError.
void MarkEmergencyCopiesAnnounced(const std::vector<std::string>& names);

}  // namespace sekiran
