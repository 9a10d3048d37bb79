#pragma once

#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "machine/ProgramLine.h"

namespace sekiran {

// Failures show a line's texts with their bytes escaped.
void PrintTo(const ProgramLine& line, std::ostream* out);

}  // namespace sekiran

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
    // The names in the folder or in its subfolder `sub`, sorted.
    std::vector<std::string> Names(const std::string& sub = "") const;

private:
    std::string path_;
};

// A folder in memory (/dev/shm) where the system has one, else the usual base.
std::string MemoryBase();

// The names in any folder, sorted; none when it does not exist.
std::vector<std::string> NamesIn(const std::string& folder);

void WriteBytes(const std::string& path, const std::string& bytes);
// The text of a failure the system names only by its errno value.
std::string IoError(int errorNumber);
std::string ReadBytes(const std::string& path);

// Runs `body` in a forked child and returns what it returned; a child that
// dies or exits otherwise gives a text that says so.
std::string RunInChild(const std::function<std::string()>& body);

// The user "nobody" (65534 where it is not known), for the tests that need
// someone other than root.
struct Nobody {
    uid_t uid = 65534;
    gid_t gid = 65534;
    Nobody();
    // In a forked child: false when the switch is refused.
    bool Become() const;
};

// The message of the SekiranError that `action` throws, or "no error".
std::string ErrorOf(const std::function<void()>& action);

}  // namespace sekiran::test
