// The window as it stands after start-up: layout, grids, menus, fonts, focus.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <cmath>

#include "GuiFixture.h"
#include "widgets/CaptionPanel.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

// The slots reach the window through the fixture's form pointer and its Find, Text, Button,
// MemoryGrid and ProgramGrid helpers, which look widgets up by object name, so renaming a control
// breaks these checks even when the window still looks the same.
class StartupTest : public WindowFixture {
    Q_OBJECT

private slots:
    void ConsoleAndDocumentAtStart();
    void ColumnsAndControlsAreLaidOut();
    void ConsoleStretchesWithTheWindow();
    void GridsAreHeadedAndNumbered();
    void MenusHaveTheirCaptions();
    void TabOrderRunsThroughTheConsoleIntoTheGrids();
};

void StartupTest::ConsoleAndDocumentAtStart()
{
    // The title and the program panel's caption contain full-width blanks and brackets, so a
    // half-width space or bracket would fail the comparison.
    QCOMPARE(form->windowTitle(), QStringLiteral("原始計算器　Sekiran"));
    QCOMPARE(Find<CaptionPanel>("PanelProgramTop")->Caption(), QStringLiteral("プログラム（New.sek）"));
    // Before any run, the line and step fields show the ten-character design text rather than a
    // number; TextTest checks the same text as ConsoleDesignText.
    QCOMPARE(Text("EditGyouNo"), QStringLiteral("1234567890"));
    QCOMPARE(Text("EditStep"), QStringLiteral("1234567890"));
    QCOMPARE(Find<QSpinBox>("SpinEditStart")->value(), 1);
    // Steps-each starts at 1000, which is also the value StepsEachFromText gives for text that
    // holds no number.
    QCOMPARE(Text("EditJikkou"), QStringLiteral("1000"));
    // Row 0 is the header, so holes run from row 1 to 255. Each one shows a right-aligned zero in
    // column 1, the stone-count column.
    for (int hole = 1; hole <= 255; ++hole)
        QCOMPARE(MemoryGrid()->CellText(hole, 1), QStringLiteral("         0"));
    // Only stand-by is enabled at start. The tab-order slot below relies on trace, run and pause
    // being skipped while they are disabled.
    QVERIFY(Button("ButtonStandBy")->isEnabled());
    for (const char* name : {"ButtonTrace", "ButtonRun", "ButtonPause"})
        QVERIFY2(!Button(name)->isEnabled(), name);
    // Focus starts on the close button, and that is where the tab-order walk begins.
    QCOMPARE(FocusedControl(), QStringLiteral("ButtonClose"));
    QVERIFY(!form->Document().Modified());
    // Progress display starts on, which matches SubMenuShow being the checked item in
    // MenusHaveTheirCaptions.
    QVERIFY(form->RunControl().ShowProgress());
    QVERIFY(!form->RunControl().PauseRequested());
}

