#include "gui/StartupConverters.h"

#include <QMessageBox>

#include "gui/ApplicationTitle.h"
#include "gui/ShownText.h"
#include "text/ShiftJis.h"

namespace sekiran {

bool OpenConvertersOrExplain()
{
    try {
        OpenShiftJis();
        return true;
    } catch (const ConverterError& error) {
        QMessageBox box(QMessageBox::Critical, ApplicationTitle(),
                        ShownText(TextId::ConvertersMissing).arg(QString::fromUtf8(error.what())), QMessageBox::Ok);
        box.exec();
        return false;
    }
}

}  // namespace sekiran
