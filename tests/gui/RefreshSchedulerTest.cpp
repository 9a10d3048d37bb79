// When the widgets are brought up to date: after the outermost handler,
// before a modal box, at each progress step, and at a run's yields at most
// every 40 ms, with the next event other than painting catching up.
#include <QTest>
#include <chrono>
#include <memory>

#include "gui/RefreshScheduler.h"

using namespace sekiran;
using namespace std::chrono_literals;

class RefreshSchedulerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void OnlyTheOutermostHandlerRefreshes();
    void ModalBoxAndProgressStepRefreshAtOnce();
    void YieldsRefreshAtMostEveryInterval();
    void EventsCatchUpExceptPainting();
    void EventsAtAYieldAreHandlersOfTheirOwn();

private:
    std::chrono::steady_clock::time_point now_;
    int refreshes_ = 0;
    // Whether the widgets were behind when the refresh function ran.
    bool behindAtRefresh_ = false;
    std::unique_ptr<RefreshScheduler> scheduler_;
    void Yield()
    {
        scheduler_->Yield([] {});
    }
};

void RefreshSchedulerTest::init()
{
    now_ = std::chrono::steady_clock::time_point{} + 1h;
    refreshes_ = 0;
    scheduler_ = std::make_unique<RefreshScheduler>(
        [this] {
            ++refreshes_;
            behindAtRefresh_ = scheduler_->WidgetsBehind();
        },
        nullptr, [this] { return now_; });
}

void RefreshSchedulerTest::OnlyTheOutermostHandlerRefreshes()
{
    scheduler_->HandlerBegins();
    scheduler_->HandlerBegins();  // a focus change the outer handler set off
    scheduler_->HandlerEnds();
    QCOMPARE(refreshes_, 0);
    scheduler_->HandlerEnds();
    QCOMPARE(refreshes_, 1);
    scheduler_->HandlerBegins();
    scheduler_->HandlerEnds();
    QCOMPARE(refreshes_, 2);
    QCOMPARE(scheduler_->Refreshes(), 2);
}

void RefreshSchedulerTest::ModalBoxAndProgressStepRefreshAtOnce()
{
    // Inside a handler too, which refreshes again when it ends.
    scheduler_->HandlerBegins();
    scheduler_->ProgressStep();
    QCOMPARE(refreshes_, 1);
    scheduler_->ModalOpens();
    QCOMPARE(refreshes_, 2);
    scheduler_->HandlerEnds();
    QCOMPARE(refreshes_, 3);
}

void RefreshSchedulerTest::YieldsRefreshAtMostEveryInterval()
{
    Yield();  // the first yield refreshes
    QCOMPARE(refreshes_, 1);
    QVERIFY(!scheduler_->WidgetsBehind());
    now_ += 40ms + 999us;  // 40 whole milliseconds: not yet past the interval
    Yield();
    QCOMPARE(refreshes_, 1);
    QVERIFY(scheduler_->WidgetsBehind());
    // Other refreshes do not restart the interval.
    scheduler_->ModalOpens();
    QCOMPARE(refreshes_, 2);
    QVERIFY(!scheduler_->WidgetsBehind());
    now_ += 1ms;
    Yield();
    QCOMPARE(refreshes_, 3);
    QVERIFY(!scheduler_->WidgetsBehind());
    // The interval runs from that refresh on.
    now_ += 40ms;
    Yield();
    QCOMPARE(refreshes_, 3);
    now_ += 1ms;
    Yield();
    QCOMPARE(refreshes_, 4);
}

void RefreshSchedulerTest::EventsCatchUpExceptPainting()
{
    // With the widgets up to date, no event refreshes.
    scheduler_->EventArrives(QEvent::MouseButtonPress);
    QCOMPARE(refreshes_, 0);
    Yield();
    Yield();
    QCOMPARE(refreshes_, 1);
    QVERIFY(scheduler_->WidgetsBehind());
    for (QEvent::Type painting : {QEvent::Paint, QEvent::UpdateRequest, QEvent::UpdateLater})
        scheduler_->EventArrives(painting);
    QCOMPARE(refreshes_, 1);
    scheduler_->EventArrives(QEvent::Timer);
    QCOMPARE(refreshes_, 2);
    QVERIFY(!behindAtRefresh_);  // marked up to date before the refresh runs
    QVERIFY(!scheduler_->WidgetsBehind());
    scheduler_->EventArrives(QEvent::KeyPress);
    QCOMPARE(refreshes_, 2);
}

void RefreshSchedulerTest::EventsAtAYieldAreHandlersOfTheirOwn()
{
    // A run's handler yields; a click handled there refreshes when its own
    // handler ends, and the run's refreshes when the run ends.
    scheduler_->HandlerBegins();
    Yield();
    QCOMPARE(refreshes_, 1);
    int duringClick = -1;
    scheduler_->Yield([&] {
        scheduler_->HandlerBegins();
        scheduler_->HandlerEnds();
        duringClick = refreshes_;
    });
    QCOMPARE(duringClick, 2);
    scheduler_->HandlerBegins();  // a focus change inside the run's step
    scheduler_->HandlerEnds();
    QCOMPARE(refreshes_, 2);
    scheduler_->HandlerEnds();
    QCOMPARE(refreshes_, 3);
}

QTEST_APPLESS_MAIN(RefreshSchedulerTest)
#include "RefreshSchedulerTest.moc"
