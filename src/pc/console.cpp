/*
 * Converts output bytes of the emulated program to host text and writes it to standard error for
 * handle 2, and to standard output for other handles.
 */
#include "console.h"

#include <unistd.h>

#include <cerrno>

#include "cp437.h"

namespace pc {

namespace {

bool passesAsControl(uint8_t code)
{
    return code == 0x07 || code == 0x08 || code == 0x09 || code == 0x0A || code == 0x0D;
}

void writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop goes on from the first byte not yet
        // written.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a closed pipe: the console has nobody to show it to
        done += static_cast<size_t>(n);
    }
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
            // Control codes not passed on, such as escape (1Bh), become glyphs too, so they start
            // no terminal sequence on the host.
            text += cp437Glyph(b);
        }
    }
    return text;
}

void HostConsole::write(int handle, std::span<const uint8_t> bytes)
{
    writeAll(handle == 2 ? STDERR_FILENO : STDOUT_FILENO, consoleText(bytes));
}

}  // namespace pc
