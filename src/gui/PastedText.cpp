#include "gui/PastedText.h"

#include "files/ProgramFile.h"

namespace sekiran {

QString PastedText(Field field, const QString& text)
{
    QString kept;
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n')
            break;
        if (FieldCanHold(field, c.unicode()))
            kept += c;
    }
    return kept;
}

}  // namespace sekiran
