#include "gui/RefreshScheduler.h"

namespace sekiran {

RefreshScheduler::RefreshScheduler(std::function<void()> refresh, QObject* parent, Clock clock)
    : QObject(parent), refresh_(std::move(refresh)), clock_(std::move(clock))
{
    setObjectName(QStringLiteral("RefreshScheduler"));
}

void RefreshScheduler::HandlerEnds()
{
    if (--handlerDepth_ == 0)
        RefreshNow();
}

void RefreshScheduler::YieldRefresh()
{
    // In whole milliseconds elapsed, as a timer counts them.
    if (!yieldRefreshed_ ||
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_() - *yieldRefreshed_) > YieldInterval) {
        RefreshNow();
        // From the refresh's end, so a slow refresh still leaves the steps their share.
        yieldRefreshed_ = clock_();
    } else {
        behind_ = true;
    }
}

void RefreshScheduler::RefreshNow()
{
    ++refreshes_;
    behind_ = false;
    refresh_();
}

}  // namespace sekiran
