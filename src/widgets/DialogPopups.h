#pragma once

class QWidget;

namespace sekiran {

// Closes every popup a dialog opened that is still on screen: a completion
// list picked with Enter can outlive its dialog when no window manager runs,
// and while it stays Qt routes the input to it and sends the window no focus
// events.
void CloseDialogPopups(const QWidget& dialog);

}  // namespace sekiran
