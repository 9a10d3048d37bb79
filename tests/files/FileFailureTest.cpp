#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "support/ErrorText.h"
#include "support/FileBytes.h"
#include "support/ForkedChild.h"
#include "support/Nobody.h"
#include "support/TempFolder.h"
#include "files/ProgramFile.h"

using namespace sekiran;
using namespace sekiran::test;

namespace {

const std::string NotFound = "ファイルが見つかりません";
const std::string InvalidName = "不正なファイル名です";
const std::string TooManyFiles = "オープンしたファイルが多すぎます";
const std::string AccessDenied = "ファイルへのアクセスが拒否されました";

const std::string LongName(300, 'n');
const std::string OldBytes = "D\t1\r\nJ\t1\r\n";

struct FileFailureTest : ::testing::Test {
    TempFolder folder;
    ProgramTable program;

    FileFailureTest()
    {
        for (int r = 1; r <= 100; ++r)
            program.SetLine(r, {"I", std::to_string(r), "a line long enough to need many bytes"});
        WriteBytes(folder.Path("old.sek"), OldBytes);
        mkdir(folder.Path("sub").c_str(), 0755);
    }

    std::string Load(const std::string& name)
    {
        ProgramTable loaded;
        return ErrorOf([&] { LoadProgram(loaded, folder.Path(name)); });
    }
    std::string Save(const std::string& name)
    {
        return ErrorOf([&] { SaveProgram(program, folder.Path(name)); });
    }
    // Nothing but what the fixture made: no new file left behind.
    void ExpectFolderUntouched()
    {
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"old.sek", "sub"}));
        EXPECT_EQ(ReadBytes(folder.Path("old.sek")), OldBytes);
    }
};

// The lowest descriptor number that is free: with it as the limit, no open succeeds.
rlim_t LowestFreeDescriptor()
{
    int fd = dup(0);
    close(fd);
    return static_cast<rlim_t>(fd);
}

}  // namespace

TEST_F(FileFailureTest, PathsThatNameNoFileGiveTheirTexts)
{
    struct Case {
        const char* what;
        const char* name;
        bool save;
        std::string text;
    } cases[] = {
        {"a missing file", "none.sek", false, NotFound},
        {"a missing folder", "none/a.sek", false, InvalidName},
        {"a missing folder", "none/a.sek", true, InvalidName},
        {"a file as a folder", "old.sek/a.sek", false, InvalidName},
        {"a file as a folder", "old.sek/a.sek", true, InvalidName},
        {"a folder as the file", "sub", false, AccessDenied},
        {"a folder as the file", "sub", true, AccessDenied},
        {"a symbolic link loop", "loop.sek", false, IoError(ELOOP)},
        {"a symbolic link loop", "loop.sek", true, IoError(ELOOP)},
        {"a name too long", LongName.c_str(), false, IoError(ENAMETOOLONG)},
        {"a name too long", LongName.c_str(), true, IoError(ENAMETOOLONG)},
    };
    symlink("loop.sek", folder.Path("loop.sek").c_str());
    for (const Case& c : cases)
        EXPECT_EQ(c.save ? Save(c.name) : Load(c.name), c.text) << c.what << (c.save ? ", saving" : ", loading");
    unlink(folder.Path("loop.sek").c_str());
    ExpectFolderUntouched();
}

TEST_F(FileFailureTest, PipesAndDevicesAreRefusedAtOnce)
{
    ASSERT_EQ(mkfifo(folder.Path("pipe.sek").c_str(), 0600), 0);
    symlink("pipe.sek", folder.Path("to-pipe.sek").c_str());
    symlink("/dev/zero", folder.Path("zero.sek").c_str());
    // In a child with an alarm: a reader that waits for a writer, or reads an
    // endless device, is killed instead of hanging the test.
    std::string result = RunInChild([&] {
        alarm(10);
        return Load("pipe.sek") + "|" + Load("to-pipe.sek") + "|" + Load("zero.sek");
    });
    EXPECT_EQ(result, AccessDenied + "|" + AccessDenied + "|" + AccessDenied);
}

