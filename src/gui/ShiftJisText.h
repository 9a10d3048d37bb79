#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace sekiran {

// The screen's QString over the text module's Shift-JIS crossing (see
// text/ShiftJis.h; OpenShiftJis must have run).

// Bytes that are not Shift-JIS show as U+FFFD, one per byte.
QString DecodeShiftJis(std::string_view bytes);
// A character that CP932 lacks becomes '?'.
std::string EncodeShiftJis(const QString& text);

}  // namespace sekiran
