#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/ErrorText.h"
#include "support/FileBytes.h"
#include "support/ForkedChild.h"
#include "support/Nobody.h"
#include "support/ProgramLinePrinter.h"
#include "support/TempFolder.h"
#include "files/Document.h"
#include "files/EmergencyCopy.h"
#include "files/OldContentCopy.h"
#include "files/StateFolder.h"
#include "files/WriteLock.h"

using namespace sekiran;
using namespace sekiran::test;

namespace {

// Answers the document's questions from a script; anything unscripted fails the test.
struct ScriptedScreen : DocumentScreen {
    std::deque<SaveAnswer> answers;
    std::deque<std::optional<std::string>> openPaths;
    std::deque<std::optional<std::string>> savePaths;
    std::deque<bool> overwriteAnswers;
    std::vector<std::string> overwriteAsked;
    std::deque<bool> withoutCopyAnswers;
    std::vector<std::string> withoutCopyAsked;
    std::deque<SaveAnswer> leftCopyAnswers;
    std::vector<std::string> leftCopyAsked;  // "file|copy"
    std::vector<LeftCopy> leftCopiesOffered;
    std::vector<std::string> saveOffered;  // what each save dialog offered
    std::vector<std::string> waitedFor;    // each turn of a wait for another save
    std::function<bool()> whileWaiting;    // what the user does meanwhile
    std::vector<std::string> fileNames;    // as the title was told them
    int cleared = 0;                       // notices that the table was emptied

    void ShowFileName(const std::string& fileName) override { fileNames.push_back(fileName); }
    SaveAnswer AskSave() override
    {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected save question";
            return SaveAnswer::Cancel;
        }
        SaveAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool AskOverwriteChanged(const std::string& fileName) override
    {
        overwriteAsked.push_back(fileName);
        if (overwriteAnswers.empty()) {
            ADD_FAILURE() << "unexpected question before overwriting " << fileName;
            return false;
        }
        const bool answer = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return answer;
    }
    bool AskWriteWithoutCopy(const std::string& fileName) override
    {
        withoutCopyAsked.push_back(fileName);
        if (withoutCopyAnswers.empty()) {
            ADD_FAILURE() << "unexpected question before writing " << fileName << " without a copy";
            return false;
        }
        const bool answer = withoutCopyAnswers.front();
        withoutCopyAnswers.pop_front();
        return answer;
    }
    SaveAnswer AskOpenLeftCopy(const std::string& fileName, const LeftCopy& copy) override
    {
        leftCopyAsked.push_back(fileName + "|" + copy.Path);
        leftCopiesOffered.push_back(copy);
        if (leftCopyAnswers.empty()) {
            ADD_FAILURE() << "unexpected question about the copy " << copy.Path;
            return SaveAnswer::Cancel;
        }
        const SaveAnswer answer = leftCopyAnswers.front();
        leftCopyAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> ChooseOpenPath() override { return Next(openPaths, "open"); }
    std::optional<std::string> ChooseSavePath(const std::string& offered) override
    {
        saveOffered.push_back(offered);
        return Next(savePaths, "save");
    }
    bool WaitForOtherSave(const std::string& fileName) override
    {
        waitedFor.push_back(fileName);
        return whileWaiting ? whileWaiting() : true;
    }
    void ProgramCleared() override { ++cleared; }

    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& paths, const char* dialog)
    {
        if (paths.empty()) {
            ADD_FAILURE() << "unexpected " << dialog << " dialog";
            return std::nullopt;
        }
        std::optional<std::string> path = paths.front();
        paths.pop_front();
        return path;
    }
    bool ScriptUsedUp() const
    {
        return answers.empty() && openPaths.empty() && savePaths.empty() && overwriteAnswers.empty() &&
               withoutCopyAnswers.empty() && leftCopyAnswers.empty();
    }
};

const ProgramLine Typed{"I", "1", "typed"};
const std::string TypedBytes = "I\t1\ttyped\r\n";
const std::string OldBytes = "D\t1\r\n";
const std::string OtherBytes = "J\t1\r\n";

struct DocumentTest : ::testing::Test {
    TempFolder folder;
    ProgramTable program;
    ScriptedScreen screen;
    Document document{program, screen};

    DocumentTest()
    {
        WriteBytes(folder.Path("old.sek"), OldBytes);
        WriteBytes(folder.Path("other.sek"), OtherBytes);
    }

