#pragma once

#include <QString>
#include <cstddef>

#include "machine/ProgramLine.h"

namespace sekiran {

// What an insert puts into a program cell of `field`: its first line only, as
// one-line fields take it, without the characters the field cannot hold in
// the file, and no more whole characters than take up `room` bytes in
// Shift-JIS.
QString PastedText(Field field, const QString& text, std::size_t room);

}  // namespace sekiran
