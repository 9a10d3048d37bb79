#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "files/ReplaceFile.h"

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
