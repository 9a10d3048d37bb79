#include "gui/DroppedFile.h"

#include <QMimeData>
#include <QUrl>

namespace sekiran {

std::optional<QString> DroppedFile(const QMimeData& data)
{
    std::optional<QString> first;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (path.endsWith(QLatin1String(".sek"), Qt::CaseInsensitive))
            return path;
        if (!first)
            first = path;
    }
    return first;
}

}  // namespace sekiran