    // A document with the typed program, under old.sek or no file, changed or not.
    void Start(bool withFile, bool changed)
    {
        if (withFile)
            document.SetFileName(folder.Path("old.sek"));
        program.SetLine(1, Typed);
        if (changed)
            document.CharacterTyped();
        screen.fileNames.clear();
    }
};

enum class Command { New, Open, Save, SaveAs, Close };
enum class Table { Untouched, Emptied, Other };

struct Row {
    const char* what;
    bool withFile, changed;
    Command command;
    std::vector<SaveAnswer> answers;
    std::vector<const char*> openDialog;  // nullptr: cancelled
    std::vector<const char*> saveDialog;
    // Expected:
    const char* fileName;  // in the folder, or "New.sek"
    bool modified;
    Table table;
    const char* written;  // the file now holding the typed program, or nullptr
    bool closes = false;
};

using A = SaveAnswer;
using C = Command;
using T = Table;

// One row of the table to a case, kept as written.
// clang-format off
const Row Rows[] = {
    {"unchanged, New", true, false, C::New, {}, {}, {}, "New.sek", false, T::Emptied, nullptr},
    {"changed, New, No", true, true, C::New, {A::No}, {}, {}, "New.sek", false, T::Emptied, nullptr},
    {"changed, New, Yes", true, true, C::New, {A::Yes}, {}, {}, "New.sek", false, T::Emptied, "old.sek"},
    {"no file changed, New, Yes", false, true, C::New, {A::Yes}, {}, {"saved.sek"}, "New.sek", false,
     T::Emptied, "saved.sek"},
    {"changed, New, Cancel", true, true, C::New, {A::Cancel}, {}, {}, "old.sek", true, T::Untouched, nullptr},
    {"no file changed, New, Yes, save dialog cancelled", false, true, C::New, {A::Yes}, {}, {nullptr},
     "New.sek", true, T::Untouched, nullptr},

    {"changed, Open, dialog cancelled", true, true, C::Open, {}, {nullptr}, {}, "old.sek", true,
     T::Untouched, nullptr},
    {"unchanged, Open", true, false, C::Open, {}, {"other.sek"}, {}, "other.sek", false, T::Other, nullptr},
    {"no file unchanged, Open", false, false, C::Open, {}, {"other.sek"}, {}, "other.sek", false, T::Other,
     nullptr},
    {"changed, Open, No", true, true, C::Open, {A::No}, {"other.sek"}, {}, "other.sek", false, T::Other,
     nullptr},
    {"changed, Open, Yes", true, true, C::Open, {A::Yes}, {"other.sek"}, {}, "other.sek", false, T::Other,
     "old.sek"},
    {"changed, Open, Cancel", true, true, C::Open, {A::Cancel}, {"other.sek"}, {}, "old.sek", true,
     T::Untouched, nullptr},
    {"no file changed, Open, Yes, save dialog cancelled", false, true, C::Open, {A::Yes}, {"other.sek"},
     {nullptr}, "New.sek", true, T::Untouched, nullptr},

    {"no file unchanged, Save", false, false, C::Save, {}, {}, {}, "New.sek", false, T::Untouched, nullptr},
    {"unchanged, Save", true, false, C::Save, {}, {}, {}, "old.sek", false, T::Untouched, nullptr},
    {"changed, Save", true, true, C::Save, {}, {}, {}, "old.sek", false, T::Untouched, "old.sek"},
    {"no file changed, Save", false, true, C::Save, {}, {}, {"saved.sek"}, "saved.sek", false, T::Untouched,
     "saved.sek"},
    {"no file changed, Save, dialog cancelled", false, true, C::Save, {}, {}, {nullptr}, "New.sek", true,
     T::Untouched, nullptr},

    {"unchanged, Save As", true, false, C::SaveAs, {}, {}, {"saved.sek"}, "saved.sek", false, T::Untouched,
     "saved.sek"},
    {"changed, Save As over an existing file", true, true, C::SaveAs, {}, {}, {"other.sek"}, "other.sek",
     false, T::Untouched, "other.sek"},
    {"changed, Save As, dialog cancelled", true, true, C::SaveAs, {}, {}, {nullptr}, "old.sek", true,
     T::Untouched, nullptr},

    {"unchanged, closing", true, false, C::Close, {}, {}, {}, "New.sek", false, T::Emptied, nullptr, true},
    {"changed, closing, No", true, true, C::Close, {A::No}, {}, {}, "New.sek", false, T::Emptied, nullptr,
     true},
    {"changed, closing, Yes", true, true, C::Close, {A::Yes}, {}, {}, "New.sek", false, T::Emptied,
     "old.sek", true},
    {"changed, closing, Cancel", true, true, C::Close, {A::Cancel}, {}, {}, "old.sek", true, T::Untouched,
     nullptr, false},
    {"no file changed, closing, Yes, save dialog cancelled", false, true, C::Close, {A::Yes}, {}, {nullptr},
     "New.sek", true, T::Untouched, nullptr, false},
};
// clang-format on

}  // namespace

TEST(DocumentStart, IsNewAndUnchanged)
{
    ProgramTable program;
    ScriptedScreen screen;
    Document document(program, screen);
    EXPECT_EQ(document.FileName(), "New.sek");
    EXPECT_FALSE(document.Modified());
}

