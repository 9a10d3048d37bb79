#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/ErrorText.h"
#include "support/FileBytes.h"
#include "support/ForkedChild.h"
#include "support/Nobody.h"
#include "support/TempFolder.h"
#include "files/EmergencyCopy.h"
#include "files/LeftEmergencyCopies.h"
#include "files/OldContentCopy.h"
#include "files/ReplaceFile.h"
#include "files/StateFolder.h"

using namespace sekiran;
using namespace sekiran::test;

namespace {

// $XDG_STATE_HOME points where a test says, and back after it.
struct StateFolderTest : ::testing::Test {
    std::optional<std::string> saved;

    StateFolderTest()
    {
        if (const char* state = std::getenv("XDG_STATE_HOME"))
            saved = state;
    }
    ~StateFolderTest() override
    {
        if (saved)
            setenv("XDG_STATE_HOME", saved->c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
    }

    static void UseStateHome(const std::string& path) { setenv("XDG_STATE_HOME", path.c_str(), 1); }
    static std::string Refused(const std::string& stateHome, const std::string& reason)
    {
        return "状態フォルダ「" + stateHome + "/sekiran」を使えません: " + reason;
    }
};

mode_t ModeOf(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

TEST_F(StateFolderTest, IsUsedOnlyWhenItIsARealFolderOfTheUserThatNoOneElseMayWrite)
{
    const Nobody nobody;
    struct Case {
        const char* what;
        std::function<void(const std::string& state)> plant;
        const char* error;  // nullptr: the folder is used
        mode_t modeAfter = 0700;
        bool needsRoot = false;
    } cases[] = {
        {"missing, then made", [](const std::string&) {}, nullptr},
        {"the user's own, anyone may write it",
         [](const std::string& state) {
             mkdir(state.c_str(), 0700);
             chmod(state.c_str(), 0777);
         },
         nullptr, 0755},
        {"a link to a folder someone else chose",
         [](const std::string& state) {
             const std::string elsewhere = state + "-elsewhere";
             mkdir(elsewhere.c_str(), 0777);
             symlink(elsewhere.c_str(), state.c_str());
         },
         "シンボリックリンクです"},
        {"a file", [](const std::string& state) { WriteBytes(state, ""); }, "フォルダではありません"},
        {"another user's folder",
         [&](const std::string& state) {
             mkdir(state.c_str(), 0777);
             chmod(state.c_str(), 0777);
             chown(state.c_str(), nobody.uid, nobody.gid);
         },
         "ほかのユーザーのフォルダです", 0777, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0)
            continue;
        TempFolder home;
        mkdir(home.Path("state").c_str(), 0700);
        const std::string state = home.Path("state/sekiran");
        c.plant(state);
        UseStateHome(home.Path("state"));

        std::string copy;
        const std::string error = ErrorOf([&] { copy = WriteEmergencyCopy(ProgramTable(), "New.sek"); });
        if (c.error) {
            EXPECT_EQ(error, Refused(home.Path("state"), c.error));
            EXPECT_EQ(NamesIn(state + "-elsewhere"), std::vector<std::string>{});
        } else {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(copy.rfind(state + "/New.sek.", 0), 0u) << copy;
        }
        if (c.modeAfter != 0700 || !c.error) {
            EXPECT_EQ(ModeOf(state), c.modeAfter);
        }
    }
}

TEST_F(StateFolderTest, AFailingStateFolderIsNamedWithTheSystemsReason)
{
    TempFolder home;
    // Where no folder can be made: the state home is a file.
    WriteBytes(home.Path("state"), "");
    UseStateHome(home.Path("state"));
    EXPECT_EQ(ErrorOf([] { WriteEmergencyCopy(ProgramTable(), "/home/u/a.sek"); }),
              Refused(home.Path("state"), "Not a directory"));

    // A save in place whose copy must go to the state folder, as the file's
    // folder takes no new file: the failure is the state folder's, not the file's.
    if (geteuid() != 0)
        GTEST_SKIP() << "a folder the saver may not write needs another user to test as root";
    const Nobody nobody;
    const std::string file = home.Path("theirs.xml");
    WriteBytes(file, "old");
    chmod(file.c_str(), 0666);
    const std::string result = RunInChild([&] {
        if (!nobody.Become())
            return std::string(CannotBecomeNobody);
        return ErrorOf([&] { ReplaceFile(file, "new"); });
    });
    EXPECT_EQ(result, Refused(home.Path("state"), "Not a directory"));
    EXPECT_EQ(ReadBytes(file), "old");
}

TEST_F(StateFolderTest, TheStartUpMakesNothingAndAFolderIsMadeOnlyByItsOwner)
{
    TempFolder home;
    UseStateHome(home.Path("state"));
    EXPECT_EQ(UnannouncedEmergencyCopies().Names, std::vector<std::string>{});
    MarkEmergencyCopiesAnnounced({});
    EXPECT_EQ(LeftCopiesOf(home.Path("a.sek")).size(), 0u);
    EXPECT_EQ(home.Names(), std::vector<std::string>{});

    // Started as root with the user's HOME: nothing of root's in the user's folders.
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's folder needs root";
    const Nobody nobody;
    mkdir(home.Path("user").c_str(), 0755);
    chown(home.Path("user").c_str(), nobody.uid, nobody.gid);
    UseStateHome(home.Path("user/state"));
    EXPECT_EQ(ErrorOf([] { WriteEmergencyCopy(ProgramTable(), "New.sek"); }),
              Refused(home.Path("user/state"), "ほかのユーザーのフォルダの中には作りません"));
    EXPECT_EQ(NamesIn(home.Path("user")), std::vector<std::string>{});
    // The user's own copy makes the folder, the user's.
    const std::string made = RunInChild([&] {
        if (!nobody.Become())
            return std::string("(cannot become nobody)");
        return ErrorOf([] { WriteEmergencyCopy(ProgramTable(), "New.sek"); });
    });
    EXPECT_EQ(made, "no error");
    struct stat info;
    ASSERT_EQ(stat(home.Path("user/state/sekiran").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody.uid);
}
