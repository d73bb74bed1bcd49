/*
 * Formats text on the host, copies it piece by piece into a buffer in the PC's memory and has DOS
 * write it from there. The buffer is reserved at the first print and shared by both console
 * handles. The exit call and the reset also tie in the file streams, which draw on the same data
 * segment.
 */
#include "runtime.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "bios.h"
#include "file_stream.h"
#include "runtime_state.h"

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

// INT 21h function 40h, in pieces that fit the transfer buffer.
void writeHandle(uint16_t handle, const char* text, size_t length)
{
    FarPtr buffer = consoleTransferBuffer();
    while (length > 0) {
        // A text of 1200 characters goes out as 512, 512 and 176.
        size_t piece = std::min<size_t>(length, consoleBufferSize);
        std::copy_n(reinterpret_cast<const uint8_t*>(text), piece, farSpan(buffer, piece).begin());
        Registers regs;
        regs.ax = 0x4000;
        regs.bx = handle;
        regs.cx = static_cast<uint16_t>(piece);
        regs.ds = buffer.segment;
        regs.dx = buffer.offset;
        int86(0x21, regs);
        text += piece;
        length -= piece;
    }
}

int printTo(uint16_t handle, const char* format, va_list args)
{
    va_list measure;
    // The first vsnprintf uses up its argument list, so it measures with a copy and leaves `args`
    // for the second.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // An empty text makes no DOS call, and a negative formatting error goes back to the caller as
    // it is.
    if (length <= 0) {
        return length;
    }
    // The extra place is for vsnprintf's closing zero, which is not written to the handle.
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    writeHandle(handle, text.data(), static_cast<size_t>(length));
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
