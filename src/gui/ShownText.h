#pragma once

#include <QString>

#include "screen/ScreenTexts.h"

namespace sekiran {

// A text of the screen's table as the widgets take it.
inline QString ShownText(TextId id)
{
    return QString::fromUtf8(Text(id));
}

}  // namespace sekiran
