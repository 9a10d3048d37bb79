#include "gui/PastedText.h"

#include "files/ProgramFile.h"
#include "gui/ShiftJisText.h"

namespace sekiran {

QString PastedText(Field field, const QString& text, std::size_t room)
{
    QString kept;
    std::size_t bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        // One character, a surrogate pair as one.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, length);
        i += length;
        if (c == u"\r" || c == u"\n")
            break;
        if (!FieldCanHold(field, c.at(0).unicode()))
            continue;
        bytes += EncodeShiftJis(c).size();
        if (bytes > room)
            break;
        kept += c;
    }
    return kept;
}

}  // namespace sekiran
