#include "host_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "host_terminal.h"

namespace pc {

namespace {

// Alternate screen on (saving the cursor), no line wrap, cleared.
constexpr std::string_view enterSequence = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[2J";
// Plain rendition, line wrap and cursor back, then the normal screen.
constexpr char leaveSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

std::atomic<bool> alternateShown{false};

// Runs in a signal handler: async-signal-safe calls only.
void restoreAfterSignal()
{
    if (alternateShown.exchange(false)) {
        [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, leaveSequence, sizeof leaveSequence - 1);
    }
}

}  // namespace

HostDisplay::HostDisplay()
{
    static const bool registered = (addTerminalRestorer(restoreAfterSignal), true);
    (void)registered;
}

TerminalSize HostDisplay::size() const
{
    struct winsize window {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0) return {};
    return TerminalSize{window.ws_col, window.ws_row};
}

void HostDisplay::enterAlternateScreen()
{
    alternateShown = true;
    writeToHost(STDOUT_FILENO, enterSequence);
}

void HostDisplay::leaveAlternateScreen()
{
    writeToHost(STDOUT_FILENO, leaveSequence);
    alternateShown = false;
}

void HostDisplay::draw(std::string_view escapes) { writeToHost(STDOUT_FILENO, escapes); }

void HostDisplay::note(std::string_view line) { writeToHost(STDERR_FILENO, std::string(line) + "\n"); }

std::unique_ptr<Display> openHostDisplay(ColourChoice colour)
{
    if (colour != ColourChoice::always && ::isatty(STDOUT_FILENO) == 0) return nullptr;
    return std::make_unique<HostDisplay>();
}

}  // namespace pc
