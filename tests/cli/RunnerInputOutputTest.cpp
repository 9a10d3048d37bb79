// What sekiran-run does when its converters, its program file or its output fail.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "RunnerFixture.h"

using namespace sekiran::test;
using namespace std::string_literals;

TEST_F(SekiranRunTest, ConvertersThatCannotBeOpenedAreReported)
{
    // GCONV_PATH is searched first, and a module named there for CP932 that
    // does not exist makes iconv_open fail (an empty folder would not).
    std::ofstream(dir / "gconv-modules") << "module\tCP932//\tINTERNAL\tMISSING\t1\n"
                                            "module\tINTERNAL\tCP932//\tMISSING\t1\n";
    environmentAdded = {"GCONV_PATH=" + dir.string()};
    const Outcome o = Run({Example("add.sek")});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("CP932"), std::string::npos) << o.err;
}

TEST_F(SekiranRunTest, APipeOrADeviceIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo((dir / "pipe.sek").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.sek");
    for (const char* name : {"pipe.sek", "zero.sek"}) {
        const Outcome o = Run({(dir / name).string()});
        EXPECT_EQ(o.exitCode, 5) << name;
        EXPECT_EQ(o.err, "sekiran-run: " + (dir / name).string() + ": ファイルへのアクセスが拒否されました\n") << name;
        EXPECT_EQ(o.out, "") << name;
    }
}

TEST_F(SekiranRunTest, FileErrorsNameTheFileAndUseTheReadersTexts)
{
    const std::string missing = (dir / "missing.sek").string();
    Outcome o = Run({missing});
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_EQ(o.err, "sekiran-run: " + missing + ": ファイルが見つかりません\n");
    EXPECT_EQ(o.out, "");

    // A 256th line, even an empty one, is one too many.
    std::string lines;
    for (int i = 0; i < 256; ++i)
        lines += "I\t1\r\n";
    const std::string long_ = Program("long.sek", lines);
    o = Run({long_});
    EXPECT_EQ(o.exitCode, 5);
    // The window's message, and what it means for the file.
    EXPECT_EQ(o.err,
              "sekiran-run: " + long_ + ": 整数のオーバーフロー: ファイルの行が多すぎます (プログラムは 255 行まで)\n");
    EXPECT_EQ(o.out, "");
    const std::string wide = Program("wide.sek", std::string(255, 'I') + "\t1\r\n");
    o = Run({wide});
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_EQ(o.err,
              "sekiran-run: " + wide + ": 整数のオーバーフロー: 命令かオペランドの欄が長すぎます (254 バイトまで)\n");

    // A link to itself has no text of its own: the system's follows the number.
    const std::string loop = (dir / "loop.sek").string();
    std::filesystem::create_symlink("loop.sek", loop);
    o = Run({loop});
    EXPECT_EQ(o.exitCode, 5);
    EXPECT_EQ(o.err, "sekiran-run: " + loop + ": I/O エラー (" + std::to_string(ELOOP) +
                         "): Too many levels of symbolic links\n");
}

TEST_F(SekiranRunTest, AFailedWriteEndsTheRunAtOnce)
{
    const std::string loop = Program("loop.sek", Loop);
    // An endless traced program: the first write after head has gone ends it.
    Outcome o = IntoHeadWithSigpipeIgnored({loop, "--trace"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.out, "trace\t1\tI\t1\t1\t1\t1\n");
    EXPECT_EQ(o.err, "sekiran-run: 出力を書き込めませんでした\n");

    deadline = std::chrono::seconds(20);
    outPath = "/dev/full";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{loop, "--trace"}, {"--help"}, {Example("add.sek")}}) {
        o = Run(arguments);
        EXPECT_EQ(o.exitCode, 1) << arguments[0];
        EXPECT_EQ(o.err, "sekiran-run: 出力を書き込めませんでした\n") << arguments[0];
    }
}
