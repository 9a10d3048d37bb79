#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    std::vector<std::string> fileNames;      // as the title was told them
    int cleared = 0;                         // notices that the table was emptied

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
    SaveAnswer AskOpenLeftCopy(const std::string& fileName, const std::string& copy) override
    {
        leftCopyAsked.push_back(fileName + "|" + copy);
        if (leftCopyAnswers.empty()) {
            ADD_FAILURE() << "unexpected question about the copy " << copy;
            return SaveAnswer::Cancel;
        }
        const SaveAnswer answer = leftCopyAnswers.front();
        leftCopyAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> ChooseOpenPath() override { return Next(openPaths, "open"); }
    std::optional<std::string> ChooseSavePath() override { return Next(savePaths, "save"); }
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
    // Names that are not copies of this file.
    WriteBytes(folder.Path(".old.sek-x.sekiran-old"), OtherBytes);
    WriteBytes(folder.Path(".old.sek.bak.sekiran-old"), OtherBytes);
    WriteBytes(folder.Path(".older.sek.sekiran-old"), OtherBytes);
    struct Case {
        SaveAnswer answer;
        const char* fileName;  // nullptr: the open is abandoned
        const char* operation;
    } cases[] = {
        {SaveAnswer::Yes, ".old.sek-2.sekiran-old", "I"},
        {SaveAnswer::No, "old.sek", "D"},
        {SaveAnswer::Cancel, nullptr, "typed before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName ? c.fileName : "Cancel");
        document.SetFileName(folder.Path("other.sek"));
        program.SetText(1, Field::Operation, "typed before");
        screen.openPaths = {path};
        screen.leftCopyAnswers = {c.answer};
        screen.leftCopyAsked.clear();
        document.Open();
        EXPECT_EQ(screen.leftCopyAsked, std::vector<std::string>{path + "|" + newer});
        EXPECT_EQ(document.FileName(), c.fileName ? folder.Path(c.fileName) : folder.Path("other.sek"));
        EXPECT_EQ(program.Line(1).Operation, c.operation);
        EXPECT_FALSE(document.Modified());
        EXPECT_TRUE(screen.ScriptUsedUp());
    }
    // A file with no copy left is opened without a question.
    screen.openPaths = {folder.Path("other.sek")};
    document.Open();
    EXPECT_EQ(program.Line(1).Operation, "J");
}

TEST_F(DocumentTest, OpenFindsACopyLeftInTheStateFolder)
{
    const std::string path = folder.Path("old.sek");
    const char* saved = std::getenv("XDG_STATE_HOME");
    const std::string restore = saved ? saved : "";
    setenv("XDG_STATE_HOME", folder.Path("state").c_str(), 1);
    mkdir(folder.Path("state").c_str(), 0700);
    mkdir(folder.Path("state/sekiran").c_str(), 0700);
    std::string copyName;
    for (char c : path)
        copyName += c == '/' ? std::string("%2F") : std::string(1, c);
    const std::string copy = folder.Path("state/sekiran/" + copyName + ".sekiran-old");
    WriteBytes(copy, OtherBytes);

    screen.openPaths = {path};
    screen.leftCopyAnswers = {SaveAnswer::Yes};
    document.Open();
    EXPECT_EQ(screen.leftCopyAsked, std::vector<std::string>{path + "|" + copy});
    EXPECT_EQ(document.FileName(), copy);
    EXPECT_EQ(program.Line(1).Operation, "J");
    if (saved)
        setenv("XDG_STATE_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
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
