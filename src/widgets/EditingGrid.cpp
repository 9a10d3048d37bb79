#include "widgets/EditingGrid.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QMimeData>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <utility>

#include "widgets/TypedCharacter.h"

namespace sekiran {

namespace {

// The fixed column, which paints one of its cells marked. The mark is no
// data of the model: a change of it repaints two cells and nothing else.
class MarkingHeader : public QHeaderView {
public:
    explicit MarkingHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

    void Mark(int section)
    {
        if (section == marked_)
            return;
        for (int changed : {std::exchange(marked_, section), section})
            if (changed >= 0)
                viewport()->update(0, sectionViewportPosition(changed), viewport()->width(), sectionSize(changed));
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (logicalIndex != marked_)
            return;
        for (QPalette::ColorRole role : {QPalette::Button, QPalette::Window})
            option->palette.setBrush(role, option->palette.highlight());
        option->palette.setBrush(QPalette::ButtonText, option->palette.highlightedText());
    }

private:
    int marked_ = -1;
};

}  // namespace

EditingGrid::EditingGrid(const QString& objectName, QWidget* parent) : QTableView(parent)
{
    setObjectName(objectName);
    setVerticalHeader(new MarkingHeader(this));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);  // a long text is cut at the cell's edge
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);

    // A click gives the grid the focus on its cells, fixed ones included, but
    // not on its scroll bars: scrolling neither enters nor leaves the grid.
    // Qt focuses the nearest clicked widget that takes click focus, which the
    // grid itself therefore must not. A focus policy passes on to the focus
    // proxy (the viewport's is the grid), so the grid's own comes after.
    viewport()->setFocusPolicy(Qt::ClickFocus);
    setFocusPolicy(Qt::TabFocus);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->viewport()->installEventFilter(this);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->setMinimumSectionSize(1);
        header->setFocusPolicy(Qt::ClickFocus);
        header->setFocusProxy(this);
    }

    viewport()->setAcceptDrops(true);
    editor_ = new CellEditor(viewport());
    editor_->setObjectName(objectName + "Editor");
    editor_->setFrame(false);
    editor_->hide();
    editor_->installEventFilter(this);
    setFocusProxy(editor_);
    connect(editor_, &QLineEdit::textEdited, this,
            [this](const QString& text) { emit CellEdited(Row(), Column(), text); });

    // The corner is the fixed cell of row 0 and column 0; Qt's corner button
    // has no text of its own, so it is painted here.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_)
        corner_->installEventFilter(this);
}

void EditingGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    SetCurrentCell(1, 1);
}

void EditingGrid::SetColumnWidths(const QList<int>& widths)
{
    verticalHeader()->setFixedWidth(widths.value(0));
    for (int c = 1; c < widths.size(); ++c)
        horizontalHeader()->resizeSection(c - 1, widths[c]);
    PlaceEditor();
}

void EditingGrid::SetRowHeight(int rowHeight)
{
    verticalHeader()->setDefaultSectionSize(rowHeight);
    horizontalHeader()->setFixedHeight(rowHeight);
    PlaceEditor();
}

void EditingGrid::SetCornerText(const QString& text)
{
    cornerText_ = text;
    if (corner_)
        corner_->update();
}

int EditingGrid::RowCount() const
{
    return model() ? model()->rowCount() + 1 : 1;
}

int EditingGrid::ColumnCount() const
{
    return model() ? model()->columnCount() + 1 : 1;
}

int EditingGrid::Row() const
{
    return currentIndex().row() + 1;
}

int EditingGrid::Column() const
{
    return currentIndex().column() + 1;
}

void EditingGrid::SetCurrentCell(int row, int column)
{
    if (!model())
        return;
    const QModelIndex index = model()->index(row - 1, column - 1);
    if (!index.isValid())
        return;
    if (index != currentIndex())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void EditingGrid::MarkRow(int row)
{
    static_cast<MarkingHeader*>(verticalHeader())->Mark(row - 1);
}

QString EditingGrid::CellText(int row, int column) const
{
    if (row == 0 && column == 0)
        return cornerText_;
    if (row == 0)
        return model()->headerData(column - 1, Qt::Horizontal).toString();
    if (column == 0)
        return model()->headerData(row - 1, Qt::Vertical).toString();
    return model()->index(row - 1, column - 1).data().toString();
}

void EditingGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    PlaceEditor();
    // Always set, even to the same text: setText clears the editor's undo
    // history, so Ctrl+Z never replays another cell's edits into this one.
    editor_->setText(current.data().toString());
    editor_->selectAll();
    NameEditor();
}

