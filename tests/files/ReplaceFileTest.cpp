#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "files/Folder.h"
#include "files/ReplaceFile.h"
#include "files/StateFolder.h"
#include "files/TemporaryName.h"

using namespace sekiran;
using namespace sekiran::test;

namespace {

struct ReplaceFileTest : ::testing::Test {
    TempFolder folder;

    mode_t ModeOf(const std::string& name, bool followLinks = true)
    {
        struct stat info;
        if ((followLinks ? stat : lstat)(folder.Path(name).c_str(), &info) != 0)
            return 0;
        return info.st_mode;
    }
};

}  // namespace

TEST_F(ReplaceFileTest, ReplacesTheWholeContentAndKeepsThePermissions)
{
    std::string path = folder.Path("a.sek");
    WriteBytes(path, std::string(1000, 'o'));
    chmod(path.c_str(), 0604);
    ReplaceFile(path, "new");
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(ModeOf("a.sek") & 07777, 0604u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.sek"});
}

TEST_F(ReplaceFileTest, ANewFileGetsTheModeOfAnyNewFile)
{
    close(open(folder.Path("plain").c_str(), O_WRONLY | O_CREAT, 0666));
    ReplaceFile(folder.Path("a.sek"), "");
    EXPECT_EQ(ReadBytes(folder.Path("a.sek")), "");
    EXPECT_EQ(ModeOf("a.sek"), ModeOf("plain"));
}

TEST_F(ReplaceFileTest, FollowsSymbolicLinksToTheFileTheyName)
{
    mkdir(folder.Path("real").c_str(), 0755);
    WriteBytes(folder.Path("real/target.sek"), "old");
    symlink("real/target.sek", folder.Path("second").c_str());
    symlink("second", folder.Path("first").c_str());
    symlink(folder.Path("real/absolute.sek").c_str(), folder.Path("absolute").c_str());
    symlink("real/created.sek", folder.Path("dangling").c_str());

    ReplaceFile(folder.Path("first"), "via two links");
    ReplaceFile(folder.Path("absolute"), "via an absolute link");
    ReplaceFile(folder.Path("dangling"), "via a dangling link");

    EXPECT_EQ(ReadBytes(folder.Path("real/target.sek")), "via two links");
    EXPECT_EQ(ReadBytes(folder.Path("real/absolute.sek")), "via an absolute link");
    EXPECT_EQ(ReadBytes(folder.Path("real/created.sek")), "via a dangling link");
    for (const char* link : {"first", "second", "absolute", "dangling"})
        EXPECT_TRUE(S_ISLNK(ModeOf(link, false))) << link;
    EXPECT_EQ(folder.Names("real"), (std::vector<std::string>{"absolute.sek", "created.sek", "target.sek"}));
}

TEST_F(ReplaceFileTest, AHardLinkedFileIsWrittenInPlace)
{
    WriteBytes(folder.Path("a.sek"), std::string(1000, 'o'));
    ASSERT_EQ(link(folder.Path("a.sek").c_str(), folder.Path("b.sek").c_str()), 0);
    ReplaceFile(folder.Path("a.sek"), "new");
    EXPECT_EQ(ReadBytes(folder.Path("b.sek")), "new");
    struct stat info;
    ASSERT_EQ(stat(folder.Path("a.sek").c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 2u);
    EXPECT_EQ(info.st_size, 3);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.sek", "b.sek"}));
}

TEST_F(ReplaceFileTest, WritesAPipeInPlace)
{
    std::string path = folder.Path("pipe");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    // Without a reader the save fails at once instead of waiting for one.
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(path, "bytes"); }), IoError(ENXIO));

    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ReplaceFile(path, "bytes");
    char buffer[16];
    ssize_t count = read(reader, buffer, sizeof buffer);
    close(reader);
    EXPECT_EQ(std::string(buffer, count > 0 ? static_cast<std::size_t>(count) : 0), "bytes");
    EXPECT_TRUE(S_ISFIFO(ModeOf("pipe")));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe"});
}

namespace {

struct Nobody {
    uid_t uid = 65534;
    gid_t gid = 65534;
    Nobody()
    {
        if (const passwd* user = getpwnam("nobody")) {
            uid = user->pw_uid;
            gid = user->pw_gid;
        }
    }
    // In a forked child: false when the switch is refused.
    bool Become() const { return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0; }
};

}  // namespace

TEST_F(ReplaceFileTest, AFolderThatMayBeWrittenButNotReadTakesTheSave)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a folder of another owner needs root to make";
    // Anyone may write and search it, but only its owner, root, may read it.
    mkdir(folder.Path("drop").c_str(), 0733);
    chmod(folder.Path("drop").c_str(), 0733);
    WriteBytes(folder.Path("drop/old.sek"), "old");
    chmod(folder.Path("drop/old.sek").c_str(), 0666);
    Nobody nobody;
    const std::string result = RunInChild([&] {
        if (!nobody.Become())
            return std::string("(cannot become nobody)");
        return ErrorOf([&] { ReplaceFile(folder.Path("drop/new.sek"), "new"); }) + "|" +
               ErrorOf([&] { ReplaceFile(folder.Path("drop/old.sek"), "changed"); });
    });
    EXPECT_EQ(result, "no error|no error");
    EXPECT_EQ(ReadBytes(folder.Path("drop/new.sek")), "new");
    EXPECT_EQ(ReadBytes(folder.Path("drop/old.sek")), "changed");
    EXPECT_EQ(folder.Names("drop"), (std::vector<std::string>{"new.sek", "old.sek"}));
}

