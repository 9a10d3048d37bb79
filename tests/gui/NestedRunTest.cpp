// Events dispatched at the yields of a continuous run, nested inside it: a
// second Run, closing the window while two runs are nested, and the File
// menu's commands.
#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "GuiFixture.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using namespace sekiran::test;

class NestedRunTest : public WindowFixture {
    Q_OBJECT

private slots:
    void RunAgainAtAYieldNestsUntilItsPause();
    void ClosingWhileTwoRunsAreNested_data();
    void ClosingWhileTwoRunsAreNested();
    void NewAtAYieldAsksAndEndsTheRun();
    void OpenAtAYieldRunsTheOpenedProgram();
    void SaveAsAtAYieldWritesTheRunningProgram();

private:
    ProgramTable& Program() { return form->Machine().Program; }
    int Depth() const { return form->RunControl().RunDepth(); }
    std::uint32_t Step() const { return form->Machine().Step(); }
    // Line 1 puts a stone into hole 1, line 2 jumps back: a run that never
    // ends, prepared to yield every 10 steps.
    void PrepareEndlessLoop()
    {
        Program().SetLine(1, {"I", "1", ""});
        Program().SetLine(2, {"J", "1", ""});
        Find<QLineEdit>("EditJikkou")->setText("10");
        Button("ButtonStandBy")->click();
    }
    // Clicks Run, and at the run's first yield clicks it again when `nest`.
    // `tick` is called every millisecond at the yields of either run; after
    // ten seconds every run is paused and the test fails, so it cannot hang.
    void Run(bool nest, const std::function<void()>& tick)
    {
        if (nest)
            QTimer::singleShot(0, form.get(), [this] { Button("ButtonRun")->click(); });
        QElapsedTimer since;
        since.start();
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, form.get(), [&] {
            if (!since.hasExpired(10000)) {
                tick();
            } else if (Depth() > 0) {
                QTest::qFail("the runs did not end", __FILE__, __LINE__);
                form->RunControl().Pause();
            }
        });
        ticker.start(1);
        Button("ButtonRun")->click();
        QCOMPARE(Depth(), 0);
        QVERIFY(!form->RunControl().PauseRequested());
    }
    QTemporaryDir folder;
};

void NestedRunTest::RunAgainAtAYieldNestsUntilItsPause()
{
    PrepareEndlessLoop();
    int deepest = 0;
    std::uint32_t innerEnd = 0;  // the step count when the inner run was paused
    int pauses = 0;
    Run(true, [&] {
        deepest = std::max(deepest, Depth());
        if (Depth() == 2 && Step() >= 30 && pauses == 0) {
            ++pauses;
            Button("ButtonPause")->click();
            innerEnd = Step();
        } else if (Depth() == 1 && pauses == 1 && Step() >= innerEnd + 30) {
            ++pauses;
            Button("ButtonPause")->click();
        }
    });
    QCOMPARE(deepest, 2);
    QCOMPARE(pauses, 2);
    // The pause ended the inner run alone: the outer went on from its step.
    QVERIFY(innerEnd >= 30);
    QVERIFY(Step() >= innerEnd + 30);
    QVERIFY(Ready());
    QCOMPARE(Text("EditStep"), QString("%1").arg(Step(), 9));
    QCOMPARE(MemoryGrid()->CellText(1, 1), QString("%1").arg(form->Machine().Memory.Count(1), 10));
}

void NestedRunTest::ClosingWhileTwoRunsAreNested_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("yes") << "はい(&Y)" << true;
    QTest::newRow("no") << "いいえ(&N)" << true;
    QTest::newRow("cancel") << "キャンセル" << false;
}

