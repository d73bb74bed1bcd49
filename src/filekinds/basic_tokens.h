#pragma once
#include <cstdint>

// The words of BASIC's tokens, every table up to the CoCo 3: statements are
// one byte from 80h, functions FFh and a byte from 80h. Null for a byte
// that is no token.
const char* statementWord(uint8_t token);
const char* functionWord(uint8_t token);
