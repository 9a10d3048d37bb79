// UTF-8 to Shift-JIS on arbitrary bytes, against iconv one character at a
// time; the bytes a character encodes to decode to a character that encodes
// to the same bytes (iconv maps some, such as U+00AC, to a near neighbour).
#include <cstddef>
#include <cstdint>
#include <string>

#include "OneAtATime.h"
#include "text/ShiftJis.h"
#include "text/Utf8.h"

namespace {

const fuzz::OneAtATime& Encoder()
{
    static const fuzz::OneAtATime encoder("CP932", "UTF-8");
    return encoder;
}

const fuzz::OneAtATime& Decoder()
{
    static const fuzz::OneAtATime decoder("UTF-8", "CP932");
    return decoder;
}

// Each well-formed character that CP932 has gives its bytes; any other
// character gives '?' for the bytes of the lead and its continuation bytes.
std::string Reference(std::string_view utf8, std::string_view input)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::string_view rest = utf8.substr(i);
        std::size_t length = sekiran::Utf8SequenceLength(rest);
        const auto bytes = length ? Encoder().Convert(rest.substr(0, length)) : std::nullopt;
        if (bytes) {
            const auto back = Decoder().Convert(*bytes);
            const auto again = back ? Encoder().Convert(*back) : std::nullopt;
            if (!again || *again != *bytes)
                fuzz::Fail("a character's bytes do not encode back to themselves", input, again.value_or(""), *bytes);
            out += *bytes;
        } else {
            out += '?';
            // Not the same as the well-formed length: an overlong or surrogate form is passed over whole.
            length = 1;
            const unsigned char lead = static_cast<unsigned char>(rest[0]);
            const std::size_t announced = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            while (length < announced && length < rest.size() &&
                   (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80)
                ++length;
        }
        i += length;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sekiran::OpenShiftJis();
    const std::string_view utf8(reinterpret_cast<const char*>(data), size);
    const std::string got = sekiran::Utf8ToShiftJis(utf8);
    const std::string expected = Reference(utf8, utf8);
    if (got != expected)
        fuzz::Fail("Utf8ToShiftJis differs from the reference", utf8, got, expected);
    return 0;
}
