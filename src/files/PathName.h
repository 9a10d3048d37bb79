#pragma once

#include <cstddef>
#include <string>

namespace sekiran {

// The longest name of a file that common file systems take.
inline constexpr std::size_t LongestName = 255;
// What a name keeps free for the "-N" that tells copies of one file apart.
inline constexpr std::size_t NumberSuffixRoom = 8;

// The folder part of a platform path: "." when it has no '/', "/" for a name at the root.
std::string FolderOf(const std::string& path);
// The name after the path's last '/': the whole path when it has none.
std::string NameOf(const std::string& path);

}  // namespace sekiran
