#include "TestSupport.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "machine/Errors.h"

namespace sekiran {

void PrintTo(const ProgramLine& line, std::ostream* out)
{
    *out << "{" << ::testing::PrintToString(line.Operation) << ", " << ::testing::PrintToString(line.Operand)
         << ", " << ::testing::PrintToString(line.Comment) << "}";
}

}  // namespace sekiran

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
    std::string pattern = base + "/sekiran-files-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    chmod(path_.c_str(), 0755);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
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

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

std::string IoError(int errorNumber)
{
    return "I/O エラー (" + std::to_string(errorNumber) + ")";
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(cannot read " + path + ")";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string RunInChild(const std::function<std::string()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "(pipe failed)";
    pid_t child = fork();
    if (child < 0)
        return "(fork failed)";
    if (child == 0) {
        close(channel[0]);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("(child threw: ") + e.what() + ")";
        }
        ssize_t ignored = write(channel[1], result.data(), result.size());
        (void)ignored;
        _exit(0);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    ssize_t count;
    while ((count = read(channel[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(count));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "(child ended with status " + std::to_string(status) + ")";
    return result;
}

Nobody::Nobody()
{
    if (const passwd* user = getpwnam("nobody")) {
        uid = user->pw_uid;
        gid = user->pw_gid;
    }
}

bool Nobody::Become() const
{
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const SekiranError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace sekiran::test
