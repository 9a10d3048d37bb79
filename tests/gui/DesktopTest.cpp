// What the window shows beyond its texts: the mark of the line that runs
// next, whole texts of cut cells, names for a screen reader, its icon and
// Enter on a button.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <map>

#include "GuiFixture.h"
#include "gui/DesktopIdentity.h"
#include "gui/ShiftJisText.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

// The execution mark is read from pixels: the program grid's vertical header is grabbed, and a row
// counts as marked when its number cell's colour differs from the one most rows share.
class DesktopTest : public WindowFixture {
    Q_OBJECT

private slots:
    void OpensAFileWithLfLineEnds();
    void ExecutionLineIsMarkedWithoutTheFocus();
    void MarkFollowsTheDisplayOffRunAtItsRefresh();
    void CutTextsShowWholeAsTooltips();
    void AccessibilityTreeNamesTheControlsAndCells();
    void EnterPressesTheFocusedButton();
    void IconAndDesktopFileNameAreBuiltIn();

private:
    // The colour of a row number's cell, away from its digits.
    QRgb RowNumberColour(int row);
    // The rows whose row number cells differ from the colour most rows show.
    QList<int> MarkedRows();
    // The text of the tooltip a pause of the mouse at `position` of `widget` brings up.
    QString TooltipAt(QWidget* widget, QPoint position);
    void EndlessLoop()
    {
        form->Machine().Program.SetLine(1, {"I", "1", ""});
        form->Machine().Program.SetLine(2, {"J", "1", ""});
        form->RefreshFromMachine();
    }
};

// Sections count from 0 and rows here from 1; the grab is in device pixels, so x 3 and the
// section's middle y are scaled by the image's ratio before sampling.
QRgb DesktopTest::RowNumberColour(int row)
{
    QHeaderView* header = ProgramGrid()->verticalHeader();
    const QImage image = header->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const int y = header->sectionViewportPosition(row - 1) + header->sectionSize(row - 1) / 2;
    return image.pixel(int(3 * ratio), int(y * ratio));
}

QList<int> DesktopTest::MarkedRows()
{
    QCoreApplication::processEvents();
    std::map<QRgb, int> counts;
    QHeaderView* header = ProgramGrid()->verticalHeader();
    std::map<int, QRgb> colours;
    // From the first row shown to the last one shown whole; a row cut by the bottom edge is left
    // out.
    for (int row = header->logicalIndexAt(0) + 1;
         header->sectionViewportPosition(row - 1) + header->sectionSize(row - 1) <= header->viewport()->height(); ++row)
        ++counts[colours[row] = RowNumberColour(row)];
    QRgb usual = 0;
    int most = 0;
    // Strictly greater, so a tie goes to the lowest colour value. Example: 19 rows plain and row 1
    // another colour give the list {1}; with no mark every row matches and the list is empty.
    for (auto [colour, count] : counts)
        if (count > most)
            most = count, usual = colour;
    QList<int> marked;
    for (auto [row, colour] : colours)
        if (colour != usual)
            marked << row;
    return marked;
}

QString DesktopTest::TooltipAt(QWidget* widget, QPoint position)
{
    // A tooltip goes a moment after it is hidden.
    QToolTip::hideText();
    // A stale tooltip yields a marker that matches no expected text, so the calling comparison
    // fails rather than reading old text.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return "<still shown>";
    QHelpEvent help(QEvent::ToolTip, position, widget->mapToGlobal(position));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void DesktopTest::OpensAFileWithLfLineEnds()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("lf.sek");
    // With no CR anywhere each LF ends a line, unlike TextsReadFromAFileStayAsRead, where one CR
    // makes LFs part of the texts.
    Write(path, "/\t\tc\nD\t2\nJ\t6\nI\t1\nJ\t2\n");
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuOpen")->trigger();
    QCOMPARE(Title(), QStringLiteral("プログラム（lf.sek）"));
    const QStringList expected[] = {{"/", "", "c"}, {"D", "2", ""}, {"J", "6", ""},
                                    {"I", "1", ""}, {"J", "2", ""}, {"", "", ""}};
    for (int row = 1; row <= 6; ++row)
        for (int column = 1; column <= 3; ++column)
            QCOMPARE(ProgramGrid()->CellText(row, column), expected[row - 1][column - 1]);
    // Saved with CR LF, as every file is.
    watchdog->ExpectFile(path);
    Find<QAction>("SubMenuSaveAs")->trigger();
    QCOMPARE(Read(path), QByteArray("/\t\tc\r\nD\t2\r\nJ\t6\r\nI\t1\r\nJ\t2\r\n"));
}