TEST(DocumentTitle, ShowsEveryFileNameItIsGiven)
{
    ProgramTable program;
    ScriptedScreen screen;
    Document document(program, screen);
    for (const std::string path : {"/work/a.sek", "a.sek", "C:\\work\\a.sek", "/work/", "/work/a\xff.sek"}) {
        document.SetFileName(path);
        EXPECT_EQ(document.FileName(), path);
        ASSERT_FALSE(screen.fileNames.empty());
        EXPECT_EQ(screen.fileNames.back(), path);
    }
}

TEST_F(DocumentTest, EditsOfTheProgramMarkItChanged)
{
    document.EditText(1, Field::Operation, "");
    EXPECT_FALSE(document.Modified()) << "an edit that changes nothing";
    document.EditText(1, Field::Operand, "7");
    EXPECT_TRUE(document.Modified());
    EXPECT_EQ(program.Text(1, Field::Operand), "7");

    for (auto edit : {+[](Document& d) { d.InsertLine(1); }, +[](Document& d) { d.DeleteLine(255); },
                      +[](Document& d) { d.CharacterTyped(); }}) {
        document.SetModified(false);
        edit(document);
        EXPECT_TRUE(document.Modified());
    }
    EXPECT_EQ(program.Text(2, Field::Operand), "7") << "the insert moved line 1 down";
}

TEST_F(DocumentTest, FollowsTheStateTable)
{
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.what);
        ProgramTable rowProgram;
        ScriptedScreen rowScreen;
        Document rowDocument(rowProgram, rowScreen);
        rowScreen.ShowFileName(rowDocument.FileName());  // as the window does at start-up
        if (row.withFile)
            rowDocument.SetFileName(folder.Path("old.sek"));
        rowProgram.SetLine(1, Typed);
        if (row.changed)
            rowDocument.CharacterTyped();
        rowScreen.answers.assign(row.answers.begin(), row.answers.end());
        for (const char* name : row.openDialog)
            rowScreen.openPaths.push_back(name ? std::optional(folder.Path(name)) : std::nullopt);
        for (const char* name : row.saveDialog)
            rowScreen.savePaths.push_back(name ? std::optional(folder.Path(name)) : std::nullopt);

        bool closes = false;
        switch (row.command) {
        case C::New: rowDocument.New(); break;
        case C::Open: rowDocument.Open(); break;
        case C::Save: rowDocument.Save(); break;
        case C::SaveAs: rowDocument.SaveAs(); break;
        case C::Close: closes = rowDocument.CloseQuery(); break;
        }

        EXPECT_TRUE(rowScreen.ScriptUsedUp()) << "a scripted question or dialog was not shown";
        std::string fileName = row.fileName == std::string("New.sek") ? "New.sek" : folder.Path(row.fileName);
        EXPECT_EQ(rowDocument.FileName(), fileName);
        EXPECT_EQ(rowDocument.FileName(),
                  rowScreen.fileNames.empty() ? "(no title shown)" : rowScreen.fileNames.back());
        EXPECT_EQ(rowDocument.Modified(), row.modified);
        EXPECT_EQ(closes, row.closes);
        ProgramLine first = row.table == T::Untouched ? Typed
                            : row.table == T::Other   ? ProgramLine{"J", "1", ""}
                                                      : ProgramLine{};
        EXPECT_EQ(rowProgram.Line(1), first);
        // The grid's current cell goes to line 1 exactly when the table was emptied.
        EXPECT_EQ(rowScreen.cleared, row.table == T::Untouched ? 0 : 1);
        for (const char* name : {"old.sek", "other.sek", "saved.sek"}) {
            std::string bytes = ReadBytes(folder.Path(name));
            if (row.written && name == std::string(row.written))
                EXPECT_EQ(bytes, TypedBytes) << name;
            else if (name == std::string("old.sek"))
                EXPECT_EQ(bytes, OldBytes) << name;
            else if (name == std::string("other.sek"))
                EXPECT_EQ(bytes, OtherBytes) << name;
            else
                EXPECT_FALSE(CanRead(folder.Path(name))) << name;
        }
        // Each row starts from the files as the fixture made them.
        WriteBytes(folder.Path("old.sek"), OldBytes);
        WriteBytes(folder.Path("other.sek"), OtherBytes);
        std::remove(folder.Path("saved.sek").c_str());
    }
}

TEST_F(DocumentTest, AFileNamedNewSekIsAFileLikeAnyOther)
{
    document.SetFileName(folder.Path("New.sek"));
    program.SetLine(1, Typed);
    document.CharacterTyped();
    document.Save();
    EXPECT_EQ(ReadBytes(folder.Path("New.sek")), TypedBytes);
    EXPECT_FALSE(document.Modified());
}

