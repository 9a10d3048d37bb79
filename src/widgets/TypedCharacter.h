#pragma once

#include <QChar>
#include <optional>

class QKeyEvent;

namespace sekiran {

// The character a key press types, worked out from the key and modifiers:
// QKeyEvent::text() differs between a real X server and QTest (Ctrl+C is
// "c" in QTest and 0x03 under X; Delete is empty in QTest and 0x7F under X).
// Ctrl+letter gives 1..26 and Ctrl with @ [ \ ] ^ _ gives 0 and 27..31;
// Tab and Shift+Tab a TAB, Backspace, Enter and Escape their control codes;
// Delete, arrows, function keys, Shift+Insert and Alt combinations type nothing.
std::optional<QChar> TypedCharacter(const QKeyEvent& event);

}  // namespace sekiran
