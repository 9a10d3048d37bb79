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
    *out << "{" << ::testing::PrintToString(line.Operation) << ", " << ::testing::PrintToString(line.Operand) << ", "
         << ::testing::PrintToString(line.Comment) << "}";
}

}  // namespace sekiran

namespace sekiran::test {

std::string IoError(int errorNumber)
{
    return "I/O エラー (" + std::to_string(errorNumber) + ")";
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
