#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/RunSettings.h"

namespace sekiran {

struct CommandLine;
struct GradingCase;
struct ReportKind;

// How a value is written after an option or a case key.
enum class ValueForm {
    None,       // a flag: --trace
    Number,     // plain decimal digits within Range
    HoleCount,  // HOLE=COUNT on the command line; in a case the key is the hole
    Text,       // any text but the empty one: a file name
    Choice,     // one of Choices, exactly
    Points,     // a number of points within Range, with up to three decimals; Number in thousandths
};

// The bounds of a number and what it counts, which names it in the message
// for a value outside them: "行番号" gives "--start の行番号は 1 から 255 です".
struct NumberRange {
    std::uint64_t Min = 0;
    std::uint64_t Max = 0;
    const char* What = "";
};

// The holes of --set, --vary and the case keys, and the stones put into one.
extern const NumberRange HoleRange;
extern const NumberRange StoneRange;

// A value as its row's form reads it.
struct Value {
    std::string_view Text;
    std::uint64_t Number = 0;  // a Number, a HoleCount's count, or a Choice's index
    std::uint8_t Hole = 0;
};

// Which mode of the runner an option belongs to.
enum class RunMode { Both, Single, Grading };

// The side of "->" a case key is written on; None: no case key.
enum class CaseSide { None, Setup, Expect };

// One setting, as an option of the command line, a key of a case line, or both.
struct SettingRow {
    std::string_view Option;  // "--start"; empty when no option sets it
    // "start"; for a HoleCount the key is the hole's number and this is empty.
    std::string_view Key;
    CaseSide Side;
    RunMode Mode;
    ValueForm Form;
    NumberRange Range;  // a Number's; a HoleCount's count
    std::span<const std::string_view> Choices;
    // A key given twice in one case is a mistake; keys that share this name
    // count as one ("steps" and "steps<"). Hole keys count per hole. It names
    // the key in the messages.
    std::string_view OnceAs;
    void (*SetOption)(CommandLine&, const Value&);
    void (*SetCase)(GradingCase&, const Value&);
    // The option's usage: its value's placeholder and what it does, in the
    // single run's part and in the grading part of the usage text.
    std::string_view Placeholder = {};
    std::string_view Help = {};
    std::string_view GradingHelp = {};
    // A report's row, made from its kind: the option names the report's file.
    const ReportKind* Report = nullptr;
};

// Every setting, in the order of the usage text.
std::span<const SettingRow> SettingRows();

// "SUBJECT の行番号は 1 から 255 です"; without a subject "石の数は 0 から 4294967295 です".
std::string RangeMessage(std::string_view subject, const NumberRange& range);

// Plain decimal digits only, within the range: no sign, blank or hexadecimal
// prefix, so that a typing slip is reported rather than read as something else.
std::optional<std::uint64_t> PlainNumber(std::string_view text, const NumberRange& range);

// The plain number `text` within `range`; else throws UsageError with the
// range's message about `subject`, quoting `shown`.
std::uint64_t ReadNumber(std::string_view text, const NumberRange& range, std::string_view subject,
                         std::string_view shown);

// Reads a value in the row's form, for the command line and the cases file
// alike: `hole` is a HoleCount's hole, `text` the value (none when no "=" was
// written). `subject` names the setting in a message and `shown` is quoted
// there; nothing shown quotes the part that is wrong. Throws UsageError.
Value ReadValue(const SettingRow& row, std::string_view subject, std::optional<std::string_view> hole,
                std::optional<std::string_view> text, std::optional<std::string_view> shown = std::nullopt);

// An option's lines in the usage text: "  --start N", then `help` from
// column 20, its later lines indented as far, with "{range}", "{holes}" and
// the defaults "{steps-each}", "{max-steps}" and "{total-steps}" filled in.
std::string HelpLines(const SettingRow& row, std::string_view help);

}  // namespace sekiran
