#include "trimmed_length.h"

namespace {
bool counts(unsigned char c) { return c >= 0x21 && c <= 0x7E; }
}  // namespace

int16_t trimmedLength(const char* text)
{
    int16_t length = 0;
    for (int16_t i = 0; text[i] != '\0'; ++i) {
        if (counts(static_cast<unsigned char>(text[i]))) length = static_cast<int16_t>(i + 1);
    }
    return length;
}
