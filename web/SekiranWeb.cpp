// The page's only way into the core: the machine, the run control and the
// document behind a C API. Texts cross as Shift-JIS bytes (the page converts
// them), messages and file names as UTF-8.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/Document.h"
#include "files/ProgramFile.h"
#include "machine/CheckedArithmetic.h"
#include "machine/Errors.h"
#include "machine/Limits.h"
#include "machine/Machine.h"
#include "run/RunControl.h"
#include "screen/CellInput.h"
#include "screen/ConsoleText.h"
#include "screen/ErrorReportText.h"
#include "screen/Grids.h"
#include "screen/ProgramTitle.h"
#include "screen/ScreenTexts.h"

using namespace sekiran;

// The page's side, in sekiran.js.
EM_JS(void, PageConsoleState, (int ready), { Module.page.ConsoleState(ready); });
EM_JS(void, PageOperandMessage, (), { Module.page.OperandMessage(); });
EM_JS(void, PageShowProgress, (), { Module.page.ShowProgress(); });
EM_JS(void, PageTitle, (const char* title), { Module.page.Title(UTF8ToString(title)); });
EM_JS(void, PageProgramCleared, (), { Module.page.ProgramCleared(); });
EM_JS(void, PageErrorReport, (const char* text), { Module.page.ErrorReport(UTF8ToString(text)); });

namespace {

// Thrown by a yield that hands the run back to the browser: it leaves the
// run's loop, and the page calls ResumeRun again once the browser has
// handled its events. The run's loop works out where it stands from the
// machine's step count and keeps its pause request in the run control, so
// calling it again continues at that very yield.
struct HandBack {};

// How long a run may go on before a yield gives the browser its turn.
constexpr double SliceMs = 8.0;

class PageRunScreen : public RunScreen {
public:
    void ShowConsoleState(ConsoleState state) override { PageConsoleState(state == ConsoleState::Ready); }
    void ShowOperandMessage() override { PageOperandMessage(); }
    void ShowProgressNow() override { PageShowProgress(); }
    void Yield() override
    {
        // A yield that comes before the slice is over passes: the browser
        // has had its turn at most a few milliseconds ago.
        if (emscripten_get_now() - sliceStart_ >= SliceMs)
            throw HandBack();
    }
    void StartSlice() { sliceStart_ = emscripten_get_now(); }

private:
    double sliceStart_ = 0;
};

class PageDocumentScreen : public DocumentScreen {
public:
    void ShowFileName(const std::string& fileName) override { PageTitle(ProgramTitle(fileName).c_str()); }
    // The page asks its own question before it calls New or Open, so the
    // document finds nothing changed by then.
    SaveAnswer AskSave() override { return SaveAnswer::Cancel; }
    // Only the page writes the module's files.
    bool AskOverwriteChanged(const std::string&) override { return true; }
    // The module's own files may always be read, and no save of them is ever
    // cut short, so neither question can come up.
    bool AskWriteWithoutCopy(const std::string&) override { return true; }
    SaveAnswer AskOpenLeftCopy(const std::string&, const LeftCopy&) override { return SaveAnswer::No; }
    std::optional<std::string> ChooseOpenPath() override { return std::exchange(path_, std::nullopt); }
    std::optional<std::string> ChooseSavePath(const std::string&) override
    {
        if (!path_)
            nameWanted_ = true;
        return std::exchange(path_, std::nullopt);
    }
    void ProgramCleared() override { PageProgramCleared(); }

