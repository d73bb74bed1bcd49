#include "trimmed_length.h"

#include <cstring>

namespace {
bool counts(unsigned char c) { return c >= 0x21 && c <= 0x7E; }
}  // namespace

// From the end back: a text is mostly characters that count, so the search
// stops after a few.
int16_t trimmedLength(const char* text)
{
    auto length = static_cast<int16_t>(std::strlen(text));
    while (length > 0 && !counts(static_cast<unsigned char>(text[length - 1]))) --length;
    return length;
}