void StartupTest::ColumnsAndControlsAreLaidOut()
{
    QCOMPARE(form->width(), 908);
    QCOMPARE(form->height(), 580);
    const QRect desktop = form->screen()->virtualGeometry();
    const QRect free = form->screen()->availableGeometry();
    // Centred with a half pixel rounded up (no window manager, so no frame of
    // its), or at the start of the free area along a side that is too short.
    const QPoint centred(std::floor((desktop.width() - 908 + 1) / 2.0), std::floor((desktop.height() - 580 + 1) / 2.0));
    // Each axis is decided on its own. A free area at least 908 wide gives the desktop origin plus
    // the centred offset; a narrower one gives the free area's left edge. The height works the
    // same way against 580.
    QCOMPARE(form->pos(), QPoint(free.width() >= 908 ? desktop.x() + centred.x() : free.x(),
                                 free.height() >= 580 ? desktop.y() + centred.y() : free.y()));

    // The column height follows the central widget, whose height depends on the menu bar, so it is
    // read here rather than fixed.
    const int columnHeight = form->centralWidget()->height();
    // Each geometry is in its parent's coordinates. The columns add up to 483 + 225 + 200 = 908,
    // the window width. Panels sit one pixel inside their column, and the console's small panels
    // stack 41 pixels apart, at 1, 42, 83, 124 and 165.
    const struct {
        const char* Name;
        QRect Geometry;
    } expected[] = {
        {"PanelProgram", {0, 0, 483, columnHeight}},
        {"PanelMemory", {483, 0, 225, columnHeight}},
        {"PanelMain", {708, 0, 200, columnHeight}},
        {"PanelProgramTop", {1, 1, 481, 41}},
        {"PanelMemoryTop", {1, 1, 223, 41}},
        {"PanelConsole", {1, 1, 198, 41}},
        {"PanelStart", {1, 42, 198, 41}},
        {"PanelGyouNo", {1, 83, 198, 41}},
        {"PanelStep", {1, 124, 198, 41}},
        {"PanelJikkou", {1, 165, 198, 229}},
        {"SpinEditStart", {80, 4, 106, 29}},
        {"EditGyouNo", {80, 8, 106, 27}},
        {"EditStep", {80, 8, 106, 27}},
        {"ButtonStandBy", {12, 13, 168, 36}},
        {"ButtonTrace", {12, 61, 168, 36}},
        {"EditJikkou", {12, 104, 73, 24}},
        {"ButtonRun", {12, 137, 168, 36}},
        {"ButtonPause", {12, 181, 168, 36}},
        {"ButtonClose", {40, 494, 113, 25}},
    };
    // Because geometries are compared in parent coordinates, a control moved into another panel
    // fails even if it lands on the same spot on screen.
    for (const auto& e : expected)
        QCOMPARE(Find(e.Name)->geometry(), e.Geometry);
    // The program grid starts under the 41-high top panel at y = 42. Its height, columnHeight -
    // 43, leaves one pixel free at the bottom.
    QCOMPARE(Find("StringGridProgram")->geometry(), QRect(1, 42, 481, columnHeight - 43));

    const struct {
        const char* Name;
        const char* Caption;
        Qt::Alignment Alignment;
        const char* Hint;
    } panels[] = {
        {"PanelMemoryTop", "メモリー", Qt::AlignCenter, ""},
        {"PanelConsole", "コンソール", Qt::AlignCenter, ""},
        {"PanelStart", "　開始行", Qt::AlignLeft, "プログラムを開始する行番号"},
        {"PanelGyouNo", "　実行行", Qt::AlignLeft, "次に実行する行番号"},
        {"PanelStep", "　ステップ", Qt::AlignLeft, "今まで実行したステップ数"},
        {"PanelJikkou", "ステップずつ　　", Qt::AlignRight, ""},
        {"PanelProgram", "", Qt::AlignCenter, ""},
        {"PanelMain", "", Qt::AlignCenter, ""},
    };
    // Alignment is compared as whole flags. AlignCenter covers both axes, while the AlignLeft and
    // AlignRight rows carry no vertical flag, so adding one would fail.
    for (const auto& p : panels) {
        auto* panel = Find<CaptionPanel>(p.Name);
        // The leading full-width blanks of the left-aligned captions, and the trailing ones of
        // PanelJikkou, are part of the compared text.
        QCOMPARE(panel->Caption(), QString::fromUtf8(p.Caption));
        QCOMPARE(panel->CaptionAlignment(), p.Alignment);
        QCOMPARE(panel->toolTip(), QString::fromUtf8(p.Hint));
    }
    const struct {
        const char* Name;
        const char* Caption;
        const char* Hint;
    } buttons[] = {
        {"ButtonStandBy", "開始準備 (&S)", "開始行→実行行，０→ステップ"},
        {"ButtonTrace", "１行実行 (&T)", "１行だけ実行する"},
        {"ButtonRun", "連続実行 (&R)", "命令が空白の行で停止するまで実行する"},
        {"ButtonPause", "一時停止 (&P)", "連続実行の時，一時停止する"},
        {"ButtonClose", "終了", ""},
    };
    for (const auto& b : buttons) {
        // Captions are compared with their "&" still in place. Only the close button's caption has
        // no mnemonic.
        QCOMPARE(Button(b.Name)->text(), QString::fromUtf8(b.Caption));
        QCOMPARE(Button(b.Name)->toolTip(), QString::fromUtf8(b.Hint));
    }
    QVERIFY(Find<QLineEdit>("EditGyouNo")->isReadOnly());
    QVERIFY(Find<QLineEdit>("EditStep")->isReadOnly());
    QVERIFY(!Find<QLineEdit>("EditJikkou")->isReadOnly());
    // The start spin box is limited to 1 through 255, the same range as the numbered grid rows.
    QCOMPARE(Find<QSpinBox>("SpinEditStart")->minimum(), 1);
    QCOMPARE(Find<QSpinBox>("SpinEditStart")->maximum(), 255);
}

