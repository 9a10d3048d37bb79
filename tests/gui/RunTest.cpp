// Running through the window: Prepare, One line, the progress display, Run
// with the events of its yields, and the boxes a step shows.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "GuiFixture.h"
#include "gui/RefreshScheduler.h"
#include "widgets/CaptionPanel.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

class RunTest : public WindowFixture {
    Q_OBJECT

private slots:
    void PrepareClickedCommitsPressedDoesNot();
    void OneLineShowsProgress();
    void ProgressPaintsBeforeItReturns();
    void OneLineRefreshesOnceAfterItsProgress();
    void ProgressOffLeavesTheCursor();
    void OperandMessageAndErrorReport();
    void CommitErrorInTheProgressDisplayLetsTheRunGoOn();
    void StepsEachFieldIsReadAndRewritten();
    void PauseClickedAtAYield();
    void OneLineDuringARun();
    void NewDuringARunEndsIt();
    void ClosingDuringARunEndsIt();

private:
    ProgramTable& Program() { return form->Machine().Program; }
    int Refreshes() const { return form->findChild<RefreshScheduler*>()->Refreshes(); }
    // Line 1 puts a stone into hole 1, line 2 jumps back: a run that never ends.
    void EndlessLoop()
    {
        Program().SetLine(1, {"I", "1", ""});
        Program().SetLine(2, {"J", "1", ""});
    }
    // Runs `action` at the first yield of the next Run; a second timer pauses
    // a run that the action failed to end, so the test cannot hang.
    void AtYield(std::function<void()> action)
    {
        QTimer::singleShot(0, form.get(), std::move(action));
        QTimer::singleShot(5000, form.get(), [this] {
            if (form->RunControl().RunDepth() > 0) {
                QTest::qFail("the run did not end", __FILE__, __LINE__);
                form->RunControl().Pause();
            }
        });
    }
};

void RunTest::PrepareClickedCommitsPressedDoesNot()
{
    FocusCell(MemoryGrid(), 1, 1);
    TypeInto(MemoryGrid(), "5");
    // The accelerator clicks at once, and the focus stays in the grid.
    PressAlt(Qt::Key_S);
    QVERIFY(Ready());
    QCOMPARE(FocusedControl(), QStringLiteral("StringGridMemory"));
    QCOMPARE(form->Machine().Memory.Count(1), 0u);
    QCOMPARE(Text("EditGyouNo"), QStringLiteral("        1"));
    QCOMPARE(Text("EditStep"), QStringLiteral("        0"));
    // A disabled button's accelerator does nothing, and types nothing.
    form->Machine().SetGyouNo(9);
    PressAlt(Qt::Key_S);
    QCOMPARE(form->Machine().GyouNo(), 9);
    QCOMPARE(MemoryGrid()->Editor()->text(), QStringLiteral("5"));

    form->RunControl().EnterStopped();
    Find<QSpinBox>("SpinEditStart")->setValue(5);
    QTest::mouseClick(Button("ButtonStandBy"), Qt::LeftButton);
    QVERIFY(Ready());
    QCOMPARE(form->Machine().Memory.Count(1), 5u);
    QCOMPARE(MemoryGrid()->CellText(1, 1), QStringLiteral("         5"));
    QCOMPARE(Text("EditGyouNo"), QStringLiteral("        5"));
    // The disabled Prepare button handed the focus to One line.
    QCOMPARE(FocusedControl(), QStringLiteral("ButtonTrace"));
}

void RunTest::OneLineShowsProgress()
{
    Program().SetLine(1, {"i", "3", ""});
    Program().SetLine(2, {"/", "", "comment"});
    Program().SetLine(3, {"D", "3", ""});
    Program().SetLine(5, {"J", ".-4", ""});
    Button("ButtonStandBy")->click();
    const struct {
        const char* GyouNo;
        const char* Step;
        const char* Hole3;
    } steps[] = {
        {"        2", "        1", "         1"},
        {"        3", "        1", "         1"},  // a comment counts no step
        {"        5", "        2", "         0"},  // D with a stone skips a line
        {"        1", "        3", "         0"},
    };
    for (const auto& s : steps) {
        QTest::mouseClick(Button("ButtonTrace"), Qt::LeftButton);
        QCOMPARE(Text("EditGyouNo"), QString::fromLatin1(s.GyouNo));
        QCOMPARE(Text("EditStep"), QString::fromLatin1(s.Step));
        QCOMPARE(MemoryGrid()->CellText(3, 1), QString::fromLatin1(s.Hole3));
        QCOMPARE(ProgramGrid()->Row(), form->Machine().GyouNo());
        QCOMPARE(ProgramGrid()->Column(), 1);
        QCOMPARE(FocusedControl(), QStringLiteral("StringGridProgram"));
    }
    // The progress display scrolls the execution line into view.
    Program().SetLine(1, {"J", "200", ""});
    Button("ButtonTrace")->click();
    QCOMPARE(ProgramGrid()->Row(), 200);
    QVERIFY(ProgramGrid()->viewport()->rect().contains(ProgramGrid()->visualRect(ProgramGrid()->currentIndex())));
    QVERIFY(Ready());
}

