#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace sekiran::test {

// How a child starts: its output goes to files in `Folder`, its locale is
// `Locale` (the parent's LC_* and LANG are left out), and one still running
// after `Deadline` is killed.
struct ChildOptions {
    std::string Folder;
    std::string Locale = "C.UTF-8";
    std::vector<std::string> Environment;  // NAME=value added
    std::string WorkingFolder;             // the parent's when empty
    std::string OutPath;                   // Folder/stdout when empty
    std::chrono::milliseconds Deadline = std::chrono::seconds(30);
};

struct Finished {
    int Exit = -1;        // -1 unless it exited
    bool Killed = false;  // by the deadline
    int Status = 0;       // as waitpid gave it
    std::string Out;      // "" when OutPath is not a regular file
    std::string Err;
    // The processor time it used (user and system): a child of one thread
    // ran at least that long, however loaded the machine.
    std::chrono::microseconds Cpu{0};
};

// A program (a path, or a name found on PATH) started with posix_spawn.
class Child {
public:
    Child(std::vector<std::string> arguments, ChildOptions options);
    // Kills it when it is still running.
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    std::string OutPath() const { return out_; }
    // True while it runs (and has not been waited for).
    bool Running();
    Finished Wait();

private:
    ChildOptions options_;
    std::string out_, err_;
    pid_t pid_ = -1;
};

Finished RunChild(std::vector<std::string> arguments, ChildOptions options);
// With the defaults, its output in files of `folder`.
Finished RunChild(const std::string& folder, std::vector<std::string> arguments);

}  // namespace sekiran::test
