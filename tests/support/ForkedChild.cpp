#include "ForkedChild.h"

#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace sekiran::test {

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

}  // namespace sekiran::test
