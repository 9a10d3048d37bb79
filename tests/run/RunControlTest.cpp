#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/Errors.h"
#include "run/RunControl.h"

using namespace sekiran;

namespace {

// Records what run control shows; `onYield` runs as the events of a yield would.
struct FakeScreen : RunScreen {
    std::vector<std::string> log;
    std::vector<std::uint32_t> yieldSteps;
    std::function<void()> onYield;
    std::function<void()> onProgress;
    ConsoleState state = ConsoleState::Stopped;

    void ShowConsoleState(ConsoleState s) override
    {
        state = s;
        log.push_back(s == ConsoleState::Ready ? "ready" : "stopped");
    }
    void ShowOperandMessage() override { log.push_back("operand"); }
    void ShowProgressNow() override
    {
        log.push_back("progress");
        if (onProgress)
            onProgress();
    }
    void Yield() override
    {
        yieldSteps.push_back(machine->Step());
        if (onYield)
            onYield();
    }
    Machine* machine = nullptr;
};

struct RunControlTest : ::testing::Test {
    Machine machine;
    FakeScreen screen;
    RunControl run{machine, screen};

    RunControlTest() { screen.machine = &machine; }

    // Line 1..: I 1 repeated `n` times, then an empty line ends the run.
    void Increments(int n)
    {
        for (int i = 1; i <= n; ++i)
            machine.Program.SetLine(i, {"I", "1", ""});
    }
    // Loop: line 1 I 1, line 2 J 1 — never ends by itself.
    void EndlessLoop()
    {
        machine.Program.SetLine(1, {"I", "1", ""});
        machine.Program.SetLine(2, {"J", "1", ""});
    }
};

}  // namespace

TEST_F(RunControlTest, PrepareShowsStartLineAndZeroStepsAndEntersReady)
{
    machine.SetStep(12);
    run.Prepare(5);
    EXPECT_EQ(machine.GyouNo(), 5);
    EXPECT_EQ(machine.Step(), 0u);
    EXPECT_EQ(run.State(), ConsoleState::Ready);
    EXPECT_EQ(screen.state, ConsoleState::Ready);
}

TEST_F(RunControlTest, PrepareOutsideTheLineRangeChangesNothing)
{
    for (std::int64_t bad : {256, -1, 100000}) {
        EXPECT_THROW(run.Prepare(bad), RangeError);
        EXPECT_EQ(run.State(), ConsoleState::Stopped);
        EXPECT_EQ(machine.GyouNo(), 0);
        EXPECT_EQ(machine.Step(), 0u);
    }
    run.Prepare(0);  // line 0 fits, and the next step ends the program
    EXPECT_FALSE(run.ExecuteLine());
    EXPECT_EQ(run.State(), ConsoleState::Stopped);
}

TEST_F(RunControlTest, FailedStepsEnterStoppedAfterTheOperandMessage)
{
    machine.Program.SetLine(1, {"I", "0", ""});
    run.Prepare(1);
    screen.log.clear();
    EXPECT_FALSE(run.ExecuteLine());
    EXPECT_EQ(screen.log, (std::vector<std::string>{"operand", "stopped"}));
    machine.Program.SetLine(1, {"Q", "", ""});
    run.Prepare(1);
    screen.log.clear();
    EXPECT_FALSE(run.ExecuteLine());
    EXPECT_EQ(screen.log, (std::vector<std::string>{"stopped"}));
}

TEST_F(RunControlTest, ErrorsOfAStepLeaveTheStateReady)
{
    machine.Program.SetLine(255, {"I", "1", ""});
    run.Prepare(255);
    EXPECT_THROW(run.ExecuteLine(), RangeError);
    EXPECT_EQ(run.State(), ConsoleState::Ready);
}

TEST_F(RunControlTest, ProgressIsShownAfterEveryStepWhileOn)
{
    machine.Program.SetLine(1, {"/", "", ""});
    machine.Program.SetLine(2, {"I", "1", ""});
    run.Prepare(1);
    run.SetShowProgress(true);
    screen.log.clear();
    run.OneLine();
    run.OneLine();
    run.SetShowProgress(false);
    run.OneLine();  // the empty line 3 ends it
    EXPECT_EQ(screen.log, (std::vector<std::string>{"progress", "progress", "stopped"}));
}

TEST_F(RunControlTest, StepsEachIsTheYieldInterval)
{
    struct Case {
        std::uint32_t stepsEach;
        std::vector<std::uint32_t> yields;  // over a run of 5 increments
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5}},  // runs as 1
        {1, {0, 1, 2, 3, 4, 5}}, {1000, {0}}, {25, {0}}, {2, {0, 2, 4}},
    };
    for (const Case& c : cases) {
        Machine m;
        FakeScreen s;
        s.machine = &m;
        RunControl r(m, s);
        for (int i = 1; i <= 5; ++i)
            m.Program.SetLine(i, {"I", "1", ""});
        r.Prepare(1);
        r.Run(c.stepsEach);
        EXPECT_EQ(s.yieldSteps, c.yields) << c.stepsEach;
        EXPECT_EQ(m.Step(), 5u);
        EXPECT_EQ(m.Memory.Count(1), 5u);
        EXPECT_EQ(r.State(), ConsoleState::Stopped);
    }
}