void EditingGrid::SetCellName(std::function<QString(int row, int column)> name)
{
    cellName_ = std::move(name);
    NameEditor();
}

void EditingGrid::NameEditor()
{
    if (cellName_ && currentIndex().isValid())
        editor_->setAccessibleName(cellName_(Row(), Column()));
}

void EditingGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QTableView::dataChanged(topLeft, bottomRight, roles);
    const QModelIndex current = currentIndex();
    if (current.row() >= topLeft.row() && current.row() <= bottomRight.row() && current.column() >= topLeft.column() &&
        current.column() <= bottomRight.column())
        ShowCurrentText();
}

void EditingGrid::ShowCurrentText()
{
    if (!editor_)
        return;
    // The model's text is the stored one, so what the cell cannot hold (in
    // the program, a character Shift-JIS lacks, as "?") shows in the editor at once.
    const QString text = currentIndex().data().toString();
    if (editor_->text() == text)
        return;
    // setText moves the cursor to the end; keep it where the user had it.
    const int cursor = editor_->cursorPosition();
    editor_->setText(text);
    editor_->setCursorPosition(std::min(cursor, int(text.size())));
}

void EditingGrid::PlaceEditor()
{
    if (!editor_)
        return;  // the headers lay out before the editor exists
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        editor_->hide();
        return;
    }
    editor_->setGeometry(visualRect(current));
    editor_->show();
}

void EditingGrid::updateGeometries()
{
    QTableView::updateGeometries();
    PlaceEditor();
}

void EditingGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    PlaceEditor();
}

void EditingGrid::MoveByTab(bool forward)
{
    const int rows = RowCount() - 1;
    const int columns = ColumnCount() - 1;
    int row = Row();
    int column = Column();
    if (forward) {
        if (++column > columns) {
            column = 1;
            if (++row > rows)
                row = 1;
        }
    } else {
        if (--column < 1) {
            column = columns;
            if (--row < 1)
                row = rows;
        }
    }
    SetCurrentCell(row, column);
}

bool EditingGrid::LeaveTextSideways(const QKeyEvent& key)
{
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || editor_->hasSelectedText())
        return false;
    const bool left = key.key() == Qt::Key_Left;
    if (editor_->cursorPosition() != (left ? 0 : editor_->text().size()))
        return false;
    const int column = Column() + (left ? -1 : 1);
    if (column >= 1 && column < ColumnCount())
        SetCurrentCell(Row(), column);
    return true;  // at the first or last column the caret stays where it is
}

bool EditingGrid::EditorKeyPress(const QKeyEvent& key)
{
    if (const auto typed = TypedCharacter(key))
        emit CharacterTyped(*typed);
    const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (plain) {
            MoveByTab(key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
            return true;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;  // the text stays as it is
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (LeaveTextSideways(key))
            return true;
        break;
    default: break;
    }
    // Alt with a letter is an accelerator (of a disabled button, when it
    // comes here), never text for the cell.
    return (key.modifiers() & Qt::AltModifier) && !(key.modifiers() & Qt::ControlModifier) && !key.text().isEmpty();
}

void EditingGrid::ReportCommittedText(const QInputMethodEvent& event)
{
    // Characters composed by an input method arrive as one commit.
    for (QChar c : event.commitString())
        emit CharacterTyped(c);
}

void EditingGrid::EditorFocusChanged(const QFocusEvent& event)
{
    focusedByClick_ = event.gotFocus() && event.reason() == Qt::MouseFocusReason;
    if (event.lostFocus())
        swallowingClick_ = false;
}

bool EditingGrid::SwallowFocusingClick(const QMouseEvent& mouse)
{
    switch (mouse.type()) {
    case QEvent::MouseButtonPress:
        if (!focusedByClick_ || mouse.button() != Qt::LeftButton) {
            focusedByClick_ = false;
            return false;
        }
        // A click that brings the focus in selects the whole text, to be
        // typed over, as a click on any other cell does.
        focusedByClick_ = false;
        editor_->selectAll();
        swallowingClick_ = true;
        return true;
    case QEvent::MouseMove: return swallowingClick_;
    case QEvent::MouseButtonRelease:
        if (!swallowingClick_)
            return false;
        swallowingClick_ = mouse.buttons() != Qt::NoButton;
        return true;
    default: return false;
    }
}

bool EditingGrid::CornerEvent(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        // The corner button is disabled, which Qt's click focus passes over.
        setFocus(Qt::MouseFocusReason);
        focusedByClick_ = false;
        return true;
    case QEvent::Paint: PaintCorner(); return true;
    default: return false;
    }
}

