#include "keyboard.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "host_terminal.h"

namespace pc {

namespace {

constexpr uint8_t ctrlC = 0x03;
constexpr uint8_t enter = 0x0D;

// A byte, or nothing when SIGINT woke the wait. The end of input and a
// read error give Enter: no wait can hang on a closed or broken input.
std::optional<uint8_t> readByte()
{
    unsigned char byte = 0;
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) return std::nullopt;
    return enter;
}

std::optional<uint8_t> asKey(std::optional<uint8_t> byte)
{
    if (!byte || *byte == ctrlC) return std::nullopt;
    if (*byte == '\n') return enter;
    return byte;
}

}  // namespace

std::optional<uint8_t> HostKeyboard::readKey()
{
    if (!::isatty(STDIN_FILENO)) {
        return asKey(readByte());
    }
    RawInputMode raw;
    return asKey(readByte());
}

std::optional<uint8_t> ScriptedKeys::readKey()
{
    if (position_ >= keys_.size()) return enter;
    return asKey(static_cast<uint8_t>(keys_[position_++]));
}

}  // namespace pc
