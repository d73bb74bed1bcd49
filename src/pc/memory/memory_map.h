#pragma once
#include <cstdint>

#include "platform/far_pointer.h"

// Where things live in the emulated PC's 1 MiB.
namespace pc::memory_map {

constexpr uint32_t addressSpace = 0x100000;

constexpr uint16_t biosDataSegment = 0x0040;
constexpr uint16_t programDataSegment = 0x1000;  // the program's 64 KiB of static data
constexpr uint16_t arenaFirstSegment = 0x2000;   // conventional memory for DOS blocks
constexpr uint16_t arenaEndSegment = 0xA000;     // video memory starts here
constexpr uint16_t colourTextSegment = 0xB800;
constexpr uint16_t monoTextSegment = 0xB000;
constexpr uint16_t romSegment = 0xF000;
constexpr uint16_t romRoutinesOffset = 0x1000;    // native service entry points
constexpr uint16_t disketteTableOffset = 0xEFC7;  // where a PC BIOS keeps it

}  // namespace pc::memory_map
