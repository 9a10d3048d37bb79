#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "machine/Errors.h"
#include "machine/Machine.h"

using namespace sekiran;

namespace {

// A short random program over holes 1..3 and lines 1..12, comments and a
// line 255 that runs off the end among them.
void RandomProgram(Machine& m, std::mt19937& random)
{
    const char* const operations[] = {"I", "D", "D", "J", "/", "j"};
    for (int line = 1; line <= 12; ++line) {
        const std::string op = operations[random() % 6];
        std::string operand = std::to_string(1 + random() % (op == "J" || op == "j" ? 13 : 3));
        if (op == "j")
            operand = "." + std::to_string(int(random() % 5) - 2);
        m.Program.SetLine(line, {op, op == "/" ? "" : operand, ""});
    }
    m.Program.SetLine(255, {random() % 2 ? "I" : "/", "1", ""});
    m.Program.SetLine(254, {"J", "255", ""});
    if (random() % 4 == 0)
        m.Program.SetLine(12, {"J", "254", ""});
    for (int hole = 1; hole <= 3; ++hole)
        m.Memory.SetMemory(hole, random() % 4);
}

// Counts by watching the execution line before each step that succeeds, and
// the largest count after each.
struct Watched {
    LineProfile profile;
    std::uint32_t step = 0;
    int line = 0;
};

// Runs to the given state, or on to the error when the run to compare ended in one.
Watched WatchSteps(Machine& m, std::uint32_t lastStep, int lastLine, bool toError)
{
    Watched w{LineProfile(m.Memory)};
    try {
        while (toError || !(m.Step() == lastStep && m.GyouNo() == lastLine)) {
            const int from = m.GyouNo();
            const bool executed = m.ExecuteLine() == StepResult::Executed;
            for (int hole = 1; hole <= 3; ++hole)
                w.profile.Held(hole, m.Memory.Count(hole));
            if (!executed)
                break;
            ++w.profile.Runs[from];
        }
    } catch (const SekiranError&) {
        for (int hole = 1; hole <= 3; ++hole)
            w.profile.Held(hole, m.Memory.Count(hole));
    }
    w.step = m.Step();
    w.line = m.GyouNo();
    return w;
}

TEST(LineProfile, StretchAndSingleStepsCountWhatAWatcherSees)
{
    std::mt19937 random(20);
    for (int round = 0; round < 400; ++round) {
        Machine stretch, single, watched;
        RandomProgram(stretch, random);
        single.Program = watched.Program = stretch.Program;
        single.Memory = watched.Memory = stretch.Memory;
        for (Machine* m : {&stretch, &single, &watched}) {
            m->SetGyouNo(1);
            m->SetStep(0);
        }
        LineProfile fast(stretch.Memory), slow(single.Memory);
        stretch.AttachProfile(&fast);
        single.AttachProfile(&slow);

        const std::uint32_t stepsEach = 1 + random() % 300;
        bool failed = false;
        try {
            stretch.RunStretch(stepsEach);
        } catch (const SekiranError&) {
            failed = true;
        }
        const Watched w = WatchSteps(watched, stretch.Step(), stretch.GyouNo(), failed);
        ASSERT_EQ(w.step, stretch.Step()) << round;
        ASSERT_EQ(w.line, stretch.GyouNo()) << round;
        WatchSteps(single, stretch.Step(), stretch.GyouNo(), failed);
        EXPECT_EQ(fast.Runs, w.profile.Runs) << round;
        EXPECT_EQ(slow.Runs, w.profile.Runs) << round;
        EXPECT_EQ(fast.Peak, w.profile.Peak) << round;
        EXPECT_EQ(slow.Peak, w.profile.Peak) << round;
    }
}

// A step whose count would pass 2^32 - 1 moves the line on but is not
// counted as run; the stones of the I before the range error are a peak.
TEST(LineProfile, FailedStepsAreNotCountedButTheirStonesAre)
{
    for (const bool stretch : {true, false}) {
        Machine m;
        m.Program.SetLine(1, {"J", "1", ""});
        m.SetGyouNo(1);
        m.SetStep(UINT32_MAX - 2);
        LineProfile profile(m.Memory);
        m.AttachProfile(&profile);
        EXPECT_THROW(
            {
                if (stretch)
                    m.RunStretch(1000);
                else
                    for (;;)
                        m.ExecuteLine();
            },
            OverflowError);
        EXPECT_EQ(profile.Runs[1], 2u) << stretch;

        m.Program.SetLine(255, {"I", "7", ""});
        m.SetGyouNo(255);
        m.SetStep(0);
        m.Memory.SetMemory(7, 41);
        EXPECT_THROW(stretch ? (void)m.RunStretch(1000) : (void)m.ExecuteLine(), RangeError);
        EXPECT_EQ(profile.Runs[255], 0u);
        EXPECT_EQ(profile.Peak[7], 42u);
    }
}

TEST(LineProfile, DetachedCountsNothing)
{
    Machine m;
    m.Program.SetLine(1, {"I", "1", ""});
    m.SetGyouNo(1);
    LineProfile profile(m.Memory);
    m.AttachProfile(&profile);
    m.AttachProfile(nullptr);
    m.RunStretch(1000);
    EXPECT_EQ(profile.Runs[1], 0u);
    EXPECT_EQ(profile.Peak[1], 0u);
}

}  // namespace
