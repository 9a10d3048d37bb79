#pragma once

#include <string>
#include <string_view>

namespace sekiran {

// The program table's title for a file (a platform path), in UTF-8:
// "プログラム（" + its base name + "）", the name cut to 255 characters and
// each byte of it that is not UTF-8 shown as U+FFFD.
std::string ProgramTitle(std::string_view fileName);

}  // namespace sekiran
