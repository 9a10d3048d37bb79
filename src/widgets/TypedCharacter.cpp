#include "widgets/TypedCharacter.h"

#include <QKeyEvent>

namespace sekiran {

std::optional<QChar> TypedCharacter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (alt && !control)
        return std::nullopt;  // menu and button accelerators
    const int key = event.key();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QChar(0x09);
    case Qt::Key_Backspace: return QChar(0x08);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(0x0D);
    case Qt::Key_Escape: return QChar(0x1B);
    case Qt::Key_Delete: return std::nullopt;
    default: break;
    }
    if (control && !alt) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(key - Qt::Key_A + 1);
        // The control characters of the symbols beside the letters in ASCII.
        switch (key) {
        case Qt::Key_At: return QChar(0x00);
        case Qt::Key_BracketLeft: return QChar(0x1B);
        case Qt::Key_Backslash: return QChar(0x1C);
        case Qt::Key_BracketRight: return QChar(0x1D);
        case Qt::Key_AsciiCircum: return QChar(0x1E);
        case Qt::Key_Underscore: return QChar(0x1F);
        default: return std::nullopt;
        }
    }
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    const QChar c = text.front();
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return std::nullopt;
    return c;
}

}  // namespace sekiran