void NestedRunTest::ClosingWhileTwoRunsAreNested()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    const QString path = folder.filePath("nested.sek");
    QFile::remove(path);
    PrepareEndlessLoop();
    form->Document().SetFileName(QFile::encodeName(path).toStdString());
    form->Document().SetModified(true);
    bool asked = false;
    bool closed = false;
    watchdog->ExpectBox(answer);
    Run(true, [&] {
        if (Depth() == 2 && Step() >= 20 && !asked) {
            asked = true;
            closed = form->close();
        } else if (asked && !closed) {
            Button("ButtonPause")->click();  // each run in turn
        }
    });
    QVERIFY(asked);
    QCOMPARE(closed, closes);
    QCOMPARE(form->isVisible(), !closes);
    if (closes) {
        // The emptied table ended both runs at their next steps.
        QVERIFY(Program().Line(1).Empty());
        QVERIFY(!Ready());
        QCOMPARE(Title(), QStringLiteral("プログラム（New.sek）"));
    } else {
        QCOMPARE(Program().Line(2), (ProgramLine{"J", "1", ""}));
        QVERIFY(form->Document().Modified());
        QVERIFY(Ready());
    }
    QCOMPARE(Read(path), answer.startsWith(QStringLiteral("はい")) ? QByteArray("I\t1\r\nJ\t1\r\n") : "<missing>");
}

void NestedRunTest::NewAtAYieldAsksAndEndsTheRun()
{
    PrepareEndlessLoop();
    form->Document().SetModified(true);
    bool done = false;
    watchdog->ExpectBox("いいえ(&N)");
    Run(false, [&] {
        if (Step() >= 20 && !done) {
            done = true;
            Find<QAction>("SubMenuNew")->trigger();
        }
    });
    QVERIFY(done);
    QVERIFY(Program().Line(1).Empty());
    QVERIFY(!form->Document().Modified());
    QVERIFY(!Ready());  // the emptied line ended the run
    QCOMPARE(Title(), QStringLiteral("プログラム（New.sek）"));
}

void NestedRunTest::OpenAtAYieldRunsTheOpenedProgram()
{
    const QString path = folder.filePath("other.sek");
    Write(path, "I\t2\r\nJ\t1\r\n");
    PrepareEndlessLoop();
    std::uint32_t hole1 = 0;
    bool opened = false;
    watchdog->ExpectFile(path);
    Run(false, [&] {
        if (Step() >= 20 && !opened) {
            opened = true;
            Find<QAction>("SubMenuOpen")->trigger();
            hole1 = form->Machine().Memory.Count(1);
        } else if (opened && form->Machine().Memory.Count(2) >= 10) {
            Button("ButtonPause")->click();
        }
    });
    QVERIFY(opened);
    // The run went on with the program it read.
    QCOMPARE(Program().Line(1), (ProgramLine{"I", "2", ""}));
    QCOMPARE(form->Machine().Memory.Count(1), hole1);
    QVERIFY(form->Machine().Memory.Count(2) >= 10);
    QCOMPARE(Title(), QStringLiteral("プログラム（other.sek）"));
    QVERIFY(!form->Document().Modified());
    QVERIFY(Ready());
}

void NestedRunTest::SaveAsAtAYieldWritesTheRunningProgram()
{
    const QString path = folder.filePath("saved.sek");
    PrepareEndlessLoop();
    std::uint32_t savedAt = 0;
    watchdog->ExpectFile(path);
    Run(false, [&] {
        if (Step() >= 20 && savedAt == 0) {
            Find<QAction>("SubMenuSaveAs")->trigger();
            savedAt = Step();
        } else if (savedAt != 0 && Step() >= savedAt + 20) {
            Button("ButtonPause")->click();
        }
    });
    QCOMPARE(Read(path), QByteArray("I\t1\r\nJ\t1\r\n"));
    QCOMPARE(Title(), QStringLiteral("プログラム（saved.sek）"));
    QVERIFY(!form->Document().Modified());
    QVERIFY(Step() >= savedAt + 20);  // the run went on after the save
    QVERIFY(Ready());
}

QTEST_MAIN(NestedRunTest)
#include "NestedRunTest.moc"
