/*
 * Writes the diskette table into the ROM segment and then sets its vector, through which the disk
 * service finds the size code.
 */
#include "diskette_table.h"

#include <array>

#include "pc/memory/memory_map.h"

namespace pc {

namespace {
constexpr std::array<uint8_t, 11> standardTable{0xDF, 0x02, 0x25, 0x02, 0x12, 0x1B, 0xFF, 0x6C, 0xF6, 0x0F, 0x08};
}

void installDisketteTable(Memory& memory)
{
    const platform::FarPtr table{memory_map::romSegment, memory_map::disketteTableOffset};
    memory.write(table.linear(), standardTable);
    memory.setVector(disketteTableVector, table);
}

}  // namespace pc
