#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace pc {

// Where DOS sends the bytes written to handles 1 and 2.
class Console {
public:
    virtual ~Console() = default;
    virtual void write(int handle, std::span<const uint8_t> bytes) = 0;
};

// The host's standard output and error. Bytes are code page 437 and go out as
// UTF-8; only BEL, BS, TAB, LF and CR pass as controls, so no text from a
// disk can reach the terminal as an escape sequence.
class HostConsole : public Console {
public:
    void write(int handle, std::span<const uint8_t> bytes) override;
};

// Console bytes as UTF-8, the way HostConsole shows them.
std::string consoleText(std::span<const uint8_t> bytes);

}  // namespace pc
