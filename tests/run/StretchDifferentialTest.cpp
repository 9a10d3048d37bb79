// A display-off run executes the lines between two yields in the machine's own
// loop. These tests run the same programs, with the same events at each yield,
// through that run and through a plain loop of one-line steps, and compare the
// whole machine at every yield and at the end, the error raised included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "machine/Errors.h"
#include "run/RunControl.h"

using namespace sekiran;

namespace {

constexpr std::uint32_t Max = UINT32_MAX;

// Everything a step can read or change, and what the console was told.
struct Snapshot {
    int GyouNo = 0;
    std::uint32_t Step = 0;
    std::array<std::uint32_t, 256> Counts{};
    std::array<std::string, 256> Cells;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const Machine& m)
{
    Snapshot s;
    s.GyouNo = m.GyouNo();
    s.Step = m.Step();
    for (int h = 1; h <= HoleMemory::HoleCount; ++h) {
        s.Counts[h] = m.Memory.Count(h);
        s.Cells[h] = m.Memory.CellText(h) + (m.Memory.CellTyped(h) ? "*" : "");
    }
    return s;
}

std::string Describe(const Snapshot& s)
{
    std::string text = "line " + std::to_string(s.GyouNo) + " step " + std::to_string(s.Step) + " holes";
    for (int h = 1; h <= 6; ++h)
        text += " " + std::to_string(s.Counts[h]) + "[" + s.Cells[h] + "]";
    return text;
}

// What an event at a yield does; applied alike to both runs.
struct Event {
    enum Kind {
        None,
        SetStep,
        SetGyouNo,
        SetLine,
        InsertLine,
        DeleteLine,
        ClearProgram,
        SetCount,
        TypeCell,
        OneLine,
        Pause,
        ToggleDisplay
    } What = None;
    std::uint32_t Value = 0;
    int Where = 0;
    ProgramLine Line = {};
};

struct Outcome {
    std::vector<Snapshot> AtYields;
    Snapshot AtEnd;
    std::string Ending;            // "range", "overflow", or "returned"
    std::vector<std::string> Log;  // operand messages and Stopped, in order
};

// The machine's side of an event; what depends on the run is passed in.
void Apply(const Event& e, Machine& m, const std::function<void()>& oneLine)
{
    switch (e.What) {
    case Event::SetStep: m.SetStep(e.Value); break;
    case Event::SetGyouNo: m.SetGyouNo(static_cast<std::uint8_t>(e.Where)); break;
    case Event::SetLine: m.Program.SetLine(e.Where, e.Line); break;
    case Event::InsertLine: m.Program.InsertLine(e.Where); break;
    case Event::DeleteLine: m.Program.DeleteLine(e.Where); break;
    case Event::ClearProgram: m.Program.ClearProgram(); break;
    case Event::SetCount: m.Memory.SetMemory(e.Where, e.Value); break;
    case Event::TypeCell: m.Memory.SetCellText(e.Where, "12"); break;
    case Event::OneLine:
        // An error of an event's own handler ends that handler alone.
        try {
            oneLine();
        } catch (const SekiranError&) {
        }
        break;
    default: break;
    }
}

bool EditsTheProgram(const Event& e)
{
    return e.What == Event::SetLine || e.What == Event::InsertLine || e.What == Event::DeleteLine ||
           e.What == Event::ClearProgram;
}

// The table compiled line by line from its texts, each line on its own, as
// if typed in afresh: what an edit should have left.
void CompileAfresh(ProgramTable& program)
{
    ProgramTable fresh;
    for (int line = 1; line <= ProgramTable::LineCount; ++line)
        fresh.SetLine(line, program.Line(line));
    program = fresh;
}

struct Case {
    std::vector<std::pair<int, ProgramLine>> Lines;
    std::vector<std::pair<int, std::uint32_t>> Counts;
    int Start = 1;
    std::uint32_t Step = 0;
    std::uint32_t StepsEach = 1;
    std::vector<Event> Events;  // one for each yield; the run pauses after the last
    std::uint64_t StepLimit = NoStepLimit;
};

void Load(Machine& m, const Case& c)
{
    for (const auto& [line, text] : c.Lines)
        m.Program.SetLine(line, text);
    for (const auto& [hole, count] : c.Counts)
        m.Memory.SetMemory(hole, count);
    m.SetGyouNo(static_cast<std::uint8_t>(c.Start));
    m.SetStep(c.Step);
}

template <class Body>
void Finish(Outcome& out, const Machine& m, Body&& body)
{
    try {
        body();
        out.Ending = "returned";
    } catch (const RangeError&) {
        out.Ending = "range";
    } catch (const OverflowError&) {
        out.Ending = "overflow";
    }
    out.AtEnd = Take(m);
}

// The continuous run written out as one-line steps with the yield test before
// each. After an edit its table is compiled afresh, so that a line the edit
// left stale in the other run's table shows as a difference.
Outcome OneLineSteps(const Case& c)
{
    Machine m;
    Load(m, c);
    Outcome out;
    auto step = [&] {
        const StepResult r = m.ExecuteLine();
        if (r == StepResult::InvalidOperand)
            out.Log.push_back("operand");
        if (r != StepResult::Executed)
            out.Log.push_back("stopped");
        return r == StepResult::Executed;
    };
    Finish(out, m, [&] {
        bool pause = false;
        for (;;) {
            if (m.Step() % c.StepsEach == 0) {
                out.AtYields.push_back(Take(m));
                const std::size_t i = out.AtYields.size() - 1;
                if (i < c.Events.size()) {
                    Apply(c.Events[i], m, step);
                    if (EditsTheProgram(c.Events[i]))
                        CompileAfresh(m.Program);
                    pause = c.Events[i].What == Event::Pause;
                } else {
                    pause = true;
                }
            }
            if (pause)
                break;
            if (m.Step() >= c.StepLimit && CountsAStep(m.Program.Compiled(m.GyouNo()).Kind)) {
                out.Log.push_back("limit");
                break;
            }
            if (!step())
                break;
        }
    });
    return out;
}

struct Screen : RunScreen {
    Outcome* out = nullptr;
    std::function<void()> onYield;
    void ShowConsoleState(ConsoleState s) override
    {
        if (s == ConsoleState::Stopped)
            out->Log.push_back("stopped");
    }
    void ShowOperandMessage() override { out->Log.push_back("operand"); }
    void ShowProgressNow() override {}
    void Yield() override { onYield(); }
};

// The same through run control with the progress display off (until an event turns it on).
Outcome ContinuousRun(const Case& c)
{
    Machine m;
    Load(m, c);
    Outcome out;
    Screen screen;
    screen.out = &out;
    RunControl run(m, screen);
    run.SetShowProgress(false);
    screen.onYield = [&] {
        out.AtYields.push_back(Take(m));
        const std::size_t i = out.AtYields.size() - 1;
        if (i >= c.Events.size())
            return run.Pause();
        const Event& e = c.Events[i];
        if (e.What == Event::Pause)
            run.Pause();
        else if (e.What == Event::ToggleDisplay)
            run.SetShowProgress(!run.ShowProgress());
        Apply(e, m, [&] { run.OneLine(); });
    };
    run.SetStepLimit(c.StepLimit);
    Finish(out, m, [&] {
        run.Run(c.StepsEach);
        if (run.StoppedAtStepLimit())
            out.Log.push_back("limit");
    });
    return out;
}

void ExpectSameRun(const Case& c, const std::string& name)
{
    const Outcome expected = OneLineSteps(c);
    const Outcome actual = ContinuousRun(c);
    for (std::size_t i = 0; i < std::min(actual.AtYields.size(), expected.AtYields.size()); ++i)
        ASSERT_EQ(actual.AtYields[i], expected.AtYields[i])
            << name << ", yield " << i << ": " << Describe(actual.AtYields[i]) << " instead of "
            << Describe(expected.AtYields[i]);
    ASSERT_EQ(actual.AtYields.size(), expected.AtYields.size()) << name;
    EXPECT_EQ(actual.Ending, expected.Ending) << name;
    EXPECT_EQ(actual.AtEnd, expected.AtEnd)
        << name << ": " << Describe(actual.AtEnd) << " instead of " << Describe(expected.AtEnd);
    EXPECT_EQ(actual.Log, expected.Log) << name;
}

ProgramLine L(const char* op, const char* operand = "")
{
    return {op, operand, ""};
}

}  // namespace

