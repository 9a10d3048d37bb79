#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

namespace sekiran::bench {

// Counts the widgets' backing-store flushes, each a sending of painted
// pixels to the screen, while it lives. Qt's widget repaint manager reports
// every one in the logging category "qt.widgets.painting" as "Flushing
// <region> of <widget>" (and the flush of a whole window, which does those,
// as "Flushing top level ..."); that category is switched on for the
// counter's life, so nothing is timed while one counts.
class FlushCounter {
public:
    FlushCounter()
    {
        flushes_ = 0;
        previous_ = qInstallMessageHandler(&Count);
        QLoggingCategory::setFilterRules(QStringLiteral("qt.widgets.painting.info=true"));
    }
    ~FlushCounter()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
    }
    FlushCounter(const FlushCounter&) = delete;
    FlushCounter& operator=(const FlushCounter&) = delete;

    int Flushes() const { return flushes_; }

private:
    static void Count(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && qstrcmp(context.category, "qt.widgets.painting") == 0) {
            if (message.startsWith(QLatin1String("Flushing ")) &&
                !message.startsWith(QLatin1String("Flushing top level")))
                ++flushes_;
            return;
        }
        previous_(type, context, message);
    }

    static inline int flushes_ = 0;
    static inline QtMessageHandler previous_ = nullptr;
};

}  // namespace sekiran::bench
