#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace sekiran {

// The one crossing between the screen's Unicode and the core's Shift-JIS
// (code page 932) bytes, through glibc iconv "CP932".

// Bytes that are not Shift-JIS show as U+FFFD, one per byte.
QString DecodeShiftJis(std::string_view bytes);
// A character that CP932 lacks becomes '?'.
std::string EncodeShiftJis(const QString& text);

}  // namespace sekiran
