// Shift-JIS to UTF-8 on arbitrary bytes, against iconv one character at a time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "OneAtATime.h"
#include "text/ShiftJis.h"
#include "text/Utf8.h"

namespace {

// A byte that is not the start of a CP932 character becomes U+FFFD, and the
// next character starts after it.
std::string Reference(std::string_view bytes)
{
    static const fuzz::OneAtATime decoder("UTF-8", "CP932");
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        std::optional<std::string> character;
        std::size_t length = 1;
        for (; length <= 2 && i + length <= bytes.size(); ++length)
            if ((character = decoder.Convert(bytes.substr(i, length))))
                break;
        if (character) {
            out += *character;
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sekiran::OpenShiftJis();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string got = sekiran::ShiftJisToUtf8(bytes);
    const std::string expected = Reference(bytes);
    if (got != expected)
        fuzz::Fail("ShiftJisToUtf8 differs from the reference", bytes, got, expected);
    for (std::string_view rest = got; !rest.empty();) {
        const std::size_t length = sekiran::Utf8SequenceLength(rest);
        if (length == 0)
            fuzz::Fail("ShiftJisToUtf8 gave text that is not UTF-8", bytes, got, expected);
        rest.remove_prefix(length);
    }
    if (sekiran::IsShiftJis(bytes) != (expected.find("\xEF\xBF\xBD") == std::string::npos))
        fuzz::Fail("IsShiftJis is wrong", bytes, got, expected);
    return 0;
}
