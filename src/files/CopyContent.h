#pragma once

#include <string>

namespace sekiran {

// Copies the whole content of the open file `from` over the open file `to`
// (which must be empty or have been cut to nothing), through a buffer of a
// fixed size, so any size of file costs the same memory. The holes of a
// sparse file stay holes. Throws FileError.
void CopyContent(int from, const std::string& fromPath, int to, const std::string& toPath);

}  // namespace sekiran