TEST_F(ReplaceFileTest, AnyPathThatCanBeOpenedCanBeSaved)
{
    // Folders nested until the file's path is a few bytes under PATH_MAX.
    std::string path = folder.Path();
    const std::string part(200, 'd');
    while (path.size() + 2 * (1 + part.size()) < PATH_MAX) {
        path += "/" + part;
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path.size();
    }
    path += "/" + std::string(PATH_MAX - 16 - path.size() - 1, 'e');
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path.size();
    const std::string target = path + "/x.sek";
    ASSERT_EQ(target.size(), static_cast<std::size_t>(PATH_MAX - 10));
    WriteBytes(target, "old");
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, "new"); }), "no error");
    EXPECT_EQ(ReadBytes(target), "new");
    // Written in place, with its copy beside it for a moment.
    ASSERT_EQ(link(target.c_str(), (path + "/y.sek").c_str()), 0);
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, "in place"); }), "no error");
    EXPECT_EQ(ReadBytes(path + "/y.sek"), "in place");
    EXPECT_EQ(NamesIn(path), (std::vector<std::string>{"x.sek", "y.sek"}));
}

TEST_F(ReplaceFileTest, ALinkInASharedStickyFolderIsFollowedOnlyWhereTheKernelWouldFollowIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "links of another owner need root to make";
    Nobody nobody;
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky folder anyone may write", 01777, 0, nobody.uid, false},
        {"the caller's own link there", 01777, 0, 0, true},
        {"a link of the folder's owner", 01777, nobody.uid, nobody.uid, true},
        {"another user's link in a folder that is not sticky", 0777, 0, nobody.uid, true},
        {"another user's link in a sticky folder only its owner may write", 01755, 0, nobody.uid, true},
    };
    for (const Case& c : cases) {
        TempFolder shared;
        const std::string victim = shared.Path("victim");
        WriteBytes(victim, "secret");
        chmod(victim.c_str(), 0600);
        mkdir(shared.Path("tmp").c_str(), 0700);
        chmod(shared.Path("tmp").c_str(), c.folderMode);
        chown(shared.Path("tmp").c_str(), c.folderOwner, 0);
        const std::string link = shared.Path("tmp/report.xml");
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, 0), 0);

        const std::string error = ErrorOf([&] { ReplaceFile(link, "report"); });
        EXPECT_EQ(error, c.followed ? "no error" : "ファイルへのアクセスが拒否されました") << c.what;
        EXPECT_EQ(ReadBytes(victim), c.followed ? "report" : "secret") << c.what;
        struct stat info;
        EXPECT_EQ(lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what;
        EXPECT_EQ(shared.Names("tmp"), std::vector<std::string>{"report.xml"}) << c.what;
    }
}

TEST_F(ReplaceFileTest, StaleTemporaryFilesOfDeadProcessesOnThisHostAreRemoved)
{
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string mine = ".sekiran-" + std::string(host) + "-";
    const std::string deadPid = std::to_string(dead);
    const std::vector<std::string> stale = {mine + deadPid + "-0.tmp", mine + deadPid + "-17.tmp"};
    const std::vector<std::string> kept = {
        mine + std::to_string(getpid()) + "-0.tmp",  // this process, saving now
        mine + std::to_string(getppid()) + "-0.tmp",  // a process that runs
        ".sekiran-" + std::string(host) + "x-" + deadPid + "-0.tmp",  // another host
        ".sekiran-" + deadPid + "-0.tmp",  // no host in the name
        mine + deadPid + "-0.tmp.sek",
        mine + deadPid + "-.tmp",
        mine + deadPid + "-0-1.tmp",
        "a.sek",
    };
    for (const std::string& name : stale)
        WriteBytes(folder.Path(name), "left behind");
    for (const std::string& name : kept)
        WriteBytes(folder.Path(name), "keep");
    mkdir(folder.Path(mine + deadPid + "-1.tmp").c_str(), 0755);  // not a regular file

    Folder opened = OpenFolder(AT_FDCWD, folder.Path(), folder.Path());
    RemoveStaleTemporaryFiles(opened);

    std::vector<std::string> expected = kept;
    expected.push_back(mine + deadPid + "-1.tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Names(), expected);
}

TEST_F(ReplaceFileTest, TheStateFolderNameTellsTheOriginalPath)
{
    EXPECT_EQ(NameTellingPath("/home/u/100%/a.sek", ".sekiran-old"), "%2Fhome%2Fu%2F100%25%2Fa.sek");
    const std::string longName = NameTellingPath("/" + std::string(300, 'a') + "/tail.sek", ".sek");
    EXPECT_LE(longName.size() + std::string("-99.sek").size(), 255u);
    EXPECT_EQ(longName.substr(longName.size() - 11), "%2Ftail.sek");
}
