#pragma once
#include <cstdint>
#include <span>

namespace pc {

// The CRC a floppy controller keeps over ID and data fields: CCITT polynomial
// 1021h, most significant bit first, not inverted. Running it over a good
// field together with its stored CRC gives 0.
constexpr uint16_t crcInitial = 0xFFFF;

uint16_t crcCcitt(std::span<const uint8_t> bytes, uint16_t crc = crcInitial);
uint16_t crcCcitt(uint8_t byte, uint16_t crc);

}  // namespace pc