void DesktopTest::ExecutionLineIsMarkedWithoutTheFocus()
{
    EndlessLoop();
    QCOMPARE(MarkedRows(), QList<int>());
    QTest::mouseClick(Button("ButtonStandBy"), Qt::LeftButton);
    QCOMPARE(MarkedRows(), QList<int>{1});
    // Paused by a click, with the progress display on: the button has the focus.
    int clicks = 0;
    QTimer pauser;
    // Fires every millisecond during the run; once 7 steps are counted it clicks Pause, and the
    // post-increment of clicks lets that happen only once.
    connect(&pauser, &QTimer::timeout, form.get(), [&] {
        if (form->Machine().Step() >= 7 && clicks++ == 0)
            QTest::mouseClick(Button("ButtonPause"), Qt::LeftButton);
    });
    pauser.start(1);
    Find<QLineEdit>("EditJikkou")->setText("1");
    QTest::mouseClick(Button("ButtonRun"), Qt::LeftButton);
    // One click shows the run got past step 7 and stopped, with the focus on Pause rather than the
    // grid, yet the mark must still show.
    QCOMPARE(clicks, 1);
    QCOMPARE(FocusedControl(), QStringLiteral("ButtonPause"));
    const int line = form->Machine().GyouNo();
    QCOMPARE(MarkedRows(), QList<int>{line});
    // One traced line moves the mark to the loop's other row: 1 becomes 2, 2 becomes 1.
    QTest::mouseClick(Button("ButtonTrace"), Qt::LeftButton);
    QCOMPARE(MarkedRows(), QList<int>{3 - line});
    // Stopped, no line runs next.
    FocusCell(ProgramGrid(), 5, 1);
    // Typing into a program cell stops the console, so no line is next and no row stays marked.
    TypeInto(ProgramGrid(), "x");
    QCOMPARE(MarkedRows(), QList<int>());
}

void DesktopTest::MarkFollowsTheDisplayOffRunAtItsRefresh()
{
    // An endless loop behind a comment line, which counts no step.
    form->Machine().Program.SetLine(1, {"/", "", ""});
    form->Machine().Program.SetLine(2, {"I", "1", ""});
    form->Machine().Program.SetLine(3, {"J", "2", ""});
    form->RefreshFromMachine();
    Find<QAction>("SubMenuHide")->trigger();
    QTest::mouseClick(Button("ButtonStandBy"), Qt::LeftButton);
    QList<int> seen;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, form.get(), [&] {
        // What the console shows is what the mark shows.
        const QList<int> marked = MarkedRows();
        // A sample is -1 unless exactly one row is marked and it equals the line number EditGyouNo
        // shows.
        if (marked.size() != 1 || QString::number(marked[0]) != Text("EditGyouNo").trimmed())
            seen << -1;
        else
            seen << marked[0];
        // After 20 samples, about 900 ms at 45 ms each, Pause ends the run so the click on Run
        // returns.
        if (seen.size() == 20)
            form->RunControl().Pause();
    });
    watcher.start(45);
    Find<QLineEdit>("EditJikkou")->setText("1000");
    QTest::mouseClick(Button("ButtonRun"), Qt::LeftButton);
    QVERIFY2(!seen.contains(-1), "a mark away from the execution line");
    QCOMPARE(MarkedRows(), QList<int>{form->Machine().GyouNo()});
}

void DesktopTest::CutTextsShowWholeAsTooltips()
{
    const QString comment = QStringLiteral("穴２が空なら終わり、そうでなければ穴１に１個入れて繰り返す");
    // Stored as Shift-JIS bytes; long enough to be cut in its column, while "short" and "J" fit
    // whole.
    form->Machine().Program.SetLine(2, {"J", "6", EncodeShiftJis(comment)});
    form->Machine().Program.SetLine(3, {"I", "1", "short"});
    form->RefreshFromMachine();
    EditingGrid* grid = ProgramGrid();
    // Converts 1-based rows and columns to model indexes; the centre is in viewport coordinates,
    // where the help events go.
    auto cellCentre = [](EditingGrid* g, int row, int column) {
        return g->visualRect(g->model()->index(row - 1, column - 1)).center();
    };
    QCOMPARE(TooltipAt(grid->viewport(), cellCentre(grid, 2, 3)), comment);
    QCOMPARE(TooltipAt(grid->viewport(), cellCentre(grid, 3, 3)), QString());
    QCOMPARE(TooltipAt(grid->viewport(), cellCentre(grid, 2, 1)), QString());
    // The current cell shows its editor, which tells its whole text too.
    FocusCell(grid, 2, 3);
    QCOMPARE(TooltipAt(grid->Editor(), grid->Editor()->rect().center()), comment);
    // In the memory table, a typed count too long for its column.
    FocusCell(MemoryGrid(), 4, 1);
    // 22 digits overflow the memory column, so the editor shows the whole count as a tooltip;
    // untouched row 5 gives none.
    TypeInto(MemoryGrid(), "1234567890123456789012");
    QCOMPARE(TooltipAt(MemoryGrid()->Editor(), MemoryGrid()->Editor()->rect().center()),
             QStringLiteral("1234567890123456789012"));
    FocusCell(MemoryGrid(), 5, 1);
    QCOMPARE(TooltipAt(MemoryGrid()->Editor(), MemoryGrid()->Editor()->rect().center()), QString());
    QToolTip::hideText();
}