void StartupTest::ConsoleStretchesWithTheWindow()
{
    // The close button's geometry is taken before the resize so its move can be checked against
    // where it started.
    const QRect close = Find("ButtonClose")->geometry();
    // The window grows by 100 by 50. Only the console column takes the extra width, going from 200
    // to 300; the program and memory columns keep theirs.
    form->resize(form->width() + 100, form->height() + 50);
    QCOMPARE(Find("PanelProgram")->width(), 483);
    QCOMPARE(Find("PanelMemory")->width(), 225);
    QCOMPARE(Find("PanelMain")->width(), 300);
    // The run button stretches with its column from 168 to 268, while EditJikkou keeps its width
    // of 73.
    QCOMPARE(Find("ButtonRun")->geometry(), QRect(12, 137, 268, 36));
    QCOMPARE(Find("EditJikkou")->geometry(), QRect(12, 104, 73, 24));
    // adjusted(0, 50, 100, 50) means the close button moves down 50 and grows 100 wider.
    QCOMPARE(Find("ButtonClose")->geometry(), close.adjusted(0, 50, 100, 50));
}

void StartupTest::GridsAreHeadedAndNumbered()
{
    // Widths lists the row-header width first and then each data column. ColumnCount therefore
    // counts the row-number column too: 4 for the program grid and 2 for the memory grid.
    const struct {
        EditingGrid* Grid;
        QList<int> Widths;
        QStringList Header;
    } grids[] = {
        {ProgramGrid(), {72, 96, 96, 192}, {"行番号", "　動作", "　対象", "　コメント"}},
        {MemoryGrid(), {72, 128}, {"穴番号", "　石の数"}},
    };
    for (const auto& g : grids) {
        // There are 256 rows: row 0 is the header and rows 1 to 255 are numbered.
        QCOMPARE(g.Grid->RowCount(), 256);
        QCOMPARE(g.Grid->ColumnCount(), g.Widths.size());
        QCOMPARE(g.Grid->verticalHeader()->width(), g.Widths[0]);
        QCOMPARE(g.Grid->horizontalHeader()->height(), 24);
        // Qt's columnWidth counts from the first data column, while the grid's own indexing counts
        // the row-number column as 0, hence c - 1.
        for (int c = 1; c < g.Widths.size(); ++c)
            QCOMPARE(g.Grid->columnWidth(c - 1), g.Widths[c]);
        for (int c = 0; c < g.Header.size(); ++c)
            QCOMPARE(g.Grid->CellText(0, c), g.Header[c]);
        // The sampled rows include header row 0, and every one is 24 high, the same as the header.
        for (int row : {0, 1, 100, 254})
            QCOMPARE(g.Grid->rowHeight(row), 24);
        // Row numbers are right-aligned in six characters: "42" gets four leading blanks and "255"
        // gets three.
        QCOMPARE(g.Grid->CellText(1, 0), QStringLiteral("     1"));
        QCOMPARE(g.Grid->CellText(42, 0), QStringLiteral("    42"));
        QCOMPARE(g.Grid->CellText(255, 0), QStringLiteral("   255"));
        QVERIFY(g.Grid->showGrid());
        QCOMPARE(g.Grid->selectionMode(), QAbstractItemView::ContiguousSelection);
        // Row() and Column() also count the header row and column, so 1, 1 is the top-left
        // editable cell.
        QCOMPARE(g.Grid->Row(), 1);
        QCOMPARE(g.Grid->Column(), 1);
    }
}