TEST_F(DocumentTest, AFailedSaveKeepsNameAndChange)
{
    std::string missing = folder.Path("none/a.sek");
    Start(false, true);
    document.SetFileName(missing);
    EXPECT_EQ(ErrorOf([&] { document.Save(); }), "不正なファイル名です");
    EXPECT_EQ(document.FileName(), missing);
    EXPECT_TRUE(document.Modified());

    // Save As has taken the chosen name by the time the save fails.
    for (bool changed : {true, false}) {
        document.SetModified(changed);
        screen.savePaths = {folder.Path("none/b.sek")};
        EXPECT_EQ(ErrorOf([&] { document.SaveAs(); }), "不正なファイル名です");
        EXPECT_EQ(document.FileName(), folder.Path("none/b.sek"));
        EXPECT_EQ(screen.fileNames.back(), folder.Path("none/b.sek"));
        EXPECT_EQ(document.Modified(), changed);
    }
}

TEST_F(DocumentTest, AFailedSaveAfterYesStopsTheCommand)
{
    std::string missing = folder.Path("none/a.sek");
    for (Command command : {C::New, C::Open, C::Close}) {
        Start(true, true);
        document.SetFileName(missing);
        screen.answers = {A::Yes};
        if (command == C::Open)
            screen.openPaths = {folder.Path("other.sek")};
        std::string error = ErrorOf([&] {
            command == C::New ? document.New() : command == C::Open ? document.Open() : (void)document.CloseQuery();
        });
        EXPECT_EQ(error, "不正なファイル名です");
        EXPECT_TRUE(screen.ScriptUsedUp());
        EXPECT_EQ(document.FileName(), missing) << "no file was read";
        EXPECT_TRUE(document.Modified());
        EXPECT_EQ(program.Line(1), Typed) << "the table was not emptied";
    }
}

TEST_F(DocumentTest, OpeningAMissingNameLeavesAnEmptyProgramUnderIt)
{
    std::string path = folder.Path("nothing.sek");
    Start(true, false);
    screen.openPaths = {path};
    EXPECT_EQ(ErrorOf([&] { document.Open(); }), "ファイルが見つかりません");
    EXPECT_EQ(document.FileName(), path);
    EXPECT_EQ(screen.fileNames.back(), path);
    EXPECT_FALSE(document.Modified());
    EXPECT_TRUE(program.Line(1).Empty());

    document.EditText(1, Field::Operation, "I");
    document.EditText(1, Field::Operand, "1");
    document.Save();
    EXPECT_EQ(ReadBytes(path), "I\t1\r\n");
}

TEST_F(DocumentTest, AnOpenThatFailsMidwayKeepsTheLinesRead)
{
    std::string bytes;
    for (int r = 1; r <= 256; ++r)
        bytes += "I\t" + std::to_string(r) + "\r\n";
    WriteBytes(folder.Path("long.sek"), bytes);
    Start(true, true);
    screen.answers = {A::No};
    screen.openPaths = {folder.Path("long.sek")};
    EXPECT_EQ(ErrorOf([&] { document.Open(); }), "整数のオーバーフロー");
    EXPECT_EQ(document.FileName(), folder.Path("long.sek"));
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(program.Line(1), (ProgramLine{"I", "1", ""}));
    EXPECT_EQ(program.Line(255), (ProgramLine{"I", "255", ""}));
}

TEST_F(DocumentTest, AfterAnOpenOfPartOfAFileTheFirstSaveAsksForAName)
{
    std::string lines256;
    for (int r = 1; r <= 256; ++r)
        lines256 += "I\t" + std::to_string(r) + "\r\n";
    const std::string longField(255, 'x');
    const std::string longest(254, 'o');
    // What follows the operation's TAB: operand, TAB and comment, `size` bytes.
    const auto rest = [](std::size_t size) { return "1\t" + std::string(size - 2, 'c'); };
    struct Case {
        const char* what;
        std::string bytes;
        bool whole;
    } cases[] = {
        {"a 256th line", lines256, false},
        {"an overlong operation", "I\t1\r\n" + longField + "\t2\r\n", false},
        {"an overlong operand", "I\t" + longField + "\r\n", false},
        {"a comment cut to 255 bytes", "I\t" + rest(256) + "\r\nI\t2\r\n", false},
        {"a cut past the longest field", longest + "\t" + rest(256), false},
        {"bytes after the end mark",
         "I\t1\r\n\x1a"
         "D\t2\r\n",
         false},
        {"a rest of exactly 255 bytes", "I\t" + rest(255) + "\r\n", true},
        {"the longest field and rest", longest + "\t" + rest(255), true},
        {"an end mark at the very end", "I\t1\r\n\x1a", true},
        {"blanks as separators", "I   1  a comment\r\n", true},
    };
    const std::string path = folder.Path("read.sek");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.bytes);
        document.New();
        screen.openPaths = {path};
        ErrorOf([&] { document.Open(); });
        EXPECT_EQ(document.FileName(), path);
        EXPECT_EQ(screen.fileNames.back(), path);
        EXPECT_FALSE(document.Modified());
        document.EditText(1, Field::Operation, "J");
        if (!c.whole) {
            // Cancelled: nothing is written, and the next Save asks again.
            screen.savePaths = {std::nullopt, path};
            document.Save();
            EXPECT_EQ(ReadBytes(path), c.bytes);
            EXPECT_TRUE(document.Modified());
            document.Save();
            EXPECT_FALSE(document.Modified());
            EXPECT_TRUE(screen.ScriptUsedUp());
            document.EditText(1, Field::Operation, "D");
        }
        // The file as the table holds it is written in place.
        document.Save();
        EXPECT_TRUE(screen.ScriptUsedUp());
        EXPECT_FALSE(document.Modified());
        EXPECT_EQ(ReadBytes(path).substr(0, 2), c.whole ? "J\t" : "D\t");
    }
}

