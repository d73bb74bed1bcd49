#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace pc {

// Multi-byte fields of image headers; the caller has checked that they fit.
inline uint16_t littleEndian16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline uint32_t littleEndian32(std::span<const uint8_t> bytes, size_t at)
{
    return littleEndian16(bytes, at) | (static_cast<uint32_t>(littleEndian16(bytes, at + 2)) << 16);
}

inline uint16_t bigEndian16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

}  // namespace pc
