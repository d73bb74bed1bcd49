#pragma once
#include <array>
#include <cstddef>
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

constexpr uint16_t crcCcitt(uint8_t byte, uint16_t crc)
{
    return static_cast<uint16_t>((crc << 8) ^ crc_detail::byteTable[static_cast<uint8_t>((crc >> 8) ^ byte)]);
}

// Eight bytes a step: table k holds a byte's CRC followed by k zero bytes,
// so the eight lookups of a step do not wait on one another.
inline constexpr std::array<std::array<uint16_t, 256>, 8> sliceTables = [] {
    std::array<std::array<uint16_t, 256>, 8> tables{};
    tables[0] = crc_detail::byteTable;
    for (size_t k = 1; k < tables.size(); ++k) {
        for (size_t value = 0; value < 256; ++value) {
            const uint16_t before = tables[k - 1][value];
            tables[k][value] = static_cast<uint16_t>((before << 8) ^ crc_detail::byteTable[before >> 8]);
        }
    }
    return tables;
}();

namespace crc_detail {
inline uint16_t bySlices(std::span<const uint8_t> bytes, uint16_t crc)
{
    const auto& t = sliceTables;
    for (; bytes.size() >= 8; bytes = bytes.subspan(8)) {
        const std::span<const uint8_t, 8> b = bytes.first<8>();
        crc = static_cast<uint16_t>(t[7][static_cast<uint8_t>((crc >> 8) ^ b[0])] ^
                                    t[6][static_cast<uint8_t>(crc ^ b[1])] ^ t[5][b[2]] ^ t[4][b[3]] ^ t[3][b[4]] ^
                                    t[2][b[5]] ^ t[1][b[6]] ^ t[0][b[7]]);
    }
    for (const uint8_t byte : bytes) crc = crcCcitt(byte, crc);
    return crc;
}

// Runs this long are folded 64 bytes a step with carry-less multiplies where
// the processor has them (a sector's data); shorter ones, ID fields, go
// through the tables, which is as quick for them.
constexpr size_t foldedRunBytes = 64;
bool foldingSupported();
// Any length; only where foldingSupported().
uint16_t byFolding(std::span<const uint8_t> bytes, uint16_t crc);
// Folded where the processor can, else through the tables.
uint16_t longRun(std::span<const uint8_t> bytes, uint16_t crc);
}  // namespace crc_detail

inline uint16_t crcCcitt(std::span<const uint8_t> bytes, uint16_t crc = crcInitial)
{
    if (bytes.size() >= crc_detail::foldedRunBytes) return crc_detail::longRun(bytes, crc);
    return crc_detail::bySlices(bytes, crc);
}

}  // namespace pc