TEST(StretchDifferential, ChecksAndEndingsAtTheEdges)
{
    const Event none;
    const std::vector<Event> some(5, none);
    const struct Named {
        const char* name;
        Case c;
    } cases[] = {
        {"I on line 255 adds its stone, then the line does not fit",
         {{{254, L("I", "1")}, {255, L("I", "1")}}, {}, 254, 0, 1000, some}},
        {"D with stones on line 254 takes one, then the line does not fit",
         {{{254, L("D", "1")}}, {{1, 3}}, 254, 0, 1000, some}},
        {"D on an empty hole on line 255", {{{255, L("D", "1")}}, {}, 255, 0, 1000, some}},
        {"a comment on line 255", {{{253, L("/")}, {254, L("/")}, {255, L("/")}}, {}, 253, 0, 1000, some}},
        {"a full hole overflows before anything changes",
         {{{1, L("I", "2")}, {2, L("I", "1")}, {3, L("J", "1")}}, {{1, Max - 3}}, 1, 0, 5, some}},
        {"the step count overflows after the line is set",
         {{{1, L("I", "1")}, {2, L("J", "1")}}, {}, 1, Max - 4, 1000, some}},
        {"the step count overflows on a yield boundary",
         {{{1, L("I", "1")}, {2, L("J", "1")}}, {}, 1, Max - 6, 3, some}},
        {"invalid operands end with the message",
         {{{1, L("D", "9")}, {2, L("J", ".-1")}, {3, L("I", "7 ")}}, {{9, 2}}, 1, 0, 1000, some}},
        {"a relative jump out of range", {{{1, L("j", ".-1")}}, {}, 1, 0, 1000, some}},
        {"an unrecognised operation", {{{1, L("i", " 4")}, {2, L(" I", "4")}}, {}, 1, 0, 1000, some}},
        {"line 0 is the header row", {{{1, L("I", "1")}}, {}, 0, 0, 1000, some}},
        {"comments at a multiple yield again",
         {{{1, L("/")}, {2, L("/")}, {3, L("I", "1")}, {4, L("/")}, {5, L("I", "1")}, {6, L("J", ".-5")}},
          {},
          1,
          0,
          2,
          std::vector<Event>(40, none)}},
        {"the step count set to 0 at a yield on 4294967295, then a comment, in the per-step run",
         {{{1, L("I", "1")}, {2, L("/")}, {3, L("J", "1")}},
          {},
          1,
          Max - 3,
          3,
          {{.What = Event::ToggleDisplay}, {.What = Event::SetStep, .Value = 0}, none, none, none}}},
    };
    for (const Named& n : cases)
        ExpectSameRun(n.c, n.name);
}

