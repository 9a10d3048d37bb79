#include <QApplication>

#include "SekiranU.h"

int main(int argc, char* argv[])
{
    // Command-line arguments are ignored, also those Qt would act on
    // (-style, -reverse, -platform, ...): the application sees only its name.
    (void)argc;
    int argumentCount = 1;
    QApplication application(argumentCount, argv);
    sekiran::TFormSekiran formSekiran;
    formSekiran.show();
    return application.exec();
}
