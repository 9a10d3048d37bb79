#pragma once

namespace sekiran {

// Opens the Shift-JIS converters before the window is built. When iconv
// cannot open them, says so in an error box and returns false: the program
// cannot show or keep a single text then.
bool OpenConvertersOrExplain();

}  // namespace sekiran
