#include "widgets/MnemonicButton.h"

#include <QKeySequence>
#include <QShortcutEvent>

namespace sekiran {

MnemonicButton::MnemonicButton(const QString& objectName, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
    setObjectName(objectName);
}

bool MnemonicButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!shortcut->isAmbiguous() && shortcut->key() == QKeySequence::mnemonic(text())) {
            if (isEnabled())
                click();
            return true;
        }
    }
    return QPushButton::event(event);
}

}  // namespace sekiran
