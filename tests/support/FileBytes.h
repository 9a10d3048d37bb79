#pragma once

#include <string>

namespace sekiran::test {

// The whole file, byte for byte; "" when it cannot be read (see CanRead).
std::string ReadBytes(const std::string& path);
bool CanRead(const std::string& path);
// Replaces the file with `bytes`; throws when that fails.
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace sekiran::test
