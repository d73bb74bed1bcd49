#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/host/files/host_notes.h"

namespace pc {

// Where DOS sends the bytes written to handles 1 and 2.
class Console {
public:
    virtual ~Console() = default;
    virtual void write(int handle, std::span<const uint8_t> bytes) = 0;
};

// The host's standard output and error. Bytes are code page 437 and go out as
// UTF-8; only BEL, BS, TAB, LF and CR pass as controls, so no text from a
// disk can reach the terminal as an escape sequence. Host notes go to
// standard error as "trovalix: LINE", LINE made safe (safe_text.h).
class HostConsole : public Console, public HostNotes {
public:
    void write(int handle, std::span<const uint8_t> bytes) override;
    void note(std::string_view line) override;

    // The first failure to write the console, such as "standard output: No
    // space left on device"; empty when none. A reader that has gone away
    // (a closed pipe) is no failure: the console output just ends there.
    const std::string& failure() const { return failure_; }

private:
    bool outputGone_[2] = {false, false};
    std::string failure_;
};

// Console bytes as UTF-8, the way HostConsole shows them.
std::string consoleText(std::span<const uint8_t> bytes);

}  // namespace pc
