#include <gtest/gtest.h>

#include <map>
#include <random>

#include "support/Records.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

using namespace sekiran::test;

namespace {

const std::string Runner = SEKIRAN_RUN_PATH;
const std::string Examples = SEKIRAN_EXAMPLES_DIR;

std::map<int, std::uint64_t> Field(const std::vector<std::vector<std::string>>& records, const char* kind)
{
    std::map<int, std::uint64_t> values;
    for (const auto& r : records)
        if (r[0] == kind)
            values[std::stoi(r[1])] = std::stoull(r[2]);
    return values;
}

TEST(Profile, CountsEachLineAndPeakAfterTheSummary)
{
    TempFolder dir;
    const Finished f = RunChild(
        dir.Path(), {Runner, Examples + "/multiply.sek", "--set", "1=3", "--set", "2=4", "--set", "4=9", "--profile"});
    EXPECT_EQ(f.Exit, 0);
    const auto summaryEnd = f.Out.find("count\t");
    ASSERT_NE(summaryEnd, std::string::npos);
    EXPECT_EQ(f.Out.substr(0, summaryEnd), "result\tended\nline\t20\nsteps\t123\nyields\t2\nhole\t2\t4\nhole\t3\t12\n");
    const auto records = Records(f.Out.substr(summaryEnd));
    // Line 10 takes a stone from hole 2 once per stone and once more when it is empty, for each of hole 1's 3.
    EXPECT_EQ(Field(records, "count")[10], 15u);
    EXPECT_EQ(Field(records, "count")[1], 1u);         // the comment line at the top
    EXPECT_EQ(Field(records, "count").count(20), 0u);  // the empty line that ended it did not run
    // Hole 4 starts with 9: its peak, though the loop clears it first.
    EXPECT_EQ(Field(records, "peak"), (std::map<int, std::uint64_t>{{1, 3}, {2, 4}, {3, 12}, {4, 9}}));
    for (const auto& r : records)
        EXPECT_TRUE(r[0] == "count" || r[0] == "peak") << r[0];
}

// A random program that may end, fail or loop, over holes 1..3.
std::string RandomProgram(std::mt19937& random)
{
    std::string text;
    for (int line = 1; line <= 14; ++line) {
        switch (random() % 6) {
        case 0: text += "I\t" + std::to_string(1 + random() % 3); break;
        case 1:
        case 2: text += "D\t" + std::to_string(1 + random() % 3); break;
        case 3: text += "J\t" + std::to_string(1 + random() % 15); break;
        case 4: text += "/\tx"; break;
        default: text += random() % 8 == 0 ? "J\tbad" : "J\t.-" + std::to_string(random() % 3);
        }
        text += "\r\n";
    }
    return text;
}

// The counts of a plain run (the machine's tight loop) against the trace of
// the same run: one trace record per executed line, with the hole it changed.
TEST(Profile, AgreesWithTheTraceOnRandomPrograms)
{
    TempFolder dir;
    std::mt19937 random(2020);
    for (int round = 0; round < 60; ++round) {
        const std::string program = dir.Write("p.sek", RandomProgram(random));
        std::vector<std::string> arguments = {Runner,         program,
                                              "--max-steps",  std::to_string(random() % 3000),
                                              "--steps-each", std::to_string(1 + random() % 50)};
        std::map<int, std::uint64_t> peak;
        for (int hole = 1; hole <= 3; ++hole) {
            const auto stones = random() % 4;
            arguments.push_back("--set=" + std::to_string(hole) + "=" + std::to_string(stones));
            if (stones != 0)
                peak[hole] = stones;
        }
        auto profiled = arguments;
        profiled.push_back("--profile");
        const Finished plain = RunChild(dir.Path(), profiled);
        arguments.push_back("--trace");
        const Finished traced = RunChild(dir.Path(), arguments);
        ASSERT_EQ(plain.Exit, traced.Exit) << program;

        std::map<int, std::uint64_t> runs;
        for (const auto& r : Records(traced.Out)) {
            if (r[0] != "trace")
                continue;
            ++runs[std::stoi(r[1])];
            if (!r[4].empty())
                peak[std::stoi(r[4])] = std::max<std::uint64_t>(peak[std::stoi(r[4])], std::stoull(r[5]));
        }
        const auto records = Records(plain.Out);
        EXPECT_EQ(Field(records, "count"), runs) << round;
        EXPECT_EQ(Field(records, "peak"), peak) << round;
        // The summary is that of the run without the profile.
        std::string summary;
        for (const auto& r : records)
            if (r[0] != "count" && r[0] != "peak") {
                for (const std::string& field : r)
                    summary += field + (&field == &r.back() ? "\n" : "\t");
            }
        EXPECT_EQ(summary, RunChild(dir.Path(), std::vector<std::string>(arguments.begin(), arguments.end() - 1)).Out);
    }
}

}  // namespace
