#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/ExitCode.h"
#include "cli/RunResult.h"
#include "cli/RunSettings.h"
#include "text/TerminalText.h"
#include "machine/LineProfile.h"
#include "machine/Machine.h"
#include "run/RunControl.h"

namespace sekiran {

// One run of a program without a window: the screen of run control is the
// output streams. Records are TAB-separated lines on `out`; messages go to `err`.
class SingleRun : private RunScreen {
public:
    SingleRun(const RunSettings& settings, std::span<const HoleCount> counts, const TerminalText& terminal,
              std::ostream& out, std::ostream& err);

    // Loads the file, commits the counts, prepares and runs; prints the trace,
    // the messages and the summary, and says how the run finished.
    ExitCode Execute(const std::string& path);

    // The machine, for a program read elsewhere and for the state after a run.
    Machine& RunMachine() { return machine_; }
    // Puts the stones in, prepares and runs the program already in the
    // machine; prints the trace and the messages, not the summary.
    RunResult RunProgram();

private:
    void ShowConsoleState(ConsoleState) override {}
    void ShowOperandMessage() override;
    // Called after every executed line, comments included: the trace record.
    void ShowProgressNow() override;
    void Yield() override;

    // Notes the line about to run and the count of the hole it may change.
    void Expect();
    // A message of the run, with the file and the execution line it stopped on.
    void Message(const char* utf8);
    void WriteSummary(std::string_view result);
    const std::string& ProgramText(int line, Field field);

    const RunSettings& settings_;
    std::span<const HoleCount> counts_;
    const TerminalText& terminal_;
    std::ostream& out_;
    std::ostream& err_;
    std::string path_;
    Machine machine_;
    RunControl run_{machine_, *this};

    std::uint64_t yields_ = 0;
    bool operandMessage_ = false;
    int expectedLine_ = 0;
    int expectedHole_ = 0;
    std::uint32_t expectedCount_ = 0;
    std::optional<LineProfile> profile_;
    // Program texts in the terminal's encoding, converted once per line.
    std::array<std::optional<std::array<std::string, 2>>, ProgramTable::LineCount + 1> converted_;
};

}  // namespace sekiran
