#pragma once

// The standard library's file streams over DOS handles, for writing: bytes
// collect in a buffer and go to DOS in blocks, and in text mode a line feed
// is written as CR LF. A write that DOS refuses or cuts short (a full disk)
// puts the stream in error: nothing more is written, and every later call on
// it reports the failure.
namespace platform {

struct FileStream;

// Creates the DOS file `name` (an existing one is emptied) and opens a
// stream on it. Mode "w", text, is the one mode. Null when DOS refuses.
FileStream* openFile(const char* name, const char* mode);

// Hands one byte to the stream. The byte, or -1 when it cannot be written.
int putByte(int byte, FileStream* stream);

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
