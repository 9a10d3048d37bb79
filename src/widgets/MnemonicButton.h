#pragma once

#include <QPushButton>

namespace sekiran {

// A push button whose accelerator (Alt and the letter marked in its caption)
// clicks it at once and leaves the input focus where it is. Qt's own
// mnemonic clicks about 100 ms later from a timer, even when the button has
// been disabled meanwhile. Enter on the focused button presses it, as Space
// does: outside a dialog Qt's push buttons ignore Enter.
class MnemonicButton : public QPushButton {
public:
    MnemonicButton(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace sekiran
