#pragma once

#include <string>
#include <vector>

namespace sekiran::test {

// A fresh folder under $TMPDIR (or /tmp), removed with all it holds. It is
// searchable by every user, so a child that drops its privileges can reach it.
class TempFolder {
public:
    TempFolder();
    // In the folder `base` instead, such as /dev/shm, where flushing to disk costs nothing.
    explicit TempFolder(const std::string& base);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    // Writes `bytes` as the file `name` in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // The names in the folder or in its subfolder `sub`, sorted.
    std::vector<std::string> Names(const std::string& sub = "") const;

private:
    std::string path_;
};

// A folder in memory (/dev/shm) where the system has one, else the usual base.
std::string MemoryBase();

// The names in any folder, sorted; none when it does not exist.
std::vector<std::string> NamesIn(const std::string& folder);

}  // namespace sekiran::test
