#include "text/ShiftJis.h"

#include <memory>
#include <stdexcept>

#include "text/Utf8.h"

namespace sekiran {

namespace {

struct ShiftJisConverters {
    Converter Decoder{"UTF-8", "CP932"};
    Converter Encoder{"CP932", "UTF-8"};
};

std::unique_ptr<const ShiftJisConverters> converters;

const ShiftJisConverters& Converters()
{
    if (!converters)
        throw std::logic_error("OpenShiftJis was not called at start-up");
    return *converters;
}

std::size_t OneByte(std::string_view)
{
    return 1;
}

}  // namespace

void OpenShiftJis()
{
    if (!converters)
        converters = std::make_unique<const ShiftJisConverters>();
}

std::string ShiftJisToUtf8(std::string_view cp932)
{
    // Most cells are ASCII, where both encodings agree byte for byte.
    if (IsAscii(cp932))
        return std::string(cp932);
    return Converters().Decoder.Convert(cp932, "\xEF\xBF\xBD", OneByte);
}

std::string Utf8ToShiftJis(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    return Converters().Encoder.Convert(utf8, "?", Utf8CharacterLength);
}

bool IsShiftJis(std::string_view bytes)
{
    // No character of CP932 decodes to U+FFFD, so one in the result marks a byte that is not valid.
    return ShiftJisToUtf8(bytes).find("\xEF\xBF\xBD") == std::string::npos;
}

}  // namespace sekiran