TEST_F(DocumentTest, SaveAsksBeforeWritingOverAnotherProgramsChange)
{
    const std::string path = folder.Path("old.sek");
    const std::string theirs = "I\t9\ttheirs\r\n";
    struct Way {
        const char* what;
        std::function<void()> change;
    } ways[] = {
        {"rewritten in place", [&] { WriteBytes(path, theirs); }},
        {"replaced by a rename",
         [&] {
             WriteBytes(folder.Path("moved.sek"), theirs);
             rename(folder.Path("moved.sek").c_str(), path.c_str());
         }},
        {"saved from a second document",
         [&] {
             ProgramTable secondProgram;
             ScriptedScreen secondScreen;
             Document second(secondProgram, secondScreen);
             secondScreen.openPaths = {path};
             second.Open();
             second.EditText(1, Field::Operation, "I");
             second.EditText(1, Field::Comment, "theirs");
             second.EditText(1, Field::Operand, "9");
             second.Save();
             ASSERT_EQ(ReadBytes(path), theirs);
         }},
        // Not another program's change: nothing to ask about.
        {"left as it was", [] {}},
        {"removed", [&] { unlink(path.c_str()); }},
    };
    for (const Way& way : ways) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(way.what) + (yes ? ", Yes" : ", No"));
            WriteBytes(path, OldBytes);
            document.SetModified(false);
            document.New();
            screen.openPaths = {path};
            document.Open();
            document.EditText(1, Field::Comment, "mine");
            way.change();
            const bool changedByOthers = ReadBytes(path) == theirs;
            if (changedByOthers)
                screen.overwriteAnswers = {yes};
            screen.overwriteAsked.clear();
            document.Save();
            EXPECT_TRUE(screen.ScriptUsedUp());
            EXPECT_EQ(screen.overwriteAsked,
                      changedByOthers ? std::vector<std::string>{path} : std::vector<std::string>{});
            const bool written = !changedByOthers || yes;
            EXPECT_EQ(ReadBytes(path), written ? "D\t1\tmine\r\n" : theirs);
            EXPECT_EQ(document.Modified(), !written);
            // Once written, the file is the document's own again.
            if (written) {
                document.EditText(1, Field::Comment, "again");
                document.Save();
                EXPECT_EQ(ReadBytes(path), "D\t1\tagain\r\n");
            }
        }
    }
}

TEST_F(DocumentTest, AChangeWithItsTimeOfWritingPutBackIsStillAnotherProgramsChange)
{
    const std::string path = folder.Path("old.sek");
    screen.openPaths = {path};
    document.Open();
    document.EditText(1, Field::Comment, "mine");
    // Same size, written in place, then the time of writing set back (as `cp -p` does).
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    WriteBytes(path, OtherBytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);

    screen.overwriteAnswers = {false};
    document.Save();
    EXPECT_EQ(screen.overwriteAsked, std::vector<std::string>{path});
    EXPECT_EQ(ReadBytes(path), OtherBytes);
    EXPECT_TRUE(document.Modified());
}

TEST_F(DocumentTest, SaveAsAndAFileCreatedUnderANewNameAreChecked)
{
    // Save As to a chosen name asks nothing, whatever stands there.
    Start(true, true);
    screen.savePaths = {folder.Path("other.sek")};
    document.SaveAs();
    EXPECT_EQ(ReadBytes(folder.Path("other.sek")), TypedBytes);

    // A name opened with no file behind it, then made by another program.
    const std::string fresh = folder.Path("fresh.sek");
    screen.openPaths = {fresh};
    ErrorOf([&] { document.Open(); });
    document.EditText(1, Field::Operation, "I");
    WriteBytes(fresh, OtherBytes);
    screen.overwriteAnswers = {false};
    document.Save();
    EXPECT_EQ(ReadBytes(fresh), OtherBytes);
    EXPECT_TRUE(document.Modified());
    EXPECT_TRUE(screen.ScriptUsedUp());
}