void RunTest::ProgressPaintsBeforeItReturns()
{
    Program().SetLine(1, {"I", "2", ""});
    Program().SetLine(2, {"I", "2", ""});
    Button("ButtonStandBy")->click();
    QTest::qWait(50);  // the window has painted what Prepare changed
    PaintCounter gyouNo(Find("EditGyouNo"));
    PaintCounter step(Find("EditStep"));
    PaintCounter program(ProgramGrid()->viewport());
    PaintCounter memory(MemoryGrid()->viewport());
    // No event is processed between the click and the checks.
    Button("ButtonTrace")->click();
    QVERIFY(gyouNo.Paints > 0);
    QVERIFY(step.Paints > 0);
    QVERIFY(program.Paints > 0);
    QVERIFY(memory.Paints > 0);
}

void RunTest::OneLineRefreshesOnceAfterItsProgress()
{
    // With the progress display on, the step's own paint comes before the
    // click's refresh; the focus change inside it does not add a third.
    const struct {
        bool showProgress;
        int refreshes;
    } cases[] = {{true, 2}, {false, 1}};
    for (const auto& c : cases) {
        EndlessLoop();
        Find<QAction>(c.showProgress ? "SubMenuShow" : "SubMenuHide")->trigger();
        MemoryGrid()->setFocus();  // the progress display takes the focus away
        Button("ButtonStandBy")->click();
        const int before = Refreshes();
        Button("ButtonTrace")->click();
        QCOMPARE(Refreshes() - before, c.refreshes);
    }
}

void RunTest::ProgressOffLeavesTheCursor()
{
    EndlessLoop();
    FocusCell(ProgramGrid(), 7, 2);
    Find<QAction>("SubMenuHide")->trigger();
    Button("ButtonStandBy")->click();
    Button("ButtonTrace")->click();
    Button("ButtonTrace")->click();
    QCOMPARE(QPoint(ProgramGrid()->Row(), ProgramGrid()->Column()), QPoint(7, 2));
    // The texts are current all the same.
    QCOMPARE(Text("EditGyouNo"), QStringLiteral("        1"));
    QCOMPARE(Text("EditStep"), QStringLiteral("        2"));
    QCOMPARE(MemoryGrid()->CellText(1, 1), QStringLiteral("         1"));
}

void RunTest::OperandMessageAndErrorReport()
{
    Program().SetLine(1, {"I", "0", ""});
    Button("ButtonStandBy")->click();
    watchdog->ExpectBox("OK");
    QTest::mouseClick(Button("ButtonTrace"), Qt::LeftButton);
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    // The disabled One line hands its focus to Prepare, not to the memory grid.
    QTRY_COMPARE(FocusedControl(), QStringLiteral("ButtonStandBy"));
    const SeenBox operand = watchdog->Boxes()[0];
    QCOMPARE(operand.Text, QStringLiteral("不適切なオペランド"));
    QCOMPARE(operand.Icon, QMessageBox::NoIcon);
    QCOMPARE(operand.Buttons, QStringList{"OK"});
    QVERIFY(!Ready());

    // I on line 255 adds its stone and then fails the range check; the
    // console stays Ready and each One line repeats it.
    Program().SetLine(255, {"I", "1", ""});
    Find<QSpinBox>("SpinEditStart")->setValue(255);
    Button("ButtonStandBy")->click();
    for (unsigned stones = 1; stones <= 2; ++stones) {
        watchdog->ExpectBox("OK");
        Button("ButtonTrace")->click();
        QCOMPARE(watchdog->Boxes().size(), std::size_t{1 + stones});
        const SeenBox report = watchdog->Boxes().back();
        QCOMPARE(report.Text, QStringLiteral("範囲チェックエラー."));
        QCOMPARE(report.Icon, QMessageBox::Critical);
        QCOMPARE(report.Title, QStringLiteral("Runtest"));
        QCOMPARE(report.Buttons, QStringList{"OK"});
        QCOMPARE(form->Machine().Memory.Count(1), stones);
        QCOMPARE(MemoryGrid()->CellText(1, 1), QString("%1").arg(stones, 10));
        QCOMPARE(Text("EditGyouNo"), QStringLiteral("      255"));
        QCOMPARE(Text("EditStep"), QStringLiteral("        0"));
        QVERIFY(Ready());
    }
}

void RunTest::CommitErrorInTheProgressDisplayLetsTheRunGoOn()
{
    for (int line = 1; line <= 3; ++line)
        Program().SetLine(line, {"I", "1", ""});
    FocusCell(MemoryGrid(), 2, 1);
    TypeInto(MemoryGrid(), "-3");
    PressAlt(Qt::Key_S);
    // The first step's progress display takes the focus from the memory grid:
    // its commit fails and is reported, and the run goes on to the end.
    watchdog->ExpectBox("OK");
    PressAlt(Qt::Key_R);
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    QCOMPARE(watchdog->Boxes()[0].Text, QStringLiteral("範囲チェックエラー."));
    QCOMPARE(form->Machine().Step(), 3u);
    QCOMPARE(form->Machine().GyouNo(), 4);
    QCOMPARE(form->Machine().Memory.Count(1), 3u);
    QCOMPARE(MemoryGrid()->CellText(2, 1), QStringLiteral("-3"));
    QCOMPARE(Text("EditStep"), QStringLiteral("        3"));
    QVERIFY(!Ready());  // the empty line 4 ended it
    QCOMPARE(form->RunControl().RunDepth(), 0);
}

