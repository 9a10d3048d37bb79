// A continuous run with the progress display off leaves the widgets behind
// the machine between yields: whatever reads them, at a yield or after the
// run, must still see the machine's current texts.
#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "GuiFixture.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

namespace {

// What the console and the first three memory cells show.
struct Shown {
    QString GyouNo, Step, Hole1, Hole2, Hole3;
    bool operator==(const Shown&) const = default;
};

char* toString(const Shown& s)
{
    const QStringList texts{s.GyouNo, s.Step, s.Hole1, s.Hole2, s.Hole3};
    return qstrdup(qPrintable(texts.join('|')));
}

}  // namespace

class FastRunTest : public WindowFixture {
    Q_OBJECT

private slots:
    void TextsAtAYieldAndAfterTheRunAreASlowRunsTexts();
    void YieldsWithNothingToHandlePaintNothing();
    void TextChangedAtAYieldRunsAtTheNextStep();
    void StepCountLimitEndsTheRunWithOverflow();

private:
    ProgramTable& Program() { return form->Machine().Program; }
    Shown Now() const
    {
        return {Text("EditGyouNo"), Text("EditStep"), MemoryGrid()->CellText(1, 1), MemoryGrid()->CellText(2, 1),
                MemoryGrid()->CellText(3, 1)};
    }
    // Holes 1 and 2 count up, hole 3 counts down from its stones and then stays empty.
    void Counters()
    {
        Program().SetLine(1, {"I", "1", ""});
        Program().SetLine(2, {"/", "", "a comment line: no step"});
        Program().SetLine(3, {"I", "2", ""});
        Program().SetLine(4, {"D", "3", ""});
        Program().SetLine(5, {"I", "2", ""});
        Program().SetLine(6, {"J", "1", ""});
        form->Machine().Memory.SetMemory(3, 500);
    }
    void DisplayOff() { Find<QAction>("SubMenuHide")->trigger(); }
};

void FastRunTest::TextsAtAYieldAndAfterTheRunAreASlowRunsTexts()
{
    Counters();
    DisplayOff();
    Find<QLineEdit>("EditJikkou")->setText("7");
    Button("ButtonStandBy")->click();
    int yields = 0;
    Shown atPause;
    std::uint32_t pausedAt = 0;
    // A timer's event is handled at a yield: what it reads is the machine's state.
    QTimer reader;
    connect(&reader, &QTimer::timeout, form.get(), [&] {
        ++yields;
        if (pausedAt == 0 && form->Machine().Step() >= 3000) {
            atPause = Now();
            pausedAt = form->Machine().Step();
            QTest::mouseClick(Button("ButtonPause"), Qt::LeftButton);
        }
    });
    reader.start(0);
    Button("ButtonRun")->click();
    reader.stop();
    QVERIFY(pausedAt >= 3000);
    QCOMPARE(form->Machine().Step(), pausedAt);
    QCOMPARE(atPause.Step, QString("%1").arg(pausedAt, 9));
    QCOMPARE(Now(), atPause);
    QVERIFY(yields > 100);

    // The same steps one line at a time with the progress display on.
    const Shown fast = Now();
    form->Machine().Memory.ClearMemory();
    Counters();
    form->RunControl().EnterStopped();
    Find<QAction>("SubMenuShow")->trigger();
    Button("ButtonStandBy")->click();
    QCOMPARE(Text("EditStep"), QStringLiteral("        0"));
    while (form->Machine().Step() < pausedAt)
        Button("ButtonTrace")->click();
    QCOMPARE(Now(), fast);
}

void FastRunTest::YieldsWithNothingToHandlePaintNothing()
{
    // Moves the 5000 stones of hole 3 into hole 1: 15002 steps, 2144 yields
    // at steps-each 7, and no event for them to handle.
    Program().SetLine(1, {"D", "3", ""});
    Program().SetLine(2, {"J", "5", ""});
    Program().SetLine(3, {"I", "1", ""});
    Program().SetLine(4, {"J", "1", ""});
    form->Machine().Memory.SetMemory(3, 5000);
    DisplayOff();
    Find<QLineEdit>("EditJikkou")->setText("7");
    Button("ButtonStandBy")->click();
    QTest::qWait(50);  // what Prepare changed has been painted
    PaintCounter stepPaints(Find("EditStep"));
    PaintCounter memoryPaints(MemoryGrid()->viewport());
    Button("ButtonRun")->click();
    QCOMPARE(form->Machine().Step(), 15002u);
    QVERIFY2(stepPaints.Paints < 50, qPrintable(QString("%1 paints").arg(stepPaints.Paints)));
    QVERIFY2(memoryPaints.Paints < 50, qPrintable(QString("%1 paints").arg(memoryPaints.Paints)));
    QCOMPARE(Text("EditStep"), QStringLiteral("    15002"));
    QCOMPARE(MemoryGrid()->CellText(1, 1), QStringLiteral("      5000"));
}

void FastRunTest::TextChangedAtAYieldRunsAtTheNextStep()
{
    // I 1, J 1: at every yield of steps-each 2 the next line is line 1.
    Program().SetLine(1, {"I", "1", ""});
    Program().SetLine(2, {"J", "1", ""});
    DisplayOff();
    Find<QLineEdit>("EditJikkou")->setText("2");
    Button("ButtonStandBy")->click();
    QTimer editor;
    connect(&editor, &QTimer::timeout, form.get(), [&] {
        const std::uint32_t step = form->Machine().Step();
        if (step == 10) {
            QCOMPARE(form->Machine().GyouNo(), 1);
            // The user's edit of the operand cell of line 1.
            emit ProgramGrid()->CellEdited(1, 2, QStringLiteral("2"));
        } else if (step >= 12) {
            Button("ButtonPause")->click();
        }
    });
    editor.start(0);
    Button("ButtonRun")->click();
    editor.stop();
    QCOMPARE(form->Machine().Step(), 12u);
    QCOMPARE(form->Machine().Memory.Count(1), 5u);  // steps 1, 3, 5, 7, 9
    QCOMPARE(form->Machine().Memory.Count(2), 1u);  // step 11, right after the edit
    QCOMPARE(MemoryGrid()->CellText(2, 1), QStringLiteral("         1"));
}

void FastRunTest::StepCountLimitEndsTheRunWithOverflow()
{
    Program().SetLine(1, {"I", "1", ""});
    Program().SetLine(2, {"J", "1", ""});
    DisplayOff();
    Button("ButtonStandBy")->click();
    form->Machine().SetStep(4294967295u - 5000);
    watchdog->ExpectBox("OK");
    Button("ButtonRun")->click();
    QCOMPARE(watchdog->Boxes().size(), std::size_t{1});
    QCOMPARE(watchdog->Boxes()[0].Text, QStringLiteral("整数のオーバーフロー."));
    QCOMPARE(watchdog->Boxes()[0].Icon, QMessageBox::Critical);
    QCOMPARE(form->Machine().Step(), 4294967295u);
    QCOMPARE(Text("EditStep"), QStringLiteral("4294967295"));
    // The failed step had already put its stone in and moved on to line 2.
    QCOMPARE(form->Machine().Memory.Count(1), 2501u);
    QCOMPARE(MemoryGrid()->CellText(1, 1), QStringLiteral("      2501"));
    QCOMPARE(Text("EditGyouNo"), QStringLiteral("        2"));
    QVERIFY(Ready());
    QCOMPARE(form->RunControl().RunDepth(), 0);
}

QTEST_MAIN(FastRunTest)
#include "FastRunTest.moc"
