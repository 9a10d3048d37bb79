#include "cli/CasesFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <map>
#include <set>

#include "cli/CommandLine.h"
#include "cli/SettingTable.h"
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

// Parses the tokens of one case line; every message is prefixed by the caller.
class CaseLine {
public:
    explicit CaseLine(GradingCase& gradingCase) : case_(gradingCase) {}

    void Add(CaseSide side, std::string_view token)
    {
        const auto [key, text] = Split(token);
        const CaseKeyRow* row = Row(side, key);
        if (!row) {
            if (Row(side == CaseSide::Setup ? CaseSide::Expect : CaseSide::Setup, key))
                throw Fault(std::string(side == CaseSide::Setup ? "'->' の後に書く指定です: "
                                                                : "'->' の前に書く指定です: ") +
                            Quoted(token));
            throw Fault("知らない指定です: " + Quoted(token));
        }
        Value value{text.value_or("")};
        switch (row->Form) {
        case ValueForm::None:
        case ValueForm::Text:
            break;
        case ValueForm::Number:
            value.Number = Number(token, text, row->Range);
            break;
        case ValueForm::HoleCount:
            value.Hole = static_cast<std::uint8_t>(Number(token, key, CaseHoleRange));
            value.Number = Number(token, text, row->Range);
            break;
        case ValueForm::Choice: {
            const auto chosen = text ? std::find(row->Choices.begin(), row->Choices.end(), *text) : row->Choices.end();
            if (chosen == row->Choices.end())
                throw Fault(std::string(row->Range.Message) + ": " + Quoted(token));
            value.Number = static_cast<std::uint64_t>(chosen - row->Choices.begin());
            break;
        }
        }
        // "3" and "03" are the same hole.
        const std::string once = row->Name.empty() ? std::to_string(value.Hole) : std::string(row->OnceAs);
        if (!(side == CaseSide::Setup ? setupSeen_ : expectSeen_).insert(once).second)
            throw Fault("同じ指定が2回あります: " + Quoted(token));
        row->Set(case_, value);
    }

    void Finish()
    {
        const bool resultGiven = std::any_of(case_.Expect.begin(), case_.Expect.end(),
                                             [](const Expectation& e) { return e.What == Expectation::Kind::Result; });
        if (!resultGiven)
            case_.Expect.push_back({Expectation::Kind::Result, 0, RunResult::Ended, 0});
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

    static const CaseKeyRow* Row(CaseSide side, std::string_view key)
    {
        const std::string_view name = IsHole(key) ? std::string_view() : key;
        if (key.empty())
            return nullptr;
        for (const CaseKeyRow& row : CaseKeyRows())
            if (row.Side == side && row.Name == name)
                return &row;
        return nullptr;
    }

    static std::string Quoted(std::string_view token) { return "'" + std::string(token) + "'"; }

    static std::uint64_t Number(std::string_view token, std::optional<std::string_view> text,
                                const NumberRange& range)
    {
        const auto number = text ? PlainNumber(*text, range) : std::nullopt;
        if (!number)
            throw Fault(std::string(range.Message) + ": " + Quoted(token));
        return *number;
    }

    GradingCase& case_;
    std::set<std::string> setupSeen_;
    std::set<std::string> expectSeen_;
};

}  // namespace

void CaseTable::Add(GradingCase gradingCase)
{
    cases_.push_back(std::move(gradingCase));
}

CaseTable ParseCases(std::string_view text, const std::string& casesName)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")  // a byte order mark some editors write
        text.remove_prefix(3);
    CaseTable cases;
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
                parts.Add(CaseSide::Setup, token);
            for (std::string_view token : Tokens(rest.substr(arrow + 2)))
                parts.Add(CaseSide::Expect, token);
            parts.Finish();
        } catch (const CaseLine::Fault& fault) {
            fail(fault.Text);
        }
        cases.Add(std::move(c));
    }
    if (cases.Size() == 0)
        throw UsageError(casesName + ": ケースがありません");
    return cases;
}

CaseTable ReadCases(const std::string& path)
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
