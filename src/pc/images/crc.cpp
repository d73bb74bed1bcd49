/*
 * Computes the CCITT CRC bit by bit, most significant bit first; the span form passes the running
 * CRC through the single-byte form for each byte.
 */
#include "crc.h"

namespace pc {

namespace {
constexpr uint16_t polynomial = 0x1021;
}

uint16_t crcCcitt(uint8_t byte, uint16_t crc)
{
    crc = static_cast<uint16_t>(crc ^ (byte << 8));
    for (int bit = 0; bit < 8; ++bit) {
        crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ polynomial : crc << 1);
    }
    return crc;
}

uint16_t crcCcitt(std::span<const uint8_t> bytes, uint16_t crc)
{
    for (uint8_t byte : bytes) crc = crcCcitt(byte, crc);
    return crc;
}

}  // namespace pc
