#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/FileBytes.h"
#include "support/Nobody.h"
#include "support/TempFolder.h"
#include "files/ReplaceFile.h"

using namespace sekiran;
using namespace sekiran::test;

namespace {

constexpr int Kills = 200;
// Where none of the first kills tore the file (a slow build, a loaded
// machine), the kills go on until one does, up to this many in all.
constexpr int MostKills = 3000;

std::string Program(const std::string& comment, int lines)
{
    std::string bytes;
    for (int r = 1; r <= lines; ++r)
        bytes += "I\t" + std::to_string(r) + "\t" + comment + "\r\n";
    return bytes;
}

// Whether the process holds a descriptor on a file under `folder`.
bool HoldsFileIn(pid_t pid, const std::string& folder)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
    for (int fd = 3; fd < 16; ++fd) {
        char target[4096];
        const ssize_t length = readlink((fds + std::to_string(fd)).c_str(), target, sizeof target);
        if (length > 0 && std::string(target, static_cast<std::size_t>(length)).rfind(folder + "/", 0) == 0)
            return true;
    }
    return false;
}

struct Outcomes {
    int kills = 0;
    int old = 0;
    int whole = 0;
    int fromCopy = 0;
    std::vector<std::string> faults;
};

// Kills a save of `fresh` over `target` (holding `old`) at random moments
// after the saver has opened a file in `folder` or `state`, each time
// checking that the old content, the new one or a whole copy is there, and
// nothing else but the names in `kept`.
Outcomes KillSaves(const std::string& target, const std::string& old, const std::string& fresh,
                   const std::string& folder, const std::vector<std::string>& kept, const std::string& state,
                   const std::function<void()>& becomeSaver)
{
    Outcomes outcomes;
    // The kills spread over the time a whole save takes here, a little beyond.
    const auto start = std::chrono::steady_clock::now();
    const pid_t timed = fork();
    if (timed == 0) {
        becomeSaver();
        ReplaceFile(target, old);
        _exit(0);
    }
    waitpid(timed, nullptr, 0);
    const auto saveTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    std::mt19937 random(17);
    std::uniform_int_distribution<long> delayMicroseconds(0, saveTime + saveTime / 4);
    // The write lies between the latest delay that left the old file and the
    // earliest that left the new one: the kills after the first go there.
    long latestOld = 0;
    long earliestNew = saveTime + saveTime / 4;
    for (; (outcomes.kills < Kills || (outcomes.fromCopy == 0 && outcomes.kills < MostKills)) &&
           outcomes.faults.size() < 5;
         ++outcomes.kills) {
        // Rewritten in place, so every hard link still names it.
        const int fd = open(target.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0 || write(fd, old.data(), old.size()) != static_cast<ssize_t>(old.size()) || close(fd) != 0) {
            outcomes.faults.push_back("cannot reset the target");
            break;
        }
        const pid_t saver = fork();
        if (saver == 0) {
            becomeSaver();
            try {
                ReplaceFile(target, fresh);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!HoldsFileIn(saver, folder) && !HoldsFileIn(saver, state) && std::chrono::steady_clock::now() < giveUp &&
               waitpid(saver, nullptr, WNOHANG) == 0) {
        }
        const long delay = outcomes.kills < Kills || latestOld >= earliestNew
                               ? delayMicroseconds(random)
                               : std::uniform_int_distribution<long>(latestOld, earliestNew)(random);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            outcomes.faults.push_back("the save failed");

        std::vector<std::string> copies;
        for (const std::string& where : {folder, state}) {
            for (const std::string& name : NamesIn(where))
                if (std::find(kept.begin(), kept.end(), name) == kept.end())
                    copies.push_back(where + "/" + name);
        }
        const std::string now = ReadBytes(target);
        if (copies.size() > 1)
            outcomes.faults.push_back("more than one file left beside the target");
        for (const std::string& copy : copies) {
            if (ReadBytes(copy) != old)
                outcomes.faults.push_back("a file other than a whole copy: " + copy);
            unlink(copy.c_str());
        }
        if (now == old) {
            ++outcomes.old;
            latestOld = std::max(latestOld, delay);
        } else if (now == fresh) {
            ++outcomes.whole;
            earliestNew = std::min(earliestNew, delay);
        } else if (copies.size() == 1)
            ++outcomes.fromCopy;
        else
            outcomes.faults.push_back("the target is neither old nor new and no copy is left");
    }
    return outcomes;
}

void Report(const Outcomes& outcomes)
{
    EXPECT_TRUE(outcomes.faults.empty()) << ::testing::PrintToString(outcomes.faults);
    EXPECT_GE(outcomes.kills, Kills);
    EXPECT_EQ(outcomes.old + outcomes.whole + outcomes.fromCopy, outcomes.kills);
    // Only a kill that landed inside the write, between the target's first
    // new byte and its last, tears it: without one the test showed nothing.
    EXPECT_GT(outcomes.fromCopy, 0) << "no kill landed inside the write";
    std::printf("%d kills: %d left the old file, %d the new file, %d a whole copy beside a torn file\n", outcomes.kills,
                outcomes.old, outcomes.whole, outcomes.fromCopy);
}

}  // namespace

TEST(KillDuringSave, AHardLinkedFileKilledAtAnyMomentLeavesOldNewOrAWholeCopy)
{
    TempFolder folder;
    const std::string target = folder.Path("a.sek");
    const std::string old = Program("the old comment of a line, long enough for many writes", 255);
    WriteBytes(target, old);
    ASSERT_EQ(link(target.c_str(), folder.Path("b.sek").c_str()), 0);
    mkdir(folder.Path("state").c_str(), 0700);
    const Outcomes outcomes =
        KillSaves(target, old, Program("new", 200), folder.Path(), {"a.sek", "b.sek", "state"},
                  folder.Path("state/sekiran"), [&] { setenv("XDG_STATE_HOME", folder.Path("state").c_str(), 1); });
    Report(outcomes);
    EXPECT_TRUE(NamesIn(folder.Path("state/sekiran")).empty());
}

TEST(KillDuringSave, AFileInAFolderTheSaverCannotWriteKeepsItsCopyInTheStateFolder)
{
    TempFolder folder;
    mkdir(folder.Path("closed").c_str(), 0755);
    mkdir(folder.Path("state").c_str(), 0700);
    const std::string target = folder.Path("closed/a.sek");
    const std::string old = Program("the old comment of a line, long enough for many writes", 255);
    WriteBytes(target, old);
    // Root may write any folder: the saver is nobody then, else the folder is closed to its owner.
    const bool asRoot = geteuid() == 0;
    const Nobody nobody;
    if (asRoot) {
        chown(target.c_str(), nobody.uid, nobody.gid);
        chown(folder.Path("state").c_str(), nobody.uid, nobody.gid);
    } else {
        chmod(folder.Path("closed").c_str(), 0555);
    }
    const std::string state = folder.Path("state");
    const Outcomes outcomes =
        KillSaves(target, old, Program("new", 200), folder.Path("closed"), {"a.sek"}, state + "/sekiran", [&] {
            setenv("XDG_STATE_HOME", state.c_str(), 1);
            if (asRoot && !nobody.Become())
                _exit(3);
        });
    chmod(folder.Path("closed").c_str(), 0755);
    Report(outcomes);
}
