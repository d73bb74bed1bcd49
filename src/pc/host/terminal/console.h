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
    // Sends on what is held back: before a key wait, a draw of the screen,
    // and at the end.
    virtual void flush() {}
};

// The host's standard output and error. Bytes are code page 437 and go out as
// UTF-8; only BEL, BS, TAB, LF and CR pass as controls, so no text from a
// disk can reach the terminal as an escape sequence. Host notes go to
// standard error as "trovalix: LINE", LINE made safe (safe_text.h). The
// bytes are held back until a flush, a note, the other handle or a full
// buffer, in one buffer of the process that the handler of a terminating
// signal writes out too, so nothing written is lost; one HostConsole at a
// time.
class HostConsole : public Console, public HostNotes {
public:
    HostConsole() = default;
    HostConsole(const HostConsole&) = delete;
    HostConsole& operator=(const HostConsole&) = delete;
    ~HostConsole() override { flush(); }

    void write(int handle, std::span<const uint8_t> bytes) override;
    void flush() override;
    void note(std::string_view line) override;

    // The first failure to write the console, such as "standard output: No
    // space left on device"; empty when none. A reader that has gone away
    // (a closed pipe) is no failure: the console output just ends there.
    const std::string& failure() const { return failure_; }

private:
    void send(int handle, std::string_view text);

    bool outputGone_[2] = {false, false};
    std::string failure_;
};

// Writes what a HostConsole holds back; async-signal-safe, for the handler
// of a terminating signal.
void writeHeldConsoleOutput();

// Console bytes as UTF-8, the way HostConsole shows them.
std::string consoleText(std::span<const uint8_t> bytes);
// The same put at the end of `text`.
void appendConsoleText(std::span<const uint8_t> bytes, std::string& text);

}  // namespace pc
