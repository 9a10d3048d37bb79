#include "gui/ApplicationTitle.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace sekiran {

QString TitleFromFileName(const QString& fileName)
{
    const QString base = fileName.left(fileName.indexOf(u'.'));
    return base.left(1) + base.mid(1).toLower();
}

QString ApplicationTitle()
{
    return TitleFromFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

}  // namespace sekiran
