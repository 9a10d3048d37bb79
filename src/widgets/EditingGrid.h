#pragma once

#include <QList>
#include <QString>
#include <QTableView>
#include <functional>

#include "widgets/CellEditor.h"

class QAbstractButton;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;

namespace sekiran {

// A string grid over a model of its data cells, with one fixed row (the
// horizontal header and the corner) and one fixed column (the vertical
// header). Coordinates below are the grid's own: row 0 and column 0 are the
// fixed ones, data cells start at 1.
//
// The current cell is always in edit mode through one line editor that
// moves with it. The grid is the editor's focus proxy, so the grid and its
// editor count as one control for the input focus. The editor never writes
// its text back on its own: each change is reported by CellEdited, and the
// model's text is what the editor shows.
class EditingGrid : public QTableView {
    Q_OBJECT

public:
    explicit EditingGrid(const QString& objectName, QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // widths[0] is the fixed column's; every row is `rowHeight` pixels.
    void SetColumnWidths(const QList<int>& widths);
    void SetRowHeight(int rowHeight);
    void SetCornerText(const QString& text);

    int RowCount() const;
    int ColumnCount() const;
    int Row() const;
    int Column() const;
    // Makes (row, column), a data cell, current and scrolls it into view.
    void SetCurrentCell(int row, int column);
    // Shows the fixed cell of `row` (none for 0) in the highlight colours,
    // which need no focus, unlike the current cell's.
    void MarkRow(int row);
    // What the cell shows, fixed cells included.
    QString CellText(int row, int column) const;
    CellEditor* Editor() const { return editor_; }
    // The editor's name for a screen reader, given the current cell: the
    // editor holds the grid's focus, so it is what a reader announces.
    void SetCellName(std::function<QString(int row, int column)> name);

signals:
    // Every character the grid receives, before the editor acts on it.
    void CharacterTyped(QChar character);
    // The user changed the current cell's text.
    void CellEdited(int row, int column, const QString& text);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    // A text dropped on a cell other than the current one (the editor takes
    // drops on its own) makes that cell current and is pasted there.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void PlaceEditor();
    void ShowCurrentText();
    void NameEditor();
    void MoveByTab(bool forward);
    bool LeaveTextSideways(const QKeyEvent& key);
    // What eventFilter routes to; a true result eats the event.
    bool EditorKeyPress(const QKeyEvent& key);
    void ReportCommittedText(const QInputMethodEvent& event);
    void EditorFocusChanged(const QFocusEvent& event);
    bool SwallowFocusingClick(const QMouseEvent& mouse);
    bool CornerEvent(const QEvent& event);
    // The data cell a text drop at the event's position goes to; invalid
    // where no text can be dropped.
    QModelIndex TextDropCell(const QDropEvent& event) const;
    void PaintCorner();
    // A text that `cell` (of `over`) cuts off shows whole as a tooltip.
    void ShowWholeText(const QString& text, const QRect& cell, const QPoint& globalPosition, QWidget* over);

    CellEditor* editor_ = nullptr;
    QAbstractButton* corner_ = nullptr;
    QString cornerText_;
    std::function<QString(int, int)> cellName_;
    // A click from outside the grid gave the editor the focus; no mouse press
    // in the grid has arrived since.
    bool focusedByClick_ = false;
    // The editor's click that brought the focus selected its text: the rest
    // of that click (moves, release) must not place the caret.
    bool swallowingClick_ = false;
};

}  // namespace sekiran
