#pragma once

namespace pc {

// DOS upper-cases a-z alone; the C library's toupper does the same in the
// locale the program never leaves, at a call per character.
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace pc
