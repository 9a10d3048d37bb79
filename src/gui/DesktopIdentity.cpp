#include "gui/DesktopIdentity.h"

namespace sekiran {

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/sekiran-%1.png").arg(size), QSize(size, size));
    return icon;
}

QString DesktopFileName()
{
    return QStringLiteral("org.sekiran.Sekiran");
}

}  // namespace sekiran
