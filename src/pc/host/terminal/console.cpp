#include "console.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cp437.h"
#include "host_terminal.h"
#include "pc/host/files/safe_text.h"

namespace pc {

namespace {

bool passesAsControl(uint8_t code)
{
    return code == 0x07 || code == 0x08 || code == 0x09 || code == 0x0A || code == 0x0D;
}

}  // namespace

std::string consoleText(std::span<const uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (uint8_t b : bytes) {
        if (passesAsControl(b) || (b >= 0x20 && b < 0x7F)) {
            text += static_cast<char>(b);
        } else {
            text += cp437Glyph(b);
        }
    }
    return text;
}

void HostConsole::write(int handle, std::span<const uint8_t> bytes)
{
    const bool toError = handle == 2;
    if (outputGone_[toError]) return;
    const int error = writeToHost(toError ? STDERR_FILENO : STDOUT_FILENO, consoleText(bytes));
    if (error == 0) return;
    outputGone_[toError] = true;
    if (error != EPIPE && failure_.empty()) {
        failure_ = std::string(toError ? "standard error" : "standard output") + ": " + std::strerror(error);
    }
}

void HostConsole::note(std::string_view line) { writeToHost(STDERR_FILENO, "trovalix: " + safeText(line) + "\n"); }

}  // namespace pc