void DesktopTest::AccessibilityTreeNamesTheControlsAndCells()
{
    form->Machine().Program.SetLine(1, {"I", "3", "one"});
    form->Machine().Memory.SetMemory(2, 7);
    form->RefreshFromMachine();
    // Walked from the window down, as a screen reader does.
    std::map<QObject*, QAccessibleInterface*> found;
    // A stack, so the walk is depth first; each node with an object is kept under it for the
    // lookups below.
    std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(form.get())};
    while (!pending.empty()) {
        QAccessibleInterface* node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        if (node->object())
            found[node->object()] = node;
        if (node->role() == QAccessible::Table)
            continue;  // its cells are read through its table interface
        for (int i = 0; i < node->childCount(); ++i)
            pending.push_back(node->child(i));
    }
    const std::pair<const char*, QString> names[] = {
        {"SpinEditStart", "開始行"},         {"EditGyouNo", "実行行"},          {"EditStep", "ステップ"},
        {"EditJikkou", "ステップずつ"},      {"ButtonStandBy", "開始準備 (S)"}, {"ButtonTrace", "１行実行 (T)"},
        {"ButtonRun", "連続実行 (R)"},       {"ButtonPause", "一時停止 (P)"},   {"ButtonClose", "終了"},
        {"StringGridProgram", "プログラム（New.sek）"}, {"StringGridMemory", "メモリー"},
    };
    for (const auto& [name, accessibleName] : names) {
        QObject* control = Find<QObject>(name);
        QVERIFY2(found.count(control), name);
        QCOMPARE(found[control]->text(QAccessible::Name), accessibleName);
    }
    QAccessibleTableInterface* program = found[ProgramGrid()]->tableInterface();
    QVERIFY(program);
    QCOMPARE(program->rowCount(), 255);
    QCOMPARE(program->columnCount(), 3);
    QCOMPARE(program->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("3"));
    QCOMPARE(program->cellAt(0, 2)->text(QAccessible::Name), QStringLiteral("one"));
    QCOMPARE(program->columnDescription(2), QStringLiteral("　コメント"));
    QAccessibleTableInterface* memory = found[MemoryGrid()]->tableInterface();
    QVERIFY(memory);
    // Memory cell 2 is row 1 from 0; its count shows right-aligned in ten characters, and its
    // trimmed row description is the cell number.
    QCOMPARE(memory->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("         7"));
    QCOMPARE(memory->rowDescription(1).trimmed(), QStringLiteral("2"));
}

void DesktopTest::EnterPressesTheFocusedButton()
{
    Button("ButtonStandBy")->setFocus();
    QTest::keyClick(Button("ButtonStandBy"), Qt::Key_Return);
    QVERIFY(Ready());
    // Prepare hands its focus on to One line as it is disabled.
    QCOMPARE(FocusedControl(), QStringLiteral("ButtonTrace"));
    form->Machine().Program.SetLine(1, {"I", "1", ""});
    form->RefreshFromMachine();
    QTest::keyClick(Button("ButtonTrace"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(form->Machine().Memory.Count(1), 1u);
    // Ctrl+Enter is no press.
    QTest::keyClick(Button("ButtonTrace"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(form->Machine().Memory.Count(1), 1u);
}

void DesktopTest::IconAndDesktopFileNameAreBuiltIn()
{
    const QIcon icon = ApplicationIcon();
    QVERIFY(!icon.isNull());
    // Each size must be among the icon's own sizes; a failure prints the missing size.
    for (int size : {16, 32, 48, 256})
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    QCOMPARE(icon.pixmap(48).size(), QSize(48, 48));
    QVERIFY2(QFileInfo::exists(QStringLiteral(SEKIRAN_PACKAGING_DIR "/") + DesktopFileName() + ".desktop"),
             qPrintable(DesktopFileName()));
}

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
