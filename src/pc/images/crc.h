#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace pc {

// The CRC a floppy controller keeps over ID and data fields: CCITT polynomial
// 1021h, most significant bit first, not inverted. Running it over a good
// field together with its stored CRC gives 0.
constexpr uint16_t crcInitial = 0xFFFF;

namespace crc_detail {
constexpr uint16_t polynomial = 0x1021;

// The CRC of each byte value from 0, so a byte costs one lookup, not eight
// shifts: every sector's ID and data fields are checked as an image loads.
inline constexpr std::array<uint16_t, 256> byteTable = [] {
    std::array<uint16_t, 256> table{};
    for (unsigned value = 0; value < table.size(); ++value) {
        auto crc = static_cast<uint16_t>(value << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ polynomial : crc << 1);
        }
        table[value] = crc;
    }
    return table;
}();
}  // namespace crc_detail

inline uint16_t crcCcitt(uint8_t byte, uint16_t crc)
{
    return static_cast<uint16_t>((crc << 8) ^ crc_detail::byteTable[static_cast<uint8_t>((crc >> 8) ^ byte)]);
}

inline uint16_t crcCcitt(std::span<const uint8_t> bytes, uint16_t crc = crcInitial)
{
    for (uint8_t byte : bytes) crc = crcCcitt(byte, crc);
    return crc;
}

}  // namespace pc