TEST_F(RunControlTest, CommentLinesYieldWhileTheStepCountIsAMultiple)
{
    // Step 0 yields before each of the two comments and before the first I.
    machine.Program.SetLine(1, {"/", "", ""});
    machine.Program.SetLine(2, {"/", "", ""});
    machine.Program.SetLine(3, {"I", "1", ""});
    machine.Program.SetLine(4, {"I", "1", ""});
    machine.Program.SetLine(5, {"/", "", ""});
    machine.Program.SetLine(6, {"I", "1", ""});
    run.Prepare(1);
    run.Run(2);
    EXPECT_EQ(screen.yieldSteps, (std::vector<std::uint32_t>{0, 0, 0, 2, 2}));
    EXPECT_EQ(machine.Step(), 3u);
}

TEST_F(RunControlTest, RunOnAnEmptyStartLineYieldsOnceAndStops)
{
    run.Prepare(1);
    run.Run(1000);
    EXPECT_EQ(screen.yieldSteps, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(run.State(), ConsoleState::Stopped);
    EXPECT_EQ(screen.log.back(), "stopped");
}

TEST_F(RunControlTest, PendingPauseEndsTheNextRunBeforeAnyLine)
{
    Increments(3);
    run.Pause();
    run.OneLine();  // One line ignores the request
    EXPECT_TRUE(run.PauseRequested());
    run.Prepare(1);  // and Prepare does not clear it
    run.Run(1000);
    EXPECT_EQ(machine.Step(), 0u);
    EXPECT_FALSE(run.PauseRequested());
    EXPECT_EQ(run.State(), ConsoleState::Ready);
}

TEST_F(RunControlTest, PauseAtAYieldStopsTheRunAtTheNextLine)
{
    EndlessLoop();
    run.Prepare(1);
    screen.onYield = [&] {
        if (machine.Step() == 30)
            run.Pause();
    };
    run.Run(10);
    EXPECT_EQ(machine.Step(), 30u);
    EXPECT_EQ(machine.GyouNo(), 1);  // 15 times I, J: the next line is 1
    EXPECT_EQ(run.State(), ConsoleState::Ready);
    EXPECT_FALSE(run.PauseRequested());
    screen.onYield = [&] {
        if (machine.Step() == 40)
            run.Pause();
    };
    run.Run(10);  // continues from there
    EXPECT_EQ(machine.Step(), 40u);
    EXPECT_EQ(machine.Memory.Count(1), 20u);
}

TEST_F(RunControlTest, RunPressedAtAYieldNestsAndPauseEndsOnlyTheInnerRun)
{
    EndlessLoop();
    machine.Program.SetLine(3, {"", "", ""});
    run.Prepare(1);
    std::vector<int> depthAtPause;
    screen.onYield = [&] {
        if (machine.Step() == 10 && run.RunDepth() == 1) {
            run.Run(5);  // a second loop inside the first
            EXPECT_EQ(run.RunDepth(), 1);
        } else if (machine.Step() == 20 && run.RunDepth() == 2) {
            depthAtPause.push_back(run.RunDepth());
            run.Pause();
        } else if (machine.Step() == 50) {
            depthAtPause.push_back(run.RunDepth());
            machine.Program.SetLine(1, {"", "", ""});  // lets the outer run end
        }
    };
    run.Run(10);
    EXPECT_EQ(depthAtPause, (std::vector<int>{2, 1}));
    EXPECT_EQ(machine.Step(), 50u);
    EXPECT_EQ(run.RunDepth(), 0);
    EXPECT_EQ(run.State(), ConsoleState::Stopped);
}

TEST_F(RunControlTest, EventsAtAYieldMayChangeAnything)
{
    EndlessLoop();
    run.Prepare(1);
    int yields = 0;
    screen.onYield = [&] {
        ++yields;
        if (yields == 2) {
            run.OneLine();  // an extra line: now at step 11
            run.EnterStopped();
            run.Prepare(2);  // a new start under the running loop
        } else if (yields == 3) {
            machine.Program.SetText(1, Field::Operand, "2");  // seen by the very next step
        } else if (yields == 5) {
            machine.Program.ClearProgram();  // New: the next step ends the run
        }
    };
    run.Run(10);
    EXPECT_EQ(yields, 5);
    // After the restart at line 2 (step 0), the run counted 10 steps to the
    // third yield, changed line 1, then counted 20 more in holes 1 and 2.
    EXPECT_EQ(machine.Step(), 30u);
    EXPECT_EQ(run.State(), ConsoleState::Stopped);
    EXPECT_GT(machine.Memory.Count(2), 0u);
}

TEST_F(RunControlTest, AnErrorOfAStepEndsTheRun)
{
    machine.Program.SetLine(254, {"I", "1", ""});
    machine.Program.SetLine(255, {"I", "1", ""});
    run.Prepare(254);
    EXPECT_THROW(run.Run(1), RangeError);
    EXPECT_EQ(run.RunDepth(), 0);
    EXPECT_EQ(machine.GyouNo(), 255);
    EXPECT_EQ(machine.Step(), 1u);
    EXPECT_EQ(machine.Memory.Count(1), 2u);
    EXPECT_EQ(run.State(), ConsoleState::Ready);
}

TEST_F(RunControlTest, StepCountLimitEndsTheRunWithOverflow)
{
    EndlessLoop();
    run.Prepare(1);
    machine.SetStep(4294967295u - 6);
    EXPECT_THROW(run.Run(1000), OverflowError);
    EXPECT_EQ(machine.Step(), 4294967295u);
}