// Inserting or deleting a line at a yield moves the lines after it, and a
// relative jump among them now lands elsewhere.
TEST(StretchDifferential, EditsAtAYieldMoveRelativeJumps)
{
    const Event none;
    const std::vector<Event> later(8, none);
    auto then = [&](Event first) {
        std::vector<Event> events{first};
        events.insert(events.end(), later.begin(), later.end());
        return events;
    };
    const struct Named {
        const char* name;
        Case c;
    } cases[] = {
        // Line 4's jump to 1 becomes line 5's jump to 2; line 2 jumps over the inserted empty line.
        {"an inserted line",
         {{{1, L("I", "1")}, {2, L("J", ".+2")}, {3, L("/")}, {4, L("J", ".-3")}},
          {},
          1,
          0,
          2,
          then({.What = Event::InsertLine, .Where = 3})}},
        // Line 4's jump to the comment on 2 becomes line 3's jump to 1.
        {"a deleted line",
         {{{1, L("I", "1")}, {2, L("/")}, {3, L("I", "2")}, {4, L("J", ".-2")}},
          {},
          1,
          0,
          3,
          then({.What = Event::DeleteLine, .Where = 2})}},
        {"a deleted line takes a relative jump below line 1",
         {{{1, L("/")}, {2, L("J", ".-1")}}, {}, 1, 0, 2, then({.What = Event::DeleteLine, .Where = 1})}},
        // Line 254's jump to 255 becomes line 255's jump to 256.
        {"an inserted line pushes a relative jump beyond 255",
         {{{251, L("I", "1")}, {252, L("J", ".+2")}, {253, L("/")}, {254, L("J", ".+1")}, {255, L("J", "251")}},
          {},
          251,
          0,
          3,
          then({.What = Event::InsertLine, .Where = 253})}},
        {"a cleared program ends the run",
         {{{1, L("I", "1")}, {2, L("J", ".-1")}}, {}, 1, 0, 4, {none, {.What = Event::ClearProgram}, none}}},
    };
    for (const Named& n : cases)
        ExpectSameRun(n.c, n.name);
}

