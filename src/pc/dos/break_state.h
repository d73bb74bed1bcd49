#pragma once
#include <atomic>
#include <cstdint>

namespace pc {

// Ctrl-C and Ctrl-Break as DOS sees them: a break is only marked pending;
// DOS acts on it at its next call. Host SIGINT marks one too.
class BreakState {
public:
    explicit BreakState(uint32_t breakAtCall) : breakAtCall_(breakAtCall) {}

    void raise() { pending_ = true; }

    // Counts one DOS call, which may be the one a test chose to break at, and
    // takes the pending break if there is one.
    bool takeAtDosCall();

    // Lets SIGINT mark a break; the handler only sets a flag.
    static void installHostSignal();

private:
    uint32_t breakAtCall_;
    uint32_t dosCalls_ = 0;
    bool pending_ = false;
};

}  // namespace pc
