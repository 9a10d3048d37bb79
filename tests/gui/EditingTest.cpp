// The two grids as editors: typing, the focus commit and enter, Tab, Insert
// and Delete, and the texts between the screen and the program table.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include "GuiFixture.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

// The tests edit both grids through real key and mouse events on the window from the fixture. They
// check the program and memory tables, the document's modified mark, and the console's Ready state
// after each step.
class EditingTest : public WindowFixture {
    Q_OBJECT

private slots:
    void TypedCharactersMarkAndStop_data();
    void TypedCharactersMarkAndStop();
    void EditsReachTheTableAsShiftJis();
    void UneditedCellsKeepTheirBytes();
    void ProgramWritesShowInTheEditor();
    void UndoStaysInItsCell();
    void TabWrapsInsideTheGrid_data();
    void TabWrapsInsideTheGrid();
    void LeavingTheMemoryCommitsAndEnteringStops();
    void MovingInsideTheMemoryOrToBoxesAndMenusFiresNothing();
    void ScrollBarsScrollWithoutTakingTheFocus();
    void FixedCellsTakeTheFocus_data();
    void FixedCellsTakeTheFocus();
    void InsertAndDeleteActOnTheProgramRow();
    void StartLineReadsTheTypedText();
    void ClickIntoAGridSelectsTheCellsText_data();
    void ClickIntoAGridSelectsTheCellsText();
    void LeftAndRightLeaveTheTextAtItsEnds_data();
    void LeftAndRightLeaveTheTextAtItsEnds();

private:
    // A shorthand for a window action found by its object name.
    QAction* Action(const char* name) const { return Find<QAction>(name); }
};

