#pragma once
#include <cstdint>

// 1 when a decoded entry holds values no sound disk has, which the transfer
// could not follow safely: a chain that has not ended after 68 granules (a
// cycle), a first granule above 67, a last granule of more than 9 sectors,
// or more than 256 bytes in the last sector. Otherwise 0.
int entryIsDamaged(const uint8_t* chain, uint16_t lastSectorBytes);
