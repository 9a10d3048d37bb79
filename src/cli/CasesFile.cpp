#include "cli/CasesFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <map>
#include <set>

#include "cli/RunnerOptions.h"
#include "files/FileError.h"

namespace sekiran {

namespace {

constexpr std::string_view Blanks = " \t";

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

std::vector<std::string_view> Tokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    for (;;) {
        text = Trim(text);
        if (text.empty())
            return tokens;
        const std::size_t end = std::min(text.find_first_of(Blanks), text.size());
        tokens.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
}

// What the keys of the two sides mean, so that a token on the wrong side is
// named as such rather than as unknown.
bool SetupKey(std::string_view key)
{
    return key == "start" || key == "max-steps" || key == "steps-each";
}

bool ExpectKey(std::string_view key)
{
    return key == "others" || key == "result" || key == "steps" || key == "steps<";
}

// Parses the tokens of one case line; every message is prefixed by the caller.
class CaseLine {
public:
    explicit CaseLine(GradingCase& gradingCase) : case_(gradingCase) {}

    void Setup(std::string_view token)
    {
        const auto [key, value] = Split(token);
        if (key == "start")
            case_.StartLine = static_cast<int>(Number(token, value, 1, 255, "start の行番号は 1 から 255 です"));
        else if (key == "max-steps")
            case_.MaxSteps = static_cast<std::uint32_t>(
                Number(token, value, 0, UINT32_MAX, "max-steps のステップ数は 0 から 4294967295 です"));
        else if (key == "steps-each")
            case_.StepsEach = std::to_string(
                Number(token, value, 0, INT32_MAX, "steps-each のステップ数は 0 から 2147483647 です"));
        else if (IsHole(key))
            case_.Counts.emplace_back(Hole(token, key), Count(token, value));
        else if (ExpectKey(key))
            throw Fault("'->' の後に書く指定です: '" + std::string(token) + "'");
        else
            throw Fault("知らない指定です: '" + std::string(token) + "'");
        Once(setupSeen_, IsHole(key) ? HoleKey(token, key) : std::string(key), token);
    }

    void Expect(std::string_view token)
    {
        const auto [key, value] = Split(token);
        Expectation e{};
        if (key == "steps" || key == "steps<") {
            e.What = key == "steps" ? Expectation::Kind::Steps : Expectation::Kind::StepsAtMost;
            e.Value = Number(token, value, 0, UINT32_MAX, "steps のステップ数は 0 から 4294967295 です");
            Once(expectSeen_, "steps", token);
        } else if (key == "others") {
            if (value != "0")
                throw Fault("others は others=0 とだけ書けます: '" + std::string(token) + "'");
            e.What = Expectation::Kind::OthersEmpty;
            Once(expectSeen_, "others", token);
        } else if (key == "result") {
            const auto result = value ? RunResultNamed(*value) : std::nullopt;
            if (!result)
                throw Fault("result は ended, operand, range, overflow, max-steps のどれかです: '" +
                            std::string(token) + "'");
            e.What = Expectation::Kind::Result;
            e.Result = *result;
            Once(expectSeen_, "result", token);
            resultGiven_ = true;
        } else if (IsHole(key)) {
            e.What = Expectation::Kind::Hole;
            e.Hole = Hole(token, key);
            e.Value = Count(token, value);
            Once(expectSeen_, HoleKey(token, key), token);
        } else if (SetupKey(key)) {
            throw Fault("'->' の前に書く指定です: '" + std::string(token) + "'");
        } else {
            throw Fault("知らない指定です: '" + std::string(token) + "'");
        }
        case_.Expect.push_back(e);
    }

    void Finish()
    {
        if (!resultGiven_)
            case_.Expect.push_back({Expectation::Kind::Result, 0, 0, RunResult::Ended});
    }

