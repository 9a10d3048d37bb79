#include "cli/RelativeName.h"

#include <filesystem>
#include <system_error>

namespace sekiran {

std::string RelativeName(const std::string& path, const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(path, error).lexically_normal();
    if (error)
        return path;
    const std::filesystem::path base = std::filesystem::absolute(folder, error).lexically_normal();
    if (error)
        return path;
    const std::filesystem::path relative = file.lexically_relative(base);
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return path;
    return relative.string();
}

}  // namespace sekiran