TEST_F(DocumentTest, ClosingKeepsTheWindowOpenWhenTheOverwriteIsRefused)
{
    const std::string path = folder.Path("old.sek");
    screen.openPaths = {path};
    document.Open();
    document.EditText(1, Field::Comment, "mine");
    WriteBytes(path, OtherBytes);
    screen.answers = {SaveAnswer::Yes};
    screen.overwriteAnswers = {false};
    EXPECT_FALSE(document.CloseQuery());
    EXPECT_EQ(ReadBytes(path), OtherBytes);
    EXPECT_TRUE(document.Modified());
    EXPECT_EQ(program.Line(1).Comment, "mine");
}

TEST_F(DocumentTest, OpenOffersTheCopyThatAnInterruptedSaveLeft)
{
    const std::string path = folder.Path("old.sek");
    const std::string beside = folder.Path(".old.sek.sekiran-old");
    const std::string newer = folder.Path(".old.sek-2.sekiran-old");
    WriteBytes(beside, OtherBytes);
    WriteBytes(newer, TypedBytes);
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, beside.c_str(), past, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
    // Names that are not copies of this file.
    WriteBytes(folder.Path(".old.sek-x.sekiran-old"), OtherBytes);
    WriteBytes(folder.Path(".old.sek.bak.sekiran-old"), OtherBytes);
    WriteBytes(folder.Path(".older.sek.sekiran-old"), OtherBytes);
    struct Case {
        SaveAnswer answer;
        const char* fileName;  // nullptr: the open is abandoned
        const char* operation;
        bool modified;
    } cases[] = {
        // The copy's content as the file's, not yet written back.
        {SaveAnswer::Yes, "old.sek", "I", true},
        {SaveAnswer::No, "old.sek", "D", false},
        {SaveAnswer::Cancel, nullptr, "typed before", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        document.SetFileName(folder.Path("other.sek"));
        document.SetModified(false);
        program.SetText(1, Field::Operation, "typed before");
        screen.openPaths = {path};
        screen.leftCopyAnswers = {c.answer};
        screen.leftCopyAsked.clear();
        document.Open();
        EXPECT_EQ(screen.leftCopyAsked, std::vector<std::string>{path + "|" + newer});
        EXPECT_FALSE(screen.leftCopiesOffered.back().OlderThanFile);
        EXPECT_EQ(document.FileName(), c.fileName ? folder.Path(c.fileName) : folder.Path("other.sek"));
        EXPECT_EQ(screen.fileNames.back(), document.FileName());
        EXPECT_EQ(program.Line(1).Operation, c.operation);
        EXPECT_EQ(document.Modified(), c.modified);
        EXPECT_TRUE(screen.ScriptUsedUp());
    }
    // A file with no copy left is opened without a question.
    document.SetModified(false);
    screen.openPaths = {folder.Path("other.sek")};
    document.Open();
    EXPECT_EQ(program.Line(1).Operation, "J");
    EXPECT_EQ(ReadBytes(path), OldBytes);
}

TEST_F(DocumentTest, ACopyTakenGoesOnceItsFileIsSavedAndNotBefore)
{
    const std::string path = folder.Path("old.sek");
    const std::string copy = folder.Path(".old.sek.sekiran-old");
    for (bool saveAs : {true, false}) {
        SCOPED_TRACE(saveAs ? "Save As elsewhere" : "Save");
        WriteBytes(copy, TypedBytes);
        document.SetModified(false);
        screen.openPaths = {path};
        screen.leftCopyAnswers = {SaveAnswer::Yes};
        document.Open();
        ASSERT_TRUE(document.Modified());
        if (saveAs) {
            // The file stays as the interrupted save left it, and so does its copy.
            screen.savePaths = {folder.Path("saved.sek")};
            document.SaveAs();
            EXPECT_EQ(ReadBytes(folder.Path("saved.sek")), TypedBytes);
            EXPECT_EQ(ReadBytes(path), OldBytes);
            EXPECT_TRUE(CanRead(copy));
        } else {
            document.Save();
            EXPECT_EQ(ReadBytes(path), TypedBytes);
            EXPECT_FALSE(CanRead(copy));
            EXPECT_EQ(folder.Names(), (std::vector<std::string>{"old.sek", "other.sek", "saved.sek"}));
        }
        EXPECT_FALSE(document.Modified());
        EXPECT_TRUE(screen.ScriptUsedUp());
    }
}

TEST_F(DocumentTest, OnlyCopiesTheUserCouldHaveMadeAreOffered)
{
    const Nobody nobody;
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    const timespec later[2] = {{1500000000, 0}, {1500000000, 0}};
    const timespec future[2] = {{1900000000, 0}, {1900000000, 0}};  // 2030
    struct Case {
        const char* what;
        std::function<void(const std::string& sub, const std::string& copy)> plant;
        bool offered;
        bool olderThanFile = false;
        bool needsRoot = false;
    } cases[] = {
        {"the user's own", [](const std::string&, const std::string&) {}, true},
        {"older than the file",
         [&](const std::string&, const std::string& copy) { utimensat(AT_FDCWD, copy.c_str(), past, 0); }, true, true},
        {"another user's",
         [&](const std::string&, const std::string& copy) { chown(copy.c_str(), nobody.uid, nobody.gid); }, false,
         false, true},
        {"made later than now",
         [&](const std::string&, const std::string& copy) { utimensat(AT_FDCWD, copy.c_str(), future, 0); }, false},
        {"a second link",
         [](const std::string& sub, const std::string& copy) { link(copy.c_str(), (sub + "/elsewhere").c_str()); },
         false},
        {"a link to a copy",
         [](const std::string& sub, const std::string& copy) {
             rename(copy.c_str(), (sub + "/real").c_str());
             symlink((sub + "/real").c_str(), copy.c_str());
         },
         false},
        {"in a folder that others may write",
         [](const std::string& sub, const std::string&) { chmod(sub.c_str(), 0777); }, false},
        {"in a folder that others may write, sticky",
         [](const std::string& sub, const std::string&) { chmod(sub.c_str(), 01777); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0)
            continue;
        const std::string sub = folder.Path(std::to_string(&c - cases));
        mkdir(sub.c_str(), 0755);
        WriteBytes(sub + "/a.sek", OldBytes);
        utimensat(AT_FDCWD, (sub + "/a.sek").c_str(), later, 0);
        const std::string copy = sub + "/.a.sek.sekiran-old";
        WriteBytes(copy, TypedBytes);
        c.plant(sub, copy);
        const std::vector<LeftCopy> copies = LeftCopiesOf(sub + "/a.sek");
        ASSERT_EQ(copies.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_EQ(copies[0].Path, copy);
            EXPECT_EQ(copies[0].OlderThanFile, c.olderThanFile);
        }
        chmod(sub.c_str(), 0755);
    }
}

namespace {

// $XDG_STATE_HOME is `path` while it lives.
struct StateHome {
    std::optional<std::string> before;
    explicit StateHome(const std::string& path)
    {
        if (const char* saved = std::getenv("XDG_STATE_HOME"))
            before = saved;
        setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~StateHome()
    {
        if (before)
            setenv("XDG_STATE_HOME", before->c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
    }
};

bool SetsUserAttributes(const std::string& path)
{
    return setxattr(path.c_str(), "user.sekiran.test", "", 0, 0) == 0;
}

}  // namespace

TEST_F(DocumentTest, OpenFindsACopyLeftInTheStateFolderUnderItsPathsNameAndRecord)
{
    const StateHome state(folder.Path("state"));
    mkdir(folder.Path("state").c_str(), 0700);
    mkdir(folder.Path("state/sekiran").c_str(), 0700);
    const std::string path = folder.Path("old.sek");
    const std::string copy = folder.Path("state/sekiran/" + NameTellingPath(path, ".sekiran-old") + ".sekiran-old");
    WriteBytes(copy, OtherBytes);

    screen.openPaths = {path};
    screen.leftCopyAnswers = {SaveAnswer::Yes};
    document.Open();
    EXPECT_EQ(screen.leftCopyAsked, std::vector<std::string>{path + "|" + copy});
    EXPECT_EQ(document.FileName(), path);
    EXPECT_EQ(program.Line(1).Operation, "J");
    document.Save();
    EXPECT_EQ(ReadBytes(path), OtherBytes);
    EXPECT_FALSE(CanRead(copy));

    // Two long paths that end alike: each its own name, and a copy only for the path it records.
    const std::string longFolder(240, 'x');
    const std::string a = "/a/" + longFolder + "/same.sek";
    const std::string b = "/b/" + longFolder + "/same.sek";
    const std::string nameA = NameTellingPath(a, ".sekiran-old");
    const std::string nameB = NameTellingPath(b, ".sekiran-old");
    EXPECT_NE(nameA, nameB);
    EXPECT_LE(nameA.size() + std::string("-99.sekiran-old").size(), 255u);
    EXPECT_EQ(nameA.substr(nameA.size() - 11), "%2Fsame.sek") << nameA;
    const std::string copyOfB = folder.Path("state/sekiran/" + nameB + ".sekiran-old");
    WriteBytes(copyOfB, OtherBytes);
    EXPECT_EQ(LeftCopiesOf(b).size(), 0u) << "a cut name that records no path";
    if (!SetsUserAttributes(copyOfB))
        GTEST_SKIP() << "the file system keeps no user attributes";
    setxattr(copyOfB.c_str(), "user.sekiran.path", a.data(), a.size(), 0);
    EXPECT_EQ(LeftCopiesOf(b).size(), 0u) << "a copy that records another path";
    setxattr(copyOfB.c_str(), "user.sekiran.path", b.data(), b.size(), 0);
    EXPECT_EQ(LeftCopiesOf(b).size(), 1u);
}

TEST_F(DocumentTest, AFileOpenedFromTheStateFolderAsksForANameOnItsFirstSave)
{
    const StateHome state(folder.Path("state"));
    ProgramTable typed;
    typed.SetLine(1, Typed);
    for (const std::string& madeFor : {folder.Path("gone.sek"), std::string("New.sek")}) {
        SCOPED_TRACE(madeFor);
        const std::string copy = WriteEmergencyCopy(typed, madeFor);
        document.SetModified(false);
        screen.openPaths = {copy};
        document.Open();
        EXPECT_EQ(document.FileName(), copy);
        EXPECT_TRUE(document.Modified()) << "unsaved work of another file";
        screen.savePaths = {std::nullopt, folder.Path("saved.sek")};
        screen.saveOffered.clear();
        document.Save();
        EXPECT_EQ(ReadBytes(copy), TypedBytes);
        document.Save();
        const std::string offered = madeFor == "New.sek" ? "" : madeFor;
        EXPECT_EQ(screen.saveOffered, (std::vector<std::string>{offered, offered}));
        EXPECT_EQ(ReadBytes(folder.Path("saved.sek")), TypedBytes);
        EXPECT_EQ(ReadBytes(copy), TypedBytes);
        EXPECT_FALSE(document.Modified());
        // Saved under its name, it is a file like any other.
        document.EditText(1, Field::Comment, "again");
        document.Save();
        EXPECT_TRUE(screen.ScriptUsedUp());
        std::remove(folder.Path("saved.sek").c_str());
    }
}

TEST_F(DocumentTest, ASaveThatWaitedForAnotherAsksAboutWhatThatOneWrote)
{
    const std::string path = folder.Path("old.sek");
    const std::string theirs = "I\t9\ttheirs\r\n";
    struct Way {
        const char* what;
        std::function<void()> write;
    } ways[] = {
        {"in place", [&] { WriteBytes(path, theirs); }},
        {"by a rename",
         [&] {
             WriteBytes(folder.Path("moved.sek"), theirs);
             rename(folder.Path("moved.sek").c_str(), path.c_str());
         }},
    };
    for (const Way& way : ways) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(way.what) + (yes ? ", Yes" : ", No"));
            WriteBytes(path, OldBytes);
            document.SetModified(false);
            screen.openPaths = {path};
            document.Open();
            document.EditText(1, Field::Comment, "mine");
            // The first saver holds the lock when the second asks for it,
            // and writes its content before it lets go.
            int held = open(path.c_str(), O_WRONLY);
            ASSERT_TRUE(LockForWriting(held, path, std::chrono::milliseconds(0)));
            screen.waitedFor.clear();
            screen.whileWaiting = [&] {
                if (held >= 0) {
                    way.write();
                    close(held);
                    held = -1;
                }
                return true;
            };
            screen.overwriteAnswers = {yes};
            screen.overwriteAsked.clear();
            document.Save();
            EXPECT_FALSE(screen.waitedFor.empty());
            EXPECT_EQ(screen.overwriteAsked, std::vector<std::string>{path});
            EXPECT_EQ(ReadBytes(path), yes ? "D\t1\tmine\r\n" : theirs);
            EXPECT_EQ(document.Modified(), !yes);
            EXPECT_TRUE(screen.ScriptUsedUp());
        }
    }
    // Given up while it waits: nothing written, nothing asked.
    int held = open(path.c_str(), O_WRONLY);
    ASSERT_TRUE(LockForWriting(held, path, std::chrono::milliseconds(0)));
    document.EditText(1, Field::Comment, "given up");
    screen.whileWaiting = [] { return false; };
    document.Save();
    close(held);
    EXPECT_NE(ReadBytes(path), "D\t1\tgiven up\r\n");
    EXPECT_TRUE(document.Modified());
    EXPECT_TRUE(screen.ScriptUsedUp());
}

TEST_F(DocumentTest, SaveAsksBeforeWritingAFileOfWhichNoCopyCanBeKept)
{
    const Unprivileged user;
    // Written in place (a second link), and only written: no copy can be read from it.
    const std::string path = folder.Path("old.sek");
    ASSERT_EQ(link(path.c_str(), folder.Path("linked.sek").c_str()), 0);
    chown(path.c_str(), user.uid, user.gid);
    chmod(path.c_str(), 0200);
    const std::string result = RunInChild([&] {
        if (!user.Become())
            return std::string(CannotBecomeNobody);
        ScriptedScreen childScreen;
        ProgramTable childProgram;
        Document childDocument(childProgram, childScreen);
        childDocument.SetFileName(path);
        childDocument.EditText(1, Field::Operation, "I");
        std::string outcome;
        for (bool answer : {false, true}) {
            childScreen.withoutCopyAnswers = {answer};
            childDocument.Save();
            outcome += std::to_string(childScreen.withoutCopyAsked.size()) + (childDocument.Modified() ? "M" : "-");
        }
        return outcome + "|" + childScreen.withoutCopyAsked.front();
    });
    EXPECT_EQ(result, "1M2-|" + path);
    chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadBytes(folder.Path("linked.sek")), "I\t\r\n");
}
