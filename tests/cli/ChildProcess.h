#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace sekiran::test {

struct Finished {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs a program (found on PATH) to its end, its output kept in files of `dir`,
// in the C.UTF-8 locale.
inline Finished RunChild(const std::filesystem::path& dir, std::vector<std::string> arguments)
{
    const auto out = dir / "child.out", err = dir / "child.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = {"LC_ALL=C.UTF-8"};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 3) != "LC_" && std::string_view(*e).substr(0, 4) != "LANG")
            environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    Finished finished;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        finished.Err = "cannot start " + arguments[0];
        return finished;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    finished.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.Out = FileText(out);
    finished.Err = FileText(err);
    return finished;
}

// A folder of its own for one test, removed with it.
struct ScratchDir {
    std::filesystem::path Path;
    ScratchDir()
    {
        std::string name = std::filesystem::temp_directory_path() / "sekiran-test-XXXXXX";
        if (mkdtemp(name.data()))
            Path = name;
    }
    ~ScratchDir() { std::filesystem::remove_all(Path); }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path / name, std::ios::binary) << bytes;
        return (Path / name).string();
    }
};

// Records are TAB-separated lines.
inline std::vector<std::vector<std::string>> Records(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::vector<std::string> fields;
        for (std::size_t f = start;;) {
            const std::size_t tab = std::min(text.find('\t', f), end);
            fields.push_back(text.substr(f, tab - f));
            if (tab == end)
                break;
            f = tab + 1;
        }
        records.push_back(std::move(fields));
        start = end + 1;
    }
    return records;
}

}  // namespace sekiran::test
