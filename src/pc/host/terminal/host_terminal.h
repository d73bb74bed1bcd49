#pragma once
#include <signal.h>
#include <termios.h>

#include <string_view>

namespace pc {

// Puts the terminal on standard input into raw, unechoed mode for its
// lifetime. The saved settings are also put back if the process is ended by
// a signal meanwhile.
class RawInputMode {
public:
    RawInputMode();
    ~RawInputMode();
    RawInputMode(const RawInputMode&) = delete;
    RawInputMode& operator=(const RawInputMode&) = delete;

private:
    bool active_ = false;
};

// Writes all of `text` to a host file descriptor, going on after signals:
// 0, or the host's error that ended the write (EPIPE for a reader that has
// gone away, as SIGPIPE is ignored).
int writeToHost(int fd, std::string_view text);

// On a terminating signal (SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGUSR1,
// SIGUSR2, SIGALRM) removes the run's
// temporary files, runs the terminal restorers and ends the process with
// status 128 + the signal, so that no exit path leaves the terminal
// changed or a temporary file behind.
void installTerminalRestoreOnSignals();

// The signals that end a run as above, for a batch to pass on.
extern const int endingSignals[7];

// Holds the ending signals off for its lifetime, so that what it covers
// (a log put in place and its result sent) happens whole or not at all.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// Something that puts the terminal back; called from signal handlers, so it
// may only use async-signal-safe calls.
using TerminalRestorer = void (*)();
void addTerminalRestorer(TerminalRestorer restorer);

}  // namespace pc
