/*
 * Checks how emergency copies written by WriteEmergencyCopy into sekiran/ under XDG_STATE_HOME are
 * told apart by name, listed by UnannouncedEmergencyCopies and recorded as told by
 * MarkEmergencyCopiesAnnounced in the .announced-copies record. The fixture points XDG_STATE_HOME
 * at a fresh temporary folder for each test and restores it afterwards, so copies, listings and
 * the record all live there. Tests then put other file kinds, a FIFO, a symlink, a folder or
 * another owner's file where the record or the copies belong, and check what listing and marking
 * do with them, down to the record's size bound.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ErrorText.h"
#include "support/FileBytes.h"
#include "support/Nobody.h"
#include "support/TempFolder.h"
#include "files/EmergencyCopy.h"
#include "files/LeftEmergencyCopies.h"

using namespace sekiran;
using namespace sekiran::test;

TEST(EmergencyCopyName, IsToldFromEveryOtherNameInTheStateFolder)
{
    // Each case pairs a name with whether it must count as a copy: a non-empty stem, a dot, two
    // digit groups joined by a dash, an optional dash and number, then .sek; any other group
    // length, separator or suffix is rejected.
    const struct {
        const char* name;
        bool copy;
    } cases[] = {
        {"New.sek.20261217-081500.sek", true},
        {"%2Fhome%2Fu%2Fadd.sek.20261217-081500.sek", true},
        {"New.sek.20261217-081500-2.sek", true},
        {"New.sek.20261217-081500-1000.sek", true},
        {"x.20261217-081500.sek", true},
        {".20261217-081500.sek", false},  // no stem
        {"New.sek.20261217-0815.sek", false},
        {"New.sek.2026121a-081500.sek", false},
        {"New.sek.20261217-081500-.sek", false},
        {"New.sek.20261217-081500-x.sek", false},
        {"New.sek.20261217-081500.sek.tmp", false},
        {"New.sek.20261217_081500.sek", false},
        {"%2Fhome%2Fu%2Fadd.sek.sekiran-old", false},
        {".sekiran-host-12-0.tmp", false},
        {".announced-copies", false},
        {"add.sek", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsEmergencyCopyName(c.name), c.copy) << c.name;
}

class LeftEmergencyCopiesTest : public ::testing::Test {
protected:
    // Keeps any earlier XDG_STATE_HOME for the destructor, then points it at the temporary folder,
    // so copies land under its sekiran/.
    LeftEmergencyCopiesTest()
    {
        if (const char* before = std::getenv("XDG_STATE_HOME"))
            before_ = before;
        setenv("XDG_STATE_HOME", folder.Path().c_str(), 1);
    }
    ~LeftEmergencyCopiesTest() override
    {
        // An empty saved value counts as unset, so a variable that was set to the empty string
        // comes back unset.
        if (before_.empty())
            unsetenv("XDG_STATE_HOME");
        else
            setenv("XDG_STATE_HOME", before_.c_str(), 1);
    }
    std::string State(const std::string& name = "") const { return folder.Path("sekiran/" + name); }
    std::string Copy(const std::string& fileName)
    {
        const std::string path = WriteEmergencyCopy(program, fileName);
        // Listings hold bare names, so only the part after the last slash of the written path is
        // kept.
        return path.substr(path.rfind('/') + 1);
    }

    TempFolder folder;
    ProgramTable program;
    std::string before_;
};

TEST_F(LeftEmergencyCopiesTest, EachCopyIsAnnouncedOnce)
{
    const std::string first = Copy("New.sek");
    const std::string second = Copy("/home/u/line\nbreak.sek");
    LeftEmergencyCopies left = UnannouncedEmergencyCopies();
    // State() ends in a slash, the listed folder does not, hence the last character is dropped.
    EXPECT_EQ(left.Folder, State().substr(0, State().size() - 1));
    // Names come back sorted, so the expectation orders the two the same way.
    const std::vector<std::string> both = first < second ? std::vector{first, second} : std::vector{second, first};
    EXPECT_EQ(left.Names, both);

    MarkEmergencyCopiesAnnounced(left.Names);
    EXPECT_EQ(UnannouncedEmergencyCopies().Names, std::vector<std::string>{});

    // A copy written since is the only one told at the next start.
    const std::string third = Copy("/tmp/later.sek");
    left = UnannouncedEmergencyCopies();
    EXPECT_EQ(left.Names, std::vector{third});

    // A copy removed is forgotten; one announced before stays announced.
    ASSERT_EQ(unlink(State(first).c_str()), 0);
    MarkEmergencyCopiesAnnounced(left.Names);
    EXPECT_EQ(UnannouncedEmergencyCopies().Names, std::vector<std::string>{});
    // Entries end with a NUL byte, so a name plus NUL matches one whole entry; the removed first
    // copy is no longer in the record at all.
    const std::string record = ReadBytes(State(".announced-copies"));
    EXPECT_EQ(record.find(first), std::string::npos);
    EXPECT_NE(record.find(second + '\0'), std::string::npos);
    EXPECT_NE(record.find(third + '\0'), std::string::npos);
}

TEST_F(LeftEmergencyCopiesTest, OnlyRegularFilesNamedAsCopiesAreTold)
{
    const std::string copy = Copy("New.sek");
    // A regular file with a non-copy name, and a symlink, a FIFO and a folder with copy-shaped
    // names: none of them may be listed.
    WriteBytes(State("%2Fa.sek.sekiran-old"), "old content");
    ASSERT_EQ(symlink("/etc/passwd", State("planted.20261217-081500.sek").c_str()), 0);
    ASSERT_EQ(mkfifo(State("fifo.20261217-081500.sek").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(State("folder.20261217-081500.sek").c_str(), 0700), 0);
    EXPECT_EQ(UnannouncedEmergencyCopies().Names, std::vector{copy});
}

TEST_F(LeftEmergencyCopiesTest, APlantedRecordNeitherHangsNorHidesACopy)
{
    const std::string copy = Copy("New.sek");
    // A FIFO no one writes: reading it would wait for ever.
    ASSERT_EQ(mkfifo(State(".announced-copies").c_str(), 0600), 0);
    // Listing returns instead of blocking on the FIFO, and with no readable record the copy counts
    // as unannounced.
    EXPECT_EQ(UnannouncedEmergencyCopies().Names, std::vector{copy});
    MarkEmergencyCopiesAnnounced({copy});
    EXPECT_EQ(UnannouncedEmergencyCopies().Names, std::vector<std::string>{});

    // A link to a record elsewhere is not followed.
    const std::string later = Copy("/tmp/later.sek");
    WriteBytes(folder.Path("elsewhere"), later + '\0');
    ASSERT_EQ(unlink(State(".announced-copies").c_str()), 0);
    ASSERT_EQ(symlink(folder.Path("elsewhere").c_str(), State(".announced-copies").c_str()), 0);
    // The symlinked record naming later is not read and the record naming copy is gone, so both
    // copies are told again.
    EXPECT_EQ(UnannouncedEmergencyCopies().Names.size(), 2u);
}

TEST_F(LeftEmergencyCopiesTest, ARecordIsTrustedOnlyWhenItIsTheUsersOwn)
{
    const std::string copy = Copy("New.sek");
    MarkEmergencyCopiesAnnounced({copy});
    ASSERT_EQ(UnannouncedEmergencyCopies().Names, std::vector<std::string>{});
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's record needs root";
    // Left by another user while the folder could be written by others.
    const Nobody nobody;
    ASSERT_EQ(chown(State(".announced-copies").c_str(), nobody.uid, nobody.gid), 0);
    // Once the record belongs to nobody its entries are disregarded and the copy is told again;
    // marking then leaves a record the listing honours.
    EXPECT_EQ(UnannouncedEmergencyCopies().Names, std::vector{copy});
    MarkEmergencyCopiesAnnounced({copy});
    EXPECT_EQ(UnannouncedEmergencyCopies().Names, std::vector<std::string>{});
}

TEST_F(LeftEmergencyCopiesTest, AFailureOfTheRecordNamesIt)
{
    const std::string copy = Copy("New.sek");
    // A non-empty folder in the record's place cannot be replaced, so marking throws with the
    // record's path first in corner brackets.
    ASSERT_EQ(mkdir(State(".announced-copies").c_str(), 0700), 0);
    WriteBytes(State(".announced-copies/kept"), "");
    const std::string error = ErrorOf([&] { MarkEmergencyCopiesAnnounced({copy}); });
    EXPECT_EQ(error.rfind("「" + State(".announced-copies") + "」を使えません: ", 0), 0u) << error;
}

TEST_F(LeftEmergencyCopiesTest, TheRecordKeepsItsBoundByDroppingTheOldestNames)
{
    // Names of 255 bytes, 256 in the record each: 4096 fill its 1 MiB.
    const auto names = [this](char letter, int count) {
        std::vector<std::string> made;
        for (int i = 0; i < count; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%05d", i);
            // 230 letters, five digits and a 20-byte suffix make 255 bytes; the empty file makes
            // each name a copy that really exists.
            made.push_back(std::string(230, letter) + number + ".20261217-081500.sek");
            WriteBytes(State(made.back()), "");
        }
        return made;
    };
    Copy("New.sek");  // makes the folder
    // The copy made only to create the folder is removed, so the listing holds nothing but names
    // dropped from the record.
    std::remove(State(UnannouncedEmergencyCopies().Names.at(0)).c_str());
    const std::vector<std::string> older = names('a', 3000);
    // Marking in two calls, older batch first, sets the order in which the bound drops names.
    MarkEmergencyCopiesAnnounced(older);
    const std::vector<std::string> newer = names('b', 2000);
    MarkEmergencyCopiesAnnounced(newer);
    EXPECT_LE(ReadBytes(State(".announced-copies")).size(), std::size_t{1} << 20);
    // 5000 names of 256 bytes: the 904 announced first are dropped.
    EXPECT_EQ(UnannouncedEmergencyCopies().Names, std::vector<std::string>(older.begin(), older.begin() + 904));
}
