#include "runtime.h"

#include <algorithm>
#include <cstdarg>
#include <stdexcept>
#include <vector>

#include "bios.h"
#include "file_stream.h"
#include "runtime_state.h"
#include "text_format.h"

namespace platform {

namespace {

constexpr uint16_t stdoutHandle = 1;
constexpr uint16_t stderrHandle = 2;
constexpr uint16_t consoleBufferSize = 512;

FarPtr consoleBuffer;

FarPtr consoleTransferBuffer()
{
    if (consoleBuffer.isNull()) {
        consoleBuffer = programData(consoleBufferSize);
    }
    return consoleBuffer;
}

// INT 21h function 40h with `length` bytes of the transfer buffer.
void passBuffer(uint16_t handle, FarPtr buffer, size_t length)
{
    Registers regs;
    regs.ax = 0x4000;
    regs.bx = handle;
    regs.cx = static_cast<uint16_t>(length);
    regs.ds = buffer.segment;
    regs.dx = buffer.offset;
    int86(0x21, regs);
}

// INT 21h function 40h, in pieces that fit the transfer buffer.
void writeHandle(uint16_t handle, const char* text, size_t length)
{
    FarPtr buffer = consoleTransferBuffer();
    while (length > 0) {
        size_t piece = std::min<size_t>(length, consoleBufferSize);
        std::copy_n(reinterpret_cast<const uint8_t*>(text), piece, farSpan(buffer, piece).begin());
        passBuffer(handle, buffer, piece);
        text += piece;
        length -= piece;
    }
}

// A text that fits the transfer buffer is formatted in it, and goes to DOS
// from there; a longer one is formatted again in a buffer of its size.
int printTo(uint16_t handle, const char* format, va_list args)
{
    va_list again;
    va_copy(again, args);
    const FarPtr buffer = consoleTransferBuffer();
    char* const inPlace = reinterpret_cast<char*>(farSpan(buffer, consoleBufferSize).data());
    const int length = formatTextList(inPlace, consoleBufferSize, format, args);
    if (length > 0 && length < consoleBufferSize) {
        passBuffer(handle, buffer, static_cast<size_t>(length));
    } else if (length > 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        formatTextList(text.data(), text.size(), format, again);
        writeHandle(handle, text.data(), static_cast<size_t>(length));
    }
    va_end(again);
    return length;
}

}  // namespace

void resetRuntimeState()
{
    // These resets belong together: a buffer address kept past the first would point into space
    // that programData hands out again.
    resetDataSegment();
    consoleBuffer = FarPtr{};
    resetFileStreams();
}

int print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int length = printTo(stdoutHandle, format, args);
    va_end(args);
    return length;
}

int printError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int length = printTo(stderrHandle, format, args);
    va_end(args);
    return length;
}

void exitProgram(int status)
{
    // Bytes still in stream buffers reach DOS only through this call, so it comes before the exit.
    closeAllFiles();
    Registers regs;
    // Only the low byte of the status fits in AL: 3 gives 4C03h, 256 gives 4C00h.
    regs.ax = static_cast<uint16_t>(0x4C00 | (status & 0xFF));
    int86(0x21, regs);
    // DOS never returns from function 4Ch.
    throw std::logic_error("DOS returned from the exit call");
}

}  // namespace platform
