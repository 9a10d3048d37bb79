/*
 * Parses a cases file into a CaseTable. Each non-blank line "NAME: setup tokens -> expect tokens"
 * has its comment cut off, its name checked for uniqueness and its tokens matched against the
 * setting table to fill a GradingCase. CasesParser takes one line at a time, so ParseCases can
 * feed it a whole text split at LF while ReadCases feeds it lines from file chunks; Finish comes
 * after the last line. CaseTable stores the names, stones and expectations of all cases end to end
 * in three shared arrays, and keeps an open-addressed hash of names for Find. A token's error is
 * rethrown with the file name and line number in front.
 */
#include "cli/CasesFile.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <set>

#include "cli/CommandLine.h"
#include "cli/SettingTable.h"
#include "cli/FileMessage.h"
#include "files/FileError.h"
#include "files/RegularFile.h"
#include "text/TerminalText.h"

namespace sekiran {

namespace {

// Only spaces and tabs count as blanks; a CR is removed separately in CasesParser::Line.
constexpr std::string_view Blanks = " \t";

// An all-blank or empty text gives an empty view; otherwise the view runs from the first to the
// last non-blank character, so "  a b\t" gives "a b".
std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// Splits at runs of blanks and never yields an empty token; the views point into `text`, so they
// are only valid while its storage lives.
std::vector<std::string_view> Tokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    for (;;) {
        text = Trim(text);
        if (text.empty())
            return tokens;
        // For the last token find_first_of gives npos, which min turns into the token's full
        // length.
        const std::size_t end = std::min(text.find_first_of(Blanks), text.size());
        tokens.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
}

// Parses the tokens of one case line; each throws a UsageError that the caller prefixes.
class CaseLine {
public:
    // Holds a reference, so the case being filled must outlive this object.
    explicit CaseLine(GradingCase& gradingCase) : case_(gradingCase) {}

    // A key that is unknown on this side but known on the other gets a message saying which side
    // of "->" it belongs on; any other unknown key is reported as unknown.
    void Add(CaseSide side, std::string_view token)
    {
        const auto [key, text] = Split(token);
        const SettingRow* row = Row(side, key);
        if (!row) {
            if (Row(side == CaseSide::Setup ? CaseSide::Expect : CaseSide::Setup, key))
                throw UsageError(
                    std::string(side == CaseSide::Setup ? "'->' の後に書く指定です: " : "'->' の前に書く指定です: ") +
                    Quoted(token));
            throw UsageError("知らない指定です: " + Quoted(token));
        }
        const bool hole = row->Form == ValueForm::HoleCount;
        // A hole count passes its key as the hole to read; other rows pass no hole and read only
        // the text after '='.
        const Value value = ReadValue(*row, row->OnceAs, hole ? std::optional(key) : std::nullopt, text, token);
        // "3" and "03" are the same hole.
        const std::string once = hole ? std::to_string(value.Hole) : std::string(row->OnceAs);
        // Setup and expect sides keep separate sets, so "3=1 -> 3=5" is allowed, but "3=1 03=2"
        // repeats hole 3 on one side and is refused.
        if (!(side == CaseSide::Setup ? setupSeen_ : expectSeen_).insert(once).second)
            throw UsageError("同じ指定が2回あります: " + Quoted(token));
        row->SetCase(case_, value);
    }

    // When no Result expectation was written, appends one for `ended`, so every case expects a
    // result, placed after the written expectations.
    void Finish()
    {
        const bool resultGiven = std::any_of(case_.Expect.begin(), case_.Expect.end(),
                                             [](const Expectation& e) { return e.What == Expectation::Kind::Result; });
        if (!resultGiven)
            case_.Expect.push_back({Expectation::Kind::Result, 0, RunResult::Ended, 0});
    }

private:
    // "steps<=5" splits into "steps<" and "5"; a token without "=" has no value.
    static std::pair<std::string_view, std::optional<std::string_view>> Split(std::string_view token)
    {
        // Splits at the first '=', so "a=b=c" gives key "a" and text "b=c"; a token starting with
        // '=' gives an empty key.
        const std::size_t equals = token.find('=');
        if (equals == std::string_view::npos)
            return {token, std::nullopt};
        return {token.substr(0, equals), token.substr(equals + 1)};
    }

    static bool IsHole(std::string_view key)
    {
        // A key made of digits only names a hole; the empty key does not.
        return !key.empty() && key.find_first_not_of("0123456789") == std::string_view::npos;
    }