void EditingTest::TypedCharactersMarkAndStop_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cellBefore");
    QTest::addColumn<bool>("typed");
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("letter") << int(Qt::Key_X) << none << "x"
                            << "" << true;
    // Backspace in an empty cell changes nothing, yet it still counts as typing.
    QTest::newRow("backspace in an empty cell") << int(Qt::Key_Backspace) << none << "\b"
                                                << "" << true;
    QTest::newRow("tab") << int(Qt::Key_Tab) << none << "\t"
                         << "" << true;
    QTest::newRow("shift+tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << ""
                               << "" << true;
    // Enter and Escape count as typing but leave the text as it was; the test checks the text for
    // these two keys.
    QTest::newRow("enter") << int(Qt::Key_Return) << none << "\r"
                           << "abc" << true;
    QTest::newRow("escape") << int(Qt::Key_Escape) << none << "\x1b"
                            << "abc" << true;
    // Ctrl+C carrying the control character, as an X server sends it, still counts as typing.
    QTest::newRow("ctrl+c as X sends it") << int(Qt::Key_C) << ctrl << "\x03"
                                          << "abc" << true;
    QTest::newRow("ctrl+v") << int(Qt::Key_V) << ctrl << "v"
                            << "" << true;
    QTest::newRow("ctrl+z") << int(Qt::Key_Z) << ctrl << "z"
                            << "abc" << true;
    // Delete is never typing, whether its event carries no text or the DEL character.
    QTest::newRow("delete in an empty cell") << int(Qt::Key_Delete) << none << ""
                                             << "" << false;
    QTest::newRow("delete as X sends it") << int(Qt::Key_Delete) << none << "\x7f"
                                          << "" << false;
    QTest::newRow("left") << int(Qt::Key_Left) << none << ""
                          << "abc" << false;
    QTest::newRow("right") << int(Qt::Key_Right) << none << ""
                           << "abc" << false;
    QTest::newRow("up") << int(Qt::Key_Up) << none << ""
                        << "abc" << false;
    QTest::newRow("down") << int(Qt::Key_Down) << none << ""
                          << "abc" << false;
    QTest::newRow("f2") << int(Qt::Key_F2) << none << ""
                        << "abc" << false;
    // Shift+Insert is no typing, but a paste that changes the text marks the document through
    // `changed`.
    QTest::newRow("shift+insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << ""
                                  << "" << false;
}

void EditingTest::TypedCharactersMarkAndStop()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, cellBefore);
    QFETCH(bool, typed);
    form->Machine().Program.SetText(3, Field::Comment, cellBefore.toStdString());
    Button("ButtonStandBy")->click();
    QVERIFY(Ready());
    // The comment column, too: any cell of the table.
    FocusCell(ProgramGrid(), 3, 3);
    QVERIFY(!form->Document().Modified());
    // sendKeyEvent is used so each row sets the event's text itself; keyClick would derive it from
    // the key.
    QTest::sendKeyEvent(QTest::KeyAction::Press, ProgramGrid()->Editor(), Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    QTest::sendKeyEvent(QTest::KeyAction::Release, ProgramGrid()->Editor(), Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    // A change of the text marks the document too (Shift+Insert pastes).
    const bool changed = form->Machine().Program.Text(3, Field::Comment) != cellBefore.toStdString();
    // The document is marked by typing or by any change of the cell's text.
    QCOMPARE(form->Document().Modified(), typed || changed);
    // Typing stops the console: not Ready, and Trace, Run and Pause disabled.
    QCOMPARE(Ready(), !typed);
    QCOMPARE(Button("ButtonTrace")->isEnabled(), !typed);
    QCOMPARE(Button("ButtonRun")->isEnabled(), !typed);
    QCOMPARE(Button("ButtonPause")->isEnabled(), !typed);
    // The focus stays in the program grid for every key, Tab and Shift+Tab included.
    QCOMPARE(FocusedControl(), QStringLiteral("StringGridProgram"));
    if (key == Qt::Key_Return || key == Qt::Key_Escape) {
        QCOMPARE(ProgramGrid()->Editor()->text(), cellBefore);
        QCOMPARE(form->Machine().Program.Text(3, Field::Comment), cellBefore.toStdString());
    }
}

void EditingTest::EditsReachTheTableAsShiftJis()
{
    FocusCell(ProgramGrid(), 2, 1);
    // The operation keeps lower case as typed.
    TypeInto(ProgramGrid(), "i");
    QCOMPARE(form->Machine().Program.Text(2, Field::Operation), std::string("i"));
    QTest::keyClick(ProgramGrid()->Editor(), Qt::Key_Tab);
    // The operand keeps its leading blank.
    TypeInto(ProgramGrid(), " 7");
    QTest::keyClick(ProgramGrid()->Editor(), Qt::Key_Tab);
    // A character that Shift-JIS lacks stays out: the file would keep it as '?'.
    TypeInto(ProgramGrid(), QStringLiteral("石é石"));
    const ProgramLine line = form->Machine().Program.Line(2);
    QCOMPARE(line.Operand, std::string(" 7"));
    // Two kept characters, one two-byte pair each; é is dropped from both the table and the
    // editor.
    QCOMPARE(line.Comment, std::string("\x90\xce\x90\xce"));
    QCOMPARE(ProgramGrid()->Editor()->text(), QStringLiteral("石石"));
    // Every change is in the table at once: the next step reads it.
    QTest::keyClick(ProgramGrid()->Editor(), Qt::Key_Backspace);
    QCOMPARE(form->Machine().Program.Text(2, Field::Comment), std::string("\x90\xce"));
    // Delete changes the text without typing a character: the table follows,
    // and the change marks the document all the same.
    form->Document().SetModified(false);
    // With the caret at the start, Delete removes the one character left.
    ProgramGrid()->Editor()->setCursorPosition(0);
    QTest::keyClick(ProgramGrid()->Editor(), Qt::Key_Delete);
    QCOMPARE(form->Machine().Program.Text(2, Field::Comment), std::string());
    QVERIFY(form->Document().Modified());

    FocusCell(MemoryGrid(), 4, 1);
    TypeInto(MemoryGrid(), QStringLiteral("１2"));  // a full-width digit is typed as it is
    // The literal is split in two because a hex escape takes every hex digit after \x, so "\x502"
    // would be read as a single escape.
    QCOMPARE(form->Machine().Memory.CellText(4), std::string("\x82\x50"
                                                             "2"));
}

void EditingTest::UneditedCellsKeepTheirBytes()
{
    // NEC-selected IBM extensions do not survive a decode and encode.
    const std::string bytes = "\xed\x40\xee\xfc";
    form->Machine().Program.SetLine(1, {"/", bytes, bytes});
    FocusCell(ProgramGrid(), 1, 1);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(ProgramGrid()->Editor(), Qt::Key_Tab);
    // Moving to the memory grid and back commits whatever the program grid holds.
    FocusCell(MemoryGrid(), 1, 1);
    FocusCell(ProgramGrid(), 1, 2);
    // The editor shows two characters for the four bytes.
    QCOMPARE(ProgramGrid()->Editor()->text(), QString(QChar(0x7E8A)) + QChar(0xFF02));
    // The table still holds the original bytes, not a re-encoding of what the editor shows.
    QCOMPARE(form->Machine().Program.Line(1), (ProgramLine{"/", bytes, bytes}));
    // Editing one cell re-encodes that cell alone.
    TypeInto(ProgramGrid(), "5");
    // Only the edited operand is re-encoded; the comment keeps its bytes.
    QCOMPARE(form->Machine().Program.Line(1), (ProgramLine{"/", "5", bytes}));
}

void EditingTest::ProgramWritesShowInTheEditor()
{
    FocusCell(ProgramGrid(), 2, 1);
    TypeInto(ProgramGrid(), "ab");
    // Written behind the window's back: it shows them at its next refresh,
    // as after every event.
    form->Machine().Program.SetText(2, Field::Operation, "J");
    // A refresh replaces the editor's text even in the middle of an edit.
    form->RefreshFromMachine();
    QCOMPARE(ProgramGrid()->Editor()->text(), QStringLiteral("J"));
    form->Machine().Program.InsertLine(1);
    form->RefreshFromMachine();
    QCOMPARE(ProgramGrid()->Editor()->text(), QString());

    FocusCell(MemoryGrid(), 3, 1);
    form->Machine().Program.SetLine(1, {"I", "3", ""});
    form->Machine().Program.SetLine(2, {"", "", ""});
    PressAlt(Qt::Key_S);
    form->findChild<QAction*>("SubMenuHide")->trigger();
    PressAlt(Qt::Key_T);
    QCOMPARE(form->Machine().Memory.Count(3), 1u);
    // The memory editor shows the new count right-aligned in ten places.
    QCOMPARE(MemoryGrid()->Editor()->text(), QStringLiteral("         1"));
    QCOMPARE(Text("EditGyouNo"), QStringLiteral("        2"));
    QCOMPARE(Text("EditStep"), QStringLiteral("        1"));
}

void EditingTest::UndoStaysInItsCell()
{
    // The next cell holds the very text just typed into this one, so the
    // editor's text does not change on the move.
    form->Machine().Program.SetText(2, Field::Operation, "I");
    FocusCell(ProgramGrid(), 1, 1);
    TypeInto(ProgramGrid(), "I");
    QTest::keyClick(ProgramGrid()->Editor(), Qt::Key_Down);
    QCOMPARE(ProgramGrid()->Row(), 2);
    QTest::keyClick(ProgramGrid()->Editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form->Machine().Program.Text(1, Field::Operation), std::string("I"));
    QCOMPARE(form->Machine().Program.Text(2, Field::Operation), std::string("I"));
    QCOMPARE(ProgramGrid()->Editor()->text(), QStringLiteral("I"));
    // Within a cell, undo takes back what was typed there.
    TypeInto(ProgramGrid(), "D");
    QCOMPARE(form->Machine().Program.Text(2, Field::Operation), std::string("D"));
    QTest::keyClick(ProgramGrid()->Editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form->Machine().Program.Text(2, Field::Operation), std::string("I"));
}

void EditingTest::TabWrapsInsideTheGrid_data()
{
    QTest::addColumn<bool>("program");
    QTest::addColumn<QPoint>("from");  // (row, column)
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("program, next column") << true << QPoint(5, 1) << true << QPoint(5, 2);
    QTest::newRow("program, end of a row") << true << QPoint(5, 3) << true << QPoint(6, 1);
    // Tab from the last program cell, (255,3), wraps to (1,1); Shift+Tab from (1,1) wraps to
    // (255,3).
    QTest::newRow("program, last cell") << true << QPoint(255, 3) << true << QPoint(1, 1);
    QTest::newRow("program, back over a row") << true << QPoint(6, 1) << false << QPoint(5, 3);
    QTest::newRow("program, back from the first") << true << QPoint(1, 1) << false << QPoint(255, 3);
    // The memory grid has a single editable column, so Tab moves down a row.
    QTest::newRow("memory, next row") << false << QPoint(7, 1) << true << QPoint(8, 1);
    QTest::newRow("memory, last cell") << false << QPoint(255, 1) << true << QPoint(1, 1);
    QTest::newRow("memory, back from the first") << false << QPoint(1, 1) << false << QPoint(255, 1);
}

void EditingTest::TabWrapsInsideTheGrid()
{
    QFETCH(bool, program);
    QFETCH(QPoint, from);
    QFETCH(bool, forward);
    QFETCH(QPoint, to);
    EditingGrid* grid = program ? ProgramGrid() : MemoryGrid();
    FocusCell(grid, from.x(), from.y());
    if (forward)
        QTest::keyClick(grid->Editor(), Qt::Key_Tab);
    else
        QTest::keyClick(grid->Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QPoint(grid->Row(), grid->Column()), to);
    QCOMPARE(FocusedControl(), grid->objectName());
    QVERIFY(grid->Editor()->hasFocus());
    // The new current cell is in view and its editor over it.
    const QRect cell = grid->visualRect(grid->currentIndex());
    QVERIFY(grid->viewport()->rect().contains(cell));
    QCOMPARE(grid->Editor()->geometry(), cell);
}

void EditingTest::LeavingTheMemoryCommitsAndEnteringStops()
{
    Button("ButtonStandBy")->click();
    QVERIFY(Ready());
    FocusCell(MemoryGrid(), 3, 1);
    QVERIFY(!Ready());  // entering the memory grid stops the console
    QVERIFY(!Button("ButtonTrace")->isEnabled());
    // A count with a leading blank, and "$1F" in hex.
    TypeInto(MemoryGrid(), " 12");
    QTest::keyClick(MemoryGrid()->Editor(), Qt::Key_Tab);
    TypeInto(MemoryGrid(), "$1F");
    // Nothing is committed while the focus stays in the memory grid.
    QCOMPARE(form->Machine().Memory.Count(3), 0u);
    ProgramGrid()->setFocus();
    // Leaving the grid commits both cells: 12, and $1F read as 31.
    QCOMPARE(form->Machine().Memory.Count(3), 12u);
    QCOMPARE(form->Machine().Memory.Count(4), 31u);
    // The commit rewrites the cells right-aligned in ten places.
    QCOMPARE(MemoryGrid()->CellText(3, 1), QStringLiteral("        12"));
    QCOMPARE(MemoryGrid()->CellText(4, 1), QStringLiteral("        31"));

    // A negative count stops the commit at that hole with the error report;
    // the focus change itself goes on.
    FocusCell(MemoryGrid(), 5, 1);
    // -3 goes into cell 5 and 8 into cell 6.
    TypeInto(MemoryGrid(), "-3");
    QTest::keyClick(MemoryGrid()->Editor(), Qt::Key_Tab);
    TypeInto(MemoryGrid(), "8");
    watchdog->ExpectBox("OK");
    ProgramGrid()->setFocus();
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    QCOMPARE(watchdog->Boxes()[0].Text, QStringLiteral("範囲チェックエラー."));
    QCOMPARE(watchdog->Boxes()[0].Icon, QMessageBox::Critical);
    // The window takes the focus back once it is active again.
    QTRY_COMPARE(FocusedControl(), QStringLiteral("StringGridProgram"));
    // The commit stopped at cell 5: both cells keep their typed text, and cell 6's count stays 0.
    QCOMPARE(MemoryGrid()->CellText(5, 1), QStringLiteral("-3"));
    QCOMPARE(MemoryGrid()->CellText(6, 1), QStringLiteral("8"));
    QCOMPARE(form->Machine().Memory.Count(6), 0u);
}

void EditingTest::MovingInsideTheMemoryOrToBoxesAndMenusFiresNothing()
{
    FocusCell(MemoryGrid(), 2, 1);
    // An uncommitted 9 in memory cell 2.
    TypeInto(MemoryGrid(), "9");
    // Prepare by its accelerator leaves the focus in the grid: Ready now.
    PressAlt(Qt::Key_S);
    QVERIFY(Ready());
    QCOMPARE(FocusedControl(), QStringLiteral("StringGridMemory"));

    // Down, SetCurrentCell, a focus move to the grid and back, and a click on row 6 all stay
    // inside the memory grid.
    QTest::keyClick(MemoryGrid()->Editor(), Qt::Key_Down);
    MemoryGrid()->SetCurrentCell(9, 1);
    MemoryGrid()->setFocus();  // from the editor to the grid and back
    QTest::mouseClick(MemoryGrid()->viewport(), Qt::LeftButton, {},
                      MemoryGrid()->visualRect(MemoryGrid()->model()->index(5, 0)).center());
    QCOMPARE(MemoryGrid()->Row(), 6);

    watchdog->ExpectBox("OK");
    // A box of the window takes the focus for a moment; the watchdog answers OK.
    QMessageBox::information(form.get(), "box", "a box of the window");
    QMenu* menu = form->findChild<QMenu*>("MenuEdit");
    // A menu popup takes the focus and is hidden again.
    menu->popup(form->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    menu->hide();
    // The menu bar's keyboard mode takes the focus for a moment.
    form->menuBar()->setFocus();
    MemoryGrid()->setFocus();

    // Only that one box came: no commit ran and no error report came, cell 2 keeps "9"
    // uncommitted, and the console stays Ready.
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    QCOMPARE(form->Machine().Memory.Count(2), 0u);
    QCOMPARE(MemoryGrid()->CellText(2, 1), QStringLiteral("9"));
    QVERIFY(Ready());
}

void EditingTest::ScrollBarsScrollWithoutTakingTheFocus()
{
    const auto clickPageDown = [](EditingGrid* grid) {
        QScrollBar* bar = grid->verticalScrollBar();
        // A click in the lower track, 20 pixels above the bar's end, pages down.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 20));
        // A value above 0 shows the grid really scrolled.
        QVERIFY(bar->value() > 0);
    };
    // Scrolling the memory does not enter it: the console stays Ready.
    Button("ButtonStandBy")->click();
    FocusCell(ProgramGrid(), 1, 1);
    clickPageDown(MemoryGrid());
    QCOMPARE(FocusedControl(), QStringLiteral("StringGridProgram"));
    QVERIFY(Ready());
    // Scrolling the program does not leave the memory: nothing is committed.
    FocusCell(MemoryGrid(), 1, 1);
    TypeInto(MemoryGrid(), "7");
    clickPageDown(ProgramGrid());
    QCOMPARE(FocusedControl(), QStringLiteral("StringGridMemory"));
    QCOMPARE(form->Machine().Memory.Count(1), 0u);
    QCOMPARE(MemoryGrid()->CellText(1, 1), QStringLiteral("7"));
}

void EditingTest::FixedCellsTakeTheFocus_data()
{
    QTest::addColumn<QString>("cell");
    // Row 4 is made current first; only the data-cell click, on index row 1, moves it to row 2.
    QTest::addColumn<int>("row");  // the current row after the click
    QTest::newRow("data cell") << "data" << 2;
    QTest::newRow("header row") << "header" << 4;
    QTest::newRow("number column") << "numbers" << 4;
    QTest::newRow("corner") << "corner" << 4;
}

void EditingTest::FixedCellsTakeTheFocus()
{
    QFETCH(QString, cell);
    QFETCH(int, row);
    EditingGrid* grid = MemoryGrid();
    QWidget* clicked = cell == "data"      ? grid->viewport()
                       : cell == "header"  ? grid->horizontalHeader()->viewport()
                       : cell == "numbers" ? grid->verticalHeader()->viewport()
                                           : grid->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(clicked);
    // (10,10) lands inside a header, the number column or the corner.
    const QPoint at = cell == "data" ? grid->visualRect(grid->model()->index(1, 0)).center() : QPoint(10, 10);
    grid->SetCurrentCell(4, 1);
    Button("ButtonStandBy")->click();
    // The focus starts in the program grid, so the click is what enters the memory grid.
    FocusCell(ProgramGrid(), 1, 1);
    QTest::mouseClick(clicked, Qt::LeftButton, {}, at);
    QVERIFY(grid->Editor()->hasFocus());
    QVERIFY(!Ready());  // the memory grid was entered
    QCOMPARE(grid->Row(), row);
}

void EditingTest::InsertAndDeleteActOnTheProgramRow()
{
    for (int line = 3; line <= 5; ++line)
        form->Machine().Program.SetLine(line, {"I", std::to_string(line), ""});
    form->Machine().Program.SetLine(255, {"J", "1", "last"});
    form->Machine().Memory.SetMemory(1, 5);
    // The program's current cell is (4,3); the focus then moves to the memory grid. Insert and
    // Delete still act on program row 4.
    FocusCell(ProgramGrid(), 4, 3);
    FocusCell(MemoryGrid(), 1, 1);
    PressAlt(Qt::Key_S);
    QVERIFY(Ready());

    Action("SubMenuInsert")->trigger();
    QCOMPARE(form->Machine().Program.Line(3).Operand, std::string("3"));
    QVERIFY(form->Machine().Program.Line(4).Empty());
    QCOMPARE(form->Machine().Program.Line(5).Operand, std::string("4"));
    QCOMPARE(form->Machine().Program.Line(6).Operand, std::string("5"));
    QVERIFY(form->Machine().Program.Line(255).Empty());
    QCOMPARE(ProgramGrid()->CellText(5, 2), QStringLiteral("4"));
    // Column 0 shows the line number right-aligned in six places.
    QCOMPARE(ProgramGrid()->CellText(5, 0), QStringLiteral("     5"));
    // The console stays as it was; the insertion marks the document.
    QVERIFY(Ready());
    QVERIFY(form->Document().Modified());
    QCOMPARE(FocusedControl(), QStringLiteral("StringGridMemory"));

    form->Document().SetModified(false);
    Action("SubMenuDelete")->trigger();
    Action("SubMenuDelete")->trigger();
    QCOMPARE(form->Machine().Program.Line(4).Operand, std::string("5"));
    QVERIFY(form->Machine().Program.Line(5).Empty());
    QVERIFY(Ready());
    QVERIFY(form->Document().Modified());
    // Program edits leave the memory alone; only Clear empties it.
    QCOMPARE(form->Machine().Memory.Count(1), 5u);
    QCOMPARE(ProgramGrid()->Row(), 4);
    QCOMPARE(ProgramGrid()->Column(), 3);

    Action("SubMenuClear")->trigger();
    QCOMPARE(form->Machine().Memory.Count(1), 0u);
    QCOMPARE(MemoryGrid()->Editor()->text(), QStringLiteral("         0"));
}

void EditingTest::StartLineReadsTheTypedText()
{
    auto* spin = Find<QSpinBox>("SpinEditStart");
    const struct {
        const char* Typed;
        const char* GyouNo;
    } cases[] = {{"7", "        7"}, {"", "        1"}, {"255", "      255"}};
    for (const auto& c : cases) {
        spin->setFocus();
        spin->selectAll();
        // The focus widget is the spin box's line edit; Delete empties its selected text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), c.Typed);
        form->RunControl().EnterStopped();
        // The accelerator clicks without the field losing the focus.
        PressAlt(Qt::Key_S);
        QCOMPARE(Text("EditGyouNo"), QString::fromLatin1(c.GyouNo));
        QCOMPARE(FocusedControl(), QStringLiteral("SpinEditStart"));
    }
    // A typed 0 is no line: the field keeps 1 to 255.
    spin->selectAll();
    // "0" is typed, and leaving the field brings the value back to 1.
    QTest::keyClicks(QApplication::focusWidget(), "0");
    Button("ButtonClose")->setFocus();
    QCOMPARE(spin->value(), 1);
}

void EditingTest::ClickIntoAGridSelectsTheCellsText_data()
{
    QTest::addColumn<bool>("program");
    QTest::addColumn<QString>("before");  // what has the focus before the click
    QTest::addColumn<bool>("onCurrent");  // the click lands on the current cell
    QTest::addColumn<bool>("selects");
    QTest::newRow("memory, current cell, from a button") << false << "button" << true << true;
    QTest::newRow("memory, other cell, from a button") << false << "button" << false << true;
    // Row 2 of these data: the click moves from the memory grid into the program grid's current
    // cell.
    QTest::newRow("program, current cell, from the memory") << true << "memory" << true << true;
    QTest::newRow("memory, current cell, focused") << false << "grid" << true << false;
    // The click that brought the focus was on a fixed cell; this one places the caret.
    QTest::newRow("memory, current cell, after a header click") << false << "header" << true << false;
}

void EditingTest::ClickIntoAGridSelectsTheCellsText()
{
    QFETCH(bool, program);
    QFETCH(QString, before);
    QFETCH(bool, onCurrent);
    QFETCH(bool, selects);
    EditingGrid* grid = program ? ProgramGrid() : MemoryGrid();
    form->Machine().Program.SetLine(1, {"inc", "12", ""});
    form->Machine().Program.SetLine(2, {"dec", "34", ""});
    form->RefreshFromMachine();
    // Row 1 is made current before the focus is arranged.
    grid->SetCurrentCell(1, 1);
    if (before == "button")
        Button("ButtonClose")->setFocus();
    else if (before == "memory")
        FocusCell(MemoryGrid(), 1, 1);
    else if (before == "grid")
        FocusCell(grid, 1, 1);
    else {
        Button("ButtonClose")->setFocus();
        // The header click brings the focus into the editor first; the click after it then places
        // the caret.
        QTest::mouseClick(grid->verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(grid->Editor()->hasFocus());
    }
    QLineEdit* editor = grid->Editor();
    const QString text = program ? QStringLiteral("inc") : QStringLiteral("         0");
    if (onCurrent) {
        // Among the leading blanks of a count, or inside the operation.
        const QPoint at(editor->width() / 4, editor->height() / 2);
        QTest::mouseClick(editor, Qt::LeftButton, {}, at);
        QCOMPARE(editor->text(), text);
        if (!selects) {
            QVERIFY(!editor->hasSelectedText());
            // No selection: the caret sits where the click landed.
            QCOMPARE(editor->cursorPosition(), editor->cursorPositionAt(at));
        }
    } else {
        // A click on index row 1 moves to row 2.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
        QCOMPARE(grid->Row(), 2);
    }
    QVERIFY(editor->hasFocus());
    if (selects) {
        QCOMPARE(editor->selectedText(), editor->text());
        // What is typed replaces the text.
        TypeInto(grid, "3");
        QCOMPARE(editor->text(), QStringLiteral("3"));
    }
}

void EditingTest::LeftAndRightLeaveTheTextAtItsEnds_data()
{
    QTest::addColumn<bool>("program");
    QTest::addColumn<int>("column");
    // "all" relies on FocusCell leaving the whole text selected.
    QTest::addColumn<QString>("caret");  // "start", "end", "middle" or "all" selected
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("toColumn");
    const int none = Qt::NoModifier;
    const int left = Qt::Key_Left;
    const int right = Qt::Key_Right;
    QTest::newRow("left at the start") << true << 2 << "start" << left << none << 1;
    QTest::newRow("right at the end") << true << 2 << "end" << right << none << 3;
    // Left from the keypad behaves as the plain Left key.
    QTest::newRow("left on the keypad") << true << 2 << "start" << left << int(Qt::KeypadModifier) << 1;
    // At the grid's first and last columns, Left and Right do not wrap as Tab does.
    QTest::newRow("left in the first column") << true << 1 << "start" << left << none << 1;
    QTest::newRow("right in the last column") << true << 3 << "end" << right << none << 3;
    QTest::newRow("left inside the text") << true << 2 << "middle" << left << none << 2;
    QTest::newRow("right inside the text") << true << 2 << "middle" << right << none << 2;
    QTest::newRow("left over a selection") << true << 2 << "all" << left << none << 2;
    QTest::newRow("right over a selection") << true << 2 << "all" << right << none << 2;
    // With Shift or Ctrl, and for Home and End, the caret moves inside the text and the cell
    // stays.
    QTest::newRow("shift+left at the start") << true << 2 << "start" << left << int(Qt::ShiftModifier) << 2;
    QTest::newRow("shift+right at the end") << true << 2 << "end" << right << int(Qt::ShiftModifier) << 2;
    QTest::newRow("ctrl+left at the start") << true << 2 << "start" << left << int(Qt::ControlModifier) << 2;
    QTest::newRow("ctrl+right at the end") << true << 2 << "end" << right << int(Qt::ControlModifier) << 2;
    QTest::newRow("home at the start") << true << 2 << "start" << int(Qt::Key_Home) << none << 2;
    QTest::newRow("end at the end") << true << 2 << "end" << int(Qt::Key_End) << none << 2;
    // The memory grid's single column leaves nowhere to move.
    QTest::newRow("memory, left") << false << 1 << "start" << left << none << 1;
    QTest::newRow("memory, right") << false << 1 << "end" << right << none << 1;
}

void EditingTest::LeftAndRightLeaveTheTextAtItsEnds()
{
    QFETCH(bool, program);
    QFETCH(int, column);
    QFETCH(QString, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, toColumn);
    form->Machine().Program.SetLine(3, {"I", "12", "note"});
    form->RefreshFromMachine();
    Button("ButtonStandBy")->click();
    EditingGrid* grid = program ? ProgramGrid() : MemoryGrid();
    FocusCell(grid, 3, column);
    QLineEdit* editor = grid->Editor();
    const QString text = editor->text();
    // "middle" is position 1: inside "12" in the operand, among the blanks of the memory count.
    const int position = caret == "start" ? 0 : caret == "end" ? int(text.size()) : 1;
    if (caret != "all")
        editor->setCursorPosition(position);
    QCOMPARE(editor->hasSelectedText(), caret == "all");

    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QPoint(grid->Row(), grid->Column()), QPoint(3, toColumn));
    QVERIFY(editor->hasFocus());
    if (toColumn != column) {
        // As Up and Down: the new cell's text is selected, to be typed over.
        QCOMPARE(editor->text(), grid->CellText(3, toColumn));
        QCOMPARE(editor->selectedText(), editor->text());
    } else {
        QCOMPARE(editor->text(), text);
    }
    // Keys without a character are no typing, in or out of a cell.
    QCOMPARE(form->Document().Modified(), false);
    // Ready holds exactly when the program grid was used: entering the memory grid stops the
    // console.
    QVERIFY(program || !Ready());
    QVERIFY(!program || Ready());
}

QTEST_MAIN(EditingTest)
#include "EditingTest.moc"
