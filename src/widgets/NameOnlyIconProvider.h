#pragma once

#include <QFileIconProvider>

namespace sekiran {

// Icons and type texts for a file dialog's list from a file's kind and name
// alone. Qt's own provider opens every listed regular file to guess its type
// from the content, which hangs on a file whose read blocks (/proc/kmsg) and
// reads whatever a listed folder holds.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

}  // namespace sekiran