    // The path the next dialog "chooses": the page's own choice, made before.
    void Choose(std::string path) { path_ = std::move(path); }
    bool TakeNameWanted() { return std::exchange(nameWanted_, false); }

private:
    std::optional<std::string> path_;
    bool nameWanted_ = false;
};

Machine machine;
PageRunScreen runScreen;
RunControl control(machine, runScreen);
PageDocumentScreen documentScreen;
Document document(machine.Program, documentScreen);
// Continuous runs, innermost last: a Run pressed while one is handed back
// nests, as it does at a yield of the window.
std::vector<std::uint32_t> runs;
// The last text a function returned, until the next call.
std::string out;

const char* Out(std::string text)
{
    out = std::move(text);
    return out.c_str();
}

std::string Bytes(const char* data, int size)
{
    return std::string(data, static_cast<std::size_t>(size));
}

// Every entry is one event of the page: its error is reported and the page goes on.
template <typename Action>
auto Guarded(Action action, decltype(action()) failed = {}) -> decltype(action())
{
    try {
        return action();
    } catch (const std::exception& error) {
        // The machine's errors and anything the standard library throws, as the window shows them.
        PageErrorReport(ErrorReportText(error.what()).c_str());
    }
    return failed;
}

template <typename Action>
void GuardedVoid(Action action)
{
    Guarded([&] {
        action();
        return 0;
    });
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void Start()
{
    document.SetFileName(Document::NoFile);
    control.EnterStopped();
    control.SetShowProgress(true);
}

EMSCRIPTEN_KEEPALIVE int OutSize()
{
    return static_cast<int>(out.size());
}

// What the page shows as the window does: the texts of the screen's table
// by index (ScreenTextName gives the id that index.html names it by), the
// row numbers, the column widths and the limits.
EMSCRIPTEN_KEEPALIVE int ScreenTextCount()
{
    return static_cast<int>(ScreenTexts().size());
}
EMSCRIPTEN_KEEPALIVE const char* ScreenTextName(int index)
{
    return Out(ScreenTexts()[static_cast<std::size_t>(index)].Name);
}
EMSCRIPTEN_KEEPALIVE const char* ScreenTextOf(int index)
{
    return Out(ScreenTexts()[static_cast<std::size_t>(index)].Text);
}
EMSCRIPTEN_KEEPALIVE const char* DesignText()
{
    return Out(ConsoleDesignText);
}
EMSCRIPTEN_KEEPALIVE const char* RowNumber(int row)
{
    return Out(RowNumberText(row));
}
// grid: 0 the program table, 1 the memory table; column 0 is the row numbers'.
EMSCRIPTEN_KEEPALIVE int ColumnWidth(int grid, int column)
{
    if (grid == 0)
        return ProgramColumnWidths.at(static_cast<std::size_t>(column));
    return MemoryColumnWidths.at(static_cast<std::size_t>(column));
}
EMSCRIPTEN_KEEPALIVE int ColumnCount(int grid)
{
    return static_cast<int>(grid == 0 ? ProgramColumnWidths.size() : MemoryColumnWidths.size());
}
EMSCRIPTEN_KEEPALIVE int LastLine()
{
    return MachineLimits::LastLine;
}
EMSCRIPTEN_KEEPALIVE int LastHole()
{
    return MachineLimits::LastHole;
}
EMSCRIPTEN_KEEPALIVE double DefaultStepsEach()
{
    return MachineLimits::DefaultStepsEach;
}
EMSCRIPTEN_KEEPALIVE double MostStones()
{
    return std::numeric_limits<std::uint32_t>::max();
}

// What a program cell of `field` keeps of a typed or pasted text, given as
// each character's CP932 bytes after a byte of their length (0 for a
// character CP932 lacks): one byte for each character kept ('1') or left
// out ('0'), and none for those after the first that stops the text.
EMSCRIPTEN_KEEPALIVE const char* KeptCharacters(int field, int room, const char* data, int size)
{
    CellInput input(Field(field), static_cast<std::size_t>(room < 0 ? 0 : room));
    std::string kept;
    for (int i = 0; i < size;) {
        const int length = static_cast<unsigned char>(data[i]);
        const std::string_view bytes(data + i + 1, static_cast<std::size_t>(std::min(length, size - i - 1)));
        i += 1 + length;
        const CellInput::Take take = input.Next(bytes);
        if (take == CellInput::Take::Stop)
            break;
        kept += take == CellInput::Take::Keep ? '1' : '0';
    }
    return Out(std::move(kept));
}

// The program table.
EMSCRIPTEN_KEEPALIVE const char* Text(int line, int field)
{
    return Out(machine.Program.Text(line, Field(field)));
}
EMSCRIPTEN_KEEPALIVE void SetText(int line, int field, const char* data, int size)
{
    GuardedVoid([&] { machine.Program.SetText(line, Field(field), Bytes(data, size)); });
}
EMSCRIPTEN_KEEPALIVE int FieldRoomOf(int line, int field)
{
    return static_cast<int>(FieldRoom(machine.Program.Line(line), Field(field)));
}
// A character typed into the program table.
EMSCRIPTEN_KEEPALIVE void ProgramKeyPress()
{
    document.CharacterTyped();
    control.EnterStopped();
}
EMSCRIPTEN_KEEPALIVE void InsertLine(int line)
{
    GuardedVoid([&] { document.InsertLine(line); });
}
EMSCRIPTEN_KEEPALIVE void DeleteLine(int line)
{
    GuardedVoid([&] { document.DeleteLine(line); });
}

// The memory.
EMSCRIPTEN_KEEPALIVE const char* CellText(int hole)
{
    return Out(machine.Memory.CellText(hole));
}
EMSCRIPTEN_KEEPALIVE int CellTyped(int hole)
{
    return machine.Memory.CellTyped(hole);
}
EMSCRIPTEN_KEEPALIVE void SetCellText(int hole, const char* data, int size)
{
    GuardedVoid([&] { machine.Memory.SetCellText(hole, Bytes(data, size)); });
}
EMSCRIPTEN_KEEPALIVE double Count(int hole)
{
    return machine.Memory.Count(hole);
}
EMSCRIPTEN_KEEPALIVE void SetCount(int hole, double count)
{
    GuardedVoid([&] { machine.Memory.SetMemory(hole, CheckedCount(static_cast<std::int64_t>(count))); });
}
EMSCRIPTEN_KEEPALIVE void MemoryEnter()
{
    control.EnterStopped();
}
EMSCRIPTEN_KEEPALIVE void MemoryExit()
{
    GuardedVoid([] { machine.Memory.CommitMemory(); });
}
EMSCRIPTEN_KEEPALIVE void ClearMemory()
{
    machine.Memory.ClearMemory();
}

// The console.
EMSCRIPTEN_KEEPALIVE int Ready()
{
    return control.State() == ConsoleState::Ready;
}
EMSCRIPTEN_KEEPALIVE int GyouNo()
{
    return machine.GyouNo();
}
EMSCRIPTEN_KEEPALIVE double Step()
{
    return machine.Step();
}
EMSCRIPTEN_KEEPALIVE const char* GyouNoText()
{
    return Out(ConsoleNumber(machine.GyouNo()));
}
EMSCRIPTEN_KEEPALIVE const char* StepText()
{
    return Out(ConsoleNumber(machine.Step()));
}
EMSCRIPTEN_KEEPALIVE void Prepare(int startLine)
{
    GuardedVoid([&] { control.Prepare(startLine); });
}
EMSCRIPTEN_KEEPALIVE void OneLine()
{
    GuardedVoid([] { control.OneLine(); });
}
EMSCRIPTEN_KEEPALIVE void Pause()
{
    control.Pause();
}
EMSCRIPTEN_KEEPALIVE void SetShowProgress(int on)
{
    control.SetShowProgress(on);
}
EMSCRIPTEN_KEEPALIVE int RunDepth()
{
    return static_cast<int>(runs.size());
}

// The steps-each field's text starts a run (nested in one handed back);
// returns the text the field then shows, or null when the text is refused.
EMSCRIPTEN_KEEPALIVE const char* StartRun(const char* data, int size)
{
    return Guarded(
        [&] {
            const std::uint32_t k = StepsEachFromText(Bytes(data, size));
            runs.push_back(k);
            return Out(std::to_string(k));
        },
        nullptr);
}

// Why ResumeRun came back. Whatever stopped the innermost run, an outer one
// is left to resume (RunDepth).
enum RunStop : int {
    RunSlice = 0,   // the slice is over: resume after the browser's turn
    RunEnded = 1,   // a step failed or the program ended: the console is Stopped
    RunPaused = 2,  // a pause request ended it: the console stays Ready
    RunFailed = 3,  // an error ended it, and was reported
    NoRun = 4,
};

// Goes on with the innermost run until it ends or hands back.
EMSCRIPTEN_KEEPALIVE int ResumeRun()
{
    if (runs.empty())
        return NoRun;
    runScreen.StartSlice();
    try {
        control.Run(runs.back());
    } catch (const HandBack&) {
        return RunSlice;
    } catch (const std::exception& error) {
        // The error ends the innermost run only; an outer one goes on.
        runs.pop_back();
        PageErrorReport(ErrorReportText(error.what()).c_str());
        return RunFailed;
    } catch (...) {
        runs.pop_back();
        // An error that is not the standard library's.
        PageErrorReport(ErrorReportText(sekiran::Text(TextId::PageUnknownError)).c_str());
        return RunFailed;
    }
    runs.pop_back();
    return control.State() == ConsoleState::Stopped ? RunEnded : RunPaused;
}

// The document. Paths are the module's own files (UTF-8), which the page
// fills from and copies to the user's.
EMSCRIPTEN_KEEPALIVE int Modified()
{
    return document.Modified();
}
EMSCRIPTEN_KEEPALIVE void SetModified(int on)
{
    document.SetModified(on);
}
EMSCRIPTEN_KEEPALIVE const char* FileName()
{
    return Out(document.FileName());
}
EMSCRIPTEN_KEEPALIVE const char* ProgramBytes()
{
    return Out(ProgramText(machine.Program));
}
EMSCRIPTEN_KEEPALIVE void New()
{
    GuardedVoid([] { document.New(); });
}
EMSCRIPTEN_KEEPALIVE void Open(const char* path)
{
    documentScreen.Choose(path);
    GuardedVoid([] { document.Open(); });
}
enum SaveResult : int {
    SaveNothing = 0,     // nothing changed, nothing written
    SaveWritten = 1,     // the module's file holds the program
    SaveNameWanted = 2,  // the program has no file yet: Save As
    SaveFailed = 3,      // the error was reported
};
EMSCRIPTEN_KEEPALIVE int Save()
{
    return Guarded(
        [] {
            const bool wasModified = document.Modified();
            document.Save();
            if (documentScreen.TakeNameWanted())
                return SaveNameWanted;
            return wasModified && !document.Modified() ? SaveWritten : SaveNothing;
        },
        SaveFailed);
}
EMSCRIPTEN_KEEPALIVE int SaveAs(const char* path)
{
    documentScreen.Choose(path);
    return Guarded([] {
        document.SaveAs();
        return 1;
    });
}
// A program handed over in a link: read from the module's file at `path`
// as the program of no file, changed, so that Save asks for a name.
EMSCRIPTEN_KEEPALIVE int OpenShared(const char* path)
{
    document.SetModified(false);
    GuardedVoid([] { document.New(); });
    // Changed also when the reader stopped short: what it kept is the link's
    // program, which has no file yet.
    document.SetModified(true);
    return Guarded([&] {
        LoadProgram(machine.Program, path);
        return 1;
    });
}

// The error report's text for an error the page itself met (UTF-8).
EMSCRIPTEN_KEEPALIVE const char* ReportText(const char* message)
{
    return Out(ErrorReportText(message));
}

// The most bytes a program's file can take and still be read whole: every
// line with both fields full, its TAB and its CR LF.
EMSCRIPTEN_KEEPALIVE int LargestProgramBytes()
{
    return static_cast<int>(MachineLimits::LastLine * (LongestField + 1 + LongestRest + 2));
}

}  // extern "C"