    // A message without the file and line, which the caller adds.
    struct Fault {
        std::string Text;
        explicit Fault(std::string text) : Text(std::move(text)) {}
    };

private:
    // "steps<=5" splits into "steps<" and "5"; a token without "=" has no value.
    static std::pair<std::string_view, std::optional<std::string_view>> Split(std::string_view token)
    {
        const std::size_t equals = token.find('=');
        if (equals == std::string_view::npos)
            return {token, std::nullopt};
        return {token.substr(0, equals), token.substr(equals + 1)};
    }

    static bool IsHole(std::string_view key)
    {
        return !key.empty() && key.find_first_not_of("0123456789") == std::string_view::npos;
    }

    static std::uint64_t Number(std::string_view token, std::optional<std::string_view> value,
                                std::uint64_t min, std::uint64_t max, const char* rule)
    {
        const auto number = value ? PlainDecimal(*value, max) : std::nullopt;
        if (!number || *number < min)
            throw Fault(std::string(rule) + ": '" + std::string(token) + "'");
        return *number;
    }

    static int Hole(std::string_view token, std::string_view key)
    {
        return static_cast<int>(Number(token, key, 1, 255, "穴の番号は 1 から 255 です"));
    }

    static std::uint32_t Count(std::string_view token, std::optional<std::string_view> value)
    {
        return static_cast<std::uint32_t>(
            Number(token, value, 0, UINT32_MAX, "石の数は 0 から 4294967295 です"));
    }

    // "3" and "03" are the same hole.
    static std::string HoleKey(std::string_view token, std::string_view key)
    {
        return std::to_string(Hole(token, key));
    }

    static void Once(std::set<std::string>& seen, const std::string& key, std::string_view token)
    {
        if (!seen.insert(key).second)
            throw Fault("同じ指定が2回あります: '" + std::string(token) + "'");
    }

    GradingCase& case_;
    bool resultGiven_ = false;
    std::set<std::string> setupSeen_;
    std::set<std::string> expectSeen_;
};

}  // namespace

std::vector<GradingCase> ParseCases(std::string_view text, const std::string& casesName)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")  // a byte order mark some editors write
        text.remove_prefix(3);
    std::vector<GradingCase> cases;
    std::map<std::string, int, std::less<>> names;
    for (int lineNumber = 1; !text.empty(); ++lineNumber) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        line = Trim(line.substr(0, line.find('#')));
        if (!line.empty() && line.back() == '\r')
            line = Trim(line.substr(0, line.size() - 1));
        if (line.empty())
            continue;

        const auto fail = [&](const std::string& what) {
            throw UsageError(casesName + ":" + std::to_string(lineNumber) + ": " + what);
        };
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            fail("名前の後の ':' がありません");
        GradingCase c;
        c.Name = Trim(line.substr(0, colon));
        c.Line = lineNumber;
        if (c.Name.empty())
            fail("ケースの名前がありません");
        if (const auto [at, added] = names.emplace(c.Name, lineNumber); !added)
            fail("ケースの名前 '" + c.Name + "' は " + std::to_string(at->second) + " 行目にもあります");
        const std::string_view rest = line.substr(colon + 1);
        const std::size_t arrow = rest.find("->");
        if (arrow == std::string_view::npos)
            fail("'->' がありません");
        try {
            CaseLine parts(c);
            for (std::string_view token : Tokens(rest.substr(0, arrow)))
                parts.Setup(token);
            for (std::string_view token : Tokens(rest.substr(arrow + 2)))
                parts.Expect(token);
            parts.Finish();
        } catch (const CaseLine::Fault& fault) {
            fail(fault.Text);
        }
        cases.push_back(std::move(c));
    }
    if (cases.empty())
        throw UsageError(casesName + ": ケースがありません");
    return cases;
}

std::vector<GradingCase> ReadCases(const std::string& path)
{
    const auto failure = [&path](int errorNumber) {
        return UsageError(path + ": " + FileErrorFor(errorNumber, path).what());
    };
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw failure(errno);
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            close(fd);
            throw failure(error);
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return ParseCases(text, path);
}

}  // namespace sekiran
