#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "SekiranU.h"
#include "gui/DesktopIdentity.h"
#include "gui/StartupConverters.h"

int main(int argc, char* argv[])
{
    // Command-line arguments are ignored, also those Qt would act on
    // (-style, -reverse, -platform, ...): the application sees only its name.
    (void)argc;
    int argumentCount = 1;
    QApplication application(argumentCount, argv);
    QApplication::setWindowIcon(sekiran::ApplicationIcon());
    QGuiApplication::setDesktopFileName(sekiran::DesktopFileName());
    // Qt's own texts (file dialogs, the cell editor's context menu) in
    // Japanese like the rest of the window, where the translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    if (!sekiran::OpenConvertersOrExplain())
        return 1;
    sekiran::TFormSekiran formSekiran;
    formSekiran.show();
    return application.exec();
}
