#include "gui/PastedText.h"

#include "gui/ShiftJisText.h"
#include "screen/CellInput.h"

namespace sekiran {

QString PastedText(Field field, const QString& text, std::size_t room)
{
    CellInput input(field, room);
    QString kept;
    for (qsizetype i = 0; i < text.size();) {
        // One character, a surrogate pair as one.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, length);
        i += length;
        const std::string bytes = EncodeShiftJis(c);
        // EncodeShiftJis writes '?' for a character CP932 lacks.
        const CellInput::Take take = input.Next(bytes == "?" && c != u"?" ? std::string() : bytes);
        if (take == CellInput::Take::Stop)
            break;
        if (take == CellInput::Take::Keep)
            kept += c;
    }
    return kept;
}

}  // namespace sekiran
