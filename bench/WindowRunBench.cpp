// Continuous runs through the real window, against the core alone, in one
// process: ns per step with the progress display off, µs per step with it on
// (and how often such a step sends painted pixels to the screen) and with a
// whole-window repaint per step, and the worst delay from a Pause click to
// the stopped run. Offscreen unless QT_QPA_PLATFORM says otherwise
// (for example xcb under xvfb-run). With --display-on, only the display-on
// run, for bench/web-bench.mjs to set beside the page's.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FlushCounter.h"
#include "MultiplyProgram.h"
#include "SekiranU.h"
#include "run/RunControl.h"
#include "widgets/EditingGrid.h"

using namespace sekiran;
using Clock = std::chrono::steady_clock;

namespace {

struct NullScreen : RunScreen {
    void ShowConsoleState(ConsoleState) override {}
    void ShowOperandMessage() override {}
    void ShowProgressNow() override {}
    void Yield() override {}
};

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The best of `repeats` timings of `run` in ns per step, by the clock and by
// the process's CPU time (which other programs running meanwhile inflate far
// less); `run` returns its steps.
struct NsPerStep {
    double Wall = 1e300;
    double Cpu = 1e300;
};

NsPerStep BestNsPerStep(int repeats, const std::function<std::uint64_t()>& run)
{
    NsPerStep best;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        const double cpuStart = CpuSeconds();
        const std::uint64_t steps = run();
        best.Cpu = std::min(best.Cpu, (CpuSeconds() - cpuStart) * 1e9 / double(steps));
        best.Wall = std::min(best.Wall, Seconds(start) * 1e9 / double(steps));
    }
    return best;
}

template <class T>
T* Find(TFormSekiran& form, const char* name)
{
    return form.findChild<T*>(QString::fromLatin1(name));
}

