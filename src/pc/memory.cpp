/*
 * Copies blocks to and from memory byte by byte through byte and setByte, with 32-bit addresses
 * that wrap.
 */
#include "memory.h"

namespace pc {

void Memory::read(uint32_t linear, std::span<uint8_t> into) const
{
    for (size_t i = 0; i < into.size(); ++i) {
        into[i] = byte(static_cast<uint32_t>(linear + i));
    }
}

void Memory::write(uint32_t linear, std::span<const uint8_t> from)
{
    for (size_t i = 0; i < from.size(); ++i) {
        setByte(static_cast<uint32_t>(linear + i), from[i]);
    }
}

}  // namespace pc
