#pragma once

#include <QString>
#include <cstddef>

#include "machine/ProgramLine.h"

namespace sekiran {

// What an insert puts into a program cell of `field`, no more than `room`
// bytes in Shift-JIS: the characters that screen/CellInput keeps.
QString PastedText(Field field, const QString& text, std::size_t room);

}  // namespace sekiran
