/*
 * Exercises ReplaceFile, which saves new content under a path, against regular files, links,
 * pipes, shared sticky folders, ACLs and extended attributes. It also tests the helpers for write
 * locks, sparse copies, stale temporary files and state folder names. Each test builds its files
 * in a fresh TempFolder, runs the save, then checks the bytes, mode, inode or folder listing.
 * Those checks show whether a new file took the name or the old file was written in place. Tests
 * that need a second owner skip unless run as root, and do the save in a child via RunInChild
 * after switching user; the child returns ErrorOf's text, "no error" on success.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "support/ErrorText.h"
#include "support/FileBytes.h"
#include "support/ForkedChild.h"
#include "support/Nobody.h"
#include "support/TempFolder.h"
#include "support/UnnamedFiles.h"
#include "files/CopyContent.h"
#include "files/WriteLock.h"
#include "files/Folder.h"
#include "files/PathName.h"
#include "files/ReplaceFile.h"
#include "files/StateFolder.h"
#include "files/TemporaryName.h"
#include "files/WriteAll.h"

using namespace sekiran;
using namespace sekiran::test;

namespace {

// Fixture giving each test its own TempFolder. Paths built with folder.Path() are removed with it
// when the test ends.
struct ReplaceFileTest : ::testing::Test {
    TempFolder folder;

    // Returns the full st_mode of a name in the fixture folder, file type bits included, or 0 when
    // it cannot be found. A missing file therefore compares as mode 0 rather than failing. With
    // followLinks false it reports the link itself, which lets tests check that a symbolic link
    // survived the save.
    mode_t ModeOf(const std::string& name, bool followLinks = true)
    {
        struct stat info;
        // stat and lstat have the same signature, so the conditional picks one function and calls
        // it once.
        if ((followLinks ? stat : lstat)(folder.Path(name).c_str(), &info) != 0)
            return 0;
        return info.st_mode;
    }
};

}  // namespace

// The old content is 1000 bytes and the new is 3, so any leftover 'o' would show the file was not
// truncated. 0604 is a mode no default would give, so keeping it proves the mode was carried over.
TEST_F(ReplaceFileTest, ReplacesTheWholeContentAndKeepsThePermissions)
{
    std::string path = folder.Path("a.sek");
    WriteBytes(path, std::string(1000, 'o'));
    chmod(path.c_str(), 0604);
    ReplaceFile(path, "new");
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(ModeOf("a.sek") & 07777, 0604u);
    // A single name shows no temporary file was left beside the saved one.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.sek"});
}

TEST_F(ReplaceFileTest, ANewFileGetsTheModeOfAnyNewFile)
{
    // A file made with open and mode 0666 gets whatever the current umask leaves. That gives the
    // reference mode a freshly created file should have.
    close(open(folder.Path("plain").c_str(), O_WRONLY | O_CREAT, 0666));
    ReplaceFile(folder.Path("a.sek"), "");
    EXPECT_TRUE(CanRead(folder.Path("a.sek")));
    EXPECT_EQ(ReadBytes(folder.Path("a.sek")), "");
    // The whole st_mode is compared, so the new file must also be a regular file.
    EXPECT_EQ(ModeOf("a.sek"), ModeOf("plain"));
}

TEST_F(ReplaceFileTest, FollowsSymbolicLinksToTheFileTheyName)
{
    mkdir(folder.Path("real").c_str(), 0755);
    WriteBytes(folder.Path("real/target.sek"), "old");
    // A chain of relative links, first to second to real/target.sek, is resolved link by link,
    // each against the folder that holds it.
    symlink("real/target.sek", folder.Path("second").c_str());
    symlink("second", folder.Path("first").c_str());
    symlink(folder.Path("real/absolute.sek").c_str(), folder.Path("absolute").c_str());
    // The dangling link names a file that does not exist yet, so the save must create it at the
    // link's target.
    symlink("real/created.sek", folder.Path("dangling").c_str());

    ReplaceFile(folder.Path("first"), "via two links");
    ReplaceFile(folder.Path("absolute"), "via an absolute link");
    ReplaceFile(folder.Path("dangling"), "via a dangling link");

    EXPECT_EQ(ReadBytes(folder.Path("real/target.sek")), "via two links");
    EXPECT_EQ(ReadBytes(folder.Path("real/absolute.sek")), "via an absolute link");
    EXPECT_EQ(ReadBytes(folder.Path("real/created.sek")), "via a dangling link");
    // Every link must still be a link afterwards, not a regular file put in its place.
    for (const char* link : {"first", "second", "absolute", "dangling"})
        EXPECT_TRUE(S_ISLNK(ModeOf(link, false))) << link;
    // Exactly three names in real means no temporary file was left in the targets' folder.
    EXPECT_EQ(folder.Names("real"), (std::vector<std::string>{"absolute.sek", "created.sek", "target.sek"}));
}

// With a second hard link the file cannot be swapped for a new one without cutting b.sek off. The
// save must rewrite the same inode, so b.sek sees "new".
TEST_F(ReplaceFileTest, AHardLinkedFileIsWrittenInPlace)
{
    WriteBytes(folder.Path("a.sek"), std::string(1000, 'o'));
    ASSERT_EQ(link(folder.Path("a.sek").c_str(), folder.Path("b.sek").c_str()), 0);
    ReplaceFile(folder.Path("a.sek"), "new");
    EXPECT_EQ(ReadBytes(folder.Path("b.sek")), "new");
    struct stat info;
    ASSERT_EQ(stat(folder.Path("a.sek").c_str(), &info), 0);
    // st_nlink still 2 and a size of 3 show the same inode was truncated and rewritten.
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

    // The reader is opened non-blocking, so this open does not itself wait for a writer.
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ReplaceFile(path, "bytes");
    char buffer[16];
    ssize_t count = read(reader, buffer, sizeof buffer);
    close(reader);
    // A failed read returns -1, which is mapped to an empty string instead of a negative length.
    EXPECT_EQ(std::string(buffer, count > 0 ? static_cast<std::size_t>(count) : 0), "bytes");
    EXPECT_TRUE(S_ISFIFO(ModeOf("pipe")));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe"});
}

TEST_F(ReplaceFileTest, AFolderThatMayBeWrittenButNotReadTakesTheSave)
{
    // Only root can create a folder that belongs to one user and is used by another.
    if (geteuid() != 0)
        GTEST_SKIP() << "a folder of another owner needs root to make";
    // Anyone may write and search it, but only its owner, root, may read it.
    mkdir(folder.Path("drop").c_str(), 0733);
    // The mode is set again with chmod because mkdir's mode is reduced by the umask, which could
    // strip the bits for other users.
    chmod(folder.Path("drop").c_str(), 0733);
    WriteBytes(folder.Path("drop/old.sek"), "old");
    chmod(folder.Path("drop/old.sek").c_str(), 0666);
    Nobody nobody;
    // As nobody the folder cannot be listed, only searched and written. Both creating a new name
    // and replacing an existing one must still work there.
    const std::string result = RunInChild([&] {
        if (!nobody.Become())
            return std::string(CannotBecomeNobody);
        return ErrorOf([&] { ReplaceFile(folder.Path("drop/new.sek"), "new"); }) + "|" +
               ErrorOf([&] { ReplaceFile(folder.Path("drop/old.sek"), "changed"); });
    });
    // Both results are joined with "|", so one comparison shows which of the two saves failed.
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
    // Adds 201-byte parts ("/" plus 200 'd's) while two more would still fit under PATH_MAX.
    while (path.size() + 2 * (1 + part.size()) < PATH_MAX) {
        path += "/" + part;
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path.size();
    }
    // Sizes the last folder so the path ends up exactly PATH_MAX - 16 bytes long. With PATH_MAX
    // 4096 the path is 4080 bytes and x.sek's full path is 4086.
    path += "/" + std::string(PATH_MAX - 16 - path.size() - 1, 'e');
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path.size();
    const std::string target = path + "/x.sek";
    // Only 10 bytes are left below PATH_MAX. A temporary name such as the
    // ".sekiran-host-pid-n.tmp" names used below could not be added to this full path and stay
    // under the limit.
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

// Covers the kernel rule for links in sticky, world-writable folders. Such a link is followed only
// if its owner is the follower or the folder's owner. ReplaceFile must refuse where the kernel
// would, and follow everywhere else.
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
    // Each case runs twice: once with the link as the saved name, once with the link as a folder
    // in the middle of the path.
    for (const Case& c : cases) {
        // The link as the file's own name, and as a folder on its path.
        for (const bool asFolder : {false, true}) {
            TempFolder shared;
            // "chosen" holds a 0600 file owned by root, the target a planted link would point the
            // save at.
            mkdir(shared.Path("chosen").c_str(), 0755);
            const std::string victim = shared.Path("chosen/victim");
            WriteBytes(victim, "secret");
            chmod(victim.c_str(), 0600);
            mkdir(shared.Path("tmp").c_str(), 0700);
            // mkdir's mode is reduced by the umask and cannot be relied on for the sticky bit, so
            // the final mode is set with chmod.
            chmod(shared.Path("tmp").c_str(), c.folderMode);
            chown(shared.Path("tmp").c_str(), c.folderOwner, 0);
            const std::string link = shared.Path(asFolder ? "tmp/dirlink" : "tmp/report.xml");
            ASSERT_EQ(symlink(asFolder ? shared.Path("chosen").c_str() : victim.c_str(), link.c_str()), 0);
            // lchown changes the link's own owner, which the rule checks, and leaves the target's
            // owner unchanged.
            ASSERT_EQ(lchown(link.c_str(), c.linkOwner, 0), 0);
            const std::string what = std::string(c.what) + (asFolder ? ", as a folder" : "");

            const std::string error = ErrorOf([&] { ReplaceFile(asFolder ? link + "/victim" : link, "report"); });
            // When the link must not be followed, the save fails with the refusal text and the
            // victim keeps "secret".
            EXPECT_EQ(error, c.followed ? "no error" : "ファイルへのアクセスが拒否されました") << what;
            EXPECT_EQ(ReadBytes(victim), c.followed ? "report" : "secret") << what;
            struct stat info;
            // The link must still exist as a link, whether or not the save went through it.
            EXPECT_EQ(lstat(link.c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << what;
            // Each folder must hold only its original name, so no temporary file was left in tmp
            // or in chosen.
            EXPECT_EQ(shared.Names("tmp"), std::vector<std::string>{asFolder ? "dirlink" : "report.xml"}) << what;
            EXPECT_EQ(shared.Names("chosen"), std::vector<std::string>{"victim"}) << what;
        }
    }
}

namespace {

// What a save may find at its name in a shared folder.
enum class Planted { LinkToPipe, LinkToDevice, Pipe, OpenFile };

// Whatever a pipe's reader has received so far.
std::string Drained(int reader)
{
    std::string got;
    char buffer[256];
    ssize_t count;
    // Reads until read returns 0 (no writer left) or -1 (an empty non-blocking pipe), so it never
    // waits for more data.
    while ((count = read(reader, buffer, sizeof buffer)) > 0)
        got.append(buffer, static_cast<std::size_t>(count));
    return got;
}

}  // namespace

// Covers the kernel rule for FIFOs and regular files in sticky, world-writable folders. A save
// must not open another user's file there unless that user owns the folder. The rule applies
// whether the name is the file itself or a link to it.
TEST_F(ReplaceFileTest, APipeOrAFileAnotherUserPlantedInASharedStickyFolderIsNotWritten)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "files of another owner need root to make";
    Nobody nobody;
    struct Case {
        const char* what;
        Planted planted;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t owner;
        bool written;
    } cases[] = {
        {"another user's link to a pipe", Planted::LinkToPipe, 01777, 0, nobody.uid, false},
        {"another user's link to a device", Planted::LinkToDevice, 01777, 0, nobody.uid, false},
        {"another user's pipe", Planted::Pipe, 01777, 0, nobody.uid, false},
        {"another user's file that anyone may write", Planted::OpenFile, 01777, 0, nobody.uid, false},
        {"the caller's own pipe", Planted::Pipe, 01777, 0, 0, true},
        {"a pipe of the folder's owner", Planted::Pipe, 01777, nobody.uid, nobody.uid, true},
        {"another user's pipe in a folder that is not sticky", Planted::Pipe, 0777, 0, nobody.uid, true},
        {"another user's file in a sticky folder only its owner may write", Planted::OpenFile, 01755, 0, nobody.uid,
         true},
    };
    for (const Case& c : cases) {
        TempFolder shared;
        mkdir(shared.Path("tmp").c_str(), 0700);
        chmod(shared.Path("tmp").c_str(), c.folderMode);
        chown(shared.Path("tmp").c_str(), c.folderOwner, 0);
        const std::string name = shared.Path("tmp/report.xml");
        // For LinkToPipe the FIFO lives outside tmp and the name in tmp is a link to it. Otherwise
        // the FIFO, if any, sits at the name itself.
        const std::string pipe = c.planted == Planted::LinkToPipe ? shared.Path("pipe") : name;
        if (c.planted == Planted::LinkToPipe || c.planted == Planted::Pipe) {
            ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
            ASSERT_EQ(chown(pipe.c_str(), c.owner, 0), 0);
        }
        if (c.planted == Planted::LinkToPipe || c.planted == Planted::LinkToDevice) {
            // A device that takes nothing tells a write that was tried from one refused.
            ASSERT_EQ(symlink(c.planted == Planted::LinkToPipe ? pipe.c_str() : "/dev/full", name.c_str()), 0);
            ASSERT_EQ(lchown(name.c_str(), c.owner, 0), 0);
        }
        if (c.planted == Planted::OpenFile) {
            WriteBytes(name, "planted");
            chmod(name.c_str(), 0666);
            // The planted file is writable by anyone, so only the ownership rule can stop the
            // save.
            chown(name.c_str(), c.owner, 0);
        }
        const bool toPipe = c.planted == Planted::LinkToPipe || c.planted == Planted::Pipe;
        // The reader is opened before the save, so a permitted write to the pipe does not fail
        // with ENXIO.
        const int reader = toPipe ? open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        ASSERT_EQ(toPipe, reader >= 0) << c.what;

        const std::string error = ErrorOf([&] { ReplaceFile(name, "report"); });
        EXPECT_EQ(error, c.written ? "no error" : "ファイルへのアクセスが拒否されました") << c.what;
        if (c.planted == Planted::OpenFile) {
            EXPECT_EQ(ReadBytes(name), c.written ? "report" : "planted") << c.what;
            struct stat info;
            ASSERT_EQ(stat(name.c_str(), &info), 0);
            // The owner must be unchanged, showing that the planted file was neither replaced by a
            // new one nor given away.
            EXPECT_EQ(info.st_uid, c.owner) << c.what;
        } else if (reader >= 0) {
            // A refused save must leave the pipe empty, and a permitted one must deliver exactly
            // "report".
            EXPECT_EQ(Drained(reader), c.written ? "report" : "") << c.what;
            close(reader);
        }
        EXPECT_EQ(shared.Names("tmp"), std::vector<std::string>{"report.xml"}) << c.what;
    }
}

// When unnamed files are refused the save makes a named temporary file. This test checks that the
// file has mode 0600 while content is written into it, even under umask 022 and with an old mode
// of 0640.
TEST_F(ReplaceFileTest, WithoutUnnamedFilesTheNewFileIsTheSaversAloneUntilItHoldsTheContent)
{
    const std::string path = folder.Path("a.sek");
    WriteBytes(path, "old");
    chmod(path.c_str(), 0640);
    const std::string result = RunInChild([&] {
        // Refusing unnamed files applies only inside the child, so other tests still use them.
        if (!RefuseUnnamedFiles())
            return std::string("(cannot refuse unnamed files)");
        umask(022);
        std::string seen;
        const FileContent content{3, [&seen](int fd, const std::string& shownPath) {
                                      struct stat info;
                                      fstat(fd, &info);
                                      char mode[8];
                                      snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
                                      // Records the open file's mode and the first 9 characters of
                                      // its shown name, which match the ".sekiran-" prefix the
                                      // expected result checks.
                                      seen = std::string(mode) + " " + NameOf(shownPath).substr(0, 9);
                                      WriteAll(fd, "new", shownPath);
                                  }};
        return ErrorOf([&] { ReplaceFile(path, content); }) + "|" + seen;
    });
    EXPECT_EQ(result, "no error|0600 .sekiran-");
    EXPECT_EQ(ReadBytes(path), "new");
    // After the content is in place the file has the old file's 0640 again, not the temporary
    // 0600.
    EXPECT_EQ(ModeOf("a.sek") & 07777, 0640u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.sek"});
}

TEST_F(ReplaceFileTest, StaleTemporaryFilesOfDeadProcessesOnThisHostAreRemoved)
{
    // A child that exits and is reaped gives a process ID that is known to have no running
    // process.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    char host[256] = {};
    // The buffer is zeroed and one byte is held back, so the host name stays terminated even if
    // gethostname truncates it.
    gethostname(host, sizeof host - 1);
    const std::string mine = ".sekiran-" + std::string(host) + "-";
    const std::string deadPid = std::to_string(dead);
    // Only names that are exactly ".sekiran-<host>-<dead pid>-<number>.tmp" count as stale,
    // whatever the number.
    const std::vector<std::string> stale = {mine + deadPid + "-0.tmp", mine + deadPid + "-17.tmp"};
    // Each kept name breaks the pattern in one way or names a process that is still running.
    const std::vector<std::string> kept = {
        mine + std::to_string(getpid()) + "-0.tmp",                   // this process, saving now
        mine + std::to_string(getppid()) + "-0.tmp",                  // a process that runs
        ".sekiran-" + std::string(host) + "x-" + deadPid + "-0.tmp",  // another host
        ".sekiran-" + deadPid + "-0.tmp",                             // no host in the name
        mine + deadPid + "-0.tmp.sek",
        mine + deadPid + "-.tmp",
        mine + deadPid + "-0-1.tmp",
        "a.sek",
    };
    for (const std::string& name : stale)
        WriteBytes(folder.Path(name), "left behind");
    for (const std::string& name : kept)
        WriteBytes(folder.Path(name), "keep");
    // A folder with a stale-looking name must survive, because only regular files are removed.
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
    // '/' is written as %2F and '%' as %25, so the name can be turned back into the path without
    // ambiguity. For example "100%/" becomes "100%25%2F".
    EXPECT_EQ(NameTellingPath("/home/u/100%/a.sek", ".sekiran-old"), "%2Fhome%2Fu%2F100%25%2Fa.sek");
    const std::string longName = NameTellingPath("/" + std::string(300, 'a') + "/tail.sek", ".sek");
    // A 300-byte folder name is shortened so the name, plus a "-99.sek" suffix, fits in 255 bytes.
    // Its end is kept, so the last 11 bytes are still "%2Ftail.sek".
    EXPECT_LE(longName.size() + std::string("-99.sek").size(), 255u);
    EXPECT_EQ(longName.substr(longName.size() - 11), "%2Ftail.sek");
}

TEST_F(ReplaceFileTest, TwoSavesWrittenInPlaceAtOnceTakeTurns)
{
    // Different sizes, so that a torn file shows as a mixture or a wrong length.
    const std::string first(600000, 'a');
    const std::string second(360000, 'b');
    // The hard link below forces every save to write in place. That is where two saves at once
    // could mix their bytes.
    TempFolder memory(MemoryBase());
    const std::string path = memory.Path("report.xml");
    WriteBytes(path, "old");
    ASSERT_EQ(link(path.c_str(), memory.Path("linked.xml").c_str()), 0);
    int torn = 0;
    for (int pair = 0; pair < 200; ++pair) {
        std::string errors[2];
        // The latch releases both threads together, so each of the 200 pairs really overlaps.
        std::latch start(2);
        auto save = [&](std::string& error, const std::string& content) {
            start.arrive_and_wait();
            error = ErrorOf([&] { ReplaceFile(path, content); });
        };
        std::thread one(save, std::ref(errors[0]), std::cref(first));
        std::thread two(save, std::ref(errors[1]), std::cref(second));
        one.join();
        two.join();
        ASSERT_EQ(errors[0] + "|" + errors[1], "no error|no error") << "pair " << pair;
        const std::string now = ReadBytes(memory.Path("linked.xml"));
        // Any content that is neither whole string, whether a mixture or a wrong length, counts as
        // torn.
        torn += now != first && now != second;
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(memory.Names(), (std::vector<std::string>{"linked.xml", "report.xml"}));
}

TEST_F(ReplaceFileTest, ASaveWaitsForTheLockOfAnotherOnlyAWhile)
{
    const std::string path = folder.Path("a.sek");
    WriteBytes(path, "old");
    ASSERT_EQ(link(path.c_str(), folder.Path("b.sek").c_str()), 0);
    // Another saver holds the lock for a moment, then lets go.
    const int held = open(path.c_str(), O_WRONLY);
    LockForWriting(held, path, std::chrono::milliseconds(0));
    const int other = open(path.c_str(), O_WRONLY);
    // A 50 ms wait on a lock that is held fails with FileBeingWritten instead of blocking.
    EXPECT_EQ(ErrorOf([&] { LockForWriting(other, path, std::chrono::milliseconds(50)); }), FileBeingWritten);
    close(other);
    std::atomic<bool> released{false};
    std::thread letGo([&] {
        // The lock is held for 200 ms, longer than the 50 ms wait above.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        released = true;
        close(held);
    });
    EXPECT_EQ(ErrorOf([&] { ReplaceFile(path, "new"); }), "no error");
    // released is set before close, so seeing it true means the save got the lock only after that
    // close.
    EXPECT_TRUE(released) << "the save did not wait for the lock";
    letGo.join();
    EXPECT_EQ(ReadBytes(folder.Path("b.sek")), "new");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.sek", "b.sek"}));
}

namespace {

// The value of the extended attribute `name` of `path`, or "(none)".
std::string AttributeOf(const std::string& path, const char* name)
{
    char value[256];
    // getxattr returns -1 for a missing attribute and also for one longer than 256 bytes. Both
    // show as "(none)".
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

// An access ACL in the kernel's form: user::rw-, user:2002:---, group::r--,
// mask::r--, other::---.
std::string DenyingAcl()
{
    std::string acl;
    // Appends value as `bytes` bytes, lowest byte first.
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // Layout: a 4-byte version, then 8 bytes per entry: a 2-byte tag, 2 bytes of permissions and a
    // 4-byte id.
    put(2, 4);  // version
    const struct {
        uint16_t tag, permissions;
        uint32_t id;
    } entries[] = {
        {0x01, 6, 0xFFFFFFFF}, {0x02, 0, 2002}, {0x04, 4, 0xFFFFFFFF}, {0x10, 4, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF}};
    for (const auto& entry : entries) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return acl;
}

}  // namespace

TEST_F(ReplaceFileTest, TheNewFileKeepsTheAccessAclAndTheExtendedAttributes)
{
    const std::string path = folder.Path("a.sek");
    WriteBytes(path, "old");
    chmod(path.c_str(), 0640);
    const std::string acl = DenyingAcl();
    // The test skips unless the file system takes both the user attribute and the ACL. Without
    // them nothing could show whether they were kept.
    if (setxattr(path.c_str(), "user.origin", "lab", 3, 0) != 0 ||
        setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the test folder's file system takes no ACL or user attributes";
    // A default ACL of the folder would give a new file an access ACL of its own.
    mkdir(folder.Path("inherits").c_str(), 0755);
    const std::string inherited = folder.Path("inherits/b.sek");
    WriteBytes(inherited, "old");
    chmod(inherited.c_str(), 0644);
    // Whether the default ACL took decides whether the checks at the end run.
    const bool defaults =
        setxattr(folder.Path("inherits").c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) == 0;

    ReplaceFile(path, "new");
    ReplaceFile(inherited, "new");

    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(AttributeOf(path, "user.origin"), "lab");
    EXPECT_EQ(AttributeOf(path, "system.posix_acl_access"), acl);
    EXPECT_EQ(ModeOf("a.sek") & 07777, 0640u);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.sek", "inherits"}));
    if (defaults) {
        // The inherited file had no access ACL before. It must have none after, with its mode
        // intact, rather than picking up the folder's default.
        EXPECT_EQ(AttributeOf(inherited, "system.posix_acl_access"), "(none)");
        EXPECT_EQ(ModeOf("inherits/b.sek") & 07777, 0644u);
    }
}

TEST_F(ReplaceFileTest, AttributesTheSaverCannotSetKeepTheFileInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "an attribute its owner may not set needs root to make";
    Nobody nobody;
    mkdir(folder.Path("own").c_str(), 0755);
    chown(folder.Path("own").c_str(), nobody.uid, nobody.gid);
    const std::string path = folder.Path("own/a.sek");
    WriteBytes(path, "old");
    chown(path.c_str(), nobody.uid, nobody.gid);
    // Anyone may read a security attribute; only an administrator may set one.
    if (setxattr(path.c_str(), "security.sekiran", "label", 5, 0) != 0)
        GTEST_SKIP() << "the test folder's file system takes no security attributes";
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const std::string result = RunInChild([&] {
        if (!nobody.Become())
            return std::string(CannotBecomeNobody);
        return ErrorOf([&] { ReplaceFile(path, "new"); });
    });
    EXPECT_EQ(result, "no error");
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The same inode shows the save wrote the old file in place rather than drop the attribute
    // with a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(AttributeOf(path, "security.sekiran"), "label");
    EXPECT_EQ(folder.Names("own"), std::vector<std::string>{"a.sek"});
}

TEST_F(ReplaceFileTest, TheOwnersSaveKeepsTheSetIdBitsAndTheAttributesOnlyAnAdministratorSees)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a trusted attribute needs root to set; the test switches to nobody";
    Nobody nobody;
    mkdir(folder.Path("own").c_str(), 0755);
    chown(folder.Path("own").c_str(), nobody.uid, nobody.gid);
    const std::string path = folder.Path("own/tool.sek");
    WriteBytes(path, "old");
    chown(path.c_str(), nobody.uid, nobody.gid);
    // 06750 sets both set-ID bits as well as the permissions.
    chmod(path.c_str(), 06750);
    // Trusted attributes need root, and the check runs only if setting it worked.
    const bool trusted = setxattr(path.c_str(), "trusted.sekiran", "kept", 4, 0) == 0;
    const std::string result = RunInChild([&] {
        if (!nobody.Become())
            return std::string("(cannot become nobody)");
        return ErrorOf([&] { ReplaceFile(path, "new"); });
    });
    EXPECT_EQ(result, "no error");
    EXPECT_EQ(ReadBytes(path), "new");
    // The set-ID bits survive a save by the file's owner.
    EXPECT_EQ(ModeOf("own/tool.sek") & 07777, 06750u);
    if (trusted) {
        EXPECT_EQ(AttributeOf(path, "trusted.sekiran"), "kept");
    }
    EXPECT_EQ(folder.Names("own"), std::vector<std::string>{"tool.sek"});
}

TEST_F(ReplaceFileTest, AWriteInPlaceOfAHugeSparseFileTakesLittleMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
#endif
    const std::string path = folder.Path("huge.sek");
    // 3 GiB long, but only "head" and "tail" are written, so almost all of it is a hole.
    const off_t size = off_t{3} << 30;
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, "head", 4, 0), 4);
        ASSERT_EQ(pwrite(fd, "tail", 4, size - 4), 4);
        close(fd);
    }
    // The hard link makes the save write in place, and it must do so without holding the old
    // content in memory.
    ASSERT_EQ(link(path.c_str(), folder.Path("linked.sek").c_str()), 0);
    const std::string result = RunInChild([&] {
        // The child's address space is capped at 1 GiB, a third of the file's length.
        rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            return std::string("(setrlimit failed)");
        return ErrorOf([&] { ReplaceFile(path, "new"); });
    });
    EXPECT_EQ(result, "no error");
    EXPECT_EQ(ReadBytes(folder.Path("linked.sek")), "new");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"huge.sek", "linked.sek"}));
}

TEST_F(ReplaceFileTest, ACopyOfASparseFileHasItsBytesAndItsHoles)
{
    const std::string from = folder.Path("sparse");
    const off_t size = 8 << 20;
    const int in = open(from.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(in, 0);
    const std::string island(5000, 'x');
    // Three 5000-byte islands: at the start, at 3 MiB and at the very end, so the size is 8 MiB
    // with holes between.
    for (off_t at : {off_t{0}, off_t{3} << 20, size - 5000})
        ASSERT_EQ(pwrite(in, island.data(), island.size(), at), static_cast<ssize_t>(island.size()));
    const int out = open(folder.Path("copy").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(out, 0);
    CopyContent(in, from, out, folder.Path("copy"));
    close(in);
    close(out);
    EXPECT_TRUE(ReadBytes(folder.Path("copy")) == ReadBytes(from));
    struct stat copy;
    ASSERT_EQ(stat(folder.Path("copy").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_size, size);
    // st_blocks counts 512-byte units, so the copy must take under 512 KiB. A copy that filled the
    // holes would take about 8 MiB.
    EXPECT_LT(copy.st_blocks * 512, off_t{512} << 10);
}

TEST_F(ReplaceFileTest, AFileThatMayBeWrittenButNotReadIsWrittenOnlyWhenTheCallerAgrees)
{
    const Unprivileged user;
    const std::string path = folder.Path("a.sek");
    WriteBytes(path, "old");
    ASSERT_EQ(link(path.c_str(), folder.Path("b.sek").c_str()), 0);
    chown(path.c_str(), user.uid, user.gid);
    // The file is owned by the user and set to 0200, so it may be written but not read.
    chmod(path.c_str(), 0200);
    const std::string result = RunInChild([&] {
        if (!user.Become())
            return std::string(CannotBecomeNobody);
        std::string asked;
        // Builds a check that records each path it is shown and returns a fixed answer.
        auto check = [&](bool answer) {
            return [&asked, answer](const std::string& shown) {
                asked += shown + ";";
                return answer;
            };
        };
        const bool refused = ReplaceFile(path, "refused", check(false));
        const bool agreed = ReplaceFile(path, "agreed", check(true));
        return std::to_string(refused) + std::to_string(agreed) + "|" + asked;
    });
    // "01" means the refused call returned false and the agreed one true. Each call asked once,
    // with the path.
    EXPECT_EQ(result, "01|" + path + ";" + path + ";");
    // Root makes the file readable again only to check its content.
    chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadBytes(path), "agreed");
    // Without a check it is written, as before.
    chmod(path.c_str(), 0200);
    const std::string unchecked = RunInChild([&] {
        if (!user.Become())
            return std::string(CannotBecomeNobody);
        return ErrorOf([&] { ReplaceFile(path, "unchecked"); });
    });
    EXPECT_EQ(unchecked, "no error");
    chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadBytes(path), "unchecked");
}