    // A digit key matches the first HoleCount row of the side whatever that row's Key is; any
    // other key must equal a row's Key exactly. An empty key never matches.
    static const SettingRow* Row(CaseSide side, std::string_view key)
    {
        if (key.empty())
            return nullptr;
        const bool hole = IsHole(key);
        for (const SettingRow& row : SettingRows())
            if (row.Side == side && (hole ? row.Form == ValueForm::HoleCount : row.Key == key))
                return &row;
        return nullptr;
    }

    GradingCase& case_;
    // Keys already given on each side, for the duplicate check in Add.
    std::set<std::string> setupSeen_;
    std::set<std::string> expectSeen_;
};

}  // namespace

// Appends the case's parts to the shared arrays and records where each array now ends; `end`
// throws length_error once an array is longer than a 32-bit offset can hold.
void CaseTable::Add(const GradingCase& c)
{
    const auto end = [](std::size_t size) {
        if (size > UINT32_MAX)
            throw std::length_error("cases file too large");
        return static_cast<std::uint32_t>(size);
    };
    // Keeps the index + 1 that byName_ stores within 32 bits and never 0.
    if (cases_.size() >= UINT32_MAX - 1)
        throw std::length_error("cases file too large");
    names_ += c.Name;
    counts_.insert(counts_.end(), c.Counts.begin(), c.Counts.end());
    expect_.insert(expect_.end(), c.Expect.begin(), c.Expect.end());
    cases_.push_back({c.Settings, static_cast<std::uint32_t>(c.Line), c.MilliPoints, end(names_.size()),
                      end(counts_.size()), end(expect_.size()), c.Shown});
    // Indexed after push_back, because Index reads the name back through Name(i).
    Index(cases_.size() - 1);
}

// A case's part of each array starts at the previous case's end, or 0 for the first: with
// CountsEnd 2 for case 0 and 5 for case 1, case 1 gets counts_[2..5). The views point into the
// table's arrays, which a later Add may reallocate.
CaseView CaseTable::operator[](std::size_t i) const
{
    const Packed& c = cases_[i];
    const Packed* before = i == 0 ? nullptr : &cases_[i - 1];
    const auto span = [](const auto& array, std::uint32_t begin, std::uint32_t end) {
        return std::span(array.data() + begin, end - begin);
    };
    return {Name(i),
            static_cast<int>(c.Line),
            c.Settings,
            span(counts_, before ? before->CountsEnd : 0, c.CountsEnd),
            span(expect_, before ? before->ExpectEnd : 0, c.ExpectEnd),
            c.MilliPoints,
            c.Shown};
}

// Uses the same start and end scheme over the concatenated names.
std::string_view CaseTable::Name(std::size_t i) const
{
    const std::uint32_t begin = i == 0 ? 0 : cases_[i - 1].NameEnd;
    return std::string_view(names_).substr(begin, cases_[i].NameEnd - begin);
}

// Probes linearly from the name's hash masked to the slot count, which is a power of two, and
// stops at the first free slot; an empty index means there are no cases yet.
std::size_t CaseTable::Find(std::string_view name) const
{
    if (byName_.empty())
        return Size();
    const std::size_t mask = byName_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>()(name) & mask; byName_[slot] != 0; slot = (slot + 1) & mask)
        if (Name(byName_[slot] - 1) == name)
            return byName_[slot] - 1;
    return Size();
}

// Keeps the slots at most half full, so that a search ends soon.
void CaseTable::Index(std::size_t i)
{
    // Grows when the count passes half the slots: the first case creates 16 slots, and with 8
    // cases in 16 slots the 9th gives 18 > 16, so the slots double to 32 and every earlier entry
    // is reinserted by its name.
    if (2 * cases_.size() > byName_.size()) {
        const std::vector<std::uint32_t> old =
            std::exchange(byName_, std::vector<std::uint32_t>(std::max<std::size_t>(16, 2 * byName_.size())));
        for (const std::uint32_t entry : old)
            if (entry != 0)
                Index(entry - 1);
    }
    const std::size_t mask = byName_.size() - 1;
    std::size_t slot = std::hash<std::string_view>()(Name(i)) & mask;
    // A free slot always exists, because at most half the slots are in use.
    while (byName_[slot] != 0)
        slot = (slot + 1) & mask;
    // Stores i + 1 so that 0 can mark a free slot.
    byName_[slot] = static_cast<std::uint32_t>(i + 1);
}

