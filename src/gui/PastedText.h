#pragma once

#include <QString>

#include "machine/ProgramLine.h"

namespace sekiran {

// What a paste puts into a program cell of `field`: its first line only, as
// one-line fields take it, without the characters the field cannot hold in
// the file.
QString PastedText(Field field, const QString& text);

}  // namespace sekiran
