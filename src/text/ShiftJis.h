#pragma once

#include <string>
#include <string_view>

#include "text/Converter.h"

namespace sekiran {

// The crossing between the core's Shift-JIS (code page 932) bytes and UTF-8,
// through glibc iconv "CP932" (not "SHIFT_JIS", which lacks ～ ① 髙).

// Opens both converters; call once at start-up, before any other function
// here. Calling it again does nothing. Throws ConverterError.
void OpenShiftJis();

// Bytes that are not Shift-JIS become U+FFFD, one per byte.
std::string ShiftJisToUtf8(std::string_view cp932);
// A character CP932 lacks, or a byte that is not UTF-8, becomes '?'.
std::string Utf8ToShiftJis(std::string_view utf8);
// True when the whole text is made of CP932 characters.
bool IsShiftJis(std::string_view bytes);

}  // namespace sekiran