CasesParser::CasesParser(std::string casesName) : casesName_(std::move(casesName)) {}

void CasesParser::Line(std::string_view line)
{
    // Every line is counted, blank ones too, so messages give the line number in the file.
    ++lineNumber_;
    if (lineNumber_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF")  // a byte order mark some editors write
        line.remove_prefix(3);
    // Everything from the first '#' is a comment, so neither a name nor a value can contain '#'.
    line = Trim(line.substr(0, line.find('#')));
    // A CRLF file leaves a CR at the end of each line split at LF; it is removed, then blanks
    // before it are trimmed.
    if (!line.empty() && line.back() == '\r')
        line = Trim(line.substr(0, line.size() - 1));
    if (line.empty())
        return;

    const auto fail = [&](const std::string& what) {
        throw UsageError(AboutFile(casesName_ + ":" + std::to_string(lineNumber_), what));
    };
    // The name is everything before the first ':', trimmed, and may contain inner blanks.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        fail("名前の後の ':' がありません");
    GradingCase c;
    c.Name = Trim(line.substr(0, colon));
    c.Line = lineNumber_;
    if (c.Name.empty())
        fail("ケースの名前がありません");
    if (const std::size_t first = cases_.Find(c.Name); first < cases_.Size())
        fail("ケースの名前 '" + Printable(c.Name) + "' は " + std::to_string(cases_[first].Line) + " 行目にもあります");
    const std::string_view rest = line.substr(colon + 1);
    // The first "->" after the colon divides the stones and settings from the expectations: in "a:
    // 1=3 -> 2=3" the setup is "1=3" and the expectation is "2=3".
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
    } catch (const UsageError& error) {
        // A message without the file and line, which are added here.
        fail(error.what());
    }
    // The only error Add throws is reported with the file name alone, because it concerns the
    // whole table.
    try {
        cases_.Add(c);
    } catch (const std::length_error&) {
        throw UsageError(AboutFile(casesName_, "ケースが多すぎます"));
    }
}

// Moves the table out, so the parser holds no cases afterwards.
CaseTable CasesParser::Finish()
{
    if (cases_.Size() == 0)
        throw UsageError(AboutFile(casesName_, "ケースがありません"));
    return std::move(cases_);
}

// A last line without LF is still parsed, and a text ending in LF yields no extra empty line.
CaseTable ParseCases(std::string_view text, const std::string& casesName)
{
    CasesParser parser(casesName);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        parser.Line(text.substr(0, end));
        // min keeps the removal within the text when the last line has no LF.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return parser.Finish();
}

CaseTable ReadCases(const std::string& path)
{
    try {
        RegularFile file(path);
        CasesParser parser(path);
        // Lines are parsed as they come; only a line cut by the end of a
        // chunk is kept until the rest of it is read.
        std::vector<char> buffer(1 << 16);
        std::string cut;
        // Reads until Read returns 0 bytes.
        while (const std::size_t got = file.Read(buffer.data(), buffer.size())) {
            std::string_view chunk(buffer.data(), got);
            for (std::size_t end; (end = chunk.find('\n')) != std::string_view::npos;) {
                // A line that lies wholly inside the chunk is parsed straight from the buffer
                // without being copied.
                if (cut.empty()) {
                    parser.Line(chunk.substr(0, end));
                } else {
                    cut.append(chunk.substr(0, end));
                    parser.Line(cut);
                    cut.clear();
                }
                chunk.remove_prefix(end + 1);
            }
            // The unfinished tail of the chunk is kept in `cut` so it can be joined to the start
            // of the next chunk.
            cut.append(chunk);
        }
        file.Close();
        // A file that does not end in LF still has its last line parsed.
        if (!cut.empty())
            parser.Line(cut);
        return parser.Finish();
    } catch (const FileError& error) {
        throw UsageError(AboutFile(path, ErrorText(error)));
    }
}

// Only UsageError is caught; any other exception reaches the caller.
std::optional<CaseTable> ReadCasesOrReport(const std::string& path, const TerminalText& terminal, std::ostream& err)
{
    try {
        return ReadCases(path);
    } catch (const UsageError& error) {
        err << "sekiran-run: " << terminal.FromMessage(error.what()) << '\n';
        return std::nullopt;
    }
}

}  // namespace sekiran
