/*
 * Picks the terminal the PC screen is drawn on and writes escape sequences to it.
 * openHostDisplay() settles the descriptor once; HostDisplay then draws and switches screens
 * through fd(), while notes go to standard error. alternateShownOn shares that descriptor with the
 * signal handler, which has no object to ask.
 */
#include "host_display.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "host_terminal.h"

namespace pc {

namespace {

// Alternate screen on (saving the cursor), no line wrap, cleared.
constexpr std::string_view enterSequence = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[2J";
// Plain rendition, line wrap and cursor back, then the normal screen.
constexpr char leaveSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// The descriptor whose alternate screen is up, or -1.
std::atomic<int> alternateShownOn{-1};

// Runs in a signal handler: async-signal-safe calls only.
void restoreAfterSignal()
{
    const int fd = alternateShownOn.exchange(-1);
    if (fd >= 0) {
        // The array's size counts its closing NUL, which is not to be sent.
        [[maybe_unused]] ssize_t n = ::write(fd, leaveSequence, sizeof leaveSequence - 1);
    }
}

bool environmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool placesTheCursor()
{
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace

HostDisplay::HostDisplay(UniqueFd terminal) : terminal_(std::move(terminal))
{
    // A static's initialiser runs once, so further displays take no more slots in the restorer
    // table.
    static const bool registered = (addTerminalRestorer(restoreAfterSignal), true);
    (void)registered;
}

int HostDisplay::fd() const { return terminal_.get() >= 0 ? terminal_.get() : STDOUT_FILENO; }

TerminalSize HostDisplay::size() const
{
    struct winsize window {};
    if (::ioctl(fd(), TIOCGWINSZ, &window) != 0) return {};
    return TerminalSize{window.ws_col, window.ws_row};
}

void HostDisplay::enterAlternateScreen()
{
    // Set before the sequence goes out, and cleared only after the leaving one: a signal in
    // between then costs a needless leave sequence, not a terminal left on the alternate screen.
    alternateShownOn = fd();
    writeToHost(fd(), enterSequence);
}

void HostDisplay::leaveAlternateScreen()
{
    writeToHost(fd(), leaveSequence);
    alternateShownOn = -1;
}

void HostDisplay::draw(std::string_view escapes) { writeToHost(fd(), escapes); }

void HostDisplay::note(std::string_view line) { writeToHost(STDERR_FILENO, std::string(line) + "\n"); }

std::unique_ptr<Display> openHostDisplay(ColourChoice colour)
{
    if (colour == ColourChoice::always) return std::make_unique<HostDisplay>();
    if (!placesTheCursor()) return nullptr;
    if (::isatty(STDOUT_FILENO) != 0) return std::make_unique<HostDisplay>();
    if (::isatty(STDIN_FILENO) == 0) return nullptr;
    // Reached when standard output is redirected but standard input is a terminal; O_NOCTTY keeps
    // the open from changing the controlling terminal.
    UniqueFd terminal(::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (terminal.get() < 0 || ::isatty(terminal.get()) == 0) return nullptr;
    return std::make_unique<HostDisplay>(std::move(terminal));
}

bool drawsColours(ColourChoice colour)
{
    // NO_COLOR counts only here; an explicit choice overrides it.
    if (colour == ColourChoice::automatic) return !environmentSet("NO_COLOR");
    return colour == ColourChoice::always;
}

}  // namespace pc
