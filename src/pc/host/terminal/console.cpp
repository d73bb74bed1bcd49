#include "console.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "cp437.h"
#include "host_terminal.h"
#include "pc/host/files/safe_text.h"

namespace pc {

namespace {

// What the console holds back; one for the process, so that the signal
// handler can find it.
struct HeldOutput {
    char bytes[64 * 1024];
    std::atomic<size_t> count{0};
    std::atomic<int> fd{STDOUT_FILENO};
};
HeldOutput held;

bool passesAsControl(uint8_t code)
{
    return code == 0x07 || code == 0x08 || code == 0x09 || code == 0x0A || code == 0x0D;
}

bool passesAsItIs(uint8_t code) { return (code >= 0x20 && code < 0x7F) || passesAsControl(code); }

}  // namespace

std::string consoleText(std::span<const uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size());
    appendConsoleText(bytes, text);
    return text;
}

// Runs of bytes that pass as they are go in whole: nearly every line is one.
void appendConsoleText(std::span<const uint8_t> bytes, std::string& text)
{
    const auto* const end = bytes.data() + bytes.size();
    for (const uint8_t* at = bytes.data(); at != end;) {
        const uint8_t* const run = at;
        while (at != end && passesAsItIs(*at)) ++at;
        text.append(reinterpret_cast<const char*>(run), static_cast<size_t>(at - run));
        if (at != end) text += cp437Glyph(*at++);
    }
}

void writeHeldConsoleOutput()
{
    const size_t count = held.count.load();
    if (count != 0) writeToHost(held.fd.load(), std::string_view(held.bytes, count));
}

void HostConsole::write(int handle, std::span<const uint8_t> bytes)
{
    const int fd = handle == 2 ? STDERR_FILENO : STDOUT_FILENO;
    if (outputGone_[fd == STDERR_FILENO]) return;
    const std::string text = consoleText(bytes);
    const size_t count = held.count.load();
    if ((count != 0 && held.fd.load() != fd) || count + text.size() > sizeof held.bytes) flush();
    if (text.size() > sizeof held.bytes) return send(fd, text);
    // The bytes are in place before the count says so, for the handler.
    std::memcpy(held.bytes + held.count.load(), text.data(), text.size());
    held.fd.store(fd);
    held.count.store(held.count.load() + text.size());
}

// The signals are held off while the bytes go, so that the handler never
// writes them a second time.
void HostConsole::flush()
{
    const size_t count = held.count.load();
    if (count == 0) return;
    const EndingSignalsHeld signalsHeld;
    send(held.fd.load(), std::string_view(held.bytes, count));
    held.count.store(0);
}

void HostConsole::send(int fd, std::string_view text)
{
    const bool toError = fd == STDERR_FILENO;
    if (outputGone_[toError]) return;
    const int error = writeToHost(fd, text);
    if (error == 0) return;
    outputGone_[toError] = true;
    if (error != EPIPE && failure_.empty()) {
        failure_ = std::string(toError ? "standard error" : "standard output") + ": " + std::strerror(error);
    }
}

void HostConsole::note(std::string_view line)
{
    flush();
    writeToHost(STDERR_FILENO, "trovalix: " + safeText(line) + "\n");
}

}  // namespace pc
