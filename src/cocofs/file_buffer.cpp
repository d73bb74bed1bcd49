/*
 * Gets and returns memory blocks through INT 21h, which counts in 16-byte paragraphs and names a
 * block by its segment.
 */
#include "file_buffer.h"

#include "platform/bios.h"

namespace {
constexpr uint32_t paragraphBytes = 16;
constexpr uint32_t largestRequest = 0xFFFF;  // BX holds the paragraphs
}  // namespace

platform::FarPtr allocateBuffer(uint32_t bytes)
{
    // Rounds up: 2305 bytes need 144 + 1 = 145 paragraphs.
    const uint32_t paragraphs = bytes / paragraphBytes + (bytes % paragraphBytes != 0 ? 1 : 0);
    // Checked before the cast below, which would wrap a larger count into a small request.
    if (paragraphs > largestRequest) return platform::FarPtr{};
    platform::Registers regs;
    regs.setAh(0x48);
    regs.bx = static_cast<uint16_t>(paragraphs);
    if (platform::carrySet(platform::int86(0x21, regs))) return platform::FarPtr{};
    return platform::FarPtr{regs.ax, 0};
}

void releaseBuffer(platform::FarPtr buffer)
{
    platform::Registers regs;
    regs.setAh(0x49);
    // Only the segment identifies the block, so pass the pointer as allocateBuffer gave it.
    regs.es = buffer.segment;
    platform::int86(0x21, regs);
}
