// The window for a screen reader's check through AT-SPI (atspi-check.sh):
// it opens the program file it is given and moves the focus, every 300 ms,
// between the memory table and the operand of program line 3, so that the
// reader sees the focus arrive whenever it starts listening.
#include <QApplication>
#include <QFile>
#include <QTimer>

#include "SekiranU.h"
#include "widgets/EditingGrid.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    sekiran::TFormSekiran form;
    const QByteArray path = QFile::encodeName(QString::fromLocal8Bit(argv[1]));
    form.Document().OpenFile(std::string(path.constData(), path.size()));
    form.RefreshFromMachine();
    form.show();
    form.activateWindow();
    auto* program = form.findChild<sekiran::EditingGrid*>("StringGridProgram");
    auto* memory = form.findChild<sekiran::EditingGrid*>("StringGridMemory");
    QTimer toggle;
    QObject::connect(&toggle, &QTimer::timeout, [&] {
        // Without a window manager, an activation asked before the window
        // was mapped is lost, and an inactive window sends no focus events.
        if (!form.isActiveWindow())
            form.activateWindow();
        if (program->hasFocus() || program->Editor()->hasFocus()) {
            memory->setFocus();
            return;
        }
        program->setFocus();
        program->SetCurrentCell(3, 2);
    });
    toggle.start(300);
    // Ends by itself should the check never end it.
    QTimer::singleShot(110000, &application, &QApplication::quit);
    return application.exec();
}
