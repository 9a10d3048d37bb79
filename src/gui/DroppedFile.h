#pragma once

#include <QString>
#include <optional>

class QMimeData;

namespace sekiran {

// The file that a drop of files opens: the first program file (".sek")
// among the dropped local files, else the first of them. None when the drop
// holds no local file (a text, a web address), which is then dropped as text.
std::optional<QString> DroppedFile(const QMimeData& data);

}  // namespace sekiran
