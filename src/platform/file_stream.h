#pragma once
#include <cstdint>
#include <span>

#include "far_pointer.h"
#include "line_feed_expansion.h"

// The standard library's file streams over DOS handles, for writing: bytes
// collect in a buffer and go to DOS in blocks, and in text mode a line feed
// is written as CR LF; in binary mode every byte goes as it is. A write that DOS refuses or cuts short (a full disk)
// puts the stream in error: nothing more is written, and every later call on
// it reports the failure.
namespace platform {

constexpr uint16_t streamBufferSize = 512;

struct FileStream {
    bool open = false;
    bool failed = false;
    bool binary = false;
    uint16_t handle = 0;
    FarPtr buffer;
    // The buffer as the host reaches it in the attached PC's memory; the
    // bytes from `start` up to `next` wait for DOS. From `limit` on two bytes
    // no longer fit; a failed stream has it at `start`, so that every byte
    // takes the slow path and one test serves both cases; so has a binary
    // stream, whose bytes putByte would otherwise expand.
    uint8_t* start = nullptr;
    uint8_t* next = nullptr;
    uint8_t* limit = nullptr;
};

// Creates the DOS file `name` (an existing one is emptied) and opens a
// stream on it: mode "w" for text, "wb" for binary. Null when DOS refuses
// or for any other mode.
FileStream* openFile(const char* name, const char* mode);

// putByte near the end of the buffer or on a failed stream.
int putByteOutOfLine(int byte, FileStream* stream);

// Hands one byte to the stream. The byte, or -1 when it cannot be written.
// Inline, as a C runtime's putc is.
inline int putByte(int byte, FileStream* stream)
{
    const auto value = static_cast<uint8_t>(byte);
    if (stream->next >= stream->limit) return putByteOutOfLine(byte, stream);
    stream->next = storeExpanded(stream->next, value);
    return value;
}

// Hands `bytes` to the stream in order, as putByte would one at a time, and
// returns as soon as a byte has made the stream pass a block to DOS, or when
// all are taken. The count taken, or -1 when a byte could not be written.
// DOS notices Ctrl-C only inside a call, so a caller that tests for a break
// after each return has tested after every byte where one could come.
int32_t putBytes(std::span<const uint8_t> bytes, FileStream* stream);

// Passes the rest of the buffer to DOS and closes the file. 0 when every
// byte handed over reached the file and the close succeeded, else -1.
int closeFile(FileStream* stream);

// Deletes the DOS file `name`. 0, or -1 when DOS refuses.
int removeFile(const char* name);

// Closes the streams still open, as the end of the program does.
void closeAllFiles();

// Forgets every stream, as a fresh load of the program does.
void resetFileStreams();

}  // namespace platform