void RunTest::StepsEachFieldIsReadAndRewritten()
{
    const struct {
        const char* typed;
        const char* rewritten;  // nullptr: the range error, and no line runs
    } cases[] = {{"abc", "1000"}, {" 25", "25"}, {"$2", "2"}, {"-5", nullptr}, {"$FFFFFFFF", nullptr}};
    for (int i = 1; i <= 5; ++i)
        Program().SetLine(i, {"I", "1", ""});
    for (const auto& c : cases) {
        Button("ButtonStandBy")->click();
        Find<QLineEdit>("EditJikkou")->setText(c.typed);
        if (!c.rewritten)
            watchdog->ExpectBox("OK");
        Button("ButtonRun")->click();
        if (!c.rewritten) {
            QCOMPARE(watchdog->Boxes().back().Text, QStringLiteral("範囲チェックエラー."));
            QCOMPARE(Text("EditJikkou"), QString(c.typed));
            QCOMPARE(form->Machine().Step(), 0u);
            QCOMPARE(Text("EditStep"), QStringLiteral("        0"));
            QVERIFY(Ready());
            form->RunControl().EnterStopped();
            continue;
        }
        QCOMPARE(Text("EditJikkou"), QString(c.rewritten));
        QCOMPARE(form->Machine().Step(), 5u);
        QVERIFY(!Ready());
    }
}

void RunTest::PauseClickedAtAYield()
{
    EndlessLoop();
    Find<QLineEdit>("EditJikkou")->setText("0");
    Button("ButtonStandBy")->click();
    int clicks = 0;
    // A timer that clicks Pause once the run has taken a few steps: the click
    // is dispatched at one of the run's yields.
    QTimer pauser;
    connect(&pauser, &QTimer::timeout, form.get(), [&] {
        if (form->Machine().Step() >= 20 && clicks++ == 0)
            QTest::mouseClick(Button("ButtonPause"), Qt::LeftButton);
    });
    pauser.start(1);
    AtYield([] {});
    Button("ButtonRun")->click();
    QCOMPARE(clicks, 1);
    QCOMPARE(form->RunControl().RunDepth(), 0);
    QVERIFY(!form->RunControl().PauseRequested());
    QVERIFY(Ready());
    QCOMPARE(Text("EditJikkou"), QStringLiteral("1"));
    const std::uint32_t step = form->Machine().Step();
    QVERIFY(step >= 20);
    QCOMPARE(Text("EditStep"), QString("%1").arg(step, 9));
    QCOMPARE(MemoryGrid()->CellText(1, 1), QString("%1").arg(form->Machine().Memory.Count(1), 10));
}

void RunTest::OneLineDuringARun()
{
    EndlessLoop();
    Button("ButtonStandBy")->click();
    std::uint32_t before = 0;
    std::uint32_t after = 0;
    AtYield([&] {
        before = form->Machine().Step();
        Button("ButtonTrace")->click();
        after = form->Machine().Step();
        Button("ButtonPause")->click();
    });
    Button("ButtonRun")->click();
    // The run yields before its first step; One line runs nested inside it.
    QCOMPARE(before, 0u);
    QCOMPARE(after, 1u);
    QCOMPARE(form->Machine().Step(), 1u);
    QCOMPARE(Text("EditGyouNo"), QStringLiteral("        2"));
    QVERIFY(Ready());
}

void RunTest::NewDuringARunEndsIt()
{
    EndlessLoop();
    Find<QLineEdit>("EditJikkou")->setText("50");
    Button("ButtonStandBy")->click();
    AtYield([this] {
        // The table was filled by the program, not typed: New asks nothing.
        Find<QAction>("SubMenuNew")->trigger();
    });
    Button("ButtonRun")->click();
    QCOMPARE(form->RunControl().RunDepth(), 0);
    QVERIFY(Program().Line(1).Empty());
    QVERIFY(!Ready());  // the emptied line ended the run
    QCOMPARE(form->Machine().Step(), 0u);
    QCOMPARE(Find<CaptionPanel>("PanelProgramTop")->Caption(), QStringLiteral("プログラム（New.sek）"));
    QCOMPARE(QPoint(ProgramGrid()->Row(), ProgramGrid()->Column()), QPoint(1, 1));
}

void RunTest::ClosingDuringARunEndsIt()
{
    EndlessLoop();
    Button("ButtonStandBy")->click();
    bool closed = false;
    AtYield([&] { closed = form->close(); });
    Button("ButtonRun")->click();
    QVERIFY(closed);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->RunControl().RunDepth(), 0);
    QVERIFY(Program().Line(1).Empty());
}

QTEST_MAIN(RunTest)
#include "RunTest.moc"
