#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <string_view>
#include <thread>

#include "FileBytes.h"

extern char** environ;

namespace sekiran::test {

Child::Child(std::vector<std::string> arguments, ChildOptions options) : options_(std::move(options))
{
    out_ = options_.OutPath.empty() ? options_.Folder + "/stdout" : options_.OutPath;
    err_ = options_.Folder + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!options_.WorkingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options_.WorkingFolder.c_str());

    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("LC_", 0) != 0 && std::string_view(*e).rfind("LANG", 0) != 0)
            environment.emplace_back(*e);
    environment.push_back("LC_ALL=" + options_.Locale);
    environment.insert(environment.end(), options_.Environment.begin(), options_.Environment.end());
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

Child::~Child()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool Child::Running()
{
    if (pid_ <= 0)
        return false;
    // Looks without reaping, so that Wait still gets the status.
    siginfo_t info{};
    return waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

Finished Child::Wait()
{
    Finished finished;
    if (pid_ <= 0) {
        finished.Err = "cannot start the child";
        return finished;
    }
    // One that hangs is killed, so that the test fails instead of waiting.
    const auto killAt = std::chrono::steady_clock::now() + options_.Deadline;
    rusage used{};
    while (wait4(pid_, &finished.Status, WNOHANG, &used) == 0) {
        if (std::chrono::steady_clock::now() > killAt) {
            kill(pid_, SIGKILL);
            wait4(pid_, &finished.Status, 0, &used);
            finished.Killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
    finished.Cpu = std::chrono::seconds(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                   std::chrono::microseconds(used.ru_utime.tv_usec + used.ru_stime.tv_usec);
    finished.Exit = WIFEXITED(finished.Status) ? WEXITSTATUS(finished.Status) : -1;
    // A device such as /dev/full would read forever.
    struct stat out;
    if (stat(out_.c_str(), &out) == 0 && S_ISREG(out.st_mode))
        finished.Out = ReadBytes(out_);
    finished.Err = ReadBytes(err_);
    return finished;
}

Finished RunChild(std::vector<std::string> arguments, ChildOptions options)
{
    return Child(std::move(arguments), std::move(options)).Wait();
}

Finished RunChild(const std::string& folder, std::vector<std::string> arguments)
{
    ChildOptions options;
    options.Folder = folder;
    return RunChild(std::move(arguments), std::move(options));
}

}  // namespace sekiran::test