// The limit stops a run before the line that would count one step more;
// comments and the end still run beyond it.
TEST(StretchDifferential, StepLimitStopsBeforeTheNextCountedStep)
{
    const Event none;
    const std::vector<Event> some(8, none);
    const std::vector<std::pair<int, ProgramLine>> loop = {{1, L("I", "1")}, {2, L("/")}, {3, L("J", "1")}};
    const struct Named {
        const char* name;
        Case c;
    } cases[] = {
        {"a limit between two yields", {loop, {}, 1, 0, 1000, some, 10}},
        {"a limit on a yield", {loop, {}, 1, 0, 5, some, 10}},
        {"a limit of 0 runs no counted line", {loop, {}, 1, 0, 1000, some, 0}},
        {"a limit already passed at the start", {loop, {}, 1, 40, 1000, some, 10}},
        {"comments run beyond the limit, then the end",
         {{{1, L("I", "1")}, {2, L("/")}, {3, L("/")}, {4, L("")}}, {}, 1, 0, 1000, some, 1}},
        {"comments beyond the limit at a multiple yield",
         {{{1, L("I", "1")}, {2, L("/")}, {3, L("/")}, {4, L("I", "1")}}, {}, 1, 0, 1, some, 1}},
        {"an invalid operand at the limit is not reached",
         {{{1, L("I", "1")}, {2, L("I", "0")}}, {}, 1, 0, 1000, some, 1}},
        {"a program that ends within the limit ends", {{{1, L("I", "1")}}, {}, 1, 0, 1000, some, 1}},
        {"the limit 4294967295 stops before the step count overflows", {loop, {}, 1, Max - 5, 1000, some, Max}},
        {"the step count set back below the limit at a yield",
         {loop, {}, 1, 0, 4, {none, none, {.What = Event::SetStep, .Value = 2}, none, none}, 10}},
        {"the display turned on at a yield",
         {loop, {}, 1, 0, 3, {none, {.What = Event::ToggleDisplay}, none, none, none}, 8}},
        {"the display turned off at a yield",
         {loop, {}, 1, 0, 3, {{.What = Event::ToggleDisplay}, {.What = Event::ToggleDisplay}, none, none}, 8}},
    };
    for (const Named& n : cases)
        ExpectSameRun(n.c, n.name);
}

