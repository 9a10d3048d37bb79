#include "widgets/MnemonicButton.h"

#include <QKeyEvent>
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

void MnemonicButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Once for each press: a held Space clicks once too.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace sekiran
