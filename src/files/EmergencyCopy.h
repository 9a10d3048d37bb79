#pragma once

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

}  // namespace sekiran