// Prepares the window on the multiplication and clicks Run; returns the steps.
std::uint64_t WindowRun(TFormSekiran& form, std::uint32_t a, std::uint32_t b)
{
    bench::LoadMultiply(form.Machine(), a, b);
    Find<QPushButton>(form, "ButtonStandBy")->click();
    Find<QPushButton>(form, "ButtonRun")->click();
    if (form.Machine().Memory.Count(3) != a * b)
        std::fprintf(stderr, "wrong product\n");
    form.Machine().Memory.SetMemory(3, 0);
    return form.Machine().Step();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TFormSekiran form;
    form.show();
    form.activateWindow();
    QApplication::processEvents();

    constexpr std::uint32_t LongA = 1000, LongB = 1000;  // 7 million steps
    constexpr std::uint32_t ShortA = 6, ShortB = 6;      // 284 steps, each painted

    if (argc > 1 && std::strcmp(argv[1], "--display-on") == 0) {
        Find<QAction>(form, "SubMenuShow")->trigger();
        const NsPerStep onNs = BestNsPerStep(5, [&] { return WindowRun(form, ShortA, ShortB); });
        std::printf("window Run, display on: %8.2f %8.2f us/step\n", onNs.Wall / 1000, onNs.Cpu / 1000);
        return 0;
    }

    Machine machine;
    bench::LoadMultiply(machine, LongA, LongB);
    const bench::BareLoop bare(machine.Program);
    const NsPerStep bareNs = BestNsPerStep(5, [&] {
        std::uint32_t memory[256] = {0, LongA, LongB};
        return bare.Run(memory);
    });

    const NsPerStep coreNs = BestNsPerStep(5, [&] {
        Machine m;
        NullScreen screen;
        RunControl run(m, screen);
        bench::LoadMultiply(m, LongA, LongB);
        run.Prepare(1);
        run.Run(1000);
        return std::uint64_t{m.Step()};
    });

    Find<QAction>(form, "SubMenuHide")->trigger();
    const NsPerStep offNs = BestNsPerStep(5, [&] { return WindowRun(form, LongA, LongB); });

    // A display-off yield with nothing to handle, against the dispatch alone.
    constexpr int Yields = 200000;
    RunScreen& screen = form;  // the run control's view of the window
    const NsPerStep yieldNs = BestNsPerStep(5, [&] {
        for (int i = 0; i < Yields; ++i)
            screen.Yield();
        return std::uint64_t{Yields};
    });
    const NsPerStep dispatchNs = BestNsPerStep(5, [&] {
        for (int i = 0; i < Yields; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return std::uint64_t{Yields};
    });

    Find<QAction>(form, "SubMenuShow")->trigger();
    const NsPerStep onNs = BestNsPerStep(5, [&] { return WindowRun(form, ShortA, ShortB); });
    // Counted in a run of its own: the logging that counts costs far more than
    // a step. The run's first yield paints what Prepare and Run changed.
    int onFlushes = 0;
    std::uint64_t onSteps = 0;
    {
        const bench::FlushCounter counter;
        onSteps = WindowRun(form, ShortA, ShortB);
        onFlushes = counter.Flushes();
    }

    // The same steps, each followed by what a naive progress display does:
    // the texts refreshed, the cursor moved and every widget of the window
    // repainted, in one paint.
    auto* grid = Find<EditingGrid>(form, "StringGridProgram");
    const QList<QWidget*> widgets = form.findChildren<QWidget*>();
    const NsPerStep wholeNs = BestNsPerStep(5, [&] {
        Machine& m = form.Machine();
        bench::LoadMultiply(m, ShortA, ShortB);
        m.SetGyouNo(1);
        m.SetStep(0);
        while (m.ExecuteLine() == StepResult::Executed) {
            grid->SetCurrentCell(m.GyouNo(), 1);
            form.RefreshFromMachine();
            for (QWidget* widget : widgets)
                widget->update();
            QCoreApplication::sendPostedEvents(&form, QEvent::UpdateRequest);
        }
        m.Memory.SetMemory(3, 0);
        return std::uint64_t{m.Step()};
    });

    // Pause: clicks posted to the button at random moments of a display-off
    // run of an endless loop; the delay runs from the click to the stopped run.
    Find<QAction>(form, "SubMenuHide")->trigger();
    auto* pause = Find<QPushButton>(form, "ButtonPause");
    std::vector<double> delays;
    for (int trial = 0; trial < 20; ++trial) {
        Machine& m = form.Machine();
        m.Program.SetLine(1, {"I", "1", ""});
        m.Program.SetLine(2, {"J", "1", ""});
        m.Program.SetLine(3, {"", "", ""});
        m.Memory.SetMemory(1, 0);
        Clock::time_point clicked;
        QTimer::singleShot(20 + trial * 3, [&] {
            const QPoint centre = pause->rect().center();
            clicked = Clock::now();
            QApplication::postEvent(pause, new QMouseEvent(QEvent::MouseButtonPress, centre, pause->mapToGlobal(centre),
                                                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QApplication::postEvent(pause,
                                    new QMouseEvent(QEvent::MouseButtonRelease, centre, pause->mapToGlobal(centre),
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        });
        Find<QPushButton>(form, "ButtonStandBy")->click();
        Find<QPushButton>(form, "ButtonRun")->click();
        delays.push_back(Seconds(clicked) * 1e6);
    }
    std::sort(delays.begin(), delays.end());

    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("                                     clock   CPU time\n");
    auto row = [](const char* what, NsPerStep ns, double unit, const char* per) {
        std::printf("%-33s %8.2f %8.2f %s\n", what, ns.Wall / unit, ns.Cpu / unit, per);
    };
    auto ratio = [](const char* what, NsPerStep a, NsPerStep b) {
        std::printf("%-33s %8.2f %8.2f\n", what, a.Wall / b.Wall, a.Cpu / b.Cpu);
    };
    row("bare pre-decoded loop:", bareNs, 1, "ns/step");
    row("core Run, display off:", coreNs, 1, "ns/step");
    row("window Run, display off:", offNs, 1, "ns/step");
    row("yield, nothing pending:", yieldNs, 1000, "us");
    row("dispatch alone, nothing pending:", dispatchNs, 1000, "us");
    row("window Run, display on:", onNs, 1000, "us/step");
    std::printf("%-33s %8.2f          (%d in %llu steps)\n",
                "flushes per step, display on:", double(onFlushes) / double(onSteps), onFlushes,
                static_cast<unsigned long long>(onSteps));
    row("whole window repainted per step:", wholeNs, 1000, "us/step");
    ratio("ratio window off / core:", offNs, coreNs);
    ratio("ratio window off / bare:", offNs, bareNs);
    ratio("ratio whole window / display on:", wholeNs, onNs);
    std::printf("pause delay, median / worst:     %8.1f / %.1f us (%zu clicks)\n", delays[delays.size() / 2],
                delays.back(), delays.size());
    return 0;
}
