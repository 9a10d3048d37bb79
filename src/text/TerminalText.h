#pragma once

#include <string>
#include <string_view>

#include "text/Converter.h"

namespace sekiran {

// Control characters (0x00-0x1F, 0x7F), TAB and the backslash as visible
// escapes (\t, \r, \n, \\, \xHH with two upper-case hex digits), so that a
// text field can neither act on a terminal nor break a one-record-a-line
// format. Every other byte is kept: no byte of a multi-byte UTF-8 character
// is below 0x80, so UTF-8 text stays as it is.
std::string EscapeControls(std::string_view text);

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

private:
    std::string codeset_;
    Converter programToUtf8_;
    Converter fromMessage_;
};

}  // namespace sekiran
