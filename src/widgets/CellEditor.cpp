#include "widgets/CellEditor.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace sekiran {

QString CellEditor::Filtered(const QString& text, bool replacesSelection) const
{
    if (!filter_)
        return text;
    QString kept = this->text();
    if (replacesSelection && hasSelectedText())
        kept.remove(selectionStart(), selectedText().size());
    return filter_(text, kept);
}

void CellEditor::PasteText(const QString& text)
{
    if (isReadOnly())
        return;
    if (!text.isEmpty() || hasSelectedText())
        insert(Filtered(text));
}

void CellEditor::PasteFrom(QClipboard::Mode mode)
{
    PasteText(QGuiApplication::clipboard()->text(mode));
}

void CellEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        PasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    const QString typed = event->text();
    const QList<uint> codePoints = typed.toUcs4();
    const bool printable = !codePoints.isEmpty() &&
                           std::all_of(codePoints.begin(), codePoints.end(), [](uint c) { return QChar::isPrint(c); });
    if (printable && !isReadOnly() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        const QString filtered = Filtered(typed);
        if (filtered != typed) {
            if (!filtered.isEmpty())
                insert(filtered);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CellEditor::mouseReleaseEvent(QMouseEvent* event)
{
    // X11 pastes the selection with the middle button.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        deselect();
        PasteFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CellEditor::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData filtered;
    // A drop goes where it is dropped, beside the selection.
    filtered.setText(Filtered(event->mimeData()->text(), false));
    QDropEvent copy(event->position(), event->possibleActions(), &filtered, event->buttons(), event->modifiers());
    copy.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&copy);
    event->setDropAction(copy.dropAction());
    event->setAccepted(copy.isAccepted());
}

void CellEditor::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    const QString filtered = Filtered(commit);
    if (filtered != commit)
        event->setCommitString(filtered, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(event);
}

void CellEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Paste calls QLineEdit::paste, which nothing can filter. Its
    // action has no name of its own: it is known by QLineEdit's caption.
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != paste)
            continue;
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
    }
    menu->popup(event->globalPos());
}

}  // namespace sekiran
