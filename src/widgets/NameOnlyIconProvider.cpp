#include "widgets/NameOnlyIconProvider.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace sekiran {

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    return icon(info.isDir() ? Folder : File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    // Folders, devices and FIFOs: Qt tells them by their status alone.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType mimeType = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
}

}  // namespace sekiran
