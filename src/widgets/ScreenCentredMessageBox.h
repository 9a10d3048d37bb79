#pragma once

#include <QMessageBox>
#include <QScreen>

namespace sekiran {

// A message box that appears centred on the screen rather than on its parent.
class ScreenCentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (const QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->geometry().center());
            move(frame.topLeft());
        }
    }
};

}  // namespace sekiran
