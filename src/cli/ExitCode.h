#pragma once

namespace sekiran {

// The runner's exit status, one per way a run can finish.
enum class ExitCode : int {
    Ended = 0,           // an empty or unrecognised line ended the program
    Internal = 1,        // the runner itself failed (output could not be written, ...)
    Usage = 2,           // bad arguments; the usage text was printed
    OperandMessage = 3,  // "不適切なオペランド"
    CheckError = 4,      // "範囲チェックエラー" or "整数のオーバーフロー" during the run
    FileError = 5,       // the program file could not be read
    MaxSteps = 6,        // --max-steps stopped the run
    CasesFailed = 7,     // grading: a case of a file did not pass
};

}  // namespace sekiran
