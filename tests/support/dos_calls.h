#pragma once
#include <cstdint>
#include <string>

namespace testing_support {

// What an INT 21h call gave back: the carry flag and AX.
struct DosResult {
    bool carry;
    uint16_t ax;
};

// Calls INT 21h function `function` on the attached machine with `text`
// (zero-terminated) in the program's data at DS:DX, and BX and CX as given.
// Each call takes new room in the data segment.
DosResult dosCall(uint8_t function, const std::string& text, uint16_t bx = 0, uint16_t cx = 0);

}  // namespace testing_support
