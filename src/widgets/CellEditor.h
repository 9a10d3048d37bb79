#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <functional>

namespace sekiran {

// A grid's cell editor. Text that comes in other than by typing (a paste
// from the clipboard or the selection, through keys or the context menu, a
// drop, an input method's commit) passes through the insert filter first.
// Typing inserts printable characters only, as QLineEdit does.
class CellEditor : public QLineEdit {
public:
    using InsertFilter = std::function<QString(const QString&)>;

    explicit CellEditor(QWidget* parent = nullptr) : QLineEdit(parent) {}
    void SetInsertFilter(InsertFilter filter) { filter_ = std::move(filter); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString Filtered(const QString& text) const { return filter_ ? filter_(text) : text; }
    void PasteFrom(QClipboard::Mode mode);

    InsertFilter filter_;
};

}  // namespace sekiran