void StartupTest::MenusHaveTheirCaptions()
{
    QCOMPARE(form->menuBar()->objectName(), QStringLiteral("MainMenu"));
    // The items are listed in display order, each menu title followed by its items. Names
    // containing "Kugiri" are separators with empty text.
    const struct {
        const char* Name;
        const char* Caption;
    } items[] = {
        {"MenuFile", "ファイル (&F)"},
        {"SubMenuNew", "新規作成(&N)"},
        {"SubMenuOpen", "開く(&O)"},
        {"SubMenuSave", "上書き保存(&S)"},
        {"SubMenuSaveAs", "名前をつけて保存 (&A)"},
        {"SubMenuKugiri1", ""},
        {"SubMenuExit", "終了 (&X)"},
        {"MenuEdit", "編集 (&E)"},
        {"SubMenuInsert", "プログラム行挿入 (&I)"},
        {"SubMenuDelete", "プログラム行削除 (&D)"},
        {"SubMenuKugiri2", ""},
        {"SubMenuClear", "メモリークリアー (&Z)"},
        {"MenuView", "表示 (&V)"},
        {"SubMenuShow", "経過表示 (&S)"},
        {"SubMenuHide", "経過非表示 (&H)"},
    };
    // The items in menu order, as the menus hold them.
    QStringList shown;
    // Each title is collected followed by its items, in menu-bar order, so the single comparison
    // below checks both order and membership.
    for (QAction* menuAction : form->menuBar()->actions()) {
        shown << menuAction->objectName();
        for (QAction* a : menuAction->menu()->actions())
            shown << a->objectName();
    }
    QStringList expected;
    for (const auto& item : items) {
        expected << item.Name;
        auto* action = Find<QAction>(item.Name);
        // QVERIFY2 puts the missing name into the failure message.
        QVERIFY2(action, item.Name);
        QCOMPARE(action->text(), QString::fromUtf8(item.Caption));
        // An item must be a separator exactly when its name contains "Kugiri".
        QCOMPARE(action->isSeparator(), QByteArray(item.Name).contains("Kugiri"));
    }
    QCOMPARE(shown, expected);

    auto* show = Find<QAction>("SubMenuShow");
    auto* hide = Find<QAction>("SubMenuHide");
    QVERIFY(show->isChecked() && !hide->isChecked());
    // Show and hide share one action group, so checking one unchecks the other.
    QVERIFY(show->actionGroup() && show->actionGroup() == hide->actionGroup());
    hide->trigger();
    QVERIFY(!show->isChecked() && hide->isChecked());
    // ShowProgress follows whichever of the two items is checked.
    QVERIFY(!form->RunControl().ShowProgress());
    hide->trigger();  // the checked one again changes nothing
    QVERIFY(hide->isChecked());
    QVERIFY(!form->RunControl().ShowProgress());
    show->trigger();
    QVERIFY(show->isChecked() && !hide->isChecked());
    QVERIFY(form->RunControl().ShowProgress());
}

void StartupTest::TabOrderRunsThroughTheConsoleIntoTheGrids()
{
    // Eight tabs are needed because disabled trace, run and pause are skipped on the way to the
    // memory grid.
    QStringList order{FocusedControl()};
    for (int i = 0; i < 8; ++i) {
        // Each key goes to whatever widget has focus now, so every press starts from the last stop
        // reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << FocusedControl();
    }
    // Disabled buttons are passed over; Tab never leaves a grid.
    QCOMPARE(order, QStringList({"ButtonClose", "SpinEditStart", "EditGyouNo", "EditStep", "EditJikkou",
                                 "ButtonStandBy", "StringGridMemory", "StringGridMemory", "StringGridMemory"}));
    // This checks, starting from the program grid, that Tab keeps focus inside the grid there too.
    ProgramGrid()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(FocusedControl(), QStringLiteral("StringGridProgram"));
    // With the console Ready, the run buttons are in the order too.
    Button("ButtonClose")->setFocus();
    // After EnterReady, trace, run and pause join the order and stand-by no longer appears in it.
    // That leaves eight stops before the memory grid, so nine tabs are used.
    form->RunControl().EnterReady();
    order = QStringList{FocusedControl()};
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << FocusedControl();
    }
    QCOMPARE(order, QStringList({"ButtonClose", "SpinEditStart", "EditGyouNo", "EditStep", "EditJikkou", "ButtonTrace",
                                 "ButtonRun", "ButtonPause", "StringGridMemory", "StringGridMemory"}));
}

// QTEST_MAIN builds a QApplication, which the window's widgets need.
QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
