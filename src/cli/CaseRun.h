#pragma once

#include <cstdint>

#include "cli/CasesFile.h"
#include "cli/QuietRun.h"
#include "machine/ProgramTable.h"
#include "text/TerminalText.h"

namespace sekiran {

// One case run quietly on a program, as grading runs it: the case's
// settings, its step limit or `maxSteps`, its starting stones. The machine
// is left as the run left it.
class CaseRun {
public:
    CaseRun(const CaseView& c, const ProgramTable& program, std::uint32_t maxSteps, const TerminalText& terminal)
        : settings_(WithStepLimit(c.Settings, maxSteps)), run_(settings_, c.Counts, terminal)
    {
        run_.RunMachine().Program = program;
        result_ = run_.Run();
    }

    const RunSettings& Settings() const { return settings_; }
    Machine& RunMachine() { return run_.RunMachine(); }
    RunResult Result() const { return result_; }

private:
    static RunSettings WithStepLimit(RunSettings settings, std::uint32_t maxSteps)
    {
        if (!settings.MaxSteps)
            settings.MaxSteps = maxSteps;
        return settings;
    }

    // Declared before the run, which keeps a reference to them.
    const RunSettings settings_;
    QuietRun run_;
    RunResult result_;
};

}  // namespace sekiran
