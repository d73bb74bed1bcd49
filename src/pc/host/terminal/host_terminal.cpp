/*
 * Sets the terminal's input mode, writes to host descriptors and cleans up when a signal ends the
 * run. RawInputMode and addTerminalRestorer() keep their state in globals, as
 * onTerminatingSignal() has no object to reach it through. EndingSignalsHeld blocks the same
 * signals that installTerminalRestoreOnSignals() handles, both taking them from endingSignals.
 */
#include "host_terminal.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "console.h"
#include "pc/host/files/temporary_files.h"

namespace pc {

namespace {

struct termios savedInput {};
std::atomic<bool> inputChanged{false};

std::array<TerminalRestorer, 4> restorers{};
std::atomic<int> restorerCount{0};

void restoreInput()
{
    if (inputChanged.exchange(false)) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedInput);
    }
}

extern "C" void onTerminatingSignal(int number)
{
    // Restorers run before the held output is written, which could otherwise vanish with the
    // alternate screen.
    for (int i = 0; i < restorerCount.load(); ++i) {
        restorers[static_cast<size_t>(i)]();
    }
    restoreInput();
    writeHeldConsoleOutput();
    removeTemporaryFiles();
    ::_exit(128 + number);
}

}  // namespace

int writeToHost(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // No progress and no error would loop for ever, so it is reported as a full device.
        if (n == 0) return ENOSPC;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

RawInputMode::RawInputMode()
{
    if (tcgetattr(STDIN_FILENO, &savedInput) != 0) return;
    struct termios raw = savedInput;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | IXON));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Set before the change, so that a signal right after it still restores the input.
    inputChanged = true;
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    if (!active_) inputChanged = false;
}

RawInputMode::~RawInputMode()
{
    if (active_) restoreInput();
}

void addTerminalRestorer(TerminalRestorer restorer)
{
    int slot = restorerCount.load();
    if (slot < static_cast<int>(restorers.size())) {
        // The pointer goes in before the count rises, so the handler does not call an empty slot.
        restorers[static_cast<size_t>(slot)] = restorer;
        restorerCount.store(slot + 1);
    }
}

const int endingSignals[7] = {SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM};

EndingSignalsHeld::EndingSignalsHeld()
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : endingSignals) sigaddset(&set, number);
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
}

// Puts the earlier mask back instead of unblocking, so an inner hold does not end an outer one.
EndingSignalsHeld::~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

void installTerminalRestoreOnSignals()
{
    for (int number : endingSignals) {
        struct sigaction action {};
        action.sa_handler = onTerminatingSignal;
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, nullptr);
    }
}

}  // namespace pc
