#pragma once
#include <cstdint>

namespace platform {

// A real-mode segment:offset address.
struct FarPtr {
    uint16_t segment = 0;
    uint16_t offset = 0;

    // The physical address, wrapping at 1 MiB as the 8086 does.
    uint32_t linear() const { return ((uint32_t{segment} << 4) + offset) & 0xFFFFF; }

    // Offset arithmetic as a huge pointer does it: the result is normalised, so
    // blocks larger than 64 KiB can be walked from end to end.
    FarPtr operator+(uint32_t bytes) const
    {
        uint32_t address = (linear() + bytes) & 0xFFFFF;
        return FarPtr{static_cast<uint16_t>(address >> 4), static_cast<uint16_t>(address & 0xF)};
    }

    bool isNull() const { return segment == 0 && offset == 0; }
    bool operator==(const FarPtr&) const = default;
};

}  // namespace platform
