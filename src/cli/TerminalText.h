#pragma once

#include <iconv.h>

#include <memory>
#include <string>
#include <string_view>

namespace sekiran {

// Converts what the runner prints into the terminal's encoding: program texts
// from Shift-JIS (CP932), the fixed messages from UTF-8. A character the
// terminal cannot show, or a byte sequence that is not valid in its source
// encoding, becomes '?'.
class TerminalText {
public:
    // `codeset` as nl_langinfo(CODESET) names it. The plain C locale's
    // "ANSI_X3.4-1968" is taken as UTF-8, since its output would otherwise be
    // nothing but question marks.
    explicit TerminalText(std::string_view codeset);

    // The encoding of the current locale; call setlocale(LC_ALL, "") first.
    static std::string LocaleCodeset();

    const std::string& Codeset() const { return codeset_; }
    std::string FromProgram(std::string_view cp932) const;
    std::string FromMessage(std::string_view utf8) const;

private:
    struct Close {
        void operator()(void* converter) const { iconv_close(static_cast<iconv_t>(converter)); }
    };
    using Converter = std::unique_ptr<void, Close>;
    static Converter Open(const std::string& to, const char* from);

    std::string codeset_;
    Converter fromProgram_;
    Converter fromMessage_;
};

}  // namespace sekiran
