#pragma once
#include <cstdarg>
#include <cstddef>

// The standard library's formatting into a buffer (snprintf), which the
// printing on the console handles uses too: the conversions the program
// writes (%s, %c, %d, %u, %ld, %lu, %%, with '-' and a width) are done here,
// a line in far fewer steps than the C library takes; any other goes to the
// C library. At most `room` bytes with the terminator; the length the whole
// text has.
namespace platform {

int formatText(char* out, size_t room, const char* format, ...) __attribute__((format(printf, 3, 4)));

int formatTextList(char* out, size_t room, const char* format, va_list args);

}  // namespace platform
