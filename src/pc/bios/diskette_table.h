#pragma once
#include <cstdint>

#include "pc/memory/memory.h"

namespace pc {

// The diskette parameter table behind vector 1Eh; the disk service reads the
// sector size code at byte 3 on every call, as a PC BIOS does.
constexpr uint8_t disketteTableVector = 0x1E;
constexpr uint16_t disketteTableSizeCode = 3;

// Puts the table a PC BIOS has in ROM and points vector 1Eh at it.
void installDisketteTable(Memory& memory);

}  // namespace pc
