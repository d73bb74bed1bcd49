#pragma once
#include <cstdint>

// The few standard-library services the program uses, over DOS calls:
// formatted printing on the console handles and ending the process.
namespace platform {

// Formatted printing on standard output (handle 1), unbuffered.
int print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formatted printing on standard error (handle 2), unbuffered.
int printError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Closes the open streams and ends the process through DOS with `status`.
[[noreturn]] void exitProgram(int status);

}  // namespace platform
