#pragma once
#include <cstdint>

// Scanner state: one pass over one argument list.
extern int16_t optionIndex;         // the argument being scanned
extern int16_t optionPosition;      // the next letter within it
extern const char* optionArgument;  // the argument of the last option that takes one

// The next option letter, '?' for a letter that is not accepted, or -1 when
// no option is left.
int16_t nextOption(int16_t argc, char** argv, const char* optionLetters);

// Back to the state at load.
void resetOptionScanner();
