#include "TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "FileBytes.h"

namespace sekiran::test {

namespace {

std::string UsualBase()
{
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

}  // namespace

std::string MemoryBase()
{
    return access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : UsualBase();
}

TempFolder::TempFolder() : TempFolder(UsualBase()) {}

TempFolder::TempFolder(const std::string& base)
{
    std::string pattern = base + "/sekiran-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed in " + base);
    path_ = pattern;
    chmod(path_.c_str(), 0755);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    WriteBytes(Path(name), bytes);
    return Path(name);
}

std::vector<std::string> TempFolder::Names(const std::string& sub) const
{
    return NamesIn(sub.empty() ? path_ : Path(sub));
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace sekiran::test
