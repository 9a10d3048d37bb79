#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cli/RunSettings.h"

namespace sekiran {

struct CommandLine;
struct GradingCase;

// How a value is written after an option or a case key.
enum class ValueForm {
    None,       // a flag: --trace
    Number,     // plain decimal digits within Range
    HoleCount,  // HOLE=COUNT on the command line; in a case the key is the hole
    Text,       // any text but the empty one: a file name
    Choice,     // one of Choices, exactly
};

// The bounds of a number and what a value outside them (or no number at all)
// is told: "--start の行番号は 1 から 255 です".
struct NumberRange {
    std::uint64_t Min = 0;
    std::uint64_t Max = 0;
    const char* Message = "";
};

// A value as its row's form reads it.
struct Value {
    std::string_view Text;
    std::uint64_t Number = 0;  // a Number, a HoleCount's count, or a Choice's index
    std::uint8_t Hole = 0;
};

// Which mode of the runner an option belongs to.
enum class RunMode { Both, Single, Grading };

struct OptionRow {
    std::string_view Name;  // "--start"
    RunMode Mode;
    ValueForm Form;
    NumberRange Range;  // a Number's; a HoleCount's count; a Choice's message
    void (*Set)(CommandLine&, const Value&);
    std::span<const std::string_view> Choices = {};
};

// The side of "->" a case key is written on.
enum class CaseSide { Setup, Expect };

struct CaseKeyRow {
    // "start"; empty for the hole keys, which are written as the hole's number.
    std::string_view Name;
    CaseSide Side;
    ValueForm Form;
    NumberRange Range;  // a Number's; a HoleCount's count; a Choice's message
    std::span<const std::string_view> Choices;
    // A key given twice in one case is a mistake; keys that share this name
    // count as one ("steps" and "steps<"). Hole keys count per hole.
    std::string_view OnceAs;
    void (*Set)(GradingCase&, const Value&);
};

// Every option of the command line, and every key of a case line.
std::span<const OptionRow> OptionRows();
std::span<const CaseKeyRow> CaseKeyRows();

// The hole numbers of --set and of case keys.
extern const NumberRange OptionHoleRange;
extern const NumberRange CaseHoleRange;

// Plain decimal digits only, within the range: no sign, blank or hexadecimal
// prefix, so that a typing slip is reported rather than read as something else.
std::optional<std::uint64_t> PlainNumber(std::string_view text, const NumberRange& range);

}  // namespace sekiran
