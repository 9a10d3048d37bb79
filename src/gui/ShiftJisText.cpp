#include "gui/ShiftJisText.h"

#include "text/ShiftJis.h"
#include "text/Utf8.h"

namespace sekiran {

QString DecodeShiftJis(std::string_view bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string utf8 = ShiftJisToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string EncodeShiftJis(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToShiftJis(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace sekiran
