#pragma once

#include <cstdint>

#include "machine/Machine.h"
#include "run/RunScreen.h"

namespace sekiran {

// The console: Stopped and Ready, Prepare, One line, Run with its yield
// interval, Pause, and the progress display.
class RunControl {
public:
    // The yield interval where none is given.
    static constexpr std::uint32_t DefaultStepsEach = MachineLimits::DefaultStepsEach;
    // The interval a run yields at for a given one: 0 runs as 1.
    static constexpr std::uint32_t StepsEachRun(std::uint32_t stepsEach) { return stepsEach == 0 ? 1 : stepsEach; }

    RunControl(Machine& machine, RunScreen& screen) : machine_(machine), screen_(screen) {}

    ConsoleState State() const { return state_; }
    bool ShowProgress() const { return showProgress_; }
    bool PauseRequested() const { return pauseRequested_; }
    // How many continuous runs are in progress (a Run pressed at a yield
    // nests). Only tests read it: it costs one count per Run, not per step.
    int RunDepth() const { return runDepth_; }

    void EnterStopped();
    void EnterReady();

    // One step with its console effects: a failed step enters Stopped (after the
    // operand message, where due); a done step shows progress when that is on.
    bool ExecuteLine()
    {
        const StepResult result = machine_.ExecuteLine();
        if (result != StepResult::Executed) {
            Failed(result);
            return false;
        }
        if (showProgress_)
            screen_.ShowProgressNow();
        return true;
    }

    // The start line as the spin field reads it; outside 0..LineNumberMax is a range error.
    void Prepare(std::int64_t startLine);
    void OneLine() { ExecuteLine(); }
    // Runs until a step fails, a pause is seen or the step limit is met,
    // yielding before a step whenever the step count is a multiple of
    // StepsEachRun(stepsEach).
    void Run(std::uint32_t stepsEach);
    void Pause() { pauseRequested_ = true; }
    void SetShowProgress(bool on) { showProgress_ = on; }
    // The steps a run may count: it stops before a line that would count one
    // more, so a program that ends within the limit still ends. NoStepLimit by default.
    void SetStepLimit(std::uint64_t limit) { stepLimit_ = limit; }
    // Whether the last Run stopped at the step limit; it stays Ready.
    bool StoppedAtStepLimit() const { return stoppedAtStepLimit_; }

private:
    // A step that ended the program or met an invalid operand.
    void Failed(StepResult result)
    {
        if (result == StepResult::InvalidOperand)
            screen_.ShowOperandMessage();
        EnterStopped();
    }

    Machine& machine_;
    RunScreen& screen_;
    ConsoleState state_ = ConsoleState::Stopped;
    bool showProgress_ = false;
    bool pauseRequested_ = false;
    bool stoppedAtStepLimit_ = false;
    std::uint64_t stepLimit_ = NoStepLimit;
    int runDepth_ = 0;
};

}  // namespace sekiran