TEST(StretchDifferential, RandomProgramsAndEvents)
{
    std::mt19937 random(20240612);
    std::minstd_rand limits(29);
    auto pick = [&](auto&& choices) { return choices[random() % std::size(choices)]; };
    auto below = [&](int n) { return int(random() % unsigned(n)); };

    // Mostly lines that go on, so that runs last many yields; now and then
    // one that ends the run, fails its check or has an invalid operand.
    const char* const ops[] = {"I", "i", "Inc", "D", "d", "D", "J", "j", "J", "/"};
    const char* const enders[] = {"", "Q", " I"};
    const char* const holes[] = {"1", "2", "3", " 4", "$5", "x2", "0X1"};
    const char* const badHoles[] = {"0", "256", "abc", "", "3 ", "-1"};
    const char* const badJumps[] = {".", ".x", "0", "256", "", "-1", ".-300", ". 1"};
    const std::uint32_t counts[] = {0, 0, 1, 2, 3, 7, Max, Max - 1, Max - 2};
    const std::uint32_t stepsEach[] = {1, 2, 3, 4, 5, 7, 16, 100, 1000};

    // A random line of a program of `size` lines from line `first`.
    auto line = [&](int first, int size, int at) {
        if (below(16) == 0)
            return ProgramLine{pick(enders), "1", ""};
        const char* op = pick(ops);
        const bool bad = below(12) == 0;
        switch (op[0] | 0x20) {
        case 'i':
        case 'd': return ProgramLine{op, bad ? pick(badHoles) : pick(holes), ""};
        case 'j': {
            const int target = first + below(size);
            if (bad)
                return ProgramLine{op, pick(badJumps), ""};
            if (below(2) == 0)
                return ProgramLine{op, std::to_string(target), ""};
            const int offset = target - at;
            return ProgramLine{op, (offset >= 0 ? ".+" : ".") + std::to_string(offset), ""};
        }
        default: return ProgramLine{op, "", ""};
        }
    };

    for (int trial = 0; trial < 400; ++trial) {
        Case c;
        const int size = 2 + below(12);
        const int first = below(4) == 0 ? 256 - size : 1;  // some programs end on line 255
        for (int i = 0; i < size; ++i)
            c.Lines.push_back({first + i, line(first, size, first + i)});
        if (below(2) == 0)
            c.Lines.back().second = {"J", std::to_string(first), ""};
        for (int h = 1; h <= 5; ++h)
            c.Counts.push_back({h, pick(counts)});
        c.Start = below(20) == 0 ? 0 : first + below(size);
        c.Step = below(3) == 0 ? Max - std::uint32_t(below(40)) : std::uint32_t(below(5));
        c.StepsEach = pick(stepsEach);
        const int events = 1 + below(60);
        for (int i = 0; i < events; ++i) {
            Event e;
            switch (below(16)) {
            case 0:
                e = {.What = Event::SetStep, .Value = pick(std::array<std::uint32_t, 4>{0, 5, Max - 3, Max})};
                break;
            case 1: e = {.What = Event::SetGyouNo, .Where = first + below(size)}; break;
            case 2: {
                const int where = first + below(size);
                e = {.What = Event::SetLine, .Where = where, .Line = line(first, size, where)};
                break;
            }
            case 3: e = {.What = Event::SetCount, .Value = pick(counts), .Where = 1 + below(5)}; break;
            case 4: e = {.What = Event::TypeCell, .Where = 1 + below(5)}; break;
            case 5: e = {.What = Event::OneLine}; break;
            case 6: e = {.What = Event::ToggleDisplay}; break;
            case 7: e = {.What = below(4) == 0 ? Event::Pause : Event::None}; break;
            case 8:
            case 9: {
                // Moves the lines after it, relative jumps among them; now and then at either end.
                const int where = below(4) == 0 ? pick(std::array<int, 2>{1, 255}) : first + below(size);
                e = {.What = below(2) == 0 ? Event::InsertLine : Event::DeleteLine, .Where = where};
                break;
            }
            case 10: e = {.What = below(8) == 0 ? Event::ClearProgram : Event::None}; break;
            default: break;
            }
            c.Events.push_back(e);
        }
        ExpectSameRun(c, "trial " + std::to_string(trial));
        // The same again with a step limit, drawn apart so that the trials stay as they are.
        c.StepLimit = c.Step < 64 ? c.Step + limits() % 64 : Max - limits() % 8;
        ExpectSameRun(c, "trial " + std::to_string(trial) + " with step limit " + std::to_string(c.StepLimit));
        if (HasFatalFailure() || HasFailure())
            return;
    }
}
