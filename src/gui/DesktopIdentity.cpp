#include "gui/DesktopIdentity.h"

// Outside any namespace, as Qt's macro requires. The resources of a static
// library are linked in only where something refers to them.
static void InitialiseIconResources()
{
    Q_INIT_RESOURCE(DesktopIdentity);
}

namespace sekiran {

QIcon ApplicationIcon()
{
    InitialiseIconResources();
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