TEST_F(FileFailureTest, TooManyOpenFiles)
{
    std::string result = RunInChild([&] {
        // UBSan checks the type of an object the first time it meets it, with a
        // pipe: let it see the error once while descriptors are left.
        Load("none.sek");
        rlim_t limit = LowestFreeDescriptor();
        rlimit lowered{limit, limit};
        if (setrlimit(RLIMIT_NOFILE, &lowered) != 0)
            return std::string("(setrlimit failed)");
        return Load("old.sek") + "|" + Save("old.sek") + "|" + Save("new.sek");
    });
    EXPECT_EQ(result, TooManyFiles + "|" + TooManyFiles + "|" + TooManyFiles);
    ExpectFolderUntouched();
}

TEST_F(FileFailureTest, AccessDenied)
{
    // The checks hold for any user but root, so root tries them as nobody.
    const bool asRoot = geteuid() == 0;
    const Nobody nobody;

    WriteBytes(folder.Path("secret.sek"), OldBytes);
    chmod(folder.Path("secret.sek").c_str(), 0200);
    chmod(folder.Path("old.sek").c_str(), 0444);
    mkdir(folder.Path("closed").c_str(), 0555);
    mkdir(folder.Path("open").c_str(), 0777);
    chmod(folder.Path("open").c_str(), 0777);  // writable by all, whatever the umask
    WriteBytes(folder.Path("open/readonly.sek"), OldBytes);
    chmod(folder.Path("open/readonly.sek").c_str(), 0444);

    std::string result = RunInChild([&] {
        if (asRoot && !nobody.Become())
            return std::string(CannotBecomeNobody);
        return Load("secret.sek") + "|" + Save("old.sek") + "|" + Save("closed/new.sek") + "|" +
               Save("open/readonly.sek");
    });
    chmod(folder.Path("closed").c_str(), 0755);
    if (result == CannotBecomeNobody)
        GTEST_SKIP() << "running as root without the right to become nobody (setuid refused)";
    EXPECT_EQ(result, AccessDenied + "|" + AccessDenied + "|" + AccessDenied + "|" + AccessDenied)
        << "loading an unreadable file | saving over a read-only file | a new file in a folder "
           "that may not be written | a read-only file in a writable folder";
    EXPECT_EQ(ReadBytes(folder.Path("old.sek")), OldBytes);
    EXPECT_EQ(ReadBytes(folder.Path("open/readonly.sek")), OldBytes);
    EXPECT_EQ(folder.Names("open"), std::vector<std::string>{"readonly.sek"});
    EXPECT_TRUE(folder.Names("closed").empty());
}

