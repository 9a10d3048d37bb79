#pragma once

#include <string>
#include <string_view>

#include "text/Converter.h"

namespace sekiran {

// Any bytes as text the runner may print: well-formed UTF-8 stays as it is
// (checked strictly: no overlong form, no surrogate, nothing above U+10FFFF),
// and a byte that is not part of such a sequence, a control character (C0,
// DEL, C1) and the backslash become visible escapes (\t, \r, \n, \\, \xHH
// with two upper-case hex digits, one per byte). So a text can neither act
// on a terminal nor break a one-record-a-line format, two different texts
// never look alike, and the escapes read back to the bytes.
std::string Printable(std::string_view bytes);

// Converts what the runner prints into the terminal's encoding: program texts
// from Shift-JIS (CP932), the fixed messages from UTF-8. A character the
// terminal cannot show, or a byte sequence that is not valid in its source
// encoding, becomes '?'.
class TerminalText {
public:
    // `codeset` as nl_langinfo(CODESET) names it. The plain C locale's
    // "ANSI_X3.4-1968" is taken as UTF-8, since its output would otherwise be
    // nothing but question marks. Throws ConverterError.
    explicit TerminalText(std::string_view codeset);

    // The encoding of the current locale; call setlocale(LC_ALL, "") first.
    static std::string LocaleCodeset();

    const std::string& Codeset() const { return codeset_; }
    // A program text as a field of a record, its control characters escaped.
    std::string FromProgram(std::string_view cp932) const;
    std::string FromMessage(std::string_view utf8) const;
    // Bytes taken as UTF-8, such as a file name, made Printable; a character
    // the terminal cannot show is written as the escapes of its bytes, so
    // that two different texts never print alike.
    std::string FromText(std::string_view bytes) const;

private:
    std::string codeset_;
    Converter programToUtf8_;
    Converter fromMessage_;
};

}  // namespace sekiran
