#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <functional>

namespace sekiran {

// A grid's cell editor. Every text that comes in (typed characters, a paste
// from the clipboard or the selection, through keys or the context menu, a
// drop, an input method's commit) passes through the insert filter first,
// which is given the text and what stays of the cell's text around it.
// Typing inserts printable characters only, as QLineEdit does.
class CellEditor : public QLineEdit {
public:
    using InsertFilter = std::function<QString(const QString& inserted, const QString& kept)>;

    explicit CellEditor(QWidget* parent = nullptr) : QLineEdit(parent) {}
    void SetInsertFilter(InsertFilter filter) { filter_ = std::move(filter); }
    // Inserts `text` as a paste from the clipboard would.
    void PasteText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // `replacesSelection`: the insert takes the place of the selected text.
    QString Filtered(const QString& text, bool replacesSelection = true) const;
    void PasteFrom(QClipboard::Mode mode);

    InsertFilter filter_;
};

}  // namespace sekiran
