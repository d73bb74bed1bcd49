#pragma once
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

// Writes all of `text` to a host file descriptor, going on after signals;
// a reader that has gone away (a closed pipe) ends the write quietly.
void writeToHost(int fd, std::string_view text);

// Runs the terminal restorers and re-raises terminating signals (SIGTERM,
// SIGHUP, SIGQUIT) so that no exit path leaves the terminal changed.
void installTerminalRestoreOnSignals();

// Something that puts the terminal back; called from signal handlers, so it
// may only use async-signal-safe calls.
using TerminalRestorer = void (*)();
void addTerminalRestorer(TerminalRestorer restorer);

}  // namespace pc
