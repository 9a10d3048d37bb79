#pragma once

namespace sekiran {

enum class ConsoleState { Stopped, Ready };

// What run control asks of the screen. The execution line, the step count and
// the memory cells are read from the machine by the screen when it paints.
class RunScreen {
public:
    virtual ~RunScreen() = default;
    // Stopped: Prepare enabled, the other three disabled; Ready: the reverse.
    virtual void ShowConsoleState(ConsoleState state) = 0;
    // The modal "不適切なオペランド" box: no icon, one OK button.
    virtual void ShowOperandMessage() = 0;
    // After a step with the progress display on: the program grid's cursor to
    // column 1 of the execution line, in view, with the focus; console and both
    // grids painted before it returns.
    virtual void ShowProgressNow() = 0;
    // A continuous run's yield: dispatch every pending event, then return.
    virtual void Yield() = 0;
};

}  // namespace sekiran
