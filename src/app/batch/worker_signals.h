#pragma once

namespace app {

// Puts handlers of the worker's own before the ending signals' (those of
// pc::installTerminalRestoreOnSignals, installed first): a signal that
// comes while an EndingSignalsWait lives waits for its end, and any other
// goes on to the handler before at once. A flag set and cleared per image
// instead of the two system calls a signal mask costs.
void takeEndingSignalsInWorker();

// For its lifetime, the first ending signal that comes waits; at its end
// that signal takes its course.
class EndingSignalsWait {
public:
    EndingSignalsWait();
    ~EndingSignalsWait();
    EndingSignalsWait(const EndingSignalsWait&) = delete;
    EndingSignalsWait& operator=(const EndingSignalsWait&) = delete;
};

}  // namespace app