void EditingGrid::PaintCorner()
{
    QPainter painter(corner_);
    QStyleOptionHeader option;
    option.initFrom(corner_);
    // The corner takes no clicks, but it is no disabled cell.
    option.state |= QStyle::State_Enabled;
    option.palette.setCurrentColorGroup(QPalette::Active);
    option.rect = corner_->rect();
    option.text = cornerText_;
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.orientation = Qt::Horizontal;
    style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
}

void EditingGrid::ShowWholeText(const QString& text, const QRect& cell, const QPoint& globalPosition, QWidget* over)
{
    // The cell's text margins, as the delegate and the editor keep them.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > cell.width() - margins)
        QToolTip::showText(globalPosition, text, over, cell);
    else
        QToolTip::hideText();
}

bool EditingGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        focusedByClick_ = false;
    if (event->type() == QEvent::ToolTip) {
        const auto& help = static_cast<const QHelpEvent&>(*event);
        const QModelIndex index = indexAt(help.pos());
        ShowWholeText(index.data().toString(), visualRect(index), help.globalPos(), viewport());
        return true;
    }
    return QTableView::viewportEvent(event);
}

QModelIndex EditingGrid::TextDropCell(const QDropEvent& event) const
{
    if (!event.mimeData()->hasText() || editor_->isReadOnly())
        return QModelIndex();
    return indexAt(event.position().toPoint());
}

void EditingGrid::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void EditingGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (!TextDropCell(*event).isValid()) {
        event->ignore();
        return;
    }
    // A copy: the editor a drag started from now shows the cell dropped on,
    // so a move would take the text out of that one.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void EditingGrid::dropEvent(QDropEvent* event)
{
    const QModelIndex cell = TextDropCell(*event);
    if (!cell.isValid()) {
        event->ignore();
        return;
    }
    SetCurrentCell(cell.row() + 1, cell.column() + 1);
    setFocus(Qt::OtherFocusReason);
    editor_->PasteText(event->mimeData()->text());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool EditingGrid::focusNextPrevChild(bool next)
{
    // Tab never leaves the grid.
    MoveByTab(next);
    return true;
}

bool EditingGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_) {
        switch (event->type()) {
        case QEvent::KeyPress: return EditorKeyPress(static_cast<const QKeyEvent&>(*event));
        case QEvent::InputMethod: ReportCommittedText(static_cast<const QInputMethodEvent&>(*event)); return false;
        case QEvent::ToolTip:
            ShowWholeText(editor_->text(), editor_->rect(), static_cast<const QHelpEvent&>(*event).globalPos(),
                          editor_);
            return true;
        case QEvent::FocusIn:
        case QEvent::FocusOut: EditorFocusChanged(static_cast<const QFocusEvent&>(*event)); return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: return SwallowFocusingClick(static_cast<const QMouseEvent&>(*event));
        default: return false;
        }
    }
    if (event->type() == QEvent::MouseButtonPress)
        focusedByClick_ = false;  // a fixed cell or another cell took this click
    if (watched == corner_ && CornerEvent(*event))
        return true;
    return QTableView::eventFilter(watched, event);
}

}  // namespace sekiran
