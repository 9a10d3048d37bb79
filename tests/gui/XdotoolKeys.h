#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace sekiran::test {

// Types `keys` (as xdotool names them) on the X server and returns once the
// window has received them all, or false when xdotool fails or they never come.
inline bool TypeWithXdotool(const QString& xdotool, const QStringList& keys)
{
    if (QProcess::execute(xdotool, QStringList{"key", "--delay", "20"} + keys) != 0)
        return false;
    // A sentinel key that types nothing marks the end of what xdotool sent.
    struct Sentinel : QObject {
        bool Seen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12)
                Seen = true;
            return false;
        }
    } watcher;
    qApp->installEventFilter(&watcher);
    const bool sent = QProcess::execute(xdotool, {"key", "F12"}) == 0 && QTest::qWaitFor([&] { return watcher.Seen; });
    qApp->removeEventFilter(&watcher);
    return sent;
}

}  // namespace sekiran::test
