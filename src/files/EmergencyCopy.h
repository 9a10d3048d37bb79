#pragma once

#include <optional>
#include <string>

#include "machine/ProgramTable.h"

namespace sekiran {

// Keeps a program that could not be saved by asking, when the program must
// end: a new file in the state folder (see StateFolder.h), in the program
// file format, named after `fileName` and the time, never over any other
// file. Returns its path. Throws FileError, whose message names the state
// folder and the system's reason.
std::string WriteEmergencyCopy(const ProgramTable& program, const std::string& fileName);

}  // namespace sekiran

namespace sekiran {

// Removes an emergency copy that WriteEmergencyCopy returned, once the
// program it holds has been saved or discarded.
void RemoveEmergencyCopy(const std::string& path) noexcept;

// The path of the file that `copy`, an emergency copy or a copy of old
// content in the state folder, was made of: the path it records, else the
// one its whole name tells. Nothing for a program that had no file, or
// where that cannot be told.
std::optional<std::string> PathCopyWasMadeFor(const std::string& copy);

}  // namespace sekiran
