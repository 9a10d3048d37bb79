/*
 * Tests for the command line's user-facing text. One test compares UsageText() with the full
 * expected help text. The other feeds argument lists to ParseCommandLine and checks the exact
 * message of the UsageError each one throws. UsageErrorOf turns each parse attempt into a single
 * string, so every case in the table is checked the same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"

using namespace sekiran;

namespace {

// Returns the what() text of the UsageError thrown by ParseCommandLine for these arguments. Any
// other exception type is not caught here, so it escapes and fails the test. If parsing succeeds,
// the result is "(no error)", which matches no expected message, so an argument list that is
// wrongly accepted shows up as a mismatch naming that marker.
std::string UsageErrorOf(const std::vector<std::string>& arguments)
{
    try {
        // The parsed result is thrown away; only whether parsing throws, and with what message,
        // matters here.
        ParseCommandLine(arguments);
    } catch (const UsageError& error) {
        return error.what();
    }
    // This is reached only when ParseCommandLine returned normally.
    return "(no error)";
}

}  // namespace

// The usage text is put together from the settings' rows; this is what it must read.
TEST(SettingRowsTest, UsageTextReadsAsWritten)
{
    // The text is compared in full, so changing any setting's row, its column alignment, the
    // wrapping of the synopsis lines, the defaults or the exit-code list makes this test fail. The
    // final newline is part of what UsageText() must return.
    const char* expected = "使い方: sekiran-run FILE.sek [--start N] [--set HOLE=COUNT]... [--steps-each K]\n"
                           "                   [--max-steps N] [--trace] [--profile]\n"
                           "       sekiran-run FILE.sek --vary HOLE=A..B [--vary HOLE=C..D] [--plot OUT.svg]\n"
                           "                   [--start N] [--set HOLE=COUNT]... [--max-steps N]\n"
                           "                   [--total-steps N]\n"
                           "       sekiran-run --cases CASES FILE.sek... [--jobs N] [--junit OUT.xml]\n"
                           "                   [--gradescope OUT.json] [--tap OUT.tap] [--coderunner OUT.json]\n"
                           "                   [--vpl OUT.txt] [--vpl-grade-max G] [--prairielearn OUT.json]\n"
                           "                   [--relative-to DIR] [--max-steps N]\n"
                           "       sekiran-run --cases CASES --expect-from REF.sek --check HOLES\n"
                           "                   [--max-steps N]\n"
                           "プログラムファイルを読み込み、穴に石を入れ、開始行から命令が空白の行で\n"
                           "停止するまで実行して、実行行・ステップ数・石のある穴を表示します。\n"
                           "  --start N         開始行 (1〜255、既定は 1)\n"
                           "  --set HOLE=COUNT  穴 HOLE (1〜255) に COUNT 個の石を入れる (くり返し可)\n"
                           "  --steps-each K    連続実行の一区切りのステップ数 (既定は 1000、0 は 1)\n"
                           "  --max-steps N     ステップ数が N に達したら次の I, D, J 行の前で止める\n"
                           "  --trace           実行した行ごとに1行を表示する\n"
                           "  --profile         各行の実行回数と各穴の最大の石の数も表示する\n"
                           "  --vary HOLE=A..B  穴 HOLE の石を A から B まで変えて実行し、ステップ数と\n"
                           "                    石の数を多項式で表す (2つまで; 既定の上限 100000000 ステップ)\n"
                           "  --plot OUT.svg    --vary のステップ数のグラフを SVG で書く\n"
                           "  --total-steps N   --vary の全実行のステップ数の上限 (既定は 10000000000)\n"
                           "  --help            この説明を表示する\n"
                           "--cases では各ファイルを CASES の各ケースで実行し、結果を照合します。\n"
                           "  --cases CASES     ケースファイル (1行に1ケース: 名前: 準備 -> 期待)\n"
                           "  --jobs N          同時に調べるファイルの数 (1〜1024、既定はハードウェアスレッド数)\n"
                           "  --junit OUT.xml   JUnit XML の報告も書く\n"
                           "  --gradescope OUT.json  Gradescope の results.json も書く (点数は points=N)\n"
                           "  --tap OUT.tap     TAP version 13 の報告も書く\n"
                           "  --coderunner OUT.json  Moodle CodeRunner の採点結果 (JSON) も書く\n"
                           "  --vpl OUT.txt     Moodle VPL の評価の出力も書く\n"
                           "  --prairielearn OUT.json  PrairieLearn の results.json も書く\n"
                           "  --vpl-grade-max G  --vpl の成績を満点 G に換算する (VPL の VPL_GRADEMAX を渡す)\n"
                           "  --relative-to DIR  記録と報告のファイル名を DIR からの相対名で書く\n"
                           "                    (DIR の外のファイルは指定したとおり)\n"
                           "  --expect-from REF.sek  採点せず、CASES の各ケースを REF.sek で実行して --check の穴に\n"
                           "                    残った石の数を期待としたケースファイルを標準出力に書く\n"
                           "  --check HOLES     --expect-from で期待にする穴 (3 や 3,4)\n"
                           "  報告の名前が - なら標準出力に書き、記録は表示しない (1つだけ)\n"
                           "  --max-steps N     max-steps を書いていないケースの上限 (既定は 100000000)\n"
                           "終了コード: 0 終了, 1 内部エラー, 2 使い方の誤り, 3 不適切なオペランド,\n"
                           "            4 範囲チェックエラー/整数のオーバーフロー, 5 ファイルのエラー,\n"
                           "            6 --max-steps で停止; --cases では 0 すべて合格, 7 不合格あり\n";
    // Both sides are std::string, so EXPECT_EQ compares the text itself, and a failure prints both
    // strings.
    EXPECT_EQ(UsageText(), std::string(expected));
}

// Each range's message is made from its bounds and what it counts.
TEST(SettingRowsTest, CommandLineRangeMessages)
{
    // Each row pairs arguments, without the program name, with the exact expected message. Most
    // rows use a value one step outside a bound. For example, 4294967296 is one more than the
    // largest stone count, 4294967295, and 256 is one more than the largest hole or line number,
    // 255. The message always quotes the offending argument exactly as typed. Both "--start 0" and
    // "--start=256" appear, so a value given as a separate argument and one attached with '='
    // reach the same range check. The "3,03" row shows that --check compares holes by number
    // rather than by text. The two --vpl-grade-max rows fail differently: 1.0005 has four decimal
    // places, and 1000000.5 is above the maximum. The rows without a quoted value check which
    // options must appear together, or must not.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"a.sek", "--start", "0"}, "--start の行番号は 1 から 255 です: '0'"},
        {{"a.sek", "--start=256"}, "--start の行番号は 1 から 255 です: '256'"},
        {{"a.sek", "--set", "0=1"}, "--set の穴の番号は 1 から 255 です: '0'"},
        {{"a.sek", "--set", "3=4294967296"}, "--set の石の数は 0 から 4294967295 です: '4294967296'"},
        {{"a.sek", "--set", "3"}, "--set は 穴=石の数 の形で指定します: '3'"},
        {{"a.sek", "--steps-each", "2147483648"}, "--steps-each のステップ数は 0 から 2147483647 です: '2147483648'"},
        {{"a.sek", "--max-steps", "-1"}, "--max-steps のステップ数は 0 から 4294967295 です: '-1'"},
        {{"a.sek", "--vary", "1=0..3", "--total-steps", "0"},
         "--total-steps のステップ数は 1 から 18446744073709551615 です: '0'"},
        {{"a.sek", "--vary", "256=0..3"}, "--vary の穴の番号は 1 から 255 です: '256'"},
        {{"a.sek", "--vary", "1=0..x"}, "--vary の石の数は 0 から 4294967295 です: 'x'"},
        {{"--cases", "c.txt", "a.sek", "--jobs", "1025"}, "--jobs のジョブ数は 1 から 1024 です: '1025'"},
        {{"--cases", "", "a.sek"}, "--cases の値がありません"},
        {{"--cases", "c.txt", "a.sek", "--vpl", "-", "--vpl-grade-max", "1.0005"},
         "--vpl-grade-max の点数は 0 から 1000000 です (小数は 3 桁まで): '1.0005'"},
        {{"--cases", "c.txt", "a.sek", "--vpl", "-", "--vpl-grade-max", "1000000.5"},
         "--vpl-grade-max の点数は 0 から 1000000 です (小数は 3 桁まで): '1000000.5'"},
        {{"--cases", "c.txt", "a.sek", "--vpl-grade-max", "100"}, "--vpl-grade-max は --vpl と一緒に使います"},
        {{"--cases", "c.txt", "--expect-from", "r.sek", "--check", "0"}, "--check の穴の番号は 1 から 255 です: '0'"},
        {{"--cases", "c.txt", "--expect-from", "r.sek", "--check", "3,"}, "--check の穴の番号は 1 から 255 です: '3,'"},
        {{"--cases", "c.txt", "--expect-from", "r.sek", "--check", "3,03"}, "--check に同じ穴が2回あります: '3,03'"},
        {{"--cases", "c.txt", "--expect-from", "r.sek"}, "--expect-from には期待にする穴の --check が要ります"},
        {{"--cases", "c.txt", "--expect-from", "r.sek", "--check", "3", "a.sek"},
         "--expect-from では採点するファイルは指定しません: 'a.sek'"},
        {{"--cases", "c.txt", "--expect-from", "r.sek", "--check", "3", "--tap", "-"},
         "--expect-from と --tap は一緒に使えません"},
        {{"--cases", "c.txt", "a.sek", "--check", "3"}, "--check は --expect-from と一緒に使います"},
        {{"a.sek", "--relative-to", "."}, "--relative-to は --cases と一緒に使います"},
    };
    // Streaming the last argument labels a failing case; in most rows it is the rejected value.
    for (const auto& c : cases)
        EXPECT_EQ(UsageErrorOf(c.arguments), c.message) << c.arguments.back();
}
