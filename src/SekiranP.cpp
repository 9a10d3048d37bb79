#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "SekiranU.h"
#include "gui/DesktopIdentity.h"
#include "gui/StartupConverters.h"

namespace {

// Termination signals reach the event loop through this pipe: the handler
// only writes the signal's number into it.
int signalPipe[2] = {-1, -1};
constexpr int TerminationSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void WriteSignalToPipe(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    ssize_t ignored = write(signalPipe[1], &number, 1);
    (void)ignored;
    errno = savedErrno;
}

bool CatchTerminationSignals()
{
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : TerminationSignals) {
        // One ignored from the start (nohup, a background job of a script) stays ignored.
        struct sigaction before {};
        if (sigaction(signalNumber, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(signalNumber, &action, nullptr);
    }
    return true;
}

// The window whose changed program exit() keeps: Qt ends the process with
// exit() when the connection to the X server breaks.
sekiran::TFormSekiran* windowToKeep = nullptr;

void KeepProgramAtExit()
{
    if (windowToKeep)
        windowToKeep->KeepEmergencyCopy();
}

}  // namespace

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

    std::atexit(KeepProgramAtExit);
    windowToKeep = &formSekiran;
    std::unique_ptr<QSocketNotifier> terminationNotifier;
    if (CatchTerminationSignals()) {
        terminationNotifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(terminationNotifier.get(), &QSocketNotifier::activated, &formSekiran, [&formSekiran] {
            unsigned char number;
            while (read(signalPipe[0], &number, 1) == 1)
                formSekiran.TerminationRequested(number);
        });
    }
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &formSekiran,
                     [&formSekiran](QSessionManager& manager) {
                         const bool interaction = manager.allowsInteraction();
                         if (!formSekiran.CommitSessionData(interaction))
                             manager.cancel();
                         if (interaction)
                             manager.release();
                     });

    formSekiran.show();
    // In the event loop, over the shown window.
    QTimer::singleShot(0, &formSekiran, [&formSekiran] { formSekiran.AnnounceEmergencyCopies(); });
    const int status = application.exec();
    // A window that closed keeps nothing changed; anything else is kept here.
    formSekiran.KeepEmergencyCopy();
    windowToKeep = nullptr;
    if (const int signalNumber = formSekiran.EndingSignal()) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
    }
    return status;
}
