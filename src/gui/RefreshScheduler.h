#pragma once

#include <QEvent>
#include <QObject>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace sekiran {

// Decides when the widgets are brought up to date with what the machine
// holds. The window tells it what happens; it runs the one refresh function:
// - when the outermost event handler ends (a handler called inside another,
//   such as a focus change that the other's code sets off, leaves the
//   refresh to the outer one, which comes right after);
// - before a modal box opens, and at each step of the progress display;
// - at a continuous run's yield, at most once every YieldInterval: painting
//   the changed texts at every yield would cost far more than the steps
//   between two yields. A yield that does not refresh leaves the widgets
//   behind, and the next event that is not painting alone refreshes first,
//   so whatever an event does at a yield sees the machine's current texts.
//
// A child of the window, which tests find by its type to count its refreshes.
class RefreshScheduler : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds YieldInterval{40};

    explicit RefreshScheduler(std::function<void()> refresh, QObject* parent = nullptr,
                              Clock clock = &std::chrono::steady_clock::now);

    void HandlerBegins() { ++handlerDepth_; }
    void HandlerEnds();
    // A continuous run's yield: `dispatch` handles the pending events. An
    // event handled there is an event of its own, whose handler shows what
    // it did at once, though the run's handler is still running.
    template <class Dispatch>
    void Yield(Dispatch&& dispatch);
    void EventArrives(QEvent::Type type)
    {
        if (behind_ && !PaintingAlone(type))
            RefreshNow();
    }
    void ModalOpens() { RefreshNow(); }
    void ProgressStep() { RefreshNow(); }

    // The widgets may show older texts than the machine holds.
    bool WidgetsBehind() const { return behind_; }
    // How often the refresh function has run.
    int Refreshes() const { return refreshes_; }

private:
    static bool PaintingAlone(QEvent::Type type)
    {
        return type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::UpdateLater;
    }
    void YieldRefresh();
    void RefreshNow();

    std::function<void()> refresh_;
    Clock clock_;
    // When a yield last refreshed; none yet.
    std::optional<std::chrono::steady_clock::time_point> yieldRefreshed_;
    bool behind_ = false;
    // How many handlers are running inside each other now.
    int handlerDepth_ = 0;
    int refreshes_ = 0;
};

template <class Dispatch>
void RefreshScheduler::Yield(Dispatch&& dispatch)
{
    YieldRefresh();
    const int runDepth = std::exchange(handlerDepth_, 0);
    std::forward<Dispatch>(dispatch)();
    handlerDepth_ = runDepth;
}

}  // namespace sekiran
