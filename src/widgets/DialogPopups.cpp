#include "widgets/DialogPopups.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QWidget>

namespace sekiran {

namespace {

bool OpenedBy(const QWidget& popup, const QWidget& dialog)
{
    // A popup is a window of its own, so QWidget::isAncestorOf stops at it.
    for (const QObject* o = &popup; o; o = o->parent())
        if (o == &dialog)
            return true;
    // A completer's list has no parent; the completer belongs to the dialog.
    for (const QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (completer->popup() == &popup)
            return true;
    return false;
}

}  // namespace

void CloseDialogPopups(const QWidget& dialog)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Popup && OpenedBy(*window, dialog))
            window->close();
}

}  // namespace sekiran