TEST_F(FileFailureTest, SavingAnotherOwnersFileOrInAClosedFolderKeepsWhatTheFileIs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "files of a second owner need root to make";
    const Nobody nobody;
    const uid_t uid = nobody.uid;
    const gid_t gid = nobody.gid;

    // root's file that nobody may write through its group, in a folder nobody may write too.
    mkdir(folder.Path("shared").c_str(), 0777);
    chmod(folder.Path("shared").c_str(), 0777);
    WriteBytes(folder.Path("shared/group.sek"), OldBytes);
    chown(folder.Path("shared/group.sek").c_str(), 0, gid);
    chmod(folder.Path("shared/group.sek").c_str(), 0664);
    // nobody's own file in a folder of root's that nobody may not write.
    mkdir(folder.Path("closed").c_str(), 0555);
    WriteBytes(folder.Path("closed/mine.sek"), OldBytes);
    chown(folder.Path("closed/mine.sek").c_str(), uid, gid);
    chmod(folder.Path("closed/mine.sek").c_str(), 0644);
    // Where the copy of the old content goes while the file is written in place.
    mkdir(folder.Path("state").c_str(), 0700);
    chown(folder.Path("state").c_str(), uid, gid);

    std::string result = RunInChild([&] {
        setenv("XDG_STATE_HOME", folder.Path("state").c_str(), 1);
        if (!nobody.Become())
            return std::string(CannotBecomeNobody);
        return Save("shared/group.sek") + "|" + Save("closed/mine.sek");
    });
    if (result == CannotBecomeNobody)
        GTEST_SKIP() << "running as root without the right to become nobody (setuid refused)";
    EXPECT_EQ(result, "no error|no error");
    const struct {
        const char* name;
        uid_t owner;
        mode_t mode;
    } kept[] = {{"shared/group.sek", 0, 0664}, {"closed/mine.sek", uid, 0644}};
    for (const auto& k : kept) {
        struct stat info;
        ASSERT_EQ(stat(folder.Path(k.name).c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, k.owner) << k.name;
        EXPECT_EQ(info.st_gid, gid) << k.name;
        EXPECT_EQ(info.st_mode & 07777, k.mode) << k.name;
        EXPECT_EQ(ReadBytes(folder.Path(k.name)).substr(0, 15), "I\t1\ta line long") << k.name;
    }
    EXPECT_EQ(folder.Names("shared"), std::vector<std::string>{"group.sek"});
    EXPECT_EQ(folder.Names("closed"), std::vector<std::string>{"mine.sek"});
    EXPECT_EQ(folder.Names("state"), std::vector<std::string>{"sekiran"});
    EXPECT_TRUE(folder.Names("state/sekiran").empty());
}

TEST_F(FileFailureTest, AFailedWriteInPlacePutsTheOldBytesBack)
{
    // A hard link makes the save write in place. The old file is longer than
    // the limit, so that the failed write leaves a tail of old bytes after it.
    const std::string longBytes = OldBytes + "/\t\t" + std::string(300, 'o') + "\r\n";
    WriteBytes(folder.Path("long.sek"), longBytes);
    ASSERT_EQ(link(folder.Path("old.sek").c_str(), folder.Path("linked.sek").c_str()), 0);
    ASSERT_EQ(link(folder.Path("long.sek").c_str(), folder.Path("long-linked.sek").c_str()), 0);
    TempFolder state;
    std::string result = RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
        rlimit limit{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("(setrlimit failed)");
        return Save("old.sek") + "|" + Save("long.sek");
    });
    // The long file's copy fits neither beside it nor in the state folder.
    EXPECT_EQ(result, IoError(EFBIG) + "|状態フォルダ「" + state.Path("sekiran") + "」を使えません: File too large");
    EXPECT_EQ(ReadBytes(folder.Path("linked.sek")), OldBytes);
    EXPECT_EQ(ReadBytes(folder.Path("long-linked.sek")), longBytes);
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"linked.sek", "long-linked.sek", "long.sek", "old.sek", "sub"}));
}

TEST_F(FileFailureTest, AProcessKilledWhileSavingLeavesNoFileBehind)
{
    for (const char* name : {"old.sek", "new.sek"}) {
        std::string result = RunInChild([&] {
            // Past the limit SIGXFSZ kills the process in the middle of its write.
            rlimit limit{100, 100};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return std::string("(setrlimit failed)");
            return Save(name);
        });
        EXPECT_EQ(result.rfind("(child ended with status", 0), 0u) << name << ": " << result;
        ExpectFolderUntouched();
    }
}

TEST_F(FileFailureTest, AWriteThatFailsMidwayLeavesThePreviousFile)
{
    std::string result = RunInChild([&] {
        // Past the limit a write fails with EFBIG instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("(setrlimit failed)");
        return Save("old.sek") + "|" + Save("new.sek");
    });
    EXPECT_EQ(result, IoError(EFBIG) + "|" + IoError(EFBIG));
    ExpectFolderUntouched();
}
