#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace sekiran::test {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline const std::string Runner = SEKIRAN_RUN_PATH;
inline const std::string ExamplesDir = SEKIRAN_EXAMPLES_DIR;

// An endless loop: I 1, J 1.
inline const std::string Loop = "I\t1\r\nJ\t1\r\n";

inline std::string EmptyLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "\r\n";
    return lines;
}

// Runs sekiran-run as a child process with the given arguments and locale.
struct SekiranRunTest : ::testing::Test {
    TempFolder folder;
    std::filesystem::path dir = folder.Path();
    // Added to the environment of each run.
    std::vector<std::string> environmentAdded;
    // A runner still running after this long is killed and the test fails.
    std::chrono::seconds deadline{30};
    // Where the runner's standard output goes: a file in `dir` unless set.
    std::filesystem::path outPath;

    std::string Program(const std::string& name, const std::string& bytes) { return folder.Write(name, bytes); }

    static std::string Example(const char* name) { return ExamplesDir + "/" + name; }

    ChildOptions Options(const std::string& locale = "C.UTF-8", bool inDir = false) const
    {
        ChildOptions options;
        options.Folder = folder.Path();
        options.Locale = locale;
        options.Environment = environmentAdded;
        options.WorkingFolder = inDir ? folder.Path() : "";
        options.OutPath = outPath.string();
        options.Deadline = deadline;
        return options;
    }

    Outcome Run(std::vector<std::string> arguments, const std::string& locale = "C.UTF-8", bool inDir = false)
    {
        return Wait(*Start(std::move(arguments), locale, inDir));
    }

    std::unique_ptr<Child> Start(std::vector<std::string> arguments, const std::string& locale = "C.UTF-8",
                                 bool inDir = false)
    {
        arguments.insert(arguments.begin(), Runner);
        auto child = std::make_unique<Child>(std::move(arguments), Options(locale, inDir));
        EXPECT_TRUE(child->Started());
        return child;
    }

    static Outcome Wait(Child& child)
    {
        const Finished finished = child.Wait();
        EXPECT_TRUE(WIFEXITED(finished.Status)) << "the runner did not exit normally, status " << finished.Status;
        return {finished.Exit, finished.Out, finished.Err};
    }

    // Runs the runner into `head -1` with SIGPIPE ignored, as many supervisors
    // leave it, under a timeout: the exit status of the runner (124 when the
    // timeout ended it), with what head printed and the runner's messages.
    Outcome IntoHeadWithSigpipeIgnored(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {
            "timeout", "20", "bash", "-c", "trap '' PIPE; \"$@\" | head -1; exit ${PIPESTATUS[0]}", "bash", Runner};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildOptions options = Options();
        options.OutPath = folder.Path("head.out");
        const Finished finished = RunChild(std::move(command), std::move(options));
        return {finished.Exit, finished.Out, finished.Err};
    }
};

// A folder of programs handed in for "hole 3 := hole 1 × hole 2", and the cases to check them.
struct GradingTest : SekiranRunTest {
    std::string cases, correct, wrong, endless, operand, missing;

    void SetUp() override
    {
        cases = Program("cases.txt", "# hole 3 := hole 1 x hole 2\n"
                                     "3x4:   1=3 2=4 -> 3=12 2=4 others=0\n"
                                     "zero:  2=5     -> 3=0 steps<=10\n"
                                     "limit: 1=3 2=4 max-steps=50 -> result=max-steps\n");
        correct = Example("multiply.sek");
        wrong = Program("wrong.sek", "I\t3\r\n");
        endless = Program("endless.sek", Loop);
        operand = Program("operand.sek", "I\t0\r\n");
        missing = (dir / "missing.sek").string();
    }

    // What xmllint says of an XPath expression on the file, or its complaint.
    std::string XPath(const std::string& file, const std::string& expression) const
    {
        ChildOptions options = Options();
        options.OutPath = folder.Path("xpath.out");
        const Finished f = RunChild({"xmllint", "--xpath", expression, file}, std::move(options));
        std::string out = f.Out + f.Err;
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    // xmllint's exit code on the file, 0 when it is well-formed.
    int Lint(const std::string& file) const
    {
        ChildOptions options = Options();
        options.OutPath = folder.Path("lint.out");
        return RunChild({"xmllint", "--noout", file}, std::move(options)).Exit;
    }
};

}  // namespace sekiran::test
