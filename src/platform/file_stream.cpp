/*
 * Buffers written bytes in the PC's own memory, where DOS can read them, and hands them over in
 * blocks of up to 512. A stream takes a free slot in openFile, fills through store or the
 * expansion code, empties through passToDos and gives the slot back in closeFile. A failure is
 * sticky: passToDos sets it, the later writes test it, and closeFile still reports it.
 */
#include "file_stream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "bios.h"

namespace platform {

namespace {

constexpr int streamLimit = 8;

std::array<FileStream, streamLimit> streams;

// DOS reads a name from DS:DX, so it is copied into the program's data
// first. A name too long for a DOS path is refused, never cut short.
constexpr uint16_t pathLimit = 128;
FarPtr nameBuffer;

uint16_t nameCall(uint8_t function, const char* name, Registers& regs)
{
    const size_t length = std::strlen(name);
    // 127 characters is the longest name, since the closing zero needs a place too. The carry flag
    // makes a refusal here look to callers like one from DOS.
    if (length >= pathLimit) return carryFlag;
    if (nameBuffer.isNull()) nameBuffer = programData(pathLimit);
    std::span<uint8_t> text = farSpan(nameBuffer, pathLimit);
    std::memcpy(text.data(), name, length);
    text[length] = 0;
    regs.setAh(function);
    regs.ds = nameBuffer.segment;
    regs.dx = nameBuffer.offset;
    return int86(0x21, regs);
}

uint16_t waiting(const FileStream& stream) { return static_cast<uint16_t>(stream.next - stream.start); }

// INT 21h 40h with what the buffer holds; DOS must take all of it.
void passToDos(FileStream& stream)
{
    const uint16_t count = waiting(stream);
    // On a failed stream nothing goes to DOS again, and an empty buffer needs no call; a DOS write
    // of zero bytes would cut or extend the file at its position.
    if (stream.failed || count == 0) return;
    Registers regs;
    regs.setAh(0x40);
    regs.bx = stream.handle;
    regs.cx = count;
    regs.ds = stream.buffer.segment;
    regs.dx = stream.buffer.offset;
    const uint16_t flags = int86(0x21, regs);
    if (carrySet(flags) || regs.ax != count) {
        stream.failed = true;
        // With the limit at the start, putByte's inline test sends every later byte to
        // putByteOutOfLine, which reports the failure.
        stream.limit = stream.start;
    }
    stream.next = stream.start;
}

bool store(FileStream& stream, uint8_t byte)
{
    // A full buffer is passed on only when another byte arrives, so that byte becomes the first of
    // the next block.
    if (waiting(stream) == streamBufferSize) passToDos(stream);
    if (stream.failed) return false;
    *stream.next++ = byte;
    return true;
}

// The bytes as they are, up to a full buffer; the byte after that passes
// the buffer to DOS, and the call returns after it.
int32_t putRawBytes(std::span<const uint8_t> bytes, FileStream& stream)
{
    if (stream.failed) return -1;
    // With 500 bytes waiting and 20 given, 12 fit; the 13th passes the block to DOS and is stored
    // after it, and the result is 13.
    const size_t fits = std::min<size_t>(bytes.size(), streamBufferSize - waiting(stream));
    std::memcpy(stream.next, bytes.data(), fits);
    stream.next += fits;
    if (fits == bytes.size()) return static_cast<int32_t>(fits);
    if (!store(stream, bytes[fits])) return -1;
    return static_cast<int32_t>(fits + 1);
}

}  // namespace

FileStream* openFile(const char* name, const char* mode)
{
    const bool binary = std::strcmp(mode, "wb") == 0;
    if (!binary && std::strcmp(mode, "w") != 0) return nullptr;
    FileStream* stream = nullptr;
    for (FileStream& candidate : streams) {
        if (!candidate.open) {
            stream = &candidate;
            break;
        }
    }
    if (stream == nullptr) return nullptr;
    Registers regs;
    regs.cx = 0;  // normal attributes
    // DOS creates the file before the slot is changed, so a refusal leaves the slot free.
    if (carrySet(nameCall(0x3C, name, regs))) return nullptr;
    // A slot keeps its buffer after closing, because programData cannot take one back; reopening
    // the slot reuses it.
    if (stream->buffer.isNull()) {
        stream->buffer = programData(streamBufferSize);
        stream->start = farSpan(stream->buffer, streamBufferSize).data();
    }
    stream->open = true;
    stream->failed = false;
    stream->binary = binary;
    stream->handle = regs.ax;
    stream->next = stream->start;
    // In text mode the limit is one place before the end: with 511 bytes waiting, CR LF would not
    // fit.
    stream->limit = binary ? stream->start : stream->start + streamBufferSize - 1;
    return stream;
}

int putByteOutOfLine(int byte, FileStream* stream)
{
    const auto value = static_cast<uint8_t>(byte);
    // CR and LF are stored separately, so a block may end with the CR and the next begin with the
    // LF.
    if (value == lineFeed && !stream->binary && !store(*stream, carriageReturn)) return -1;
    return store(*stream, value) ? value : -1;
}

int32_t putBytes(std::span<const uint8_t> bytes, FileStream* stream)
{
    if (stream->binary) return putRawBytes(bytes, *stream);
    size_t taken = 0;
    while (taken < bytes.size()) {
        if (!stream->failed) {
            // Moves `next` along by reference, by more than the count returned when line feeds are
            // expanded.
            taken += expandLineFeeds(bytes.subspan(taken), stream->next, stream->start + streamBufferSize);
            if (taken == bytes.size()) break;
        }
        // Less than two places are left: this byte may fill the buffer.
        const uint8_t value = bytes[taken];
        // Worked out before the byte is stored, which changes the count waiting. With 511 waiting,
        // a line feed passes the block but a plain byte only fills the buffer, and the loop goes
        // on.
        const bool passes = streamBufferSize - waiting(*stream) < (value == lineFeed ? 2 : 1);
        if (putByteOutOfLine(value, stream) == -1) return -1;
        ++taken;
        if (passes) break;
    }
    return static_cast<int32_t>(taken);
}

int closeFile(FileStream* stream)
{
    // The last block needs the handle, so it goes before the close. The handle is closed even
    // after a failed write.
    passToDos(*stream);
    Registers regs;
    regs.setAh(0x3E);
    regs.bx = stream->handle;
    const bool closed = !carrySet(int86(0x21, regs));
    stream->open = false;
    return closed && !stream->failed ? 0 : -1;
}

int removeFile(const char* name)
{
    Registers regs;
    return carrySet(nameCall(0x41, name, regs)) ? -1 : 0;
}

void closeAllFiles()
{
    for (FileStream& stream : streams) {
        if (stream.open) closeFile(&stream);
    }
}

void resetFileStreams()
{
    // The buffers lie in the data segment that is being given back, so their addresses are dropped
    // here; no file is closed.
    streams = {};
    nameBuffer = FarPtr{};
}

}  // namespace platform
