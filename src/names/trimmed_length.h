#pragma once
#include <cstdint>

// One more than the position of the last character from 21h to 7Eh; 0 when
// the text has none.
int16_t trimmedLength(const char* text);
