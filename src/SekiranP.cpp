#include <QApplication>

#include "SekiranU.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    sekiran::TFormSekiran formSekiran;
    formSekiran.show();
    return application.exec();
}
