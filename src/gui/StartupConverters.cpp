#include "gui/StartupConverters.h"

#include <QMessageBox>

#include "gui/ApplicationTitle.h"
#include "text/ShiftJis.h"

namespace sekiran {

bool OpenConvertersOrExplain()
{
    try {
        OpenShiftJis();
        return true;
    } catch (const ConverterError& error) {
        QMessageBox box(QMessageBox::Critical, ApplicationTitle(),
                        QString::fromUtf8(error.what()) + QStringLiteral("。\nプログラムを起動できません。"),
                        QMessageBox::Ok);
        box.exec();
        return false;
    }
}

}  // namespace sekiran
