/*
 * Translates console bytes one by one, keeping no state between writes, and sends the text to a
 * host stream.
 */
#include "console.h"

#include <unistd.h>

#include "cp437.h"
#include "host_terminal.h"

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
            // 1Bh and 7Fh fail both tests, so they become glyphs too.
            text += cp437Glyph(b);
        }
    }
    return text;
}

void HostConsole::write(int handle, std::span<const uint8_t> bytes)
{
    // Any handle but 2 goes to standard output.
    writeToHost(handle == 2 ? STDERR_FILENO : STDOUT_FILENO, consoleText(bytes));
}

}  // namespace pc
